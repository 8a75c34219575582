#pragma once

#include "imaging/PicturePipeline.h"

#include <QSize>

#include <string>

struct PreviewSourceCache;
struct WatermarkFace;

// The preview of the picture at sourcePath for boxes of previewBox, as the
// file converted with these settings would look shrunk into its box: the
// output is composed straight at the size it takes in the box, from the
// source kept in cache, with the text laid out as on the output and shrunk
// with it. Nothing is written; what is saved is always composed at full size
// (see convertPicture). Options are taken as a conversion takes them: the
// mark's size and place show as on the output; none of the encoders'
// options changes what the box shows. The window previews the first
// picture of its list, so the text's {counter} shows pictureNumber 1.
RenderedPicture previewPicture(const std::string& sourcePath, const Settings& settings, const WatermarkFace& face,
                               const Options& options, QSize previewBox, PreviewSourceCache& cache,
                               int pictureNumber = 1);
