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
    // Rows that the list holds as bytes already, exactly as the encoding would
    // write them: the bytes of Rows rows from the asked index on. With
    // Breaks, each of those rows is followed by CR LF in the bytes; without,
    // they are one row and its break is still to be written. The view points
    // into the list's own buffer and stays valid until the list is changed.
    struct TStoredRows {
        TByteView Bytes;
        int Rows;
        bool Breaks;
    };
    // The stored rows from the index on for the encoding, if any; otherwise
    // the row is encoded from Get.
    virtual std::optional<TStoredRows> StoredRows(int index, const TEncoding &encoding) const;
    // The encoding's byte-order mark where the list holds it in its own buffer,
    // just before the rows that StoredRows gives from index 0 on, so that the
    // two are written as one piece; otherwise empty.
    virtual TByteView StoredPreamble(const TEncoding &encoding) const;
    // Replaces the rows with the lines of the text that begins at start in the
    // bytes (after the preamble).
    virtual void SetLines(TFileBytes &&bytes, std::size_t start, const TEncoding &encoding);

private:
    // Passes the bytes of the text file on to the sink, in a few large pieces.
    void WriteTo(const TEncoding &encoding, const TByteSink &sink) const;
};

// A list of strings in memory: unsorted, duplicates kept. A file loaded in an
// encoding whose line breaks are bytes stays its own bytes: rows are decoded
// whenever they are read, and saving the list back in that encoding writes
// the loaded rows' bytes as they are, even those that are not valid in the
// encoding (a Shift-JIS line in a UTF-8 log). While every loaded line ends in
// CR LF, the loaded rows stay one block that is neither cut nor decoded until
// one of them is read or edited, so that appending to a long file costs about
// what copying it does.
class TStringList : public TStrings {
public:
    int Count() const override { return FBlockRows + int(FLines.size()); }
    String Get(int index) const override;
    void Insert(int index, const String &text) override;
    void Delete(int index) override;
    void Clear() override;

protected:
    std::optional<TStoredRows> StoredRows(int index, const TEncoding &encoding) const override;
    TByteView StoredPreamble(const TEncoding &encoding) const override;
    void SetLines(TFileBytes &&bytes, std::size_t start, const TEncoding &encoding) override;

private:
    // A loaded row is the range [Start, Start + Size) of FLoaded; an inserted
    // row (Start < 0) is the text FTexts[Size]. Small records keep a long file's
    // table small.
    struct TLine {
        std::ptrdiff_t Start;
        std::ptrdiff_t Size;
    };

    // Cuts the block into records at the front of FLines. Reading a row is
    // const, so the block and the records are a cache that it may fill.
    void IndexBlock() const;
    // Appends the records of the loaded lines from FBodyStart on.
    void AppendLoadedLines(std::vector<TLine> &lines) const;

    // Rows 0 to FBlockRows - 1 are the block: the bytes of FLoaded from
    // FBodyStart to the end, every line followed by CR LF. FLines holds the
    // rows after it.
    mutable int FBlockRows = 0;
    mutable std::vector<TLine> FLines;
    std::vector<String> FTexts;
    TFileBytes FLoaded;
    std::size_t FBodyStart = 0;
    TEncoding FLoadedEncoding = TEncoding::ANSI();
};
