// Where the time of one picture goes: decoding a large photo in full and at
// the reduced scale a small output needs, compositing, and JPEG encoding.
// Qt's own JPEG reader is measured beside ours for comparison.

#include "bench/PhotoLike.h"
#include "imaging/Bitmap.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/JpegWriter.h"
#include "imaging/PictureDecoder.h"
#include "imaging/RenderGeometry.h"
#include "imaging/SourceFile.h"
#include "imaging/WatermarkFace.h"
#include "settings/Names.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>


namespace {

// 4000 x 3000, 12 megapixels: the source of every benchmark here and the output size of the
// own-size compose.
const QSize photoSize(4000, 3000);

// Built once: the photo kept as ARGB32 for composing and encoding, and a JPEG of it for the
// decoders, in a temporary directory that lasts as long as the fixture.
struct Fixture {
    QTemporaryDir dir;
    QString jpegPath;
    QImage photo;

    Fixture()
    {
        photo = photoLike(photoSize).convertToFormat(QImage::Format_ARGB32);
        jpegPath = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(jpegPath, "jpeg");
        writer.setQuality(92);   // what cameras write, 4:2:0
        writer.write(photo);
    }
};

// main calls this before any benchmark, so building the photo and its JPEG is never timed.
Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Only the fields a look needs are set; the rest stay zero from value-initialisation. The output
// sides are stored even when sameAsSource is 1.
Settings defaultLook(QSize output, int sameAsSource)
{
    Settings settings{};
    settings.destWidth = output.width();
    settings.destHeight = output.height();
    settings.sameAsSource = sameAsSource;
    settings.textAlpha = 100;
    settings.fontSize = 20;
    settings.alignment = placementBottomRight;
    settings.redAdjust = 10;
    settings.brightnessAdjust = -5;
    storeSettingsText(settings.watermarkText, "Lumo 水印");
    return settings;
}

// Resolved from a default FontState; callers do it before their timed loop, so font lookup is not
// measured.
WatermarkFace face()
{
    FontState state;
    return resolveWatermarkFace(state);
}

// Geometry is computed once; each iteration times only a fresh destination bitmap and composing
// from the whole decoded photo, whose kept region is the crop rectangle at the origin.
void composeFromFullSize(benchmark::State& state, QSize output, int sameAsSource)
{
    const QImage& photo = fixture().photo;
    const Settings settings = defaultLook(output, sameAsSource);
    const WatermarkFace watermarkFace = face();
    const RenderGeometry geometry = computeRenderGeometry(photo.width(), photo.height(), settings);
    for (auto _ : state) {
        QImage destination = createBitmap(geometry.outWidth, geometry.outHeight);
        composeWatermark(&photo, QRectF(0, 0, geometry.cropWidth, geometry.cropHeight), &destination, settings, watermarkFace);
        benchmark::DoNotOptimize(destination.constBits());
    }
}

void BM_Compose4000x3000To160x120(benchmark::State& state)
{
    composeFromFullSize(state, QSize(160, 120), 0);
}

void BM_Compose4000x3000OwnSize(benchmark::State& state)
{
    composeFromFullSize(state, photoSize, 1);
}

void BM_DecodeJpegFull(benchmark::State& state)
{
    for (auto _ : state) {
        const DecodedPicture decoded = decodePicture(readSourceFile(fixture().jpegPath.toStdString()).bytes);
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
}

// Each iteration includes reading the file and its header, then decodes only as much as planDecode
// asks for a 160 x 120 output.
void BM_DecodeJpegReducedFor160x120(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray file = readSourceFile(fixture().jpegPath.toStdString()).bytes;
        const PictureInfo info = readPictureInfo(file);
        const DecodePlan plan = planDecode(info, info.size, QSize(160, 120));
        const DecodedPicture decoded = decodePicture(file, plan.request);
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
}

// The same through Qt's JPEG reader, which the decoder used to rely on.
void qtReaderDecode(benchmark::State& state, QSize scaledSize)
{
    for (auto _ : state) {
        // A new reader each iteration opens the file again, so file reading is timed here as in
        // the own decoder's benchmarks.
        QImageReader reader(fixture().jpegPath);
        reader.setScaledSize(scaledSize);
        QImage image = reader.read();
        image.convertTo(QImage::Format_ARGB32);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_QtReaderJpegFull(benchmark::State& state)
{
    // An empty size leaves Qt's reader at the picture's own size.
    qtReaderDecode(state, QSize());
}

void BM_QtReaderJpegReducedFor160x120(benchmark::State& state)
{
    // 500 x 375 is exactly one eighth of 4000 x 3000 on each side.
    qtReaderDecode(state, QSize(500, 375));
}

// The whole in-memory road of one 160 x 120 output, both ways of decoding.
void renderTo160x120(benchmark::State& state, bool reduced)
{
    const Settings settings = defaultLook(QSize(160, 120), 0);
    const WatermarkFace watermarkFace = face();
    for (auto _ : state) {
        const QByteArray file = readSourceFile(fixture().jpegPath.toStdString()).bytes;
        const PictureInfo info = readPictureInfo(file);
        const RenderGeometry geometry = computeRenderGeometry(info.size.width(), info.size.height(), settings);
        // Reduced: the decode is planned for the crop and the 160 x 120 output. Full: an empty
        // request decodes everything, and the kept region is the whole crop rectangle at the
        // origin.
        const DecodePlan plan = reduced ? planDecode(info, QSize(geometry.cropWidth, geometry.cropHeight), QSize(160, 120))
                                        : DecodePlan{{}, QRectF(0, 0, geometry.cropWidth, geometry.cropHeight)};
        const DecodedPicture decoded = decodePicture(file, plan.request);
        QImage destination = createBitmap(geometry.outWidth, geometry.outHeight);
        // keptRegion tells composing which part of the decoded image stands for the crop,
        // whichever plan made it.
        composeWatermark(&decoded.image, plan.keptRegion, &destination, settings, watermarkFace);
        benchmark::DoNotOptimize(destination.constBits());
    }
}

void BM_RenderTo160x120FullDecode(benchmark::State& state)
{
    renderTo160x120(state, false);
}

void BM_RenderTo160x120ReducedDecode(benchmark::State& state)
{
    renderTo160x120(state, true);
}

void BM_EncodeJpeg4000x3000Quality100(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // Full chroma at quality 100; the bytes counter is overwritten each iteration, so the last
        // output's size is reported, for setting beside Qt's 4:2:0 file.
        writeJpeg(fixture().photo, 100, ChromaSampling::Full, buffer);
        benchmark::DoNotOptimize(buffer.data().constData());
        state.counters["bytes"] = double(buffer.size());
    }
}

// For comparison only: Qt's writer subsamples chroma 4:2:0.
void BM_QtEncodeJpeg4000x3000Quality100(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(100);
        writer.write(fixture().photo);
        benchmark::DoNotOptimize(buffer.data().constData());
        state.counters["bytes"] = double(buffer.size());
    }
}

} // namespace

// Registration order is the run order: each own decode beside Qt's reader, then composing, the
// whole render and encoding.
BENCHMARK(BM_DecodeJpegFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReaderJpegFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpegReducedFor160x120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtReaderJpegReducedFor160x120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose4000x3000To160x120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compose4000x3000OwnSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTo160x120FullDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTo160x120ReducedDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpeg4000x3000Quality100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtEncodeJpeg4000x3000Quality100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts need it
    benchmark::Initialize(&argc, argv);
    // Builds the fixture before any timing starts.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
