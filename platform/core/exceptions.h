// The exceptions that the run-time layer raises. Their messages are the texts
// that the standard error report shows to the user.
#pragma once

#include <exception>

#include "platform/core/types.h"

class Exception : public std::exception {
public:
    explicit Exception(String message);

    const String &Message() const { return FMessage; }
    const char *what() const noexcept override { return FWhat.c_str(); }

private:
    String FMessage;
    TBytes FWhat;
};

// A silent abort: reported nowhere.
class EAbort : public Exception {
public:
    EAbort();
};

// A file that cannot be opened: "ファイル <path> は開けません。 <reason> ".
class EFOpenError : public Exception {
public:
    EFOpenError(const String &path, const String &reason);
};

// A file that cannot be created: "ファイル "<path>" を作成できません。<reason>".
class EFCreateError : public Exception {
public:
    EFCreateError(const String &path, const String &reason);
};

// Writing to a file failed part way.
class EWriteError : public Exception {
public:
    EWriteError();
};

// The system's reason text for an error code: an errno value on Linux, a
// Win32 error code on Windows.
String SystemErrorText(int error);
// The calling thread's last system error code (errno; GetLastError on Windows).
int LastSystemError();
