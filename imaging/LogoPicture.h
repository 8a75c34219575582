#pragma once

#include "imaging/Failure.h"
#include "settings/MarkLogo.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

// A logo read once for a whole batch: a picture (a PNG keeps its
// transparency), or an SVG drawing kept as its bytes so that each output
// draws it sharp at its own size, on any thread.
struct LogoPicture {
    QImage raster;
    QByteArray svg;
    QSizeF naturalSize;
    Failure failure;

    bool ok() const { return !failure.failed(); }
};

// A name ending in .svg or .svgz is read as a drawing, any other as a
// picture, with the limits every source picture has.
LogoPicture readLogo(const QString& path);

// The logo choice names, read for one picture: empty when it names none;
// failed (see logoNotUsed) when it cannot be read.
LogoPicture readChosenLogo(const MarkLogo& choice);

// The logo's size on an output of outputSize: its proportions kept, it
// fits a square of sizePercent of the output's shorter side; at least a pixel.
QSize logoSizeOn(const LogoPicture& logo, QSizeF outputSize, double sizePercent);

// The logo drawn at size, premultiplied, with opacityPercent applied.
// Null for a logo that could not be read.
QImage drawnLogo(const LogoPicture& logo, QSize size, int opacityPercent);

// What to tell the user, once, before anything is converted: "The logo
// FILE cannot be used: REASON" in the interface language. Empty when the
// choice names no logo or one that can be read.
QString unusableLogo(const MarkLogo& choice);

// A picture's failure when its logo could not be read: nothing is made
// without the logo.
Failure logoNotUsed(const QString& path, const Failure& failure);

// Where the logo and the text block stand in the mark they make together,
// the text on its side of the logo with gap between them, the two centred
// across; the mark's top-left corner is (0, 0).
struct LogoAndText {
    QRectF logo;
    QRectF text;
    QSizeF size;   // of the whole mark
};
LogoAndText arrangeLogoAndText(QSizeF logo, QSizeF text, LogoTextSide side, qreal gap);
