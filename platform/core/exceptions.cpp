/*
 * Composes the message texts of the run-time layer's exceptions and passes each to the base
 * constructor.
 */
#include "platform/core/exceptions.h"

#include <utility>

// FWhat reads FMessage, not the moved-from parameter, so FMessage must stay declared first.
Exception::Exception(String message) : FMessage(std::move(message)), FWhat(Utf8(FMessage)) {}

EAbort::EAbort() : Exception(String()) {}

EFOpenError::EFOpenError(const String &path, const String &reason)
    : Exception("ファイル " + path + " は開けません。 " + reason + " ")
{
}

EFCreateError::EFCreateError(const String &path, const String &reason)
    : Exception("ファイル \"" + path + "\" を作成できません。" + reason)
{
}

EWriteError::EWriteError() : Exception("ストリームへの書き込みエラー") {}
