/*
 * Paints the stored text colour as a filled rectangle at the swatch's fixed place.
 */
#include "app/ColourSwatch.h"

#include "settings/TextColor.h"

#include <QColor>
#include <QPainter>

void drawColourSwatch(QPainter& painter, std::uint32_t textColor)
{
    painter.fillRect(swatchLeft, swatchTop, swatchWidth, swatchHeight, QColor(rgbFromTextColor(textColor)));
}
