#pragma once

#include <cstdint>

// The settings record keeps the text colour as 0x00BBGGRR, red in the low
// byte; everywhere else a colour is 0xRRGGBB, as a QRgb without its alpha.
// Bits above the three colour bytes are ignored both ways.
constexpr std::uint32_t textColorFromRgb(std::uint32_t rgb)
{
    return (rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16;
}

// The same swap of red and blue, read the other way.
constexpr std::uint32_t rgbFromTextColor(std::uint32_t textColor)
{
    return textColorFromRgb(textColor);
}
