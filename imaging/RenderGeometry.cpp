#include "imaging/RenderGeometry.h"

#include <cmath>
#include <limits>

namespace {

// requested / source as a 32-bit float. A zero source gives the infinity or
// not-a-number that IEEE division would, without dividing by zero.
float scaleFactor(int requested, int source)
{
    const double numerator = static_cast<float>(requested);
    if (source != 0)
        return static_cast<float>(numerator / source);
    if (numerator == 0)
        return std::numeric_limits<float>::quiet_NaN();
    return numerator > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

// requested / factor in double precision, truncated toward zero. A zero
// divisor, or a quotient that is not a number or does not fit an int, only
// occurs for sizes that are never used; it becomes 0 rather than reaching a
// division or conversion that would be undefined.
int croppedLength(int requested, float factor)
{
    if (factor == 0)
        return 0;
    const double quotient = requested / static_cast<double>(factor);
    if (!std::isfinite(quotient) || std::fabs(quotient) >= 2147483648.0)
        return 0;
    return static_cast<int>(quotient);
}

} // namespace

RenderGeometry computeRenderGeometry(int srcWidth, int srcHeight, const Settings& settings)
{
    RenderGeometry geometry{srcWidth, srcHeight, srcWidth, srcHeight, srcWidth, srcHeight};
    if (settings.sameAsSource != 0)
        return geometry;

    geometry.outWidth = settings.destWidth;
    geometry.outHeight = settings.destHeight;
    const float sx = scaleFactor(settings.destWidth, srcWidth);
    const float sy = scaleFactor(settings.destHeight, srcHeight);
    if (sy < sx) {
        geometry.cropWidth = srcWidth;
        geometry.cropHeight = croppedLength(settings.destHeight, sx);
    } else {
        geometry.cropHeight = srcHeight;
        geometry.cropWidth = croppedLength(settings.destWidth, sy);
    }
    return geometry;
}
