// What carrying a photo's colour profile, EXIF, XMP and IPTC costs beside
// the whole conversion of a 12-megapixel picture: each output format
// converted keeping the metadata and without it, side by side, and the two
// metadata steps alone.

#include "bench/PhotoLike.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PictureMetadata.h"
#include "imaging/PictureProcess.h"
#include "imaging/SourceFile.h"
#include "imaging/WatermarkFace.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QSize photoSize(4000, 3000);

// A 12-megapixel JPEG as a camera writes it, given the metadata and the
// colour profile of the test photo by exiftool.
struct Fixture {
    QTemporaryDir dir;
    std::string photoPath;
    QByteArray photoBytes;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(92);
        writer.write(photoLike(photoSize));
        QProcess exifTool;
        exifTool.start(QStringLiteral("exiftool"),
                       {"-q", "-overwrite_original", "-TagsFromFile", QStringLiteral(LUMO_TEST_DATA_DIR "/metadata/camera.jpg"),
                        "-all:all", "-ICC_Profile", "-ThumbnailImage", "-Orientation#=1", path});
        exifTool.waitForFinished(-1);
        if (exifTool.exitCode() != 0)
            std::fputs("exiftool could not copy the test photo's metadata\n", stderr);
        photoPath = path.toStdString();
        photoBytes = readSourceFile(photoPath).bytes;
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

Settings defaultLook()
{
    Settings settings{};
    settings.sameAsSource = 1;
    settings.textAlpha = 100;
    settings.fontSize = 20;
    settings.alignment = placementBottomRight;
    storeSettingsText(settings.watermarkText, "Lumo 水印");
    return settings;
}

const char* const formats[] = {"jpeg", "png", "tiff"};

// range(0): the format; range(1): 1 keeps the metadata, 0 leaves it out.
void BM_Convert12Megapixels(benchmark::State& state)
{
    const std::string format = formats[state.range(0)];
    Options options;
    options.metadata = state.range(1) != 0 ? MetadataChoice::Keep : MetadataChoice::None;
    const Settings settings = defaultLook();
    const WatermarkFace face = resolveWatermarkFace(FontState{});
    const std::string output = fixture().dir.filePath(QStringLiteral("out")).toStdString();
    for (auto _ : state) {
        if (convertPicture(fixture().photoPath, output, format, settings, face, options).failed())
            state.SkipWithError("the conversion failed");
    }
    state.SetLabel(format + (state.range(1) != 0 ? " keep" : " none"));
}

void BM_ReadSourceMetadata(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readSourceMetadata(fixture().photoBytes, "jpeg", MetadataChoice::Keep));
}

// The metadata put into an output already encoded at 12 megapixels.
void BM_AddSourceMetadata(benchmark::State& state)
{
    const QByteArray format = formats[state.range(0)];
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(photoLike(photoSize));
    const SourceMetadata metadata = readSourceMetadata(fixture().photoBytes, "jpeg", MetadataChoice::Keep);
    for (auto _ : state) {
        QByteArray encoded = buffer.data();
        if (addSourceMetadata(encoded, format, metadata, photoSize).failed())
            state.SkipWithError("the metadata could not be added");
    }
    state.SetLabel(format.toStdString());
}

} // namespace

BENCHMARK(BM_Convert12Megapixels)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ReadSourceMetadata)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSourceMetadata)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts need it
    preparePictureProcess();
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
