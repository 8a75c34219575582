#pragma once

#include "settings/MarkStyle.h"

#include <QMarginsF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;
class QTextLayout;

// How far the style reaches beyond the content on each side, in the units
// the text height is given in, so that the mark's picture leaves room for it.
QMarginsF styleReach(const MarkStyle& style, qreal textHeight);

// The laid-out lines of layout, moved by origin, as one filled shape.
QPainterPath glyphOutlines(const QTextLayout& layout, QPointF origin = {});

// Draws what lies beneath the text, in this order: the box around content
// (the text block, with the logo when there is one), the glyphs' shadow
// (with their outline), the outline. The caller then draws the text over
// it. painter may be scaled, as for a preview: the outline, the blur and the
// offsets shrink with it.
void drawBeneathText(QPainter& painter, const QPainterPath& glyphs, const QRectF& content, qreal textHeight,
                     const MarkStyle& style);
