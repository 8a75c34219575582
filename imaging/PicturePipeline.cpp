#include "imaging/PicturePipeline.h"

#include "imaging/Bitmap.h"
#include "imaging/BoxFit.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/DeclaredPicture.h"
#include "imaging/LogoPicture.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PictureMetadata.h"
#include "imaging/PictureText.h"
#include "imaging/RenderGeometry.h"
#include "imaging/SavePicture.h"
#include "imaging/SourceFile.h"
#include "imaging/WatermarkFace.h"

namespace {

// One picture composed in memory, before anything is saved.
struct ComposedPicture {
    QByteArray file;  // the source file's bytes, read once
    FileIdentity identity;
    PictureInfo info;
    QImage source;    // the whole source, decoded at the scale the output needs
    QImage result;    // null when the output size cannot be made
    SourceMetadata metadata;
    PictureOutcome outcome;
};

bool fillsOutputAsIs(QSize decoded, const QRectF& keptRegion, const RenderGeometry& geometry)
{
    return keptRegion == QRectF(QPointF(0, 0), QSizeF(decoded)) && decoded == QSize(geometry.outWidth, geometry.outHeight);
}

// Reads the file once, then its declared size, so that a large JPEG whose
// output is small is decoded at a reduced scale instead of in full. Unless
// the source is kept for the source box, an output of the source's own size
// is composed in the source's pixels, sparing a second picture of that size.
ComposedPicture composePicture(const std::string& sourcePath, int pictureNumber, const Settings& settings,
                               const WatermarkFace& face, const Options& options, bool keepSource)
{
    ComposedPicture picture;
    picture.outcome.sourcePath = sourcePath;
    const LogoPicture logo = readChosenLogo(options.logo);
    if (!logo.ok()) {
        picture.outcome.failure = logo.failure;
        return picture;
    }
    SourceFile file = readSourceFile(sourcePath);
    if (!file.ok()) {
        picture.outcome.failure = file.failure;
        return picture;
    }
    picture.file = std::move(file.bytes);
    picture.identity = file.identity;
    picture.info = readPictureInfo(picture.file);
    if (!picture.info.ok()) {
        picture.outcome.failure = picture.info.failure;
        return picture;
    }
    picture.metadata = readSourceMetadata(picture.file, picture.info.format, options.metadata);
    const Settings drawn =
        settingsForPicture(settings, options, {sourcePath, pictureNumber, picture.file, file.version.modifiedNs});

    const RenderGeometry geometry =
        computeRenderGeometry(picture.info.size.width(), picture.info.size.height(), settings);
    const DecodePlan plan = planDecode(picture.info, QSize(geometry.cropWidth, geometry.cropHeight),
                                       QSize(geometry.outWidth, geometry.outHeight));
    DecodedPicture decoded = decodePicture(picture.file, plan.request);
    if (!decoded.ok()) {
        picture.outcome.failure = decoded.failure;
        return picture;
    }
    picture.source = std::move(decoded.image);
    if (!keepSource)
        picture.file = QByteArray();   // only a source box could need it again

    if (!keepSource && fillsOutputAsIs(picture.source.size(), plan.keptRegion, geometry)) {
        picture.result = std::move(picture.source);
        composeWatermarkInPlace(picture.result, drawn, face, options, &logo);
        return picture;
    }
    picture.result = createBitmap(geometry.outWidth, geometry.outHeight);
    composeWatermark(&picture.source, plan.keptRegion, &picture.result, drawn, face, options, &logo);
    return picture;
}

// An output that holds the source's metadata declares its resolution too.
// Set after the watermark is drawn, whose size is reckoned at 96 dpi.
void keepResolution(QImage& result, const SourceMetadata& metadata, const std::string& formatName)
{
    if (metadata.dotsPerMeter.isEmpty() || !holdsMetadata(QByteArray::fromStdString(formatName)))
        return;
    result.setDotsPerMeterX(metadata.dotsPerMeter.width());
    result.setDotsPerMeterY(metadata.dotsPerMeter.height());
}

// A "converted" folder that links back to the source folder must not turn
// a conversion into the loss of the sources. Unless the result is kept
// for the preview, the save is given it to let go of once it is encoded.
void save(ComposedPicture& picture, const std::string& outputPath, const std::string& formatName,
          const Options& options, const ProtectedFiles& sources, bool keepResult)
{
    if (picture.outcome.failed())
        return;
    if (isSameFile(outputPath, picture.identity)) {
        picture.outcome.failure = replacesSource(picture.outcome.sourcePath);
        return;
    }
    keepResolution(picture.result, picture.metadata, formatName);
    picture.outcome.failure =
        savePicture(keepResult ? picture.result : std::move(picture.result), outputPath,
                    QString::fromStdString(formatName), options, sources, picture.metadata, &picture.outcome.leftOut);
}

// The source as a box of previewBox shows it. The decode for the output
// usually serves; only when it came out smaller than the box is the source
// decoded again, at the scale the box needs.
QImage sourceForBox(const ComposedPicture& picture, QSize previewBox)
{
    if (picture.source.isNull())
        return {};
    const QSize boxSize = sizeInBox(picture.info.size, previewBox);
    if (picture.source.width() >= boxSize.width() && picture.source.height() >= boxSize.height())
        return picture.source;
    const DecodePlan plan = planDecode(picture.info, picture.info.size, boxSize);
    const DecodedPicture decoded = decodePicture(picture.file, plan.request);
    return decoded.ok() ? decoded.image : picture.source;
}

// A picture whose size cannot be told without reading it whole is taken to
// need as much as any picture may: it runs alone unless the budget is larger.
constexpr qint64 largestFootprint = maxSourceFileBytes + 4 * maxPictureBytes;

qint64 pixelBytes(QSize size)
{
    return qint64(size.width()) * size.height() * 4;
}

} // namespace

