#pragma once

#include <QImage>
#include <QRectF>

// Fills destination with the part of picture inside region, each pixel the
// mean of the picture over its share of the region. The region's edges may
// fall inside pixels, as they do in a picture decoded at a reduced scale: a
// pixel that an edge cuts through also holds what lies beyond the region, so
// its whole neighbour inside stands in for it (a region without a whole
// pixel across keeps the cut ones). Meant for shrinking. Both pictures are
// 32-bit ARGB, not premultiplied; region lies inside picture and is not
// empty.
void scaleRegionInto(const QImage& picture, const QRectF& region, QImage& destination);
