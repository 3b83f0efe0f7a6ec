#include "platform/core/inifile.h"

#include <cstdint>

#include "platform/core/files.h"

namespace {

// Blanks, tabs and every other control character.
bool IsTrimmed(char16_t c)
{
    return c <= 0x20;
}

String TrimLeft(const String &text)
{
    int first = 0;
    while (first < text.Length() && IsTrimmed(text[first]))
        ++first;
    return text.SubString(first);
}

String TrimRight(const String &text)
{
    int end = text.Length();
    while (end > 0 && IsTrimmed(text[end - 1]))
        --end;
    return text.SubString(0, end);
}

String Trim(const String &text)
{
    return TrimLeft(TrimRight(text));
}

// Names match when their upper-case forms under the user's locale are equal.
String NameKey(const String &name)
{
    return AnsiUpperCase(name);
}

// The key of an entry line: the text before the first "=", or the whole line
// of an entry without a value.
String KeyOf(const String &line)
{
    const int equals = line.IndexOf(u'=');
    return equals < 0 ? line : line.SubString(0, equals);
}

// Gives 0 to 15, or -1 for any other character, which makes StrToIntDef fall back to its default.
int HexDigit(char16_t u)
{
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Lines end at CR LF, at a lone CR and at a lone LF.
std::vector<String> SplitLines(const String &text)
{
    std::vector<String> lines;
    int start = 0;
    for (int i = 0; i < text.Length(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.SubString(start, i - start));
        // CR LF is one break: "a", CR, LF, "b" gives two lines, where without this step an empty
        // one would stand between them.
        if (text[i] == u'\r' && i + 1 < text.Length() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text that ends with a break adds no empty last line.
    if (start < text.Length())
        lines.push_back(text.SubString(start));
    return lines;
}

} // namespace

int StrToIntDef(const String &text, int defaultValue)
{
    const int size = text.Length();
    int i = 0;
    while (i < size && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // The sign has been taken already, so it stands before the prefix: "-$10" gives -16.
    if (i < size && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < size && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    const int first = i;
    // Nothing follows the sign or prefix, as in "", "-" or "0x".
    if (first == size)
        return defaultValue;

    if (hex) {
        // Leading zeros count towards the eight digits. The limit keeps the shifts below from
        // pushing bits out of the 32-bit pattern.
        if (size - first > 8)
            return defaultValue;
        std::uint32_t pattern = 0;
        for (; i < size; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return defaultValue;
            // For "$1F" the pattern is 1, then 1 * 16 + 15 = 31; "$FFFFFFFF" fills all the bits
            // and comes out as -1.
            pattern = pattern << 4 | std::uint32_t(digit);
        }
        // Modular: "-$80000000" stays the lowest integer.
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }

    // 2147483648, the magnitude of the lowest integer and one more than the highest.
    constexpr std::int64_t Limit = std::int64_t(INT32_MAX) + 1;
    std::int64_t magnitude = 0;
    for (; i < size; ++i) {
        const char16_t u = text[i];
        if (u < u'0' || u > u'9')
            return defaultValue;
        magnitude = magnitude * 10 + (u - u'0');
        // Tested after every digit, so the 64-bit magnitude cannot overflow however long the text
        // is.
        if (magnitude > Limit)
            return defaultValue;
    }
    // "2147483648" gives the default, while "-2147483648" is still in range.
    if (!negative && magnitude == Limit)
        return defaultValue;
    return static_cast<int>(negative ? -magnitude : magnitude);
}

TMemIniFile::TMemIniFile(const String &fileName) : FFileName(fileName)
{
    // Whatever may be there is read: if it cannot be (a file held by another
    // process, a folder, a FIFO), the error shows, and UpdateFile never writes
    // the defaults over a file that it failed to see.
    if (!EntryMayExist(fileName))
        return;
    const TFileBytes bytes = ReadFileShared(fileName);
    for (const TEncoding *encoding :
         {&TEncoding::UTF8(), &TEncoding::Unicode(), &TEncoding::BigEndianUnicode()}) {
        const TBytes mark = encoding->GetPreamble();
        if (bytes.starts_with(mark)) {
            FEncoding = encoding;
            Parse(encoding->GetString(TByteView(bytes).substr(mark.size())));
            return;
        }
    }
    Parse(TEncoding::ANSI().GetString(bytes));
}

void TMemIniFile::Parse(const String &text)
{
    // No section yet: entries are skipped until the first header sets this.
    int current = -1;
    for (const String &rawLine : SplitLines(text)) {
        const String line = Trim(rawLine);
        if (line.IsEmpty() || line[0] == u';')
            continue;
        // A lone "[" fails the second test, so a header has at least two characters and the length
        // passed below is never negative. "[]" names a section with an empty name.
        if (line[0] == u'[' && line[line.Length() - 1] == u']') {
            const String name = Trim(line.SubString(1, line.Length() - 2));
            // A repeated header continues the section that it names.
            current = FindSection(name);
            if (current < 0) {
                FSections.push_back({name, {}});
                // An index stays valid when a later push_back moves the sections in memory; a
                // pointer would not.
                current = int(FSections.size()) - 1;
            }
            continue;
        }
        if (current < 0)
            continue;
        // Only the first "=" separates, and only the blanks around it go: "a = b = c" is stored as
        // "a=b = c".
        const int equals = line.IndexOf(u'=');
        if (equals < 0)
            FSections[current].Lines.push_back(line);
        else
            FSections[current].Lines.push_back(TrimRight(line.SubString(0, equals)) + u'=' +
                                               TrimLeft(line.SubString(equals + 1)));
    }
}

int TMemIniFile::FindSection(const String &name) const
{
    const String key = NameKey(name);
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        if (NameKey(FSections[i].Name) == key)
            return int(i);
    }
    return -1;
}

int TMemIniFile::FindKey(const TSection &section, const String &ident)
{
    const String key = NameKey(ident);
    // Searched from the end, so that reads and writes both use the last line of a repeated key.
    for (int i = int(section.Lines.size()) - 1; i >= 0; --i) {
        if (NameKey(KeyOf(section.Lines[i])) == key)
            return i;
    }
    return -1;
}

std::optional<String> TMemIniFile::ReadString(const String &section, const String &ident) const
{
    const int s = FindSection(section);
    if (s < 0)
        return std::nullopt;
    const int k = FindKey(FSections[s], ident);
    if (k < 0)
        return std::nullopt;
    const String &line = FSections[s].Lines[k];
    const int equals = line.IndexOf(u'=');
    // A lone key has no value, whereas "key=" has an empty one; ReadInteger gives the default for
    // both.
    if (equals < 0)
        return std::nullopt;
    return line.SubString(equals + 1);
}

int TMemIniFile::ReadInteger(const String &section, const String &ident, int defaultValue) const
{
    const std::optional<String> value = ReadString(section, ident);
    // "0x" needs no rewriting to "$": the conversion takes both.
    return value ? StrToIntDef(*value, defaultValue) : defaultValue;
}

bool TMemIniFile::ReadBool(const String &section, const String &ident, bool defaultValue) const
{
    // A word such as "true" spells no integer and so gives the default too.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const String &section, const String &ident, const String &value)
{
    int s = FindSection(section);
    if (s < 0) {
        FSections.push_back({section, {}});
        s = int(FSections.size()) - 1;
    }
    // Taken only after the push_back above, which may move the sections and would leave an earlier
    // reference dangling.
    std::vector<String> &lines = FSections[s].Lines;
    const int k = FindKey(FSections[s], ident);
    // An existing key keeps the letter case it has in the file.
    if (k < 0)
        lines.push_back(ident + u'=' + value);
    else
        lines[k] = KeyOf(lines[k]) + u'=' + value;
}

void TMemIniFile::WriteInteger(const String &section, const String &ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

void TMemIniFile::WriteBool(const String &section, const String &ident, bool value)
{
    WriteString(section, ident, value ? "1" : "0");
}

void TMemIniFile::UpdateFile() const
{
    const String lineBreak = u"\r\n";
    String text;
    for (const TSection &section : FSections) {
        text += u'[' + section.Name + u']' + lineBreak;
        for (const String &line : section.Lines)
            text += line + lineBreak;
        text += lineBreak;
    }
    // A file without a mark, and a new one, are written in the ANSI code page,
    // with that code page's mark where the system gives settings files one.
    const TEncoding &ansi = TEncoding::ANSI();
    const TBytes bytes = FEncoding ? FEncoding->GetPreamble() + FEncoding->GetBytes(text)
                         : AnsiSettingsCarryMark() ? ansi.GetPreamble() + ansi.GetBytes(text)
                                                   : ansi.GetBytes(text);
    WriteFileAtomic(FFileName, bytes);
}
