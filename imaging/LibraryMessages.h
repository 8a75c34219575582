#pragma once

#include "imaging/Failure.h"

#include <QString>
#include <QStringList>

// The decoder libraries (libtiff, and libpng and Qt's image readers through
// Qt's log) would write their warnings and errors to standard error, between
// the program's own lines. Routed here instead, a message raised while a
// picture is read is kept for that picture's report, and any other is
// dropped; Qt's other messages go on to the handler installed before.
// Called once by preparePictureProcess, before any picture is read.
void routeLibraryMessages();

// Collects what the libraries say on this thread while it exists.
class LibraryMessages {
public:
    LibraryMessages();
    ~LibraryMessages();
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // Why reading failed, of fallback's kind, in the libraries' words:
    // their errors, else their warnings; else fallback itself.
    Failure explanation(const Failure& fallback) const;

    void addError(const QString& message);
    void addWarning(const QString& message);

private:
    QStringList errors_;
    QStringList warnings_;
    LibraryMessages* outer_;
};
