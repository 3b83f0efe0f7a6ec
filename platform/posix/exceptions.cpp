// Linux's side of exceptions.h: the reason texts of error numbers.
#include "platform/core/exceptions.h"

#include <cerrno>
#include <cstring>

#include "platform/core/nativename.h"

int LastSystemError()
{
    return errno;
}

String SystemErrorText(int error)
{
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return FromNativeName(text);
}
