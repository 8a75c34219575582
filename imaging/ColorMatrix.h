#pragma once

#include "settings/Settings.h"

#include <QImage>

#include <array>

// 5x5 row-major; a pixel [r g b a 1] in 0...1 is multiplied from the left.
using ColorMatrix = std::array<float, 25>;

// Gains 1 + adjust/100 on the diagonal, brightness/100 added to r, g and b.
ColorMatrix buildColorMatrix(const Settings& settings);

// Writes every pixel of from, through the matrix, to the same pixel of to.
// Both are 32-bit ARGB (non-premultiplied) or RGB32 pictures of one size, or
// the same picture. Colours saturate at 0 and 255; alpha is copied. Only the
// entries buildColorMatrix can set take part: the diagonal and the last row.
void applyColorMatrix(const QImage& from, QImage& to, const ColorMatrix& matrix);
