#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

// One line of the watermark's text and where its baseline starts in the
// mark's box.
struct MarkLine {
    QString text;
    QPointF origin;
};

// The watermark's text laid out in output pixels, before it is turned and
// placed. Drawing each line's text at its origin in font draws the mark.
struct MarkLayout {
    QFont font;
    std::vector<MarkLine> lines;
    QSizeF size;          // the box the lines take: the widest line by the lines' height
    qreal lineHeight = 0; // ascent and descent of one line
};

// How lines break when the text is wider than the room.
enum class MarkWrap {
    Anywhere,   // between words, and inside a word too long for a line
    AtSpaces,   // between words only; a word too long shrinks the whole text
};

// The face at a size in pixels, for pictures of 96 dpi. Hinting is off so
// that the text keeps its proportions at every scale.
QFont markFont(const QString& family, qreal pixelSize);

// The pixel size at which one line of family's face is lineHeight tall.
qreal pixelSizeForLineHeight(const QString& family, qreal lineHeight);

// Lays out text (lines broken at '\n' and where room runs out) with every
// line aligned left, centred or right (horizontal is 0, 1 or 2) in the box.
MarkLayout layoutMarkText(const QString& text, const QFont& font, qreal room, MarkWrap wrap, int horizontal);
