// Ordered lists of text lines, with whole-file load and save in an encoding.
#pragma once

#include <QFlags>
#include <QStringList>

#include "platform/encoding.h"
#include "platform/types.h"

enum TStringsOption {
    soWriteBOM = 0x1,
    soTrailingLineBreak = 0x2,
    soUseLocale = 0x4,
};
Q_DECLARE_FLAGS(TStringsOptions, TStringsOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TStringsOptions)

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
    // The first row equal to the text, compared exactly (paths are case-sensitive
    // here), or -1.
    virtual int IndexOf(const String &text) const;

    const String &LineBreak() const { return FLineBreak; }
    void SetLineBreak(const String &value) { FLineBreak = value; }
    TStringsOptions Options() const { return FOptions; }
    void SetOptions(TStringsOptions value) { FOptions = value; }

    // Replaces the rows with the lines of the file. Raises EFOpenError when the
    // file cannot be opened for reading with read sharing.
    void LoadFromFile(const String &path, const TEncoding &encoding);
    // Writes the rows over the file, creating it. Raises EFCreateError or EWriteError;
    // a failed save leaves the former file as it was.
    void SaveToFile(const String &path, const TEncoding &encoding) const;

    // The rows as the bytes of a text file, and back.
    QByteArray ToBytes(const TEncoding &encoding) const;
    void SetFromBytes(const QByteArray &bytes, const TEncoding &encoding);

private:
    String FLineBreak = QStringLiteral("\r\n");
    TStringsOptions FOptions = soWriteBOM | soTrailingLineBreak | soUseLocale;
};

// A list of strings in memory: unsorted, duplicates kept.
class TStringList : public TStrings {
public:
    int Count() const override { return int(FItems.size()); }
    String Get(int index) const override;
    void Insert(int index, const String &text) override;
    void Delete(int index) override;
    void Clear() override { FItems.clear(); }

private:
    QStringList FItems;
};
