// What a tiled, outlined, turned watermark costs on a 12-megapixel photo against the
// plain one: the whole conversion, from the JPEG file to the JPEG written,
// and the drawing of the mark alone.

#include "bench/PhotoLike.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PictureProcess.h"
#include "imaging/WatermarkFace.h"
#include "settings/Names.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 4000 x 3000, the 12 megapixels the conversions read and the drawing covers.
const QSize photoSize(4000, 3000);

// A quality-92 JPEG of the photo and an output path in the same temporary directory; every
// conversion writes over that one output file.
struct Fixture {
    QTemporaryDir dir;
    std::string jpegPath;
    std::string outputPath;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(92);
        writer.write(photoLike(photoSize));
        jpegPath = path.toStdString();
        outputPath = dir.filePath(QStringLiteral("out.jpg")).toStdString();
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// sameAsSource 1 keeps the photo's size, so no output sides are set.
Settings look()
{
    Settings settings{};
    settings.sameAsSource = 1;
    settings.textAlpha = 100;
    settings.fontSize = 20;
    settings.alignment = placementBottomRight;
    storeSettingsText(settings.watermarkText, "Lumo 水印 © 2026");
    return settings;
}

// The common diagonal look: a relative size, outlined, turned, tiled.
Options tiledLook()
{
    // Options{} is the plain look these settings are weighed against.
    Options options;
    options.textHeight = 4;
    options.style.outline.on = true;
    options.rotation = -35;
    options.tile = true;
    options.tileSpacing = 60;
    return options;
}

WatermarkFace face()
{
    FontState state;
    return resolveWatermarkFace(state);
}

// Each iteration is a whole conversion, reading the JPEG file and writing the output file, so disk
// work is timed too; a failed conversion marks the run as skipped.
void convert(benchmark::State& state, const Options& options)
{
    const Fixture& files = fixture();
    const Settings settings = look();
    const WatermarkFace watermarkFace = face();
    for (auto _ : state) {
        const PictureOutcome outcome = convertPicture(files.jpegPath, files.outputPath, "jpeg", settings,
                                                      watermarkFace, options);
        if (outcome.failed())
            state.SkipWithError("conversion failed");
    }
}

// The picture is made once and drawn on again each iteration, so each mark lands over the earlier
// ones; only the drawing is timed.
void drawOnly(benchmark::State& state, const Options& options)
{
    const Settings settings = look();
    const WatermarkFace watermarkFace = face();
    QImage picture = photoLike(photoSize).convertToFormat(QImage::Format_ARGB32);
    for (auto _ : state) {
        drawWatermarkText(picture, settings, watermarkFace, options);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_ConvertPlain(benchmark::State& state) { convert(state, Options{}); }
void BM_ConvertTiledOutlinedTurned(benchmark::State& state) { convert(state, tiledLook()); }
void BM_DrawPlain(benchmark::State& state) { drawOnly(state, Options{}); }
void BM_DrawTiledOutlinedTurned(benchmark::State& state) { drawOnly(state, tiledLook()); }

// MinTime(3) keeps each conversion benchmark running for at least three seconds in all.
BENCHMARK(BM_ConvertPlain)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_ConvertTiledOutlinedTurned)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_DrawPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTiledOutlinedTurned)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts need it
    preparePictureProcess();
    benchmark::Initialize(&argc, argv);
    // The fixture's JPEG is written before any timing starts.
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
