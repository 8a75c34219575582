#pragma once

#include "imaging/MarkLayout.h"
#include "settings/MarkStyle.h"

#include <QMarginsF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// How far the style reaches beyond the content on each side, in the units
// the text height is given in, so that the mark's picture leaves room for it.
QMarginsF styleReach(const MarkStyle& style, qreal textHeight);

// The laid-out lines, moved by offset, as one filled shape: the glyphs
// drawing the lines' text draws.
QPainterPath glyphOutlines(const MarkLayout& layout, QPointF offset = {});

// Draws what lies beneath the text, in this order: the box around content
// (the text block, with the logo when there is one), the glyphs' shadow
// (with their outline), the outline at textOpacity. The caller then draws
// the text over it. painter may be scaled or turned, as for a preview or a
// turned mark: the outline, the blur and the offsets follow.
void drawBeneathText(QPainter& painter, const QPainterPath& glyphs, const QRectF& content, qreal textHeight,
                     const MarkStyle& style, qreal textOpacity);
