// Decoding a 6-megapixel GIF (3000 x 2000):
//   Before: the way it was done, giflib decoding the first picture only to
//           find damage, then Qt's reader decoding it again for the pixels;
//   OnePass: the program's decoder, giflib giving the check and the pixels
//            from the same pass.

#include "bench/PhotoLike.h"
#include "imaging/GifReader.h"
#include "imaging/GifWriter.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PictureProcess.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <memory>
#include <vector>

namespace {

// Encodes a 3000 x 2000 photoLike picture with writeGif into an in-memory buffer on the first call
// only; the static keeps those bytes for every iteration of both benchmarks, so the encoding is
// never timed.
const QByteArray& photoGif()
{
    static const QByteArray gif = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writeGif(photoLike({3000, 2000}), buffer);
        return buffer.data();
    }();
    return gif;
}

// Read cursor handed to giflib through UserData: at counts the bytes already consumed, and data is
// a reference, so the array must outlive the GifFileType.
struct Input {
    const QByteArray& data;
    qsizetype at = 0;
};

// giflib's read callback: copies at most count bytes, fewer at the end; with 10 bytes left and
// count 256 it copies 10, returns 10, and every later call returns 0.
int readInput(GifFileType* gif, GifByteType* out, int count)
{
    auto* input = static_cast<Input*>(gif->UserData);
    const qsizetype available = qMin(qsizetype(count), input->data.size() - input->at);
    std::copy_n(input->data.constData() + input->at, available, reinterpret_cast<char*>(out));
    input->at += available;
    return int(available);
}

// The check as it was: every row of the first picture decoded and thrown away.
bool firstPictureWhole(const QByteArray& file)
{
    Input input{file};
    int error = 0;
    // The deleter closes the handle on every return; if DGifOpen fails the pointer is null and the
    // loop condition ends at once, giving false.
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(DGifOpen(&input, readInput, &error),
                                                             [](GifFileType* opened) { DGifCloseFile(opened, nullptr); });
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (gif && DGifGetRecordType(gif.get(), &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            DGifGetExtension(gif.get(), &code, &block);
            // Extension sub-blocks are read and dropped until giflib sets block to null.
            while (block != nullptr)
                DGifGetExtensionNext(gif.get(), &block);
            continue;
        }
        // Any record other than an image descriptor where a picture should start counts as damage.
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return false;
        std::vector<GifPixelType> row(std::size_t(gif->Image.Width));
        for (int y = 0; y < gif->Image.Height; ++y) {
            if (DGifGetLine(gif.get(), row.data(), gif->Image.Width) == GIF_ERROR)
                return false;
        }
        // Only the first picture is checked: true as soon as all its rows decode.
        return true;
    }
    return false;
}

void Before(benchmark::State& state)
{
    const QByteArray& gif = photoGif();
    for (auto _ : state) {
        benchmark::DoNotOptimize(gifLayout(gif).screen);
        // SkipWithError does not leave the iteration, so Qt's decode below still runs and is
        // timed.
        if (!firstPictureWhole(gif))
            state.SkipWithError("damaged");
        QBuffer buffer;
        buffer.setData(gif);
        QImageReader reader(&buffer, "gif");
        QImage picture = reader.read();
        picture.convertTo(QImage::Format_ARGB32);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void OnePass(benchmark::State& state)
{
    const QByteArray& gif = photoGif();
    for (auto _ : state) {
        // One call yields both the damage verdict and the pixels.
        const DecodedPicture decoded = decodePicture(gif);
        if (!decoded.ok())
            state.SkipWithError("damaged");
        benchmark::DoNotOptimize(decoded.image.constBits());
    }
}

BENCHMARK(Before)->Unit(benchmark::kMillisecond);
BENCHMARK(OnePass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform lets QGuiApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    preparePictureProcess();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
