/*
 * Shrinks an oversized picture size to fit a box, keeping the aspect ratio.
 */
#include "imaging/BoxFit.h"

QSize sizeInBox(QSize picture, QSize box)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= box.width() && h <= box.height())
        return picture;
    // Relatively wider than the box: width is pinned, so 400x200 in 100x100 gives 100x50.
    if (double(w) / double(h) > double(box.width()) / double(box.height()))
        return QSize(box.width(), int(h / (w / double(box.width()))));
    return QSize(int(w / (h / double(box.height()))), box.height());
}
