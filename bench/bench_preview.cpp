// The preview of a 12-megapixel photo at the default 160 x 120 output: the
// pipeline as it runs (decoded at a reduced scale) against a full decode
// followed by a full-resolution compose.
#include "imaging/Bitmap.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PreviewCanvas.h"
#include "imaging/WatermarkFace.h"
#include "settings/UiText.h"

#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::string photoPath;
    Settings settings{};
    WatermarkFace face;
};

// Grain over a gradient, so that it compresses like a photograph.
QImage photoLike(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator noise(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(noise.bounded(32));
            line[x] = qRgb((x * 220 / size.width() + grain) & 0xFF, (y * 220 / size.height() + grain) & 0xFF,
                           ((x + y) * 100 / (size.width() + size.height()) + grain) & 0xFF);
        }
    }
    return picture;
}

Fixture& fixture()
{
    static Fixture shared = [] {
        Fixture made;
        made.photoPath = made.dir.filePath("photo.jpg").toStdString();
        photoLike({4000, 3000}).save(QString::fromStdString(made.photoPath), "jpeg", 92);
        applyDefaults(made.settings, "/");
        made.settings.sameAsSource = 0;  // the default 160 x 120 output
        FontState state;
        made.face = resolveWatermarkFace(state);
        return made;
    }();
    return shared;
}

void previewAtReducedScale(benchmark::State& state)
{
    const Fixture& bench = fixture();
    for (auto _ : state) {
        const PictureOutcome outcome = renderPicture(bench.photoPath, {}, {}, true, bench.settings, bench.face);
        benchmark::DoNotOptimize(outcome.status);
    }
}

void previewFromFullDecode(benchmark::State& state)
{
    const Fixture& bench = fixture();
    const QString path = QString::fromStdString(bench.photoPath);
    for (auto _ : state) {
        const DecodedPicture decoded = decodePicture(path);
        QImage result = createBitmap(bench.settings.destWidth, bench.settings.destHeight);
        composeWatermark(&decoded.image, QRectF(decoded.image.rect()), &result, bench.settings, bench.face);
        drawPreviewBoxes(decoded.image, result);
    }
}

BENCHMARK(previewAtReducedScale)->Unit(benchmark::kMillisecond);
BENCHMARK(previewFromFullDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    startImaging({816, 615});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    stopImaging();
    return 0;
}
