#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Where the help page named page may lie for a program in programFolder, in
// the order they are looked at: beside the program (a build), then under the
// installation's prefix.
QStringList helpPagePlaces(const QString& programFolder, const QString& page);
// The first of those places that holds the page; empty when none does.
QString findHelpPage(const QString& programFolder, const QString& page);

// Opens this program's help page in the interface language; where it is
// missing or the desktop cannot show it, a message box says so.
void openHelpPage(QWidget& dialog);
