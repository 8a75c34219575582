// The preview of a 12-megapixel photo at the default 160 x 120 output: the
// pipeline as it runs (decoded at a reduced scale) against a full decode
// followed by a full-resolution compose; each fitted into the window's boxes.
#include "app/PreviewCanvas.h"
#include "bench/PhotoLike.h"
#include "imaging/Bitmap.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PicturePipeline.h"
#include "imaging/SourceFile.h"
#include "imaging/WatermarkFace.h"
#include "settings/UiText.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::string photoPath;
    Settings settings{};
    WatermarkFace face;
};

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
        const RenderedPicture rendered =
            renderPicture(bench.photoPath, {}, {}, true, bench.settings, bench.face, previewBoxSize);
        const PreviewBoxes boxes = fitPreview(rendered.preview);
        benchmark::DoNotOptimize(boxes.source.picture.constBits());
    }
}

void previewFromFullDecode(benchmark::State& state)
{
    const Fixture& bench = fixture();
    for (auto _ : state) {
        const DecodedPicture decoded = decodePicture(readSourceFile(bench.photoPath).bytes);
        QImage result = createBitmap(bench.settings.destWidth, bench.settings.destHeight);
        composeWatermark(&decoded.image, QRectF(decoded.image.rect()), &result, bench.settings, bench.face);
        const PreviewBoxes boxes = fitPreview({decoded.image, decoded.image.size(), result});
        benchmark::DoNotOptimize(boxes.source.picture.constBits());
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
