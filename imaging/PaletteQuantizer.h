#pragma once

#include <QImage>
#include <QRgb>

#include <array>
#include <vector>

// A picture of at most 256 colours: one palette index a pixel.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> indexes;   // row by row, width × height
    std::array<QRgb, 256> palette{};      // entries past the colours used are black
    bool ok() const { return !indexes.empty(); }
};

// The best 256 colours for the picture, and each pixel mapped to one of
// them. Alpha is ignored. The same picture always gives the same result,
// on any thread and however many run at once. Not ok when memory runs out.
IndexedPicture quantizeTo256Colours(const QImage& picture);
