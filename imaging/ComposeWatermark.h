#pragma once

#include "imaging/LogoPicture.h"
#include "imaging/WatermarkFace.h"
#include "settings/Options.h"
#include "settings/Settings.h"

#include <QImage>
#include <QRectF>
#include <QRgb>

// The text's ARGB: alpha from the low byte of textAlpha, colour from textColor (0x00BBGGRR).
QRgb watermarkTextColor(const Settings& settings);

// Fills destination with keptRegion of source (in source's own coordinates,
// edges inside pixels kept as they are, see scaleRegionInto), scaled and
// colour-adjusted, then draws the watermark text over it. The
// destination is expected fresh from createBitmap: its pixels are replaced,
// which equals drawing the source over a transparent picture. A null source
// or an empty region leaves the destination's pixels for the text alone; a
// null destination draws nothing. Options that size or place the mark are
// drawn by the mark's own path; at their defaults the text is drawn as the
// record alone says. logo: the options' logo as read for this batch, when
// they name one.
void composeWatermark(const QImage* source, const QRectF& keptRegion, QImage* destination,
                      const Settings& settings, const WatermarkFace& face, const Options& options = {},
                      const LogoPicture* logo = nullptr);

// What composeWatermark makes on an output of outputSize, drawn at the
// destination's smaller size: the region scaled straight to it, the text
// laid out as on the output and shrunk with it. For previews; an output
// that is saved is composed at its own size.
void composeWatermarkScaled(const QImage* source, const QRectF& keptRegion, QImage* destination, QSize outputSize,
                            const Settings& settings, const WatermarkFace& face, const Options& options = {},
                            const LogoPicture* logo = nullptr);

// The same result when the whole of picture fills the output at its own
// size: the colours are adjusted in place, and no second picture is made.
void composeWatermarkInPlace(QImage& picture, const Settings& settings, const WatermarkFace& face,
                             const Options& options = {}, const LogoPicture* logo = nullptr);

// The text part alone: the whole picture is the layout rectangle.
void drawWatermarkText(QImage& picture, const Settings& settings, const WatermarkFace& face,
                       const Options& options = {}, const LogoPicture* logo = nullptr);
