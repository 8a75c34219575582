#pragma once

#include <QSize>

// The size a picture takes in a box: a larger picture shrinks to fit,
// keeping its aspect ratio (the other side truncated toward zero); a smaller
// one keeps its own size.
QSize sizeInBox(QSize picture, QSize box);
