/*
 * Draws what lies beneath the watermark text (a box, a blurred shadow and an outline ring) and
 * tells how far these reach past the content. All sizes are percentages of one text height, so
 * styleReach and the drawing agree on the room needed. glyphOutlines turns the laid-out lines into
 * one path, which drawBeneathText hands to each step. The box is painted straight through the
 * painter. The shadow and the outline are each painted into a Layer in device pixels, aligned with
 * the painter's combined transform, and then put back with the transform reset, so a scaled or
 * turned painter still gets sharp pixels.
 */
#include "imaging/StyledText.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Glyphs are outlined at a size no text is drawn at, and scaled: outlines
// taken at the drawn size would follow what the font engine last drew.
constexpr qreal outlinePoints = 1000;

qreal percentOf(double percent, qreal length)
{
    // Example: 5 percent of a text height of 40 gives 2.
    return qreal(percent) / 100.0 * length;
}

QColor colorWithOpacity(std::uint32_t rgb, int opacityPercent)
{
    // The top byte of rgb is overridden to opaque, and opacity is set apart from it; the percent
    // is clamped first, so 150 gives full and -5 gives none.
    QColor color = QColor::fromRgb(QRgb(rgb | 0xff000000u));
    color.setAlphaF(float(std::clamp(opacityPercent, 0, 100)) / 100.0f);
    return color;
}

QMarginsF even(qreal reach)
{
    return {reach, reach, reach, reach};
}

QMarginsF largerOf(const QMarginsF& a, const QMarginsF& b)
{
    return {std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
            std::max(a.bottom(), b.bottom())};
}

qreal outlineWidth(const MarkStyle& style, qreal textHeight)
{
    // This is how far the ring reaches outside the glyph edge. With width 5 and height 40, that is
    // 2 units.
    return style.outline.on ? percentOf(style.outline.width, textHeight) : 0.0;
}

QPointF shadowOffset(const ShadowStyle& shadow, qreal textHeight)
{
    return {percentOf(shadow.offsetX, textHeight), percentOf(shadow.offsetY, textHeight)};
}

// A transparent picture in device pixels that covers area of the painter's
// coordinates and spare device pixels more on every side, and the
// transform that draws into it as the painter would.
struct Layer {
    QImage image;
    QTransform transform;
    QPoint topLeft;   // in device pixels
};

Layer layerOver(const QPainter& painter, const QRectF& area, int spare)
{
    const QTransform toDevice = painter.combinedTransform();
    // For a turned painter mapRect gives the upright box around the turned area, toAlignedRect
    // rounds outward to whole pixels, and spare then grows every side.
    const QRect pixels = toDevice.mapRect(area).toAlignedRect().adjusted(-spare, -spare, spare, spare);
    Layer layer;
    layer.topLeft = pixels.topLeft();
    // Maps logical to device coordinates, then shifts so that device pixel pixels.topLeft lands on
    // the image's (0,0).
    layer.transform = toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top());
    layer.image = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    layer.image.fill(Qt::transparent);
    return layer;
}

void drawLayer(QPainter& painter, const Layer& layer, QPointF deviceOffset = {}, qreal opacity = 1.0)
{
    painter.save();
    painter.resetTransform();
    painter.setOpacity(opacity);
    // With the transform reset, topLeft and deviceOffset are taken as device pixels, the same
    // units layerOver used.
    painter.drawImage(QPointF(layer.topLeft) + deviceOffset, layer.image);
    painter.restore();
}

qreal deviceScale(const QPainter& painter)
{
    // The determinant of a uniform scale s with any turn is s squared, so this gives s back. For
    // unequal sx and sy it gives sqrt(sx*sy).
    return std::sqrt(std::abs(painter.combinedTransform().determinant()));
}

