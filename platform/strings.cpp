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
    // Encoded line by line into one buffer: a long log never exists as one
    // UTF-16 text as well. The reserve is generous; only what is written is used.
    const int count = Count();
    qsizetype length = 0;
    for (int i = 0; i < count; ++i)
        length += Get(i).size() + FLineBreak.size();
    QByteArray bytes;
    bytes.reserve(4 + 3 * length);
    if (FOptions.testFlag(soWriteBOM))
        bytes += encoding.GetPreamble();
    for (int i = 0; i < count; ++i) {
        encoding.AppendBytes(bytes, Get(i));
        if (i + 1 < count || FOptions.testFlag(soTrailingLineBreak))
            encoding.AppendBytes(bytes, FLineBreak);
    }
    return bytes;
}

namespace {

// Calls add for each line of the text. A line ends at CR LF, at a lone CR or
// at a lone LF; a break at the very end opens no further line. Works on bytes
// and on UTF-16 alike.
template <typename TView, typename TAdd> void ForEachLine(TView text, TAdd add)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        add(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        add(text.sliced(start));
}

} // namespace

void TStrings::SetFromBytes(const QByteArray &bytes, const TEncoding &encoding)
{
    QByteArrayView body(bytes);
    const QByteArray preamble = encoding.GetPreamble();
    if (!preamble.isEmpty() && body.startsWith(preamble))
        body = body.sliced(preamble.size());

    Clear();
    // Cutting the bytes first spares a long file a second copy as one text.
    if (encoding.BreaksAreBytes())
        ForEachLine(body, [&](QByteArrayView line) { Add(encoding.GetString(line)); });
    else
        ForEachLine(QStringView(encoding.GetString(body)),
                    [&](QStringView line) { Add(line.toString()); });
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
