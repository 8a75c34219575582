/*
 * Fills a combo box with the basic colours, storing each item's QColor as its data. The chosen
 * colour is read back from the current item's data.
 */
#include "app/ColourList.h"

#include "app/StandardDialogs.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

namespace {

QIcon colourIcon(const QColor& colour)
{
    QPixmap swatch(24, 12);
    swatch.fill(colour);
    return QIcon(swatch);
}

} // namespace

void fillColourList(QComboBox* list, const QColor& initial)
{
    for (int i = 0; i < basicColourCount; ++i) {
        const QColor colour = QColor::fromRgb(basicColour(i).rgb);
        list->addItem(colourIcon(colour), basicColourName(i), colour);
    }
    // An initial colour matching no basic colour's data gets its own item at the end, so it can
    // always be selected.
    int item = list->findData(initial);
    if (item < 0) {
        list->addItem(colourIcon(initial), standardText(StandardText::CustomColour), initial);
        item = list->count() - 1;
    }
    list->setCurrentIndex(item);
}

QColor chosenColour(const QComboBox* list)
{
    return list->currentData().value<QColor>();
}