QPen outlinePen(QColor color, qreal width)
{
    // A stroke is centred on the path edge, so twice the width puts width outside the glyph. Round
    // joins and caps keep the ring's corners round.
    QPen pen(color, 2 * width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The glyphs, with their outline when it is on, in one colour.
void fillShape(QPainter& painter, const QPainterPath& glyphs, qreal outline, QColor color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (outline > 0)
        painter.strokePath(glyphs, outlinePen(color, outline));
    painter.fillPath(glyphs, color);
}

// One pass of a box filter of 2 * radius + 1 pixels along a line of
// premultiplied pixels, reading past the ends as transparent.
void boxBlurLine(QRgb* line, qsizetype step, int count, int radius, std::vector<QRgb>& copy)
{
    // The line is overwritten in place, while the window still needs the original pixels; the copy
    // keeps them.
    copy.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        copy[std::size_t(i)] = line[i * step];
    const int window = 2 * radius + 1;
    int sums[4] = {0, 0, 0, 0};
    auto add = [&](QRgb pixel, int sign) {
        sums[0] += sign * qAlpha(pixel);
        sums[1] += sign * qRed(pixel);
        sums[2] += sign * qGreen(pixel);
        sums[3] += sign * qBlue(pixel);
    };
    // Primes the window with pixels 0 to radius-1. Each x then adds x+radius before writing and
    // drops x-radius after, so pixel x averages x-radius to x+radius.
    for (int i = 0; i < std::min(radius, count); ++i)
        add(copy[std::size_t(i)], 1);
    // Divides by the full window even at the ends, which is where missing pixels count as
    // transparent. Rounds to nearest: with radius 1, alpha 255,0,0 gives (255+1)/3 = 85 at x = 1.
    auto mean = [&](int sum) { return (sum + window / 2) / window; };
    for (int x = 0; x < count; ++x) {
        if (x + radius < count)
            add(copy[std::size_t(x + radius)], 1);
        // The four channels are averaged alike, so premultiplied colour stays at or below alpha.
        line[x * step] = qRgba(mean(sums[1]), mean(sums[2]), mean(sums[3]), mean(sums[0]));
        if (x - radius >= 0)
            add(copy[std::size_t(x - radius)], -1);
    }
}

// Three box passes each way come close to a gaussian that reaches radius.
void blur(QImage& image, int radius)
{
    // Rounds up radius/3. Radius 10 gives passes of 4, which together reach 12. Radius 0 or less
    // gives 0, and nothing is blurred.
    const int passRadius = (radius + 2) / 3;
    if (passRadius <= 0)
        return;
    // Reads pixels as 4-byte QRgb, which matches the Format_ARGB32_Premultiplied that layerOver
    // makes; stride is in pixels.
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    std::vector<QRgb> copy;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < image.height(); ++y)
            boxBlurLine(pixels + y * stride, 1, image.width(), passRadius, copy);
        for (int x = 0; x < image.width(); ++x)
            boxBlurLine(pixels + x, stride, image.height(), passRadius, copy);
    }
}

void drawBox(QPainter& painter, const QRectF& content, qreal textHeight, const BoxStyle& box)
{
    const qreal padding = percentOf(box.padding, textHeight);
    painter.fillRect(content.marginsAdded(even(padding)), colorWithOpacity(box.color, box.opacity));
}

void drawShadow(QPainter& painter, const QPainterPath& glyphs, qreal outline, qreal textHeight,
                const ShadowStyle& shadow)
{
    const qreal scale = deviceScale(painter);
    // The blur is measured in device pixels. Example: blur 10 percent of height 40 at scale 2
    // gives 8 pixels.
    const int blurPixels = int(std::ceil(percentOf(shadow.blur, textHeight) * scale));
    // A spare of blurPixels+1 gives the blur room to spread inside the layer, not off its edge.
    Layer layer = layerOver(painter, glyphs.boundingRect().marginsAdded(even(outline)), blurPixels + 1);
    {
        QPainter layerPainter(&layer.image);
        layerPainter.setTransform(layer.transform);
        // Painted opaque; the shadow's own opacity is applied only when the layer is drawn.
        fillShape(layerPainter, glyphs, outline, colorWithOpacity(shadow.color, 100));
    }
    blur(layer.image, blurPixels);
    const QTransform toDevice = painter.combinedTransform();
    // The offset is mapped as a vector: subtracting the mapped origin drops the translation but
    // keeps scale and turn. At scale 2, an offset of (3,4) becomes (6,8) device pixels.
    const QPointF offset = toDevice.map(shadowOffset(shadow, textHeight)) - toDevice.map(QPointF(0, 0));
    drawLayer(painter, layer, offset, std::clamp(shadow.opacity, 0, 100) / 100.0);
}

