/*
 * Composes the exceptions' message texts and turns system error numbers into text.
 */
#include "platform/exceptions.h"

#include <cstring>

// FWhat is encoded from FMessage, since message is already moved from; FMessage must therefore be
// declared first.
Exception::Exception(String message) : FMessage(std::move(message)), FWhat(FMessage.toUtf8()) {}

EAbort::EAbort() : Exception(String()) {}

// Both values are substituted in one pass, so a "%2" within the path stays literal.
EFOpenError::EFOpenError(const String &path, const String &reason)
    : Exception(QStringLiteral("ファイル %1 は開けません。 %2 ").arg(path, reason))
{
}

EFCreateError::EFCreateError(const String &path, const String &reason)
    : Exception(QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, reason))
{
}

EWriteError::EWriteError() : Exception(QStringLiteral("ストリームへの書き込みエラー")) {}

String SystemErrorText(int error)
{
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return String::fromLocal8Bit(text);
}
