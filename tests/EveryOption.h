#pragma once

// Options with every field away from its default, so that a key that is
// not read or not written shows as a difference.

#include "settings/Options.h"

#include <QString>

inline Options everyOptionChanged(const QString& logoPath)
{
    Options options;
    options.metadata = MetadataChoice::NoLocation;
    options.jpegQuality = 87;
    options.chroma = ChromaSampling::Half;
    options.textLines = QStringLiteral("© {artist}\n{filename} {counter:3}");
    options.textHeight = 4.5;
    options.place = MarkPlace::TopRight;
    options.marginX = 2.5;
    options.marginY = 1.5;
    options.rotation = -35;
    options.tile = true;
    options.tileSpacing = 80;
    options.style.outline = {true, 0x102030, 8.5};
    options.style.shadow = {true, 0x203040, 45, 7.5, -5.5, 3};
    options.style.box = {true, 0xF0E0D0, 35, 20};
    options.logo = {logoPath, 12.5, 70, LogoTextSide::Below};
    return options;
}
