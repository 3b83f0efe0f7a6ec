// Linux's side of encoding.h: the system's code page is UTF-8, and code
// pages convert through glibc's iconv.
#include "platform/core/encoding.h"

#include <bit>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <utility>

namespace {

static_assert(std::endian::native == std::endian::little, "UTF-16LE is the host's order");

// iconv's name for a Windows code page.
TBytes CharsetName(int codePage)
{
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    switch (codePage) {
    case 20127:
        return "ASCII";
    case 20932:
    case 51932:
        return "EUC-JP";
    case 50220:
        return "ISO-2022-JP";
    case 54936:
        return "GB18030";
    default:
        return "CP" + std::to_string(codePage);
    }
}

// A conversion descriptor, closed when it goes.
class TConverter {
public:
    TConverter(const TBytes &to, const TBytes &from) : FHandle(iconv_open(to.c_str(), from.c_str()))
    {
    }
    ~TConverter()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    TConverter(const TConverter &) = delete;
    TConverter &operator=(const TConverter &) = delete;

    bool Valid() const { return FHandle != iconv_t(-1); }
    // Converts as much as it can; false at input that cannot be converted,
    // which in and inLeft then point to.
    bool Convert(const char *&in, std::size_t &inLeft, TBytes &out)
    {
        while (inLeft > 0) {
            const std::size_t used = out.size();
            out.resize(used + 4 * inLeft + 16);
            char *to = out.data() + used;
            std::size_t toLeft = out.size() - used;
            char *from = const_cast<char *>(in);
            const std::size_t result = iconv(FHandle, &from, &inLeft, &to, &toLeft);
            in = from;
            out.resize(std::size_t(to - out.data()));
            if (result == std::size_t(-1) && errno != E2BIG)
                return false;
        }
        return true;
    }
    // Ends a stateful encoding's output in its initial state.
    void Flush(TBytes &out)
    {
        char buffer[16];
        char *to = buffer;
        std::size_t toLeft = sizeof buffer;
        iconv(FHandle, nullptr, nullptr, &to, &toLeft);
        out.append(buffer, std::size_t(to - buffer));
    }
    // Forgets any state that input left.
    void Reset() { iconv(FHandle, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t FHandle;
};

// The descriptor of a code page in one direction, opened at its first use and
// kept: opening one costs far more than converting a row.
TConverter &Converter(int codePage, bool toUnicode)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<TConverter>> converters;
    std::unique_ptr<TConverter> &converter = converters[{codePage, toUnicode}];
    if (!converter) {
        const TBytes charset = CharsetName(codePage);
        converter = toUnicode ? std::make_unique<TConverter>("UTF-16LE", charset)
                              : std::make_unique<TConverter>(charset, "UTF-16LE");
    }
    return *converter;
}

} // namespace

int SystemCodePage()
{
    return CP_UTF8;
}

bool AnsiSettingsCarryMark()
{
    return false;
}

bool SystemConverts(int codePage)
{
    return TConverter(CharsetName(codePage), "UTF-16LE").Valid();
}

void AppendCodePageBytes(TBytes &bytes, std::u16string_view text, int codePage)
{
    TConverter &converter = Converter(codePage, false);
    const char *in = reinterpret_cast<const char *>(text.data());
    std::size_t left = 2 * text.size();
    while (!converter.Convert(in, left, bytes)) {
        // A character the code page lacks (a surrogate pair is one), or a lone
        // surrogate.
        const std::u16string_view rest(reinterpret_cast<const char16_t *>(in), left / 2);
        const std::size_t skipped = IsSurrogatePair(rest, 0) ? 4 : 2;
        converter.Flush(bytes);
        bytes += '?';
        in += skipped;
        left -= skipped;
    }
    converter.Flush(bytes);
}

String CodePageString(TByteView bytes, int codePage)
{
    TConverter &converter = Converter(codePage, true);
    converter.Reset();
    TBytes units;
    const char *in = bytes.data();
    std::size_t left = bytes.size();
    while (!converter.Convert(in, left, units)) {
        units += "\xFD\xFF"; // U+FFFD
        ++in;
        --left;
    }
    return String(reinterpret_cast<const char16_t *>(units.data()), int(units.size() / 2));
}
