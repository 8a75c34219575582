/*
 * Flattens a picture that has any non-opaque pixel onto white, keeping its resolution; an opaque
 * one is returned as it is.
 */
#include "imaging/OverWhite.h"

#include <QPainter>

namespace {

bool isOpaque(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return true;
    // Converted so every pixel format is read as 8-bit alpha; a picture with an alpha channel but
    // no transparent pixel still counts as opaque.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QImage overWhite(const QImage& picture)
{
    if (isOpaque(picture))
        return picture;
    QImage composed(picture.size(), QImage::Format_ARGB32);
    // Null when the composed image cannot be allocated.
    if (composed.isNull())
        return {};
    composed.fill(Qt::white);
    composed.setDotsPerMeterX(picture.dotsPerMeterX());
    composed.setDotsPerMeterY(picture.dotsPerMeterY());
    QPainter painter(&composed);
    painter.drawImage(0, 0, picture);
    return composed;
}
