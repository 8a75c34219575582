// The preview of a 6000 x 4000 photo as the window asks for it, each fitted
// into the window's boxes:
//   Before/*: the source decoded again for every preview, the output
//             composed at full size and shrunk into its box;
//   Cached/*: the source kept between previews and the output composed at
//             the box's scale (a change of a setting);
//   FirstLook/*: the same for a source not seen before (an empty cache).
// With the source's own size and with a 160 x 120 output.
#include "app/PreviewCanvas.h"
#include "bench/PhotoLike.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PicturePreview.h"
#include "imaging/PictureProcess.h"
#include "imaging/PreviewSource.h"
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
    WatermarkFace face;
};

Fixture& fixture()
{
    static Fixture shared = [] {
        Fixture made;
        made.photoPath = made.dir.filePath("photo.jpg").toStdString();
        photoLike({6000, 4000}).save(QString::fromStdString(made.photoPath), "jpeg", 92);
        FontState state;
        made.face = resolveWatermarkFace(state);
        return made;
    }();
    return shared;
}

// Alternates a slider's value, as a hand dragging it does.
Settings settingsFor(bool sameSize, int round)
{
    Settings settings{};
    applyDefaults(settings, "/");
    settings.sameAsSource = sameSize ? 1 : 0;   // else the default 160 x 120
    settings.redAdjust = round % 2 == 0 ? 10 : 20;
    return settings;
}

void show(const RenderedPicture& rendered)
{
    const PreviewBoxes boxes = fitPreview(rendered.preview);
    benchmark::DoNotOptimize(boxes.destination.picture.constBits());
}

void Before(benchmark::State& state)
{
    const Fixture& bench = fixture();
    int round = 0;
    for (auto _ : state)
        show(renderPicture(bench.photoPath, {}, {}, true, settingsFor(state.range(0) != 0, ++round), bench.face,
                           Options{}, previewBoxSize));
}

void Cached(benchmark::State& state)
{
    const Fixture& bench = fixture();
    PreviewSourceCache cache;
    int round = 0;
    previewSource(bench.photoPath, previewBoxSize, cache);
    for (auto _ : state)
        show(previewPicture(bench.photoPath, settingsFor(state.range(0) != 0, ++round), bench.face, Options{}, previewBoxSize,
                            cache));
}

void FirstLook(benchmark::State& state)
{
    const Fixture& bench = fixture();
    int round = 0;
    for (auto _ : state) {
        PreviewSourceCache cache;
        show(previewPicture(bench.photoPath, settingsFor(state.range(0) != 0, ++round), bench.face, Options{}, previewBoxSize,
                            cache));
    }
}

// Argument: 1 the source's own size, 0 a 160 x 120 output.
BENCHMARK(Before)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Cached)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstLook)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    preparePictureProcess();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
