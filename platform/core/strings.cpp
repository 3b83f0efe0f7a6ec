#include "platform/core/strings.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/linebreaks.h"

namespace {

// Calls add(start, size) for each line of the text. A line ends at CR LF, at a
// lone CR or at a lone LF; a break at the very end opens no further line. Works
// on bytes and on UTF-16 alike. The next CR and the next LF are each found with
// the library's fast search and remembered until passed, so a file that has
// only one kind of break is not searched to its end for the other on every line.
template <typename TChar, typename TAdd>
void ForEachLine(const TChar *text, std::ptrdiff_t size, TAdd add)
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
        // A CR that ends the text has no LF after it: "none found" is the end.
        start = lineEnd + (lineEnd == cr && lf == cr + 1 && lf != end ? 2 : 1);
        if (cr < start)
            cr = next(start, TChar('\r'));
        if (lf < start)
            lf = next(start, TChar('\n'));
    }
}

// Passes a file's bytes on to a sink in a few large pieces. Bytes that stay in
// place until Finish (Keep) go without a copy, in runs as long as they lie back
// to back; everything else, short runs included, is gathered in a buffer that
// is passed on whenever it is full.
class TBlockWriter {
public:
    explicit TBlockWriter(const TByteSink &sink) : FSink(sink) {}

    void Keep(TByteView bytes)
    {
        if (FRun.data() + FRun.size() == bytes.data()) {
            FRun = TByteView(FRun.data(), FRun.size() + bytes.size());
            return;
        }
        EndRun();
        FRun = bytes;
    }
    void Copy(TByteView bytes)
    {
        EndRun();
        FBuffer += bytes;
        PassIfFull();
    }
    void Encode(const TEncoding &encoding, std::u16string_view text)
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
    static constexpr std::size_t BlockSize = 64 * 1024;

    void EndRun()
    {
        if (FRun.size() >= BlockSize) {
            PassBuffer();
            FSink(FRun);
        } else {
            FBuffer += FRun;
            PassIfFull();
        }
        FRun = TByteView();
    }
    void PassIfFull()
    {
        if (FBuffer.size() >= BlockSize)
            PassBuffer();
    }
    void PassBuffer()
    {
        if (FBuffer.empty())
            return;
        FSink(FBuffer);
        FBuffer.clear();
    }

    const TByteSink &FSink;
    TByteView FRun;
    TBytes FBuffer;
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
        if (SameFileName(Get(i), text))
            return i;
    }
    return -1;
}

void TStrings::LoadFromFile(const String &path, const TEncoding &encoding)
{
    TFileBytes bytes = ReadFileShared(path);
    const TBytes preamble = encoding.GetPreamble();
    const std::size_t start =
        !preamble.empty() && bytes.starts_with(preamble) ? preamble.size() : 0;
    SetLines(std::move(bytes), start, encoding);
}

void TStrings::SaveToFile(const String &path, const TEncoding &encoding) const
{
    WriteFileAtomic(path, [&](const TByteSink &sink) { WriteTo(encoding, sink); });
}

void TStrings::WriteTo(const TEncoding &encoding, const TByteSink &sink) const
{
    // Rows are encoded one by one, so that a long list never exists as one
    // UTF-16 text as well; rows held as the right bytes are not encoded at all.
    TBlockWriter out(sink);
    const TBytes preamble = encoding.GetPreamble();
    if (const TByteView stored = StoredPreamble(encoding); !stored.empty() && stored == preamble)
        out.Keep(stored);
    else
        out.Copy(preamble);
    const TBytes lineBreak = encoding.GetBytes(u"\r\n");
    const int count = Count();
    for (int i = 0; i < count;) {
        const std::optional<TStoredRows> stored = StoredRows(i, encoding);
        if (stored) {
            out.Keep(stored->Bytes);
            i += stored->Rows;
        } else {
            out.Encode(encoding, Get(i));
            ++i;
        }
        if (!stored || !stored->Breaks)
            out.Copy(lineBreak);
    }
    out.Finish();
}

std::optional<TStrings::TStoredRows> TStrings::StoredRows(int, const TEncoding &) const
{
    return std::nullopt;
}

TByteView TStrings::StoredPreamble(const TEncoding &) const
{
    return {};
}

void TStrings::SetLines(TFileBytes &&bytes, std::size_t start, const TEncoding &encoding)
{
    Clear();
    const TByteView body = TByteView(bytes).substr(start);
    // Cutting the bytes first spares a long file a second copy as one text.
    if (encoding.BreaksAreBytes()) {
        ForEachLine(body.data(), std::ptrdiff_t(body.size()),
                    [&](std::ptrdiff_t from, std::ptrdiff_t size) {
                        Add(encoding.GetString(body.substr(std::size_t(from), std::size_t(size))));
                    });
    } else {
        const String text = encoding.GetString(body);
        ForEachLine(text.Data(), text.Length(), [&](std::ptrdiff_t from, std::ptrdiff_t size) {
            Add(text.SubString(int(from), int(size)));
        });
    }
}

