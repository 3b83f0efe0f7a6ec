#include "platform/strings.h"

#include "platform/files.h"

int TStrings::Add(const String &text)
{
    const int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::IndexOf(const String &text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Get(i) == text)
            return i;
    }
    return -1;
}

void TStrings::LoadFromFile(const String &path, const TEncoding &encoding)
{
    SetFromBytes(ReadFileShared(path), encoding);
}

void TStrings::SaveToFile(const String &path, const TEncoding &encoding) const
{
    WriteFileAtomic(path, ToBytes(encoding));
}

QByteArray TStrings::ToBytes(const TEncoding &encoding) const
{
    String text;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        if (i + 1 < count || FOptions.testFlag(soTrailingLineBreak))
            text += FLineBreak;
    }
    QByteArray bytes;
    if (FOptions.testFlag(soWriteBOM))
        bytes = encoding.GetPreamble();
    bytes += encoding.GetBytes(text);
    return bytes;
}

void TStrings::SetFromBytes(const QByteArray &bytes, const TEncoding &encoding)
{
    QByteArrayView body(bytes);
    const QByteArray preamble = encoding.GetPreamble();
    if (!preamble.isEmpty() && body.startsWith(preamble))
        body = body.sliced(preamble.size());
    const String text = encoding.GetString(body);

    // A line ends at CR LF, at a lone CR or at a lone LF; a break at the very
    // end opens no further line.
    Clear();
    const QChar *const begin = text.constData();
    const QChar *const end = begin + text.size();
    const QChar *start = begin;
    for (const QChar *p = begin; p != end; ++p) {
        if (*p != u'\r' && *p != u'\n')
            continue;
        Add(String(start, p - start));
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    if (start != end)
        Add(String(start, end - start));
}

String TStringList::Get(int index) const
{
    return FItems.at(index);
}

void TStringList::Insert(int index, const String &text)
{
    FItems.insert(index, text);
}

void TStringList::Delete(int index)
{
    FItems.removeAt(index);
}
