/*
 * Builds a 5x5 colour matrix from the settings' channel and brightness adjustments and applies it
 * to 32-bit pixels through lookup tables. applyColorMatrix reads only each channel's diagonal gain
 * and last-row offset, so three 256-entry tables built per call replace per-pixel arithmetic.
 * Alpha passes through untouched.
 */
#include "imaging/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

float gain(std::int32_t adjust)
{
    // Adjust 50 gives gain 1.5; -100 gives 0, blacking out the channel.
    return static_cast<float>(1.0 + adjust / 100.0);
}

float offset(std::int32_t adjust)
{
    return static_cast<float>(adjust / 100.0);
}

using ChannelTable = std::array<std::uint32_t, 256>;

// Each channel depends on itself only, so one table per channel is exact.
// Entries hold the result already shifted into the channel's place.
ChannelTable channelTable(const ColorMatrix& matrix, int channel, int shift)
{
    // Row-major: the diagonal sits at channel*6, the offset in the last row at 20+channel.
    const double channelGain = matrix[channel * 5 + channel];
    const double channelOffset = matrix[20 + channel];
    ChannelTable table{};
    for (int value = 0; value < 256; ++value) {
        // Clamping before rounding keeps entries within 0...255: value 200 with gain 1.5 gives
        // 1.176, clamped to 1, entry 255.
        const double adjusted = std::clamp(value / 255.0 * channelGain + channelOffset, 0.0, 1.0);
        table[value] = static_cast<std::uint32_t>(std::lround(adjusted * 255.0)) << shift;
    }
    return table;
}

} // namespace

ColorMatrix buildColorMatrix(const Settings& settings)
{
    ColorMatrix matrix{};
    matrix[0] = gain(settings.redAdjust);
    matrix[6] = gain(settings.greenAdjust);
    matrix[12] = gain(settings.blueAdjust);
    matrix[18] = 1.0f;
    matrix[20] = matrix[21] = matrix[22] = offset(settings.brightnessAdjust);
    matrix[24] = 1.0f;
    return matrix;
}

void applyColorMatrix(const QImage& from, QImage& to, const ColorMatrix& matrix)
{
    Q_ASSERT(from.size() == to.size() && from.depth() == 32 && to.depth() == 32);
    const ChannelTable red = channelTable(matrix, 0, 16);
    const ChannelTable green = channelTable(matrix, 1, 8);
    const ChannelTable blue = channelTable(matrix, 2, 0);
    const int width = from.width();
    for (int y = 0; y < from.height(); ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(from.constScanLine(y));
        auto* out = reinterpret_cast<std::uint32_t*>(to.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = in[x];
            // Each table entry is already shifted into place, so OR-ing the three with the masked
            // alpha rebuilds the pixel.
            out[x] = (pixel & 0xff000000u) | red[(pixel >> 16) & 0xff] | green[(pixel >> 8) & 0xff] | blue[pixel & 0xff];
        }
    }
}
