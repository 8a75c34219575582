// GIF output of photo-like pictures: the colours reduced by libimagequant,
// as the program does, against giflib's own median cut, which the program
// used before. Besides the time, each reports the file size ("bytes") and
// the PSNR of the decoded GIF against the source ("psnr_dB").

#include "bench/PhotoLike.h"
#include "imaging/GifWriter.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace {

// giflib's quantizer keeps state in a static variable: one call at a time.
std::mutex giflibQuantizer;

// Runs giflib's GifQuantizeBuffer on the picture: it is split into three one-byte planes, reduced
// to at most 256 colours, and the palette is copied into an IndexedPicture; when quantizing fails,
// an empty IndexedPicture comes back.
IndexedPicture giflibMedianCut(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const std::size_t count = std::size_t(rgb.width()) * std::size_t(rgb.height());
    std::vector<GifByteType> red(count), green(count), blue(count);
    // index walks the pixels row by row, the same order in which the quantizer reads the planes
    // and writes the indexes.
    for (int y = 0, index = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x, ++index) {
            const QRgb pixel = rgb.pixel(x, y);
            red[std::size_t(index)] = GifByteType(qRed(pixel));
            green[std::size_t(index)] = GifByteType(qGreen(pixel));
            blue[std::size_t(index)] = GifByteType(qBlue(pixel));
        }
    }
    IndexedPicture indexed;
    indexed.width = rgb.width();
    indexed.height = rgb.height();
    indexed.indexes.resize(count);
    std::array<GifColorType, 256> colours{};
    // Goes in as the most colours allowed and comes back as the number produced, which bounds the
    // palette copy below.
    int colourCount = int(colours.size());
    // The lock is held from here to the return, across the quantizer call.
    std::lock_guard lock(giflibQuantizer);
    if (GifQuantizeBuffer(unsigned(rgb.width()), unsigned(rgb.height()), &colourCount, red.data(), green.data(),
                          blue.data(), indexed.indexes.data(), colours.data()) != GIF_OK)
        return {};
    for (int index = 0; index < colourCount; ++index)
        indexed.palette[std::size_t(index)] = qRgb(colours[std::size_t(index)].Red, colours[std::size_t(index)].Green,
                                                   colours[std::size_t(index)].Blue);
    return indexed;
}

double psnr(const QImage& source, const QImage& decoded)
{
    double squares = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb a = source.pixel(x, y);
            const QRgb b = decoded.pixel(x, y);
            for (const int difference : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)})
                squares += double(difference) * difference;
        }
    }
    // PSNR is 10·log10(255² / MSE) over all three channels; an MSE of 6.5 gives about 40 dB, and
    // identical pictures give an MSE of 0 and an infinite result. Both pictures must be the same
    // size.
    const double meanSquare = squares / (3.0 * source.width() * source.height());
    return 10 * std::log10(255.0 * 255.0 / meanSquare);
}

void report(benchmark::State& state, const QImage& source, const QByteArray& gif)
{
    state.counters["bytes"] = double(gif.size());
    state.counters["psnr_dB"] = psnr(source, QImage::fromData(gif, "gif"));
}

template <typename Encode>
void encodePhoto(benchmark::State& state, Encode encode)
{
    // The size comes from the two Args of each registration, and the picture is made once, outside
    // the timed loop.
    const QImage source = photoLike(QSize(int(state.range(0)), int(state.range(1))));
    QBuffer buffer;
    for (auto _ : state) {
        // The buffer is emptied and reopened each round, so every iteration writes a whole new
        // GIF; the last one is what report decodes.
        buffer.setData({});
        buffer.open(QIODevice::WriteOnly);
        encode(source, buffer);
        buffer.close();
    }
    // Runs once after timing, so decoding and PSNR are not part of the measured time.
    report(state, source, buffer.data());
}

void BM_GifLibimagequant(benchmark::State& state)
{
    encodePhoto(state, [](const QImage& source, QIODevice& device) { writeGif(source, device); });
}

void BM_GifGiflibMedianCut(benchmark::State& state)
{
    encodePhoto(state, [](const QImage& source, QIODevice& device) { writeIndexedGif(giflibMedianCut(source), device); });
}

} // namespace

// Each encoder runs at three sizes, reported in milliseconds.
BENCHMARK(BM_GifLibimagequant)->Args({640, 480})->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifGiflibMedianCut)->Args({640, 480})->Args({1920, 1080})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
