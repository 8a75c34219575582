#pragma once

#include <QRect>
#include <QSize>

class QImage;
class QPainter;

// Top edges of the source box and of the destination box, in window pixels.
inline constexpr int sourceBoxTop = 10;
inline constexpr int destinationBoxTop = 290;

// The off-screen picture of both preview boxes, drawn by the worker and
// copied onto the window by its paint. Sized to the window's outer size.
void startImaging(QSize windowOuterSize);
// Waits for a render in progress to let go of the canvas, then releases it.
// Later draws on the canvas do nothing.
void stopImaging();
// Draws the empty box frames, then the canvas's preview area blended over.
void paintPreview(QPainter& painter);

// Where a picture of the given size goes in the box whose top edge is top:
// larger pictures shrink to fit keeping their aspect ratio, smaller ones keep
// their size; either way centred in the 320 x 240 interior.
QRect fitIntoBox(QSize picture, int top);
// Both boxes empty: red one-pixel outlines around white interiors.
void drawBoxFrames(QPainter& painter);
// Wipes both boxes on the canvas and fits source and destination into them;
// a null picture leaves its box white. The source's place comes from
// sourceSize, the picture's own size, since source may hold it decoded at a
// reduced scale. Skipped when there is no canvas or it stays busy for too long.
void drawPreviewBoxes(const QImage& source, QSize sourceSize, const QImage& destination);