String TStringList::Get(int index) const
{
    assert(index >= 0 && index < Count());
    if (index < FBlockRows)
        IndexBlock();
    const TLine &line = FLines[size_t(index - FBlockRows)];
    if (line.Start < 0)
        return FTexts[size_t(line.Size)];
    return FLoadedEncoding.GetString(
        TByteView(FLoaded).substr(std::size_t(line.Start), std::size_t(line.Size)));
}

void TStringList::Insert(int index, const String &text)
{
    assert(index >= 0 && index <= Count());
    // Rows added after the block leave it whole.
    if (index < FBlockRows)
        IndexBlock();
    FTexts.push_back(text);
    FLines.insert(FLines.begin() + (index - FBlockRows),
                  TLine{-1, std::ptrdiff_t(FTexts.size()) - 1});
}

void TStringList::Delete(int index)
{
    assert(index >= 0 && index < Count());
    if (index < FBlockRows)
        IndexBlock();
    const auto at = FLines.begin() + (index - FBlockRows);
    const TLine line = *at;
    FLines.erase(at);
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
    FBlockRows = 0;
    FLines.clear();
    FTexts.clear();
    // A long file's buffer goes with the rows.
    FLoaded = TFileBytes();
    FBodyStart = 0;
}

std::optional<TStrings::TStoredRows> TStringList::StoredRows(int index,
                                                             const TEncoding &encoding) const
{
    // Loaded rows are only ever held in encodings whose breaks are bytes
    // (BreaksAreBytes), and written as they are, whatever bytes they hold: a
    // line that is no valid UTF-8 keeps its bytes.
    if (encoding != FLoadedEncoding)
        return std::nullopt;
    if (index == 0 && FBlockRows > 0)
        return TStoredRows{TByteView(FLoaded).substr(FBodyStart), FBlockRows, true};
    if (index < FBlockRows)
        IndexBlock();
    const TLine &line = FLines[size_t(index - FBlockRows)];
    if (line.Start < 0)
        return std::nullopt;
    // A loaded row ends where its break begins: CR LF, CR or LF, or none after
    // the last. A CR LF is written with the row; another break is replaced.
    const std::ptrdiff_t end = line.Start + line.Size;
    const bool crLf = TByteView(FLoaded).substr(std::size_t(end), 2) == "\r\n";
    return TStoredRows{
        TByteView(FLoaded).substr(std::size_t(line.Start), std::size_t(line.Size + (crLf ? 2 : 0))),
        1, crLf};
}

TByteView TStringList::StoredPreamble(const TEncoding &encoding) const
{
    // The loaded bytes begin with the mark of the encoding they were loaded
    // in whenever the body starts after something.
    if (encoding != FLoadedEncoding)
        return {};
    return TByteView(FLoaded).substr(0, FBodyStart);
}

void TStringList::SetLines(TFileBytes &&bytes, std::size_t start, const TEncoding &encoding)
{
    // Text whose breaks are no bytes of their own (UTF-16) is decoded before it
    // is cut, so its rows hold their own texts.
    if (!encoding.BreaksAreBytes()) {
        TStrings::SetLines(std::move(bytes), start, encoding);
        return;
    }
    Clear();
    FLoaded = std::move(bytes);
    FBodyStart = start;
    FLoadedEncoding = encoding;
    // The usual file, every line ended by CR LF as a save leaves it, is counted
    // and kept whole; any other is cut into rows at once.
    if (const auto lines = CrLfLineCount(TByteView(FLoaded).substr(start)))
        FBlockRows = int(*lines);
    else
        AppendLoadedLines(FLines);
}

void TStringList::IndexBlock() const
{
    if (FBlockRows == 0)
        return;
    std::vector<TLine> lines;
    lines.reserve(std::size_t(FBlockRows) + FLines.size());
    AppendLoadedLines(lines);
    lines.insert(lines.end(), FLines.begin(), FLines.end());
    FLines = std::move(lines);
    FBlockRows = 0;
}

void TStringList::AppendLoadedLines(std::vector<TLine> &lines) const
{
    const TByteView body = TByteView(FLoaded).substr(FBodyStart);
    ForEachLine(body.data(), std::ptrdiff_t(body.size()),
                [&](std::ptrdiff_t from, std::ptrdiff_t size) {
                    lines.push_back(TLine{std::ptrdiff_t(FBodyStart) + from, size});
                });
}
