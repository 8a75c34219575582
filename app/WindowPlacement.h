#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of this size goes to sit in the middle of reference, moved
// back inside the work area where it would stick out (left and top edges win).
QPoint centredPosition(QSize window, const QRect& reference, const QRect& workArea);

// Centres the window on its screen, inside the screen's work area.
void centreWindow(QWidget& window);
