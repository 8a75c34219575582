/*
 * Finds the help page named by the interface text, first beside the program and then in the
 * installed documentation folder, and opens it on the desktop; when neither place holds it, the
 * message lists every place searched, in search order.
 */
#include "app/HelpPage.h"

#include "app/OpenOnDesktop.h"
#include "settings/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList helpPagePlaces(const QString& programFolder, const QString& page)
{
    const QDir folder(programFolder);
    // cleanPath removes any '.' or '..' segments that joining the installed folder to the program
    // folder leaves, so the path shown in the message reads plainly.
    return {folder.filePath(QStringLiteral("doc/") + page),
            QDir::cleanPath(folder.filePath(QStringLiteral(LUMO_INSTALLED_DOC_DIR "/") + page))};
}

QString findHelpPage(const QString& programFolder, const QString& page)
{
    for (const QString& place : helpPagePlaces(programFolder, page)) {
        if (QFileInfo(place).isFile())
            return place;
    }
    return {};
}

void openHelpPage(QWidget& dialog)
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString page = uiText(textHelpPage);
    const QString found = findHelpPage(programFolder, page);
    if (found.isEmpty())
        tellUser(dialog, uiText(textHelpPageNotFound).arg(helpPagePlaces(programFolder, page).join(u'\n')));
    else
        openOnDesktop(dialog, found);
}
