#pragma once

#include "imaging/LogoPicture.h"
#include "imaging/MarkLayout.h"
#include "imaging/WatermarkFace.h"
#include "settings/Options.h"
#include "settings/Settings.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>

// The watermark as one thing to place, in output pixels.
struct Mark {
    MarkLayout text;      // its lines' origins within the mark's box
    QColor colour;        // opaque; the text and its outline are drawn at opacity
    qreal opacity = 1;
    QSizeF size;          // the box that is placed, before it is turned
    qreal padding = 0;    // room around the box for what is drawn beyond it
    MarkStyle style;
    qreal styleUnit = 0;  // what the style's percentages are of: the text's line height, else the logo's height
    QImage logo;          // drawn at its size and opacity; null for none
    QRectF logoBox;
    QRectF content;       // the text and the logo within the box, which holds their style around them
};

// Whether the options ask for anything the record alone cannot say. When
// they do not, the text is drawn as it always was.
bool drawsMark(const Options& options);

// The mark of text, and of logo when there is one, for an output of
// outputSize. Empty when there is nothing to draw: no logo, and no text or
// no face.
Mark buildMark(const QString& text, const Settings& settings, const Options& options, const WatermarkFace& face,
               QSizeF outputSize, const LogoPicture* logo = nullptr);

bool isEmptyMark(const Mark& mark);

// Draws the mark with its box's top-left corner at painter's origin.
void paintMark(QPainter& painter, const Mark& mark);

// The part inside window (in a picture's pixels) of the mark, turned by
// degrees about its centre, scaled by scale and centred at centre: a
// premultiplied ARGB picture of window's size.
QImage renderMark(const Mark& mark, qreal degrees, qreal scale, QPointF centre, const QRect& window);

// The text's mark drawn over picture, which shows an output of outputSize
// (smaller in a preview, with the mark shrunk alike): in its cell, or as
// tiles over the whole picture.
void drawMark(QImage& picture, QSizeF outputSize, const QString& text, const Settings& settings,
              const Options& options, const WatermarkFace& face, const LogoPicture* logo = nullptr);
