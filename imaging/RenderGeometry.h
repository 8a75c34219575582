#pragma once

#include "settings/Settings.h"

// Sizes of one picture's render, in pixels. The kept region of the source is
// the cropWidth x cropHeight rectangle at its top-left corner; it is scaled
// to fill the outWidth x outHeight output.
struct RenderGeometry {
    int srcWidth;
    int srcHeight;
    int outWidth;
    int outHeight;
    int cropWidth;
    int cropHeight;
};

// srcWidth and srcHeight are 0 for a picture that could not be decoded.
RenderGeometry computeRenderGeometry(int srcWidth, int srcHeight, const Settings& settings);
