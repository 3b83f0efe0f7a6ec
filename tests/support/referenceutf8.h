// The C library's strict UTF-8 decoder, to compare our own with: the text of
// valid UTF-8 (a leading byte-order mark kept), none for anything else.
#pragma once

#include <cstddef>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/types.h"

class TReferenceUtf8 {
public:
    TReferenceUtf8() : FHandle(iconv_open("UTF-16LE", "UTF-8"))
    {
        if (FHandle == iconv_t(-1))
            throw std::runtime_error("iconv cannot decode UTF-8 here");
    }
    ~TReferenceUtf8() { iconv_close(FHandle); }
    TReferenceUtf8(const TReferenceUtf8 &) = delete;
    TReferenceUtf8 &operator=(const TReferenceUtf8 &) = delete;

    std::optional<String> Decode(TByteView bytes) const
    {
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        std::u16string units(bytes.size(), u'\0');
        char *in = const_cast<char *>(bytes.data());
        std::size_t inLeft = bytes.size();
        char *out = reinterpret_cast<char *>(units.data());
        std::size_t outLeft = 2 * units.size();
        if (iconv(FHandle, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
            return std::nullopt;
        units.resize(units.size() - outLeft / 2);
        return String(std::move(units));
    }

private:
    iconv_t FHandle;
};
