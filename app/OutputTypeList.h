#pragma once

#include <QString>
#include <QStringList>

// The output-type list's items: "Unchanged" in the current language, then
// the formats.
QStringList outputTypeListItems();

// The output-type item to select for a stored type: the first item that begins
// with it ignoring case, searching from the second item on and then the first;
// -1 when none does.
int outputTypeItem(const QStringList& items, const QString& outputType);
