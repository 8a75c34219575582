#pragma once

#include <cstdint>

// What sets the watermark's text off from the picture. Lengths are
// percentages of the text's height, so that the look keeps its proportions
// at every text size and on every picture; colours are 0xRRGGBB.

struct OutlineStyle {
    bool on = false;
    std::uint32_t color = 0xffffff;
    double width = 6.0;   // how far the outline reaches beyond the glyphs

    bool operator==(const OutlineStyle&) const = default;
};

struct ShadowStyle {
    bool on = false;
    std::uint32_t color = 0x000000;
    int opacity = 60;        // percent
    double offsetX = 6.0;    // towards the right
    double offsetY = 6.0;    // downwards
    double blur = 6.0;       // the blur's radius; 0 gives a sharp shadow

    bool operator==(const ShadowStyle&) const = default;
};

struct BoxStyle {
    bool on = false;
    std::uint32_t color = 0xffffff;
    int opacity = 50;        // percent
    double padding = 25.0;   // room between the mark and the box's edges

    bool operator==(const BoxStyle&) const = default;
};

struct MarkStyle {
    OutlineStyle outline;
    ShadowStyle shadow;
    BoxStyle box;

    bool operator==(const MarkStyle&) const = default;
};

// Each choice's range, as the dialog, the options file and lumo-batch take it.
inline constexpr double smallestOutlineWidth = 0.5;
inline constexpr double largestOutlineWidth = 50.0;
inline constexpr double largestShadowOffset = 100.0;   // either way
inline constexpr double largestShadowBlur = 100.0;
inline constexpr double largestBoxPadding = 200.0;
