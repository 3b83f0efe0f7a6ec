#include "platform/strings.h"

#include <algorithm>
#include <string>

namespace {

// Calls add(start, size) for each line of the text. A line ends at CR LF, at a
// lone CR or at a lone LF; a break at the very end opens no further line. Works
// on bytes and on UTF-16 alike. The next CR and the next LF are each found with
// the library's fast search and remembered until passed, so a file that has
// only one kind of break is not searched to its end for the other on every line.
template <typename TChar, typename TAdd>
void ForEachLine(const TChar *text, qsizetype size, TAdd add)
{
    const TChar *const end = text + size;
    const auto next = [end](const TChar *from, TChar c) {
        const TChar *found = std::char_traits<TChar>::find(from, size_t(end - from), c);
        return found ? found : end;
    };
    const TChar *cr = next(text, TChar('\r'));
    const TChar *lf = next(text, TChar('\n'));
    for (const TChar *start = text; start < end;) {
        const TChar *const lineEnd = std::min(cr, lf);
        add(start - text, lineEnd - start);
        if (lineEnd == end)
            break;
        start = lineEnd + (lineEnd == cr && lf == cr + 1 ? 2 : 1);
        if (cr < start)
            cr = next(start, TChar('\r'));
        if (lf < start)
            lf = next(start, TChar('\n'));
    }
}

// Compares two line breaks of a byte or two in place: a library compare call
// per row would cost more than the rest of writing a kept row.
bool SameBreak(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Passes a file's bytes on to a sink in a few large pieces. Bytes that stay in
// place until Finish (Keep) go without a copy, in runs as long as they lie back
// to back; everything else, short runs included, is gathered in a buffer that
// is passed on whenever it is full.
class TBlockWriter {
public:
    explicit TBlockWriter(const TByteSink &sink) : FSink(sink) {}

    void Keep(QByteArrayView bytes)
    {
        if (FRun.data() + FRun.size() == bytes.data()) {
            FRun = QByteArrayView(FRun.data(), FRun.size() + bytes.size());
            return;
        }
        EndRun();
        FRun = bytes;
    }
    void Copy(QByteArrayView bytes)
    {
        EndRun();
        FBuffer += bytes;
        PassIfFull();
    }
    void Encode(const TEncoding &encoding, QStringView text)
    {
        EndRun();
        encoding.AppendBytes(FBuffer, text);
        PassIfFull();
    }
    void Finish()
    {
        EndRun();
        PassBuffer();
    }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;

    void EndRun()
    {
        if (FRun.size() >= BlockSize) {
            PassBuffer();
            FSink(FRun);
        } else {
            FBuffer += FRun;
            PassIfFull();
        }
        FRun = QByteArrayView();
    }
    void PassIfFull()
    {
        if (FBuffer.size() >= BlockSize)
            PassBuffer();
    }
    void PassBuffer()
    {
        if (FBuffer.isEmpty())
            return;
        FSink(FBuffer);
        FBuffer.resize(0);
    }

    const TByteSink &FSink;
    QByteArrayView FRun;
    QByteArray FBuffer;
};

} // namespace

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
    WriteFileAtomic(path, [&](const TByteSink &sink) { WriteTo(encoding, sink); });
}

QByteArray TStrings::ToBytes(const TEncoding &encoding) const
{
    QByteArray bytes;
    WriteTo(encoding, [&bytes](QByteArrayView piece) { bytes += piece; });
    return bytes;
}

void TStrings::SetFromBytes(const QByteArray &bytes, const TEncoding &encoding)
{
    const QByteArray preamble = encoding.GetPreamble();
    SetLines(bytes, !preamble.isEmpty() && bytes.startsWith(preamble) ? preamble.size() : 0,
             encoding);
}

