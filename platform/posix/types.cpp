// Linux's side of types.h: upper and lower case by the user's locale.
#include "platform/core/types.h"

#include <cstring>
#include <cwctype>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace {

// The user's character classes, loaded from the environment as every call
// finds it. A locale without UTF-8 (the "C" locale) would upper-case ASCII
// alone, so UTF-8's own locale stands in for it.
class TUserCtype {
public:
    TUserCtype() : FLocale(newlocale(LC_CTYPE_MASK, "", locale_t(nullptr)))
    {
        if (FLocale != locale_t(nullptr) &&
            std::strcmp(nl_langinfo_l(CODESET, FLocale), "UTF-8") == 0)
            return;
        if (FLocale != locale_t(nullptr))
            freelocale(FLocale);
        FLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    }
    ~TUserCtype()
    {
        if (FLocale != locale_t(nullptr))
            freelocale(FLocale);
    }
    TUserCtype(const TUserCtype &) = delete;
    TUserCtype &operator=(const TUserCtype &) = delete;

    char32_t Map(char32_t c, bool upper) const
    {
        if (FLocale == locale_t(nullptr))
            return char32_t(upper ? std::towupper(wint_t(c)) : std::towlower(wint_t(c)));
        return char32_t(upper ? towupper_l(wint_t(c), FLocale) : towlower_l(wint_t(c), FLocale));
    }

private:
    locale_t FLocale;
};

} // namespace

// By code point.
String MapCase(const String &text, bool upper)
{
    const TUserCtype ctype;
    std::u16string result;
    result.reserve(std::size_t(text.Length()));
    for (int i = 0; i < text.Length(); ++i) {
        char32_t c = text[i];
        if (IsSurrogatePair(text, std::size_t(i)))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        const char32_t mapped = surrogate ? c : ctype.Map(c, upper);
        if (mapped >= 0x10000) {
            result += char16_t(0xD800 + ((mapped - 0x10000) >> 10));
            result += char16_t(0xDC00 + ((mapped - 0x10000) & 0x3FF));
        } else {
            result += char16_t(mapped);
        }
    }
    return String(std::move(result));
}
