#pragma once

#include <QImage>
#include <QRandomGenerator>

#include <cmath>

// Smooth gradients and waves with sensor-like grain, so that a JPEG of it has
// the entropy of a real photograph rather than of a flat test card.
inline QImage photoLike(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double wave = 40 * std::sin(x / 97.0) * std::cos(y / 61.0);
            const int grain = int(random.bounded(24u)) - 12;
            line[x] = qRgb(qBound(0, int(x * 200 / size.width() + wave) + grain, 255),
                           qBound(0, int(y * 200 / size.height() - wave) + 30 + grain, 255),
                           qBound(0, int(128 + wave * 1.5) + grain, 255));
        }
    }
    return picture;
}