void TStrings::WriteTo(const TEncoding &encoding, const TByteSink &sink) const
{
    // Rows are encoded one by one, so that a long list never exists as one
    // UTF-16 text as well; rows held as the right bytes are not encoded at all.
    TBlockWriter out(sink);
    if (FOptions.testFlag(soWriteBOM))
        out.Copy(encoding.GetPreamble());
    const QByteArray lineBreak = encoding.GetBytes(FLineBreak);
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const std::optional<TStoredRow> stored = StoredRow(i, encoding);
        if (stored)
            out.Keep(stored->Bytes);
        else
            out.Encode(encoding, Get(i));
        if (i + 1 == count && !FOptions.testFlag(soTrailingLineBreak))
            break;
        if (stored && SameBreak(stored->Break, lineBreak))
            out.Keep(stored->Break);
        else
            out.Copy(lineBreak);
    }
    out.Finish();
}

std::optional<TStrings::TStoredRow> TStrings::StoredRow(int, const TEncoding &) const
{
    return std::nullopt;
}

void TStrings::SetLines(const QByteArray &bytes, qsizetype start, const TEncoding &encoding)
{
    Clear();
    const QByteArrayView body = QByteArrayView(bytes).sliced(start);
    // Cutting the bytes first spares a long file a second copy as one text.
    if (encoding.BreaksAreBytes()) {
        ForEachLine(body.data(), body.size(), [&](qsizetype from, qsizetype size) {
            Add(encoding.GetString(body.sliced(from, size)));
        });
    } else {
        const String text = encoding.GetString(body);
        ForEachLine(QStringView(text).utf16(), text.size(),
                    [&](qsizetype from, qsizetype size) { Add(text.sliced(from, size)); });
    }
}

String TStringList::Get(int index) const
{
    Q_ASSERT(index >= 0 && index < Count());
    const TLine &line = FLines[size_t(index)];
    if (line.Start < 0)
        return FTexts[size_t(line.Size)];
    return FLoadedEncoding.GetString(QByteArrayView(FLoaded).sliced(line.Start, line.Size));
}

void TStringList::Insert(int index, const String &text)
{
    Q_ASSERT(index >= 0 && index <= Count());
    FTexts.push_back(text);
    FLines.insert(FLines.begin() + index, TLine{-1, qsizetype(FTexts.size()) - 1});
}

void TStringList::Delete(int index)
{
    Q_ASSERT(index >= 0 && index < Count());
    const TLine line = FLines[size_t(index)];
    FLines.erase(FLines.begin() + index);
    if (line.Start >= 0)
        return;
    // Keep the texts packed: the ones after the removed text move down a place.
    FTexts.erase(FTexts.begin() + line.Size);
    for (TLine &other : FLines) {
        if (other.Start < 0 && other.Size > line.Size)
            --other.Size;
    }
}

void TStringList::Clear()
{
    FLines.clear();
    FTexts.clear();
    FLoaded.clear();
}

std::optional<TStrings::TStoredRow> TStringList::StoredRow(int index,
                                                           const TEncoding &encoding) const
{
    const TLine &line = FLines[size_t(index)];
    // Loaded rows are only ever held in encodings that give their bytes back
    // exactly (BreaksAreBytes), so they are written as they are, whatever bytes
    // they hold: a line that is no valid UTF-8 keeps its bytes.
    if (line.Start < 0 || encoding != FLoadedEncoding)
        return std::nullopt;
    // A loaded row ends where its break begins: CR LF, CR or LF, or none after
    // the last. Read straight from the buffer: this runs for every row of a save.
    const char *const bytes = FLoaded.constData();
    const qsizetype size = FLoaded.size();
    const qsizetype end = line.Start + line.Size;
    qsizetype breakSize = 0;
    if (end < size)
        breakSize = bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n' ? 2 : 1;
    return TStoredRow{QByteArrayView(bytes + line.Start, line.Size),
                      QByteArrayView(bytes + end, breakSize)};
}

void TStringList::SetLines(const QByteArray &bytes, qsizetype start, const TEncoding &encoding)
{
    // UTF-16 is decoded before it is cut, so its rows hold their own texts.
    if (!encoding.BreaksAreBytes()) {
        TStrings::SetLines(bytes, start, encoding);
        return;
    }
    Clear();
    FLoaded = bytes;
    FLoadedEncoding = encoding;
    const QByteArrayView body = QByteArrayView(FLoaded).sliced(start);
    ForEachLine(body.data(), body.size(), [&](qsizetype from, qsizetype size) {
        FLines.push_back(TLine{start + from, size});
    });
}
