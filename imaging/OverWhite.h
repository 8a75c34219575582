#pragma once

#include <QImage>

// The picture as the preview shows it: composed over white, as the preview
// box paints it. A picture without a transparent pixel is returned as it is.
QImage overWhite(const QImage& picture);
