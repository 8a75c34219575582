#pragma once

#include <cstdint>

class QPainter;

// The colour swatch beside the font name, in client pixels.
inline constexpr int swatchLeft = 280;
inline constexpr int swatchTop = 65;
inline constexpr int swatchWidth = 50;
inline constexpr int swatchHeight = 30;
void drawColourSwatch(QPainter& painter, std::uint32_t textColor);
