/*
 * Routes libtiff warnings and errors, and Qt's critical messages and warnings, to the innermost
 * LibraryMessages alive on the calling thread. libtiff messages are dropped when no collector
 * exists; Qt messages then go on to the handler that was installed before. Each LibraryMessages
 * links itself in on construction and restores the outer one on destruction, so collectors must
 * end in reverse order of creation, on the thread that made them.
 */
#include "imaging/LibraryMessages.h"

#include <QtGlobal>

#include <tiffio.h>

#include <cstdarg>

namespace {

thread_local LibraryMessages* collecting = nullptr;
QtMessageHandler otherQtMessages = nullptr;   // set once, before any other thread runs

void addUnlessKnown(QStringList& messages, const QString& message)
{
    // Duplicates are dropped, so a message raised many times appears once in the report.
    if (!messages.contains(message))
        messages << message;
}

// libtiff names the function that complains, or the file as Qt opened it;
// neither means anything to the user, so only the message is kept.
void onTiffWarning(const char*, const char* format, va_list arguments)
{
    if (collecting != nullptr)
        collecting->addWarning(QString::vasprintf(format, arguments));
}

void onTiffError(const char*, const char* format, va_list arguments)
{
    if (collecting != nullptr)
        collecting->addError(QString::vasprintf(format, arguments));
}

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Fatal messages always go on to the previous handler, even while collecting.
    if (collecting == nullptr || type == QtFatalMsg) {
        otherQtMessages(type, context, message);
        return;
    }
    // Info and debug messages raised while collecting are dropped.
    if (type == QtCriticalMsg)
        collecting->addError(message);
    else if (type == QtWarningMsg)
        collecting->addWarning(message);
}

} // namespace

void routeLibraryMessages()
{
    TIFFSetWarningHandler(onTiffWarning);
    TIFFSetErrorHandler(onTiffError);
    otherQtMessages = qInstallMessageHandler(onQtMessage);
}

// A nested collector hides the outer one until it is destroyed, so each sees only the messages
// raised while it is innermost.
LibraryMessages::LibraryMessages()
    : outer_(collecting)
{
    collecting = this;
}

LibraryMessages::~LibraryMessages()
{
    collecting = outer_;
}

Failure LibraryMessages::explanation(const Failure& fallback) const
{
    // Errors win over warnings; several distinct messages are joined with "; ".
    if (!errors_.isEmpty())
        return failureInTheirWords(fallback.kind, errors_.join(QStringLiteral("; ")));
    if (!warnings_.isEmpty())
        return failureInTheirWords(fallback.kind, warnings_.join(QStringLiteral("; ")));
    return fallback;
}

void LibraryMessages::addError(const QString& message)
{
    addUnlessKnown(errors_, message);
}

void LibraryMessages::addWarning(const QString& message)
{
    addUnlessKnown(warnings_, message);
}
