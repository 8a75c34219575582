#pragma once

#include <QSize>

class QPainter;

// The off-screen picture of both preview boxes, drawn by the worker and
// copied onto the window by its paint. Sized to the window's outer size.
void startImaging(QSize windowOuterSize);
// Waits for a render in progress to let go of the canvas, then releases it.
void stopImaging();
// Draws the empty box frames, then the canvas's preview area blended over.
void paintPreview(QPainter& painter);
