#pragma once

#include "settings/Names.h"

#include <QString>
#include <QStringList>

#include <optional>

// The placement list's items in the current language, in list order.
QStringList placementListItems();
// The code of an item's text (none for an unknown text), and the text entry
// shown for a code.
std::optional<Placement> placementCode(const QString& itemText);
TextId placementEntry(int alignment);
