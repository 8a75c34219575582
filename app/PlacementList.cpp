/*
 * Maps placement codes to list entries through one table whose order is the list's order. Lookups
 * by text compare with each entry in the current language, so only texts in that language are
 * known.
 */
#include "app/PlacementList.h"

#include "settings/UiText.h"

namespace {

struct PlacementItem {
    Placement code;
    TextId entry;
};

const PlacementItem placementItems[] = {
    {placementBottomRight, textBottomRight},
    {placementTopLeft, textTopLeft},
    {placementCentre, textCentre},
    {placementBottomCentre, textBottomCentre},
};

} // namespace

QStringList placementListItems()
{
    QStringList items;
    for (const PlacementItem& item : placementItems)
        items << uiText(item.entry);
    return items;
}

std::optional<Placement> placementCode(const QString& itemText)
{
    for (const PlacementItem& item : placementItems) {
        if (itemText == uiText(item.entry))
            return item.code;
    }
    return std::nullopt;
}

TextId placementEntry(int alignment)
{
    for (const PlacementItem& item : placementItems) {
        // The first entry whose code matches wins; each code appears once in the table.
        if (item.code == alignment)
            return item.entry;
    }
    return textBottomRight;  // for a code the record should not hold
}
