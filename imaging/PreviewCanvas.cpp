#include "imaging/PreviewCanvas.h"

#include <QImage>
#include <QPainter>

#include <chrono>
#include <mutex>

namespace {

constexpr int boxLeft = 440;
constexpr int boxWidth = 320;
constexpr int boxHeight = 240;
// The bounding box of both outlines, the only part of the canvas ever drawn.
constexpr QRect previewArea(439, 9, 322, 522);
// Neither the paint nor a render waits longer than this for the other.
constexpr std::chrono::milliseconds canvasWait(5000);

std::timed_mutex canvasMutex;
QImage previewCanvas;  // guarded by canvasMutex; null when absent

QRect boxInterior(int top)
{
    return QRect(boxLeft, top, boxWidth, boxHeight);
}

void drawBox(QPainter& painter, int top)
{
    const QRect interior = boxInterior(top);
    painter.drawRect(interior.adjusted(-1, -1, 0, 0));
    painter.fillRect(interior, Qt::white);
}

// The picture at the size it takes in its box, scaled smoothly beforehand so
// that a large photo does not turn into a pixelated thumbnail.
QImage fittedPicture(const QImage& picture, const QRect& place)
{
    if (picture.isNull() || place.isEmpty() || picture.size() == place.size())
        return picture;
    return picture.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct BoxPicture {
    QRect place;
    QImage picture;
};

BoxPicture boxPicture(const QImage& picture, QSize ownSize, int top)
{
    const QRect place = fitIntoBox(ownSize, top);
    return {place, fittedPicture(picture, place)};
}

void drawBoxPicture(QPainter& painter, const BoxPicture& box)
{
    if (!box.picture.isNull() && !box.place.isEmpty())
        painter.drawImage(box.place.topLeft(), box.picture);
}

} // namespace

void startImaging(QSize windowOuterSize)
{
    std::lock_guard lock(canvasMutex);
    previewCanvas = QImage();
    if (windowOuterSize.isEmpty())
        return;
    previewCanvas = QImage(windowOuterSize, QImage::Format_ARGB32);
    if (!previewCanvas.isNull())
        previewCanvas.fill(Qt::transparent);
}

void stopImaging()
{
    // No time limit here: the canvas may only go once no render holds it.
    std::lock_guard lock(canvasMutex);
    previewCanvas = QImage();
}

void paintPreview(QPainter& painter)
{
    drawBoxFrames(painter);
    std::unique_lock lock(canvasMutex, canvasWait);
    if (!lock.owns_lock() || previewCanvas.isNull())
        return;
    painter.drawImage(previewArea.topLeft(), previewCanvas, previewArea);
}

QRect fitIntoBox(QSize picture, int top)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= boxWidth && h <= boxHeight)
        return QRect(boxLeft + (boxWidth - w) / 2, top + (boxHeight - h) / 2, w, h);
    const double ratio = double(w) / double(h);
    if (ratio > 4.0 / 3.0) {
        const int fittedHeight = int(h / (w / double(boxWidth)));
        return QRect(boxLeft, top + (boxHeight - fittedHeight) / 2, boxWidth, fittedHeight);
    }
    const int fittedWidth = int(w / (h / double(boxHeight)));
    return QRect(boxLeft + (boxWidth - fittedWidth) / 2, top, fittedWidth, boxHeight);
}

void drawBoxFrames(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(QPen(QColor(0xFF, 0x00, 0x00), 1.0));
    painter.setBrush(Qt::NoBrush);
    drawBox(painter, sourceBoxTop);
    drawBox(painter, destinationBoxTop);
    painter.restore();
}

void drawPreviewBoxes(const QImage& source, QSize sourceSize, const QImage& destination)
{
    // Scaling happens before the lock so that the paint waits only for the copy.
    const BoxPicture sourceBox = boxPicture(source, sourceSize, sourceBoxTop);
    const BoxPicture destinationBox = boxPicture(destination, destination.size(), destinationBoxTop);
    std::unique_lock lock(canvasMutex, canvasWait);
    if (!lock.owns_lock() || previewCanvas.isNull())
        return;
    QPainter painter(&previewCanvas);
    drawBoxFrames(painter);
    drawBoxPicture(painter, sourceBox);
    drawBoxPicture(painter, destinationBox);
}
