/*
 * Builds the two preview pictures of one source. It takes the source from the preview cache and
 * reads the chosen logo. It then computes the render geometry at the picture's own size, fills the
 * text fields as for that picture, and composes the output directly at the size it takes in the
 * preview box. When the source fails, no preview is returned; when only the logo fails, the source
 * is shown and the result box stays empty.
 */
#include "imaging/PicturePreview.h"

#include "imaging/Bitmap.h"
#include "imaging/BoxFit.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/LogoPicture.h"
#include "imaging/PictureText.h"
#include "imaging/PreviewSource.h"
#include "imaging/RenderGeometry.h"

namespace {

// The kept region of the output, in the coordinates of the source as decoded.
QRectF keptRegionIn(const QImage& decoded, QSize pictureSize, const RenderGeometry& geometry)
{
    // Scales the crop from the picture's own pixels to the decoded ones, since the source may be
    // decoded at a reduced scale; e.g. cropWidth 3000 of a 4000-wide picture decoded 1000 wide
    // keeps 750 decoded pixels.
    return QRectF(0, 0, geometry.cropWidth * double(decoded.width()) / pictureSize.width(),
                  geometry.cropHeight * double(decoded.height()) / pictureSize.height());
}

// An output that could not be made shows as an empty box, as its file would be missing.
QImage composedInBox(const PreviewSource& source, const RenderGeometry& geometry, const Settings& settings,
                     const WatermarkFace& face, const Options& options, const LogoPicture& logo, QSize previewBox)
{
    const QSize outputSize(geometry.outWidth, geometry.outHeight);
    // An empty output, or one past the picture limits, is never composed, so its box shows
    // nothing, just as no file would be written.
    if (outputSize.isEmpty() || !fitsPictureLimits(outputSize.width(), outputSize.height()))
        return {};
    const QSize shown = sizeInBox(outputSize, previewBox);
    QImage result = createBitmap(shown.width(), shown.height());
    composeWatermarkScaled(&source.picture, keptRegionIn(source.picture, source.info.size, geometry), &result, outputSize,
                           settings, face, options, &logo);
    return result;
}

} // namespace

RenderedPicture previewPicture(const std::string& sourcePath, const Settings& settings, const WatermarkFace& face,
                               const Options& options, QSize previewBox, PreviewSourceCache& cache, int pictureNumber)
{
    const PreviewSource source = previewSource(sourcePath, previewBox, cache);
    RenderedPicture rendered;
    rendered.outcome.sourcePath = sourcePath;
    rendered.outcome.failure = source.failure;
    if (!source.ok())
        return rendered;
    // Without its logo the output would not be made; the box shows the source alone.
    const LogoPicture logo = readChosenLogo(options.logo);
    if (!logo.ok()) {
        rendered.outcome.failure = logo.failure;
        rendered.preview = {source.picture, source.info.size, {}, {}, source.colourSpace};
        return rendered;
    }
    const RenderGeometry geometry =
        computeRenderGeometry(source.info.size.width(), source.info.size.height(), settings);
    // The file and its time are left empty, so a text field that needs EXIF data reads the file
    // again through withFile.
    const Settings drawn = settingsForPicture(settings, options, {sourcePath, pictureNumber, {}, 0});
    rendered.preview = {source.picture, source.info.size,
                        composedInBox(source, geometry, drawn, face, options, logo, previewBox),
                        QSize(geometry.outWidth, geometry.outHeight), source.colourSpace};
    return rendered;
}
