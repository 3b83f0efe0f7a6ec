// The Win32 side of exceptions.h: the reason texts of error codes.
#include "platform/core/exceptions.h"

#include "platform/core/winapi.h"

int LastSystemError()
{
    return int(::GetLastError());
}

String SystemErrorText(int error)
{
    LPWSTR buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (length == 0)
        return "エラー " + IntToStr(error);
    // The system ends its texts with a line break.
    DWORD end = length;
    while (end > 0 && (buffer[end - 1] == L'\r' || buffer[end - 1] == L'\n'))
        --end;
    const String text(buffer, int(end));
    ::LocalFree(buffer);
    return text;
}
