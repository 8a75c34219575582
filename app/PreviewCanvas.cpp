/*
 * Lays out and paints the preview's two boxes, source above destination, at fixed window
 * positions. fitPreview does the costly work up front: it places each picture by its own size,
 * scales it to that place and converts it to sRGB. paintPreview then draws only the red frames,
 * the white interiors and the prepared pictures.
 */
#include "app/PreviewCanvas.h"

#include "imaging/BoxFit.h"
#include "imaging/PicturePipeline.h"

#include <QColorSpace>
#include <QPainter>

namespace {

// Left edge of both interiors in window pixels; at 320 wide they span x 440 to 759.
constexpr int boxLeft = 440;

QRect boxInterior(int top)
{
    return QRect(QPoint(boxLeft, top), previewBoxSize);
}

void drawBox(QPainter& painter, int top)
{
    const QRect interior = boxInterior(top);
    // With the one-pixel pen the outline covers one pixel outside the interior on every side; the
    // fill then whitens the interior itself.
    painter.drawRect(interior.adjusted(-1, -1, 0, 0));
    painter.fillRect(interior, Qt::white);
}

QImage fittedPicture(const QImage& picture, const QRect& place)
{
    // Null pictures, empty places and pictures already at the place's size come back unchanged.
    if (picture.isNull() || place.isEmpty() || picture.size() == place.size())
        return picture;
    // place was worked out from the picture's own size, so scaling to it exactly fills the place.
    return picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Converted once it is small: a wide-gamut photo shown as sRGB does not
// look washed out.
QImage inSrgb(QImage picture, const QColorSpace& colourSpace)
{
    if (picture.isNull() || !colourSpace.isValid())
        return picture;
    picture.setColorSpace(colourSpace);
    picture.convertToColorSpace(QColorSpace::SRgb);
    return picture;
}

BoxPicture boxPicture(const QImage& picture, QSize ownSize, int top, const QColorSpace& colourSpace)
{
    const QRect place = fitIntoBox(ownSize, top);
    return {place, inSrgb(fittedPicture(picture, place), colourSpace)};
}

void drawBoxPicture(QPainter& painter, const BoxPicture& box)
{
    if (!box.picture.isNull() && !box.place.isEmpty())
        painter.drawImage(box.place.topLeft(), box.picture);
}

} // namespace

QRect fitIntoBox(QSize picture, int top)
{
    const QSize size = sizeInBox(picture, previewBoxSize);
    const QRect interior = boxInterior(top);
    // Centred by halving the space left over, e.g. a 200 x 240 fit at top 10 goes to x 440 + 60 =
    // 500 and y 10.
    return QRect(interior.left() + (interior.width() - size.width()) / 2,
                 interior.top() + (interior.height() - size.height()) / 2, size.width(), size.height());
}

void drawBoxFrames(QPainter& painter)
{
    painter.save();
    // Without antialiasing the one-pixel outline lands on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(QColor(0xFF, 0x00, 0x00), 1.0));
    painter.setBrush(Qt::NoBrush);
    drawBox(painter, sourceBoxTop);
    drawBox(painter, destinationBoxTop);
    painter.restore();
}

PreviewBoxes fitPreview(const PreviewPictures& preview)
{
    return {boxPicture(preview.source, preview.sourceSize, sourceBoxTop, preview.colourSpace),
            boxPicture(preview.result, preview.resultSize, destinationBoxTop, preview.colourSpace)};
}

void paintPreview(QPainter& painter, const PreviewBoxes& boxes)
{
    drawBoxFrames(painter);
    painter.save();
    // SourceOver whatever mode the caller's painter was in; save and restore hand the painter back
    // unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawBoxPicture(painter, boxes.source);
    drawBoxPicture(painter, boxes.destination);
    painter.restore();
}
