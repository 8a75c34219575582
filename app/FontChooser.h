#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// What the font chooser shows and returns.
struct FontChoice {
    QString face;
    int tenthsOfPoint = 0;       // size as typed, in tenths of a point
    std::uint32_t colour = 0;    // 0x00BBGGRR
    bool underline = false;
    bool strikeOut = false;
};

// Shows the font chooser owned by owner, opened at initial (a face not among
// the scalable faces leaves the face list without a selection). Empty when
// the user cancelled.
std::optional<FontChoice> runFontChooser(QWidget* owner, const FontChoice& initial);

// Watermark sizes are whole points: the chosen size cut to its integer part.
int pointsFromTenths(int tenthsOfPoint);
