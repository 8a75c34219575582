/*
 * Builds failures whose only argument is a message, given by a caller or taken from the system's
 * errno description.
 */
#include "imaging/Failure.h"

#include <system_error>

Failure failureInTheirWords(FailureKind kind, const QString& message)
{
    return {kind, FailureDetail::InTheirWords, {message}};
}

Failure systemFailure(FailureKind kind, int error)
{
    return failureInTheirWords(kind, QString::fromStdString(std::generic_category().message(error)));
}
