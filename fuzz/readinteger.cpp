// ReadInteger's conversion against a small model of its rules, written
// independently as one regular expression: leading blanks, an optional sign,
// then "$", "x", "X", "0x" or "0X" and one to eight hexadecimal digits (a
// 32-bit pattern), or decimal digits that fit a signed 32-bit integer.
// Anything else gives the default. ReadInteger first turns a leading "0x" of a
// value longer than two characters into "$".
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "fuzz/scratch.h"
#include "platform/core/inifile.h"

namespace {

std::optional<std::int32_t> Model(const QString &text)
{
    std::string ascii;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    static const std::regex pattern(R"( *([+-]?)(?:(\$|x|X|0x|0X)([0-9A-Fa-f]{1,8})|([0-9]+)))");
    std::smatch match;
    if (!std::regex_match(ascii, match, pattern))
        return std::nullopt;
    const bool negative = match[1] == "-";
    if (match[3].matched) {
        const auto pattern32 = std::uint32_t(std::stoul(match[3].str(), nullptr, 16));
        return std::int32_t(negative ? ~pattern32 + 1u : pattern32);
    }
    std::string digits = match[4].str();
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 10)
        return std::nullopt;
    const std::int64_t value = (negative ? -1 : 1) * std::stoll(digits);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

int ModelReadInteger(QString value, int defaultValue)
{
    if (value.size() > 2 &&
        (value.startsWith(QStringLiteral("0x")) || value.startsWith(QStringLiteral("0X"))))
        value.replace(0, 2, QStringLiteral("$"));
    return Model(value).value_or(defaultValue);
}

// Reading a value trims characters up to U+0020 at both of its ends.
QString Trimmed(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first].unicode() <= 0x20)
        ++first;
    while (end > first && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(first, end - first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::int32_t defaultValue;
    std::memcpy(&defaultValue, data, 4);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    // The conversion itself, which takes "0x" without the rewriting too.
    if (StrToIntDef(text, defaultValue) != Model(text).value_or(defaultValue))
        std::abort();

    // The same text as a value in a settings file, read with ReadInteger and ReadBool.
    if (text.contains(QChar(u'\r')) || text.contains(QChar(u'\n')))
        return 0;
    const QString path = ScratchPath(QStringLiteral("value.ini"));
    {
        QFile file(path);
        const QByteArray bytes = "\xEF\xBB\xBF[S]\r\nK=" + text.toUtf8() + "\r\n";
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            std::abort();
    }
    const TMemIniFile ini(path);
    const int expected = ModelReadInteger(Trimmed(text), defaultValue);
    if (ini.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), defaultValue) != expected)
        std::abort();
    if (ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true) !=
        (ModelReadInteger(Trimmed(text), 1) != 0))
        std::abort();
    return 0;
}
