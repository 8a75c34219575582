#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A colour as the options file, presets and lumo-batch write it: "#RRGGBB".
std::optional<std::uint32_t> rgbFromHexText(const QString& text);

// "#RRGGBB", upper case; bits above the three colour bytes are ignored.
QString hexTextOfRgb(std::uint32_t rgb);
