#include "imaging/ComposeWatermark.h"

#include "imaging/ColorMatrix.h"
#include "imaging/MarkPlacement.h"
#include "imaging/RegionScaling.h"
#include "imaging/WatermarkMark.h"
#include "settings/TextColor.h"

#include <QFont>
#include <QPainter>
#include <QTextOption>

#include <cmath>
#include <cstdint>

namespace {

// The pixels of region inside picture, shared rather than copied. The view
// is only valid while picture lives and is not written to.
QImage regionView(const QImage& picture, const QRect& region, QImage::Format format)
{
    const uchar* first = picture.constScanLine(region.y()) + region.x() * 4;
    return QImage(first, region.width(), region.height(), picture.bytesPerLine(), format);
}

bool isOpaque(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (line[x] < 0xff000000u)
                return false;
        }
    }
    return true;
}

// Area-averaging when shrinking, interpolating when enlarging. Qt scales
// RGB32 and premultiplied pictures that way on every scale; an opaque
// picture is read as RGB32 so that it needs no conversion first.
QImage scaledSmoothly(const QImage& argb, QSize size)
{
    QImage scalable = isOpaque(argb)
        ? QImage(argb.constBits(), argb.width(), argb.height(), argb.bytesPerLine(), QImage::Format_RGB32)
        : argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return scalable.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// The part of region inside bounds; empty for a region that is not finite,
// so no conversion to whole pixels ever sees a value outside an int's range.
QRectF regionInside(const QRectF& region, const QRect& bounds)
{
    for (qreal value : {region.x(), region.y(), region.width(), region.height()}) {
        if (!std::isfinite(value))
            return {};
    }
    return region.intersected(QRectF(bounds));
}

bool liesOnWholePixels(const QRectF& region)
{
    return region == QRectF(region.toRect());
}

// A region whose edges fall inside pixels comes from a reduced decode; it is
// scaled as it is rather than rounded to the decode's coarser pixels.
void drawAdjustedRegion(const QImage& source, const QRectF& keptRegion, QImage& destination, const Settings& settings)
{
    const QImage argb = source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    const QRectF region = regionInside(keptRegion, argb.rect());
    if (region.isEmpty())
        return;
    const ColorMatrix matrix = buildColorMatrix(settings);
    if (!liesOnWholePixels(region)) {
        scaleRegionInto(argb, region, destination);
        applyColorMatrix(destination, destination, matrix);
        return;
    }
    const QImage kept = regionView(argb, region.toRect(), QImage::Format_ARGB32);
    if (kept.size() == destination.size())
        applyColorMatrix(kept, destination, matrix);
    else
        applyColorMatrix(scaledSmoothly(kept, destination.size()), destination, matrix);
}

Qt::Alignment placementAlignment(std::int32_t alignment)
{
    const GridCell cell = markCell(alignment, MarkPlace::Record);
    constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    constexpr Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[cell.column] | vertical[cell.row];
}

} // namespace

QRgb watermarkTextColor(const Settings& settings)
{
    const std::uint32_t alpha = static_cast<std::uint32_t>(settings.textAlpha) & 0xffu;
    const QRgb rgb = rgbFromTextColor(settings.textColor);
    return qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), int(alpha));
}

namespace {

// The text laid out on an output of outputSize and drawn into picture,
// which shows that output at its own, possibly smaller, size: the lines
// break where they break on the output, and the glyphs shrink with it.
void drawWatermarkTextScaled(QImage& picture, QSizeF outputSize, const Settings& settings, const WatermarkFace& face,
                             const Options& options, const LogoPicture* logo)
{
    const std::string_view utf8 = settingsText(settings.watermarkText);
    const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    if (drawsMark(options)) {
        drawMark(picture, outputSize, text, settings, options, face, logo);
        return;
    }
    // The em size is twice the chosen size, in points at the picture's 96 dpi.
    const float emPoints = 2.0f * static_cast<float>(settings.fontSize);
    if (!face.found || text.isEmpty() || !(emPoints > 0.0f) || picture.isNull() || outputSize.isEmpty())
        return;

    QFont font(face.family);
    font.setPointSizeF(emPoints);
    QTextOption layout(placementAlignment(settings.alignment));
    layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    QPainter painter(&picture);
    if (outputSize != QSizeF(picture.size()))
        painter.scale(picture.width() / outputSize.width(), picture.height() / outputSize.height());
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(watermarkTextColor(settings)));
    const QRectF whole(QPointF(0, 0), outputSize);
    painter.setClipRect(whole);
    painter.drawText(whole, text, layout);
}

} // namespace

void drawWatermarkText(QImage& picture, const Settings& settings, const WatermarkFace& face, const Options& options,
                       const LogoPicture* logo)
{
    drawWatermarkTextScaled(picture, QSizeF(picture.size()), settings, face, options, logo);
}

void composeWatermarkInPlace(QImage& picture, const Settings& settings, const WatermarkFace& face,
                             const Options& options, const LogoPicture* logo)
{
    if (picture.format() != QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_ARGB32);
    applyColorMatrix(picture, picture, buildColorMatrix(settings));
    drawWatermarkText(picture, settings, face, options, logo);
}

void composeWatermarkScaled(const QImage* source, const QRectF& keptRegion, QImage* destination, QSize outputSize,
                            const Settings& settings, const WatermarkFace& face, const Options& options,
                            const LogoPicture* logo)
{
    if (destination == nullptr || destination->isNull())
        return;
    if (destination->format() != QImage::Format_ARGB32)
        destination->convertTo(QImage::Format_ARGB32);
    if (source != nullptr && !source->isNull())
        drawAdjustedRegion(*source, keptRegion, *destination, settings);
    drawWatermarkTextScaled(*destination, QSizeF(outputSize), settings, face, options, logo);
}

void composeWatermark(const QImage* source, const QRectF& keptRegion, QImage* destination,
                      const Settings& settings, const WatermarkFace& face, const Options& options,
                      const LogoPicture* logo)
{
    if (destination != nullptr)
        composeWatermarkScaled(source, keptRegion, destination, destination->size(), settings, face, options, logo);
}
