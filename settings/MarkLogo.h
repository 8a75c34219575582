#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

// The sides by name, as the options file, presets and lumo-batch write them.
struct LogoTextSideName {
    LogoTextSide side;
    const char* name;
};

inline constexpr LogoTextSideName logoTextSideNames[] = {
    {LogoTextSide::Right, "right"},
    {LogoTextSide::Left, "left"},
    {LogoTextSide::Above, "above"},
    {LogoTextSide::Below, "below"},
    {LogoTextSide::None, "none"},
};

inline QStringList logoTextSideNameList()
{
    QStringList names;
    for (const LogoTextSideName& side : logoTextSideNames)
        names << QLatin1String(side.name);
    return names;
}

// Case does not matter.
inline std::optional<LogoTextSide> logoTextSideNamed(const QString& name)
{
    for (const LogoTextSideName& side : logoTextSideNames) {
        if (name.compare(QLatin1String(side.name), Qt::CaseInsensitive) == 0)
            return side.side;
    }
    return std::nullopt;
}

inline constexpr double smallestLogoSize = 1.0;
inline constexpr double largestLogoSize = 100.0;