qint64 pictureFootprint(const std::string& sourcePath, const Settings& settings)
{
    const DeclaredPicture declared = readDeclaredPicture(sourcePath);
    if (declared.sizeUnknown)
        return largestFootprint;
    const PictureInfo& info = declared.info;
    if (!info.ok())
        return declared.fileSize;   // refused before anything is decoded
    const RenderGeometry geometry = computeRenderGeometry(info.size.width(), info.size.height(), settings);
    const DecodePlan plan = planDecode(info, QSize(geometry.cropWidth, geometry.cropHeight),
                                       QSize(geometry.outWidth, geometry.outHeight));
    const QSize decoded = plan.request.scaledSize.isValid() ? plan.request.scaledSize : info.size;
    const bool inPlace = fillsOutputAsIs(decoded, plan.keptRegion, geometry);
    const qint64 pictures = pixelBytes(decoded) + (inPlace ? 0 : pixelBytes(QSize(geometry.outWidth, geometry.outHeight)));
    return declared.fileSize + 2 * pictures;
}

PictureOutcome convertPicture(const std::string& sourcePath, const std::string& outputPath,
                              const std::string& formatName, const Settings& settings,
                              const WatermarkFace& face, const Options& options, const ProtectedFiles& sources,
                              int pictureNumber)
{
    ComposedPicture picture = composePicture(sourcePath, pictureNumber, settings, face, options, false);
    save(picture, outputPath, formatName, options, sources, false);
    return picture.outcome;
}

RenderedPicture renderPicture(const std::string& sourcePath, const std::string& outputPath,
                              const std::string& formatName, bool preview, const Settings& settings,
                              const WatermarkFace& face, const Options& options, QSize previewBox,
                              const ProtectedFiles& sources, int pictureNumber)
{
    ComposedPicture picture = composePicture(sourcePath, pictureNumber, settings, face, options, true);
    // Saved before the preview shares the result, whose resolution the save may set.
    if (!preview)
        save(picture, outputPath, formatName, options, sources, true);
    RenderedPicture rendered;
    rendered.preview = {sourceForBox(picture, previewBox), picture.info.size, picture.result, picture.result.size(),
                        colourSpaceShownAsSrgb(picture.metadata.iccProfile)};
    rendered.outcome = std::move(picture.outcome);
    return rendered;
}