// The outline's ring alone: drawn, then the glyphs cut out of it, so that
// a translucent text does not show the outline through itself.
void drawOutline(QPainter& painter, const QPainterPath& glyphs, qreal outline, const OutlineStyle& style,
                 qreal opacity)
{
    // One spare pixel holds the antialiased edge.
    Layer layer = layerOver(painter, glyphs.boundingRect().marginsAdded(even(outline)), 1);
    {
        QPainter layerPainter(&layer.image);
        layerPainter.setTransform(layer.transform);
        fillShape(layerPainter, glyphs, outline, colorWithOpacity(style.color, 100));
        // DestinationOut erases the layer wherever the opaque black glyphs are painted, which
        // leaves only the ring outside them.
        layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        layerPainter.fillPath(glyphs, Qt::black);
    }
    drawLayer(painter, layer, {}, opacity);
}

} // namespace

QMarginsF styleReach(const MarkStyle& style, qreal textHeight)
{
    const qreal outline = outlineWidth(style, textHeight);
    // Each side gets the largest reach of the outline, the box padding and the shadow.
    QMarginsF reach = even(outline);
    if (style.box.on)
        reach = largerOf(reach, even(percentOf(style.box.padding, textHeight)));
    if (style.shadow.on) {
        const QPointF offset = shadowOffset(style.shadow, textHeight);
        const qreal spread = outline + percentOf(style.shadow.blur, textHeight);
        // A shadow moved right reaches less to the left. Example: outline 2, blur 4, offset.x 3
        // gives a left reach of 3 and a right reach of 9; negative reaches clamp to 0.
        reach = largerOf(reach, {std::max(0.0, spread - offset.x()), std::max(0.0, spread - offset.y()),
                                 std::max(0.0, spread + offset.x()), std::max(0.0, spread + offset.y())});
    }
    return reach;
}

QPainterPath glyphOutlines(const MarkLayout& layout, QPointF offset)
{
    QPainterPath shape;
    // Winding fill keeps overlapping glyphs or lines filled instead of cancelling as holes.
    shape.setFillRule(Qt::WindingFill);
    QFont large = layout.font;
    // Example: a 20-point font gives 0.02, so outlines taken at 1000 points come back to 20.
    const qreal scale = layout.font.pointSizeF() / outlinePoints;
    large.setPointSizeF(outlinePoints);
    for (const MarkLine& line : layout.lines) {
        QPainterPath glyphs;
        glyphs.addText(QPointF(0, 0), large, line.text);
        // addText puts the baseline at y = 0, so after scaling, the glyphs sit with their baseline
        // at line.origin + offset.
        shape.addPath(QTransform::fromScale(scale, scale).map(glyphs).translated(line.origin + offset));
    }
    return shape;
}

void drawBeneathText(QPainter& painter, const QPainterPath& glyphs, const QRectF& content, qreal textHeight,
                     const MarkStyle& style, qreal textOpacity)
{
    // The box is drawn even without glyphs, as for a mark with only a logo.
    if (style.box.on)
        drawBox(painter, content, textHeight, style.box);
    if (glyphs.isEmpty())
        return;
    const qreal outline = outlineWidth(style, textHeight);
    // The shadow goes before the outline so the ring lies over it.
    if (style.shadow.on)
        drawShadow(painter, glyphs, outline, textHeight, style.shadow);
    if (outline > 0)
        drawOutline(painter, glyphs, outline, style.outline, textOpacity);
}
