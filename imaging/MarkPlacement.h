#pragma once

#include "settings/Options.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <cstdint>

// A cell of the 3 x 3 grid over the picture: column and row are each
// 0 (left, top), 1 (middle) or 2 (right, bottom).
struct GridCell {
    int column = 0;
    int row = 0;

    bool operator==(const GridCell&) const = default;
};

// The cell named by the options' place, or by the record's placement code
// when the place is left to the record (an unknown code is the top left).
GridCell markCell(std::int32_t alignment, MarkPlace place);

// The options' margins in output pixels: percentages of the shorter side.
QSizeF markMargins(const Options& options, QSizeF output);

// The width a line of the mark may take: the output's, less a margin on
// either side.
qreal markRoom(const Options& options, QSizeF output);

// The box that holds a box of size turned by degrees about its centre.
QSizeF turnedSize(QSizeF size, qreal degrees);

// The top-left corner of a box placed in cell of an output: against the
// cell's edges, margin away from them, centred in the middle column or row.
QPointF cellPosition(QSizeF box, QSizeF output, GridCell cell, QSizeF margin);

// The distance between neighbouring tiles of a box, in whole pixels of a
// picture: the box and a gap of spacingPercent of its size, at least 1.
QSize tileStep(QSizeF box, qreal spacingPercent);
