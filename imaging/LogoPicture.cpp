/*
 * Reads a watermark logo either as an SVG drawing, kept as its bytes, or as a decoded picture
 * converted to premultiplied ARGB, and records a failure instead when it cannot be used.
 * logoSizeOn fits the logo's natural size into a square on the output, and drawnLogo renders it at
 * that size with opacity, parsing SVG bytes afresh on each call. arrangeLogoAndText places the
 * logo and a text block side by side or one above the other, centred across.
 */
#include "imaging/LogoPicture.h"

#include "imaging/Bitmap.h"
#include "imaging/FailureText.h"
#include "imaging/PictureDecoder.h"
#include "imaging/SourceFile.h"
#include "settings/UiText.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

bool isDrawing(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only the name decides: an SVG file with another suffix goes to the picture decoder.
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz");
}

// A drawing with no size of its own, or an absurd one, has no proportions
// to keep.
bool hasUsableSize(const QSizeF& size)
{
    // Infinite and NaN sides are rejected along with empty ones, so the scaling in logoSizeOn
    // works on finite numbers.
    return size.width() > 0 && size.height() > 0 && std::isfinite(size.width()) && std::isfinite(size.height());
}

void readDrawing(LogoPicture& logo, const QByteArray& bytes)
{
    QSvgRenderer renderer(bytes);
    const QSizeF size = renderer.viewBoxF().size();
    if (!renderer.isValid() || !hasUsableSize(size)) {
        // A drawing that cannot be parsed, or has no usable size, is reported as not a picture and
        // its bytes are not kept.
        logo.failure = {FailureKind::NotAPicture, FailureDetail::None, {}};
        return;
    }
    logo.svg = bytes;
    logo.naturalSize = size;
}

void readRaster(LogoPicture& logo, const QByteArray& bytes)
{
    DecodedPicture decoded = decodePicture(bytes);
    if (!decoded.ok()) {
        logo.failure = decoded.failure;
        return;
    }
    // Converted once here, so every output draws from the same premultiplied copy.
    logo.raster = decoded.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    logo.naturalSize = logo.raster.size();
}

} // namespace

LogoPicture readLogo(const QString& path)
{
    LogoPicture logo;
    const SourceFile file = readSourceFile(path.toStdString());
    if (!file.ok()) {
        logo.failure = file.failure;
        return logo;
    }
    if (isDrawing(path))
        readDrawing(logo, file.bytes);
    else
        readRaster(logo, file.bytes);
    return logo;
}

LogoPicture readChosenLogo(const MarkLogo& choice)
{
    // No logo chosen gives a default LogoPicture with neither a picture nor a drawing.
    if (!choice.on())
        return {};
    LogoPicture logo = readLogo(choice.path);
    // The failure keeps the reader's kind but takes the detail LogoNotUsed, with the path as its
    // argument.
    if (!logo.ok())
        logo.failure = logoNotUsed(choice.path, logo.failure);
    return logo;
}

QSize logoSizeOn(const LogoPicture& logo, QSizeF outputSize, double sizePercent)
{
    if (!logo.ok() || !hasUsableSize(logo.naturalSize))
        return {};
    // Example: a 4000 x 3000 output at 10 percent gives a 300-pixel square, into which a 600 x 200
    // logo scales to 300 x 100.
    const qreal square = std::min(outputSize.width(), outputSize.height()) * sizePercent / 100.0;
    const QSizeF fitted = logo.naturalSize.scaled(square, square, Qt::KeepAspectRatio);
    // Each side is rounded and held at 1 or more, so a very thin logo still gets a drawable size.
    return QSize(std::max(1, int(std::lround(fitted.width()))), std::max(1, int(std::lround(fitted.height()))));
}

QImage drawnLogo(const LogoPicture& logo, QSize size, int opacityPercent)
{
    // An empty size, or one over the picture limits, yields a null image without allocating.
    if (!logo.ok() || !fitsPictureLimits(size.width(), size.height()) || size.isEmpty())
        return {};
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    // Starts transparent, so whatever the drawing leaves untouched and the logo's own transparency
    // stay see-through.
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Opacity outside 0 to 100 is clamped; it scales the alpha of everything drawn.
    painter.setOpacity(std::clamp(opacityPercent, 0, 100) / 100.0);
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    if (!logo.svg.isEmpty()) {
        // A renderer made on each call shares no state with other threads.
        QSvgRenderer renderer(logo.svg);
        renderer.render(&painter, whole);
    } else {
        // The raster is stretched to exactly size, ignoring its aspect; a size from logoSizeOn
        // keeps the proportions to within rounding. Scaling is skipped when the sizes already
        // match.
        painter.drawImage(whole, logo.raster.size() == size
                                     ? logo.raster
                                     : logo.raster.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return drawn;
}

QString unusableLogo(const MarkLogo& choice)
{
    if (!choice.on())
        return {};
    const LogoPicture logo = readLogo(choice.path);
    // The logo is read here only to test it; the caller gets just the message.
    return logo.ok() ? QString() : uiText(textLogoUnusable).arg(choice.path, failureText(logo.failure));
}

Failure logoNotUsed(const QString& path, const Failure& failure)
{
    return {failure.kind, FailureDetail::LogoNotUsed, {path}};
}

LogoAndText arrangeLogoAndText(QSizeF logo, QSizeF text, LogoTextSide side, qreal gap)
{
    // With no side or no text, the mark is the logo alone at the origin and the text rectangle is
    // null.
    if (side == LogoTextSide::None || text.isEmpty())
        return {QRectF(QPointF(0, 0), logo), QRectF(), logo};
    const bool sideBySide = side == LogoTextSide::Left || side == LogoTextSide::Right;
    const QSizeF size = sideBySide
        ? QSizeF(logo.width() + gap + text.width(), std::max(logo.height(), text.height()))
        : QSizeF(std::max(logo.width(), text.width()), logo.height() + gap + text.height());
    // Puts part at along on the stacking axis and centres it on the other axis.
    auto centredAcross = [&](QSizeF part, qreal along) {
        return sideBySide ? QRectF(QPointF(along, (size.height() - part.height()) / 2), part)
                          : QRectF(QPointF((size.width() - part.width()) / 2, along), part);
    };
    const bool textFirst = side == LogoTextSide::Left || side == LogoTextSide::Above;
    const qreal logoLength = sideBySide ? logo.width() : logo.height();
    const qreal textLength = sideBySide ? text.width() : text.height();
    // Example: logo 100 x 50, text 200 x 30, side Left, gap 10 give a 310 x 50 mark, with the text
    // at (0, 10) and the logo at (210, 0).
    return {centredAcross(logo, textFirst ? textLength + gap : 0), centredAcross(text, textFirst ? 0 : logoLength + gap),
            size};
}
