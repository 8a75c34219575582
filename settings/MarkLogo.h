#pragma once

#include <QString>

// Where the text stands beside the logo; None shows the logo alone.
enum class LogoTextSide {
    Right,
    Left,
    Above,
    Below,
    None,
};

// A picture drawn as (part of) the watermark: a PNG, possibly with
// transparency, or an SVG drawing.
struct MarkLogo {
    QString path;        // empty: no logo
    double size = 15.0;  // the logo fits a square of this percentage of the output's shorter side
    int opacity = 100;   // percent
    LogoTextSide textSide = LogoTextSide::Right;

    bool on() const { return !path.isEmpty(); }
    bool operator==(const MarkLogo&) const = default;
};

inline constexpr double smallestLogoSize = 1.0;
inline constexpr double largestLogoSize = 100.0;
