/*
 * Turns the watermark options into output-pixel geometry: the cell of a 3 x 3 grid the mark goes
 * in, margins as percentages of the output's shorter side, the width a line may take, the box that
 * holds a turned box, and the step between tiles.
 */
#include "imaging/MarkPlacement.h"

#include "settings/Names.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

GridCell recordCell(std::int32_t alignment)
{
    switch (alignment) {
    case placementCentre:
        return {1, 1};
    case placementBottomCentre:
        return {1, 2};
    case placementBottomRight:
        return {2, 2};
    default:  // top left, also for a code the record should not hold
        return {0, 0};
    }
}

qreal shorterSide(QSizeF output)
{
    return std::min(output.width(), output.height());
}

// Where a length starts along a side: at the near edge, in the middle or at
// the far edge, margin away from the edge it stands against.
qreal alongSide(qreal length, qreal side, int position, qreal margin)
{
    switch (position) {
    case 0:
        return margin;
    case 1:
        // The middle ignores the margin.
        return (side - length) / 2;
    default:
        // Any position other than 0 or 1 is the far edge.
        return side - length - margin;
    }
}

int stepLength(qreal length, qreal spacingPercent)
{
    const qreal step = std::round(length * (1 + spacingPercent / 100));
    // Example: a box 200 pixels long with 50 percent spacing steps 300. A step below 1, NaN, or
    // too large for an int becomes 1.
    return step >= 1 && step < 1e9 ? int(step) : 1;
}

} // namespace

GridCell markCell(std::int32_t alignment, MarkPlace place)
{
    switch (place) {
    case MarkPlace::Top:
        return {1, 0};
    case MarkPlace::TopRight:
        return {2, 0};
    case MarkPlace::Left:
        return {0, 1};
    case MarkPlace::Right:
        return {2, 1};
    case MarkPlace::BottomLeft:
        return {0, 2};
    case MarkPlace::Record:
        break;
    }
    // Reached for Record and for any place not listed above.
    return recordCell(alignment);
}

QSizeF markMargins(const Options& options, QSizeF output)
{
    const qreal shorter = shorterSide(output);
    // Both margins scale with the shorter side: on 4000 x 3000 with marginX at 2, the horizontal
    // margin is 60 pixels.
    return {options.marginX / 100 * shorter, options.marginY / 100 * shorter};
}

qreal markRoom(const Options& options, QSizeF output)
{
    // Zero when the margins take the whole width.
    return std::max<qreal>(0, output.width() - 2 * markMargins(options, output).width());
}

QSizeF turnedSize(QSizeF size, qreal degrees)
{
    const qreal radians = degrees * std::numbers::pi / 180;
    const qreal cosine = std::abs(std::cos(radians));
    const qreal sine = std::abs(std::sin(radians));
    // Example: a 100 x 20 box turned 90 degrees needs 20 x 100; at 45 degrees, about 84.9 each
    // way.
    return {size.width() * cosine + size.height() * sine, size.width() * sine + size.height() * cosine};
}

QPointF cellPosition(QSizeF box, QSizeF output, GridCell cell, QSizeF margin)
{
    return {alongSide(box.width(), output.width(), cell.column, margin.width()),
            alongSide(box.height(), output.height(), cell.row, margin.height())};
}

QSize tileStep(QSizeF box, qreal spacingPercent)
{
    return {stepLength(box.width(), spacingPercent), stepLength(box.height(), spacingPercent)};
}
