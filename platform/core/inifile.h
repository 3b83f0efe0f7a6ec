// An INI settings file held in memory: read whole when the object is created,
// written whole by UpdateFile and never otherwise.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/types.h"

// The integer that the text spells, or the default when it spells none. Leading
// blanks are skipped, then an optional sign. "$", "x", "X", "0x" or "0X" start
// up to eight hexadecimal digits, taken as a 32-bit two's-complement pattern;
// otherwise decimal digits follow and must fit a signed 32-bit integer. Any
// other character, trailing blanks included, gives the default.
int StrToIntDef(const String &text, int defaultValue);

class TMemIniFile {
public:
    // Reads the file if it exists; raises EFOpenError when it exists but cannot
    // be read (another process holds it for writing, access denied).
    explicit TMemIniFile(const String &fileName);

    // Section and key names are compared ignoring letter case by the user's
    // locale. A missing section or key, a key without "=" and a value that is
    // not an integer give the default.
    int ReadInteger(const String &section, const String &ident, int defaultValue) const;
    // Any non-zero integer is true.
    bool ReadBool(const String &section, const String &ident, bool defaultValue) const;

    // Replaces the value of the key (the last one, when the key is repeated),
    // keeping the key's letter case; a missing key is appended to its section,
    // a missing section to the end of the file.
    void WriteInteger(const String &section, const String &ident, int value);
    void WriteBool(const String &section, const String &ident, bool value);

    // Writes every section over the file, in the encoding and with the
    // byte-order mark it was read with (none for a new file). The former file
    // stays intact when the write fails: raises EFCreateError or EWriteError.
    void UpdateFile() const;

private:
    struct TSection {
        String Name;
        std::vector<String> Lines; // "key=value", or a lone key kept as it was read
    };

    void Parse(const String &text);
    // The index of the section, or -1.
    int FindSection(const String &name) const;
    // The index of the key's last line in the section, or -1.
    static int FindKey(const TSection &section, const String &ident);
    // The key's value text; none for a missing key or a key without "=".
    std::optional<String> ReadString(const String &section, const String &ident) const;
    void WriteString(const String &section, const String &ident, const String &value);

    String FFileName;
    std::vector<TSection> FSections;
    // The encoding that the file's byte-order mark named; none when the file
    // had no mark or did not exist.
    const TEncoding *FEncoding = nullptr;
};
