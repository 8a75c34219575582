#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;
struct PreviewPictures;

// Top edges of the source box and of the destination box, in window pixels.
inline constexpr int sourceBoxTop = 10;
inline constexpr int destinationBoxTop = 290;
// The interior of either box.
inline constexpr QSize previewBoxSize(320, 240);

// Where a picture of the given size goes in the box whose top edge is top:
// larger pictures shrink to fit keeping their aspect ratio, smaller ones keep
// their size; either way centred in the 320 x 240 interior.
QRect fitIntoBox(QSize picture, int top);
// Both boxes empty: red one-pixel outlines around white interiors.
void drawBoxFrames(QPainter& painter);

// One picture at its place in a box, already scaled to that place.
struct BoxPicture {
    QRect place;
    QImage picture;  // null leaves the box white
};

// What the two boxes show.
struct PreviewBoxes {
    BoxPicture source;
    BoxPicture destination;
};

// Fits both preview pictures into their boxes, scaled smoothly here so that
// a paint only copies them and a large photo does not turn into a pixelated
// thumbnail. Each picture is placed by its own size, since either may come
// at a reduced scale. Pictures of another colour space than sRGB are shown
// converted to sRGB. Touches no shared state: it may run on any thread.
PreviewBoxes fitPreview(const PreviewPictures& preview);
// The empty box frames, then the pictures in them.
void paintPreview(QPainter& painter, const PreviewBoxes& boxes);
