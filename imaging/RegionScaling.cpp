#include "imaging/RegionScaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// One output pixel along one axis: the picture's pixels from first on, each
// with its share of the output pixel. The shares add up to 1.
struct Span {
    int first = 0;
    std::vector<float> shares;
};

// The pixels along one axis that take part: the whole ones inside
// [start, end), or, when there is none, the cut ones.
struct Usable {
    int first;
    int last;
};

Usable usablePixels(double start, double end)
{
    const int firstWhole = int(std::ceil(start));
    const int lastWhole = int(std::floor(end)) - 1;
    if (firstWhole <= lastWhole)
        return {firstWhole, lastWhole};
    return {int(std::floor(start)), int(std::ceil(end)) - 1};
}

// How the count output pixels share out [start, end) of the picture.
std::vector<Span> spansAlong(double start, double end, int count)
{
    const Usable usable = usablePixels(start, end);
    const double step = (end - start) / count;
    std::vector<Span> spans(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const double from = start + index * step;
        const double to = index + 1 == count ? end : from + step;
        Span& span = spans[std::size_t(index)];
        span.first = std::clamp(int(std::floor(from)), usable.first, usable.last);
        const int last = std::clamp(int(std::ceil(to)) - 1, usable.first, usable.last);
        span.shares.assign(std::size_t(last - span.first + 1), 0.0f);
        for (int pixel = int(std::floor(from)); pixel < int(std::ceil(to)); ++pixel) {
            const double overlap = std::min<double>(pixel + 1, to) - std::max<double>(pixel, from);
            const int standIn = std::clamp(pixel, usable.first, usable.last);
            span.shares[std::size_t(standIn - span.first)] += float(overlap / step);
        }
    }
    return spans;
}

using Premultiplied = std::array<float, 4>;  // alpha, red, green, blue, 0...255

Premultiplied premultiplied(QRgb pixel)
{
    const float alpha = float(qAlpha(pixel));
    const float scale = alpha / 255.0f;
    return {alpha, qRed(pixel) * scale, qGreen(pixel) * scale, qBlue(pixel) * scale};
}

int channelByte(float value)
{
    return int(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

QRgb unpremultiplied(const Premultiplied& value)
{
    const float alpha = value[0];
    if (alpha <= 0.0f)
        return 0;
    const float scale = 255.0f / alpha;
    return qRgba(channelByte(value[1] * scale), channelByte(value[2] * scale), channelByte(value[3] * scale),
                 channelByte(alpha));
}

void addScaled(Premultiplied& sum, const Premultiplied& value, float share)
{
    for (std::size_t channel = 0; channel < sum.size(); ++channel)
        sum[channel] += value[channel] * share;
}

// One row of the picture, shrunk to the output's width, added to sums with
// the row's share.
void addRow(const QImage& picture, int y, float rowShare, const std::vector<Span>& columns,
            std::vector<Premultiplied>& sums)
{
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const Span& span = columns[x];
        for (std::size_t offset = 0; offset < span.shares.size(); ++offset)
            addScaled(sums[x], premultiplied(line[span.first + int(offset)]), span.shares[offset] * rowShare);
    }
}

} // namespace

// Row by row, so that only one output row of sums is held at a time.
void scaleRegionInto(const QImage& picture, const QRectF& region, QImage& destination)
{
    const std::vector<Span> columns = spansAlong(region.left(), region.right(), destination.width());
    const std::vector<Span> rows = spansAlong(region.top(), region.bottom(), destination.height());
    std::vector<Premultiplied> sums(columns.size());
    for (int y = 0; y < destination.height(); ++y) {
        std::fill(sums.begin(), sums.end(), Premultiplied{});
        const Span& span = rows[std::size_t(y)];
        for (std::size_t offset = 0; offset < span.shares.size(); ++offset)
            addRow(picture, span.first + int(offset), span.shares[offset], columns, sums);
        auto* line = reinterpret_cast<QRgb*>(destination.scanLine(y));
        for (std::size_t x = 0; x < sums.size(); ++x)
            line[x] = unpremultiplied(sums[x]);
    }
}
