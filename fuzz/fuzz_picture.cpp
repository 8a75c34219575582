// Arbitrary bytes through the step every listed picture takes: read from
// its file, decoded at the scale the output needs, composed with the
// watermark, encoded and saved. Any crash, sanitizer report, leak, hang or
// outsized allocation is a finding; a refusal is not.
#include "imaging/PictureDecoder.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PictureProcess.h"
#include "imaging/WatermarkFace.h"
#include "settings/Settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <memory>

namespace {

struct Fixture {
    std::unique_ptr<QGuiApplication> application;
    QTemporaryDir dir{QStringLiteral("/dev/shm/lumo-fuzz-XXXXXX")};   // in memory: saves sync for nothing
    std::string sourcePath;
    Settings settings{};
    WatermarkFace face;
};

Fixture& fixture()
{
    static Fixture shared = [] {
        static int argc = 1;
        static char name[] = "fuzz_picture";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        preparePictureProcess();
        Fixture made;
        made.application = std::make_unique<QGuiApplication>(argc, argv);
        made.sourcePath = made.dir.filePath(QStringLiteral("source")).toStdString();
        applyDefaults(made.settings, "/");
        FontState state;
        made.face = resolveWatermarkFace(state);
        return made;
    }();
    return shared;
}

// The output varies with the input's length, so that every encoder and both
// kinds of geometry (own size, and a small size that JPEG reaches by a
// reduced-scale decode) meet every kind of picture.
struct Output {
    const char* format;
    int width;   // 0: the source's own size
    int height;
};
constexpr std::array<Output, 5> outputs{{{"png", 0, 0}, {"jpeg", 160, 120}, {"gif", 0, 0}, {"bmp", 33, 250}, {"tiff", 0, 0}}};

// Pictures above this take seconds each, and run no code that smaller ones do not.
constexpr qint64 largestFuzzedPixels = 16 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fixture& shared = fixture();
    const QSize declared = readPictureInfo(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size))).size;
    if (qint64(declared.width()) * declared.height() > largestFuzzedPixels)
        return 0;
    QFile source(QString::fromStdString(shared.sourcePath));
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || source.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    source.close();

    const Output& output = outputs[size % outputs.size()];
    Settings settings = shared.settings;
    settings.sameAsSource = output.width == 0 ? 1 : 0;
    settings.destWidth = output.width;
    settings.destHeight = output.height;
    const std::string outputPath = shared.dir.filePath(QStringLiteral("output")).toStdString();
    convertPicture(shared.sourcePath, outputPath, output.format, settings, shared.face, Options{});
    QFile::remove(QString::fromStdString(outputPath));
    return 0;
}
