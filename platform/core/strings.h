// Ordered lists of text lines, with whole-file load and save in an encoding.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/files.h"
#include "platform/core/types.h"

// The abstract list: a string list in memory, or the rows of a list box.
class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual String Get(int index) const = 0;
    String operator[](int index) const { return Get(index); }
    virtual void Insert(int index, const String &text) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;

    // Appends at the end and gives the new row's index.
    int Add(const String &text);
    // The first row equal to the text, or -1, compared as the system compares
    // file names (SameFileName).
    virtual int IndexOf(const String &text) const;

    // Replaces the rows with the lines of the file, after the encoding's
    // byte-order mark if the file begins with it. A line ends at CR LF, at a
    // lone CR or at a lone LF. Raises EFOpenError when the file cannot be
    // opened for reading with read sharing.
    void LoadFromFile(const String &path, const TEncoding &encoding);
    // Writes the rows over the file, creating it: the encoding's byte-order
    // mark, then every row followed by CR LF. Raises EFCreateError or
    // EWriteError; a failed save leaves the former file as it was.
    void SaveToFile(const String &path, const TEncoding &encoding) const;

protected:
    // A row that the list holds as bytes already, exactly as the encoding would
    // write it, and the line break that followed it there. Both views point
    // into the list's own buffer, the break directly after the row, and stay
    // valid until the list is changed.
    struct TStoredRow {
        TByteView Bytes;
        TByteView Break;
    };
    // The row's stored bytes for the encoding, if any; otherwise the row is
    // encoded from Get.
    virtual std::optional<TStoredRow> StoredRow(int index, const TEncoding &encoding) const;
    // Replaces the rows with the lines of the text that begins at start in the
    // bytes (after the preamble).
    virtual void SetLines(TBytes &&bytes, std::size_t start, const TEncoding &encoding);

private:
    // Passes the bytes of the text file on to the sink, in a few large pieces.
    void WriteTo(const TEncoding &encoding, const TByteSink &sink) const;
};

// A list of strings in memory: unsorted, duplicates kept. A row loaded from a
// file stays a range of the file's bytes, decoded whenever it is read, so that
// a long file costs one buffer and a small record per line, and saving it back
// in the same encoding writes the loaded rows' bytes as they are, even those
// that are not valid in the encoding (a Shift-JIS line in a UTF-8 log).
class TStringList : public TStrings {
public:
    int Count() const override { return int(FLines.size()); }
    String Get(int index) const override;
    void Insert(int index, const String &text) override;
    void Delete(int index) override;
    void Clear() override;

protected:
    std::optional<TStoredRow> StoredRow(int index, const TEncoding &encoding) const override;
    void SetLines(TBytes &&bytes, std::size_t start, const TEncoding &encoding) override;

private:
    // A loaded row is the range [Start, Start + Size) of FLoaded; an inserted
    // row (Start < 0) is the text FTexts[Size]. Small records keep a long file's
    // table small.
    struct TLine {
        std::ptrdiff_t Start;
        std::ptrdiff_t Size;
    };

    std::vector<TLine> FLines;
    std::vector<String> FTexts;
    TBytes FLoaded;
    TEncoding FLoadedEncoding = TEncoding::ANSI();
};
