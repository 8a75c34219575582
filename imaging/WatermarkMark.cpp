#include "imaging/WatermarkMark.h"

#include "imaging/ComposeWatermark.h"
#include "imaging/MarkPlacement.h"
#include "imaging/StyledText.h"

#include <QBrush>

#include <algorithm>
#include <cmath>

namespace {

// The em size of the record's size: twice the chosen points, at 96 dpi.
qreal recordPixelSize(const Settings& settings)
{
    return 2.0 * settings.fontSize * 96.0 / 72.0;
}

QFont sizedFont(const WatermarkFace& face, const Settings& settings, const Options& options, QSizeF outputSize)
{
    if (options.textHeight <= 0)
        return markFont(face.family, recordPixelSize(settings));
    const qreal lineHeight = options.textHeight / 100 * std::min(outputSize.width(), outputSize.height());
    return markFont(face.family, pixelSizeForLineHeight(face.family, lineHeight));
}

// A text of a size relative to the picture keeps its words whole.
MarkWrap wrapRule(const Options& options)
{
    return options.textHeight > 0 ? MarkWrap::AtSpaces : MarkWrap::Anywhere;
}

void paintTurnedMark(QPainter& painter, const Mark& mark, qreal degrees, qreal scale, QPointF centre)
{
    painter.save();
    painter.translate(centre);
    painter.rotate(degrees);
    painter.scale(scale, scale);
    painter.translate(-mark.size.width() / 2, -mark.size.height() / 2);
    paintMark(painter, mark);
    painter.restore();
}

QRect deviceRect(const QPainter& painter)
{
    return {0, 0, painter.device()->width(), painter.device()->height()};
}

QRectF boxAround(QPointF centre, QSizeF size)
{
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

// The turned mark with its padding, in a picture's pixels.
QSizeF drawnSize(const Mark& mark, qreal degrees, qreal scale)
{
    const QSizeF padded = mark.size + QSizeF(2 * mark.padding, 2 * mark.padding);
    return turnedSize(padded, degrees) * scale;
}

void drawSingleMark(QPainter& painter, const Mark& mark, const Options& options, GridCell cell, QSizeF outputSize,
                    QPointF scale)
{
    const QSizeF box = turnedSize(mark.size, options.rotation);
    const QPointF corner = cellPosition(box, outputSize, cell, markMargins(options, outputSize));
    const QPointF centreOut = corner + QPointF(box.width() / 2, box.height() / 2);
    const QPointF centre(centreOut.x() * scale.x(), centreOut.y() * scale.y());
    const QRect window = boxAround(centre, drawnSize(mark, options.rotation, scale.x())).toAlignedRect()
                             & deviceRect(painter);
    if (!window.isEmpty())
        painter.drawImage(window.topLeft(), renderMark(mark, options.rotation, scale.x(), centre, window));
}

// One period of the tiles: a mark in its middle and the parts of its
// neighbours that reach into it, so that the period repeats seamlessly. The
// mark is drawn once; its neighbours lie whole pixels away, so they are the
// same pixels moved.
QImage tilePeriod(const Mark& mark, qreal degrees, qreal scale, QSize step)
{
    const QPointF middle(step.width() / 2.0, step.height() / 2.0);
    const QRect window = boxAround(middle, drawnSize(mark, degrees, scale)).toAlignedRect();
    const QImage turned = renderMark(mark, degrees, scale, middle, window);
    QImage period(step, QImage::Format_ARGB32_Premultiplied);
    period.fill(Qt::transparent);
    QPainter painter(&period);
    for (int row = -1; row <= 1; ++row) {
        for (int column = -1; column <= 1; ++column)
            painter.drawImage(window.topLeft() + QPoint(column * step.width(), row * step.height()), turned);
    }
    return period;
}

// Marks beyond a period of the picture's size show whole or not at all, so
// they are drawn one by one; smaller periods fill the picture as a pattern.
void drawTiles(QPainter& painter, const Mark& mark, const Options& options, qreal scale)
{
    const QRect bounds = deviceRect(painter);
    const QSizeF box = turnedSize(mark.size, options.rotation) * scale;
    const QSize step = tileStep(box, options.tileSpacing);
    const QPointF middle = QRectF(bounds).center();
    if (step.width() <= bounds.width() && step.height() <= bounds.height()) {
        QBrush pattern(tilePeriod(mark, options.rotation, scale, step));
        const QPointF origin = middle - QPointF(step.width() / 2.0, step.height() / 2.0);
        pattern.setTransform(QTransform::fromTranslate(std::round(origin.x()), std::round(origin.y())));
        painter.fillRect(bounds, pattern);
        return;
    }
    const QSizeF drawn = drawnSize(mark, options.rotation, scale);
    const int columns = int(std::ceil((bounds.width() + drawn.width()) / 2 / step.width()));
    const int rows = int(std::ceil((bounds.height() + drawn.height()) / 2 / step.height()));
    for (int row = -rows; row <= rows; ++row) {
        for (int column = -columns; column <= columns; ++column) {
            const QPointF centre = middle + QPointF(column * step.width(), row * step.height());
            const QRect window = boxAround(centre, drawn).toAlignedRect() & bounds;
            if (!window.isEmpty())
                painter.drawImage(window.topLeft(), renderMark(mark, options.rotation, scale, centre, window));
        }
    }
}

// The room between the logo and the text beside it.
constexpr qreal logoGapLines = 0.25;

// The logo drawn at its size on this output, and the text moved beside it.
void addLogo(Mark& mark, const LogoPicture& logo, const MarkLogo& choice, QSizeF outputSize)
{
    const QSize size = logoSizeOn(logo, outputSize, choice.size);
    mark.logo = drawnLogo(logo, size, choice.opacity);
    const LogoAndText places =
        arrangeLogoAndText(QSizeF(size), mark.text.size, choice.textSide, mark.text.lineHeight * logoGapLines);
    mark.logoBox = places.logo;
    for (MarkLine& line : mark.text.lines)
        line.origin += places.text.topLeft();
    mark.size = places.size;
}

// The box that is placed holds the outline, the shadow and the box too, so
// that a mark against an edge keeps them inside the picture.
void includeStyle(Mark& mark)
{
    const QMarginsF reach = styleReach(mark.style, mark.styleUnit);
    const QPointF inset(reach.left(), reach.top());
    for (MarkLine& line : mark.text.lines)
        line.origin += inset;
    mark.logoBox.translate(inset);
    mark.content = QRectF(inset, mark.size);
    mark.size = mark.size.grownBy(reach);
    mark.padding = mark.text.lineHeight / 4;
}

} // namespace

bool drawsMark(const Options& options)
{
    return options.textHeight > 0 || options.place != MarkPlace::Record || options.marginX != 0
        || options.marginY != 0 || options.rotation != 0 || options.tile || options.style.outline.on
        || options.style.shadow.on || options.style.box.on || options.logo.on();
}

Mark buildMark(const QString& text, const Settings& settings, const Options& options, const WatermarkFace& face,
               QSizeF outputSize, const LogoPicture* logo)
{
    Mark mark;
    if (outputSize.isEmpty())
        return mark;
    const bool withLogo = options.logo.on() && logo != nullptr && logo->ok();
    const bool withText = face.found && !text.isEmpty() && !(withLogo && options.logo.textSide == LogoTextSide::None);
    const GridCell cell = markCell(settings.alignment, options.place);
    if (withText) {
        const QFont font = sizedFont(face, settings, options, outputSize);
        mark.text = layoutMarkText(text, font, markRoom(options, outputSize), wrapRule(options), cell.column);
    }
    const QRgb rgba = watermarkTextColor(settings);
    mark.colour = QColor(qRed(rgba), qGreen(rgba), qBlue(rgba));
    mark.opacity = qAlpha(rgba) / 255.0;
    mark.size = mark.text.size;
    if (withLogo)
        addLogo(mark, *logo, options.logo, outputSize);
    mark.style = options.style;
    mark.styleUnit = withText ? mark.text.lineHeight : mark.logoBox.height();
    includeStyle(mark);
    return mark;
}

bool isEmptyMark(const Mark& mark)
{
    return (mark.text.lines.empty() && mark.logo.isNull()) || mark.size.isEmpty();
}

// Beneath the text lie the box, the shadow and the outline; the text and
// its outline take the text's opacity, the rest each its own.
void paintMark(QPainter& painter, const Mark& mark)
{
    painter.save();
    const QPainterPath glyphs = glyphOutlines(mark.text);
    drawBeneathText(painter, glyphs, mark.content, mark.styleUnit, mark.style, mark.opacity);
    painter.setOpacity(mark.opacity);
    painter.setFont(mark.text.font);
    painter.setPen(mark.colour);
    for (const MarkLine& line : mark.text.lines)
        painter.drawText(line.origin, line.text);
    painter.restore();
    if (!mark.logo.isNull())
        painter.drawImage(mark.logoBox, mark.logo);
}

QImage renderMark(const Mark& mark, qreal degrees, qreal scale, QPointF centre, const QRect& window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.translate(-window.topLeft());
    paintTurnedMark(painter, mark, degrees, scale, centre);
    return image;
}

void drawMark(QImage& picture, QSizeF outputSize, const QString& text, const Settings& settings,
              const Options& options, const WatermarkFace& face, const LogoPicture* logo)
{
    if (picture.isNull())
        return;
    const Mark mark = buildMark(text, settings, options, face, outputSize, logo);
    if (isEmptyMark(mark))
        return;
    const QPointF scale(picture.width() / outputSize.width(), picture.height() / outputSize.height());
    QPainter painter(&picture);
    if (options.tile)
        drawTiles(painter, mark, options, scale.x());
    else
        drawSingleMark(painter, mark, options, markCell(settings.alignment, options.place), outputSize, scale);
}
