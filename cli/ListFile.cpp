/*
 * Reads the --from list whole, from the named file or from standard input for "-", and splits it
 * into raw path strings on newlines or NUL bytes.
 */
#include "cli/ListFile.h"

#include "settings/UiText.h"

#include <QFile>

#include <cstdio>

namespace {

ListedPaths splitList(const QByteArray& bytes, bool nulSeparated)
{
    ListedPaths listed;
    // A trailing separator or two separators in a row give empty entries, which are dropped; a
    // "\r" before a newline stays part of its path.
    for (const QByteArray& entry : bytes.split(nulSeparated ? '\0' : '\n')) {
        if (!entry.isEmpty())
            listed.paths.push_back(entry.toStdString());
    }
    return listed;
}

} // namespace

ListedPaths readListFile(const QString& file, bool nulSeparated)
{
    QFile list;
    const bool opened = file == u"-" ? list.open(stdin, QIODevice::ReadOnly) : (list.setFileName(file), list.open(QIODevice::ReadOnly));
    QByteArray bytes;
    if (opened)
        bytes = list.readAll();
    // Checked even when open failed, since a failed open sets the error too; an empty but readable
    // list gives no paths and no error.
    if (list.error() != QFileDevice::NoError)
        return {{}, uiText(textCannotReadList).arg(file, list.errorString())};
    return splitList(bytes, nulSeparated);
}
