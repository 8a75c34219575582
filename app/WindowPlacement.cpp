/*
 * Centres a window on the primary screen: centredPosition is plain arithmetic on sizes and
 * rectangles, done one axis at a time, and centreWindow feeds it the window's frame size with the
 * screen's geometry and work area.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// One axis: centred on the reference, then kept between low and high (high exclusive).
int centredCoordinate(int start, int referenceLength, int length, int low, int high)
{
    const int position = start + (referenceLength - length) / 2;
    if (position < low)
        return low;
    // Example: start 0, reference 1000, length 400, low 0, high 900 gives position 300, and 700 ≤
    // 900 keeps it; with high 600, 700 > 600 moves it to 200.
    if (position + length > high)
        return high - length;
    return position;
}

} // namespace

QPoint centredPosition(QSize window, const QRect& reference, const QRect& workArea)
{
    return {centredCoordinate(reference.left(), reference.width(), window.width(),
                              workArea.left(), workArea.left() + workArea.width()),
            centredCoordinate(reference.top(), reference.height(), window.height(),
                              workArea.top(), workArea.top() + workArea.height())};
}

void centreWindow(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window stays where it is.
    if (!screen)
        return;
    window.move(centredPosition(window.frameGeometry().size(), screen->geometry(), screen->availableGeometry()));
}
