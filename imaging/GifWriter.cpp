#include "imaging/GifWriter.h"

#include <QIODevice>

#include <gif_lib.h>

#include <array>
#include <vector>

namespace {

struct ColorPlanes {
    std::vector<GifByteType> red, green, blue;
};

ColorPlanes colorPlanes(const QImage& rgb32)
{
    const std::size_t count = std::size_t(rgb32.width()) * std::size_t(rgb32.height());
    ColorPlanes planes{std::vector<GifByteType>(count), std::vector<GifByteType>(count), std::vector<GifByteType>(count)};
    std::size_t index = 0;
    for (int y = 0; y < rgb32.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
        for (int x = 0; x < rgb32.width(); ++x, ++index) {
            planes.red[index] = GifByteType(qRed(line[x]));
            planes.green[index] = GifByteType(qGreen(line[x]));
            planes.blue[index] = GifByteType(qBlue(line[x]));
        }
    }
    return planes;
}

int writeToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return device->write(reinterpret_cast<const char*>(bytes), length) == length ? length : 0;
}

QString gifError(int code)
{
    const char* text = GifErrorString(code);
    return QStringLiteral("GIF encoder: %1").arg(text ? QString::fromLatin1(text) : QString::number(code));
}

// Header, palette and the one frame; the palette always has 256 entries
// because giflib only accepts powers of two.
QString encodeFrame(GifFileType* gif, int width, int height, std::vector<GifByteType>& indexes,
                    const std::array<GifColorType, 256>& palette)
{
    ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
    if (map == nullptr)
        return QStringLiteral("GIF encoder: out of memory");
    const bool described = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    GifFreeMapObject(map);
    if (!described)
        return gifError(gif->Error);
    for (int y = 0; y < height; ++y) {
        if (EGifPutLine(gif, indexes.data() + std::size_t(y) * std::size_t(width), width) != GIF_OK)
            return gifError(gif->Error);
    }
    return {};
}

} // namespace

QString writeGif(const QImage& picture, QIODevice& device)
{
    if (picture.width() > maxGifSide || picture.height() > maxGifSide)
        return QStringLiteral("GIF allows at most %1 pixels a side").arg(maxGifSide);
    const int width = picture.width();
    const int height = picture.height();
    ColorPlanes planes = colorPlanes(picture.convertToFormat(QImage::Format_RGB32));
    std::vector<GifByteType> indexes(planes.red.size());
    std::array<GifColorType, 256> palette{};
    int paletteSize = int(palette.size());
    if (GifQuantizeBuffer(unsigned(width), unsigned(height), &paletteSize, planes.red.data(), planes.green.data(),
                          planes.blue.data(), indexes.data(), palette.data()) != GIF_OK)
        return QStringLiteral("GIF encoder: the colours could not be reduced");
    planes = {};

    int error = 0;
    GifFileType* gif = EGifOpen(&device, writeToDevice, &error);
    if (gif == nullptr)
        return gifError(error);
    QString failure = encodeFrame(gif, width, height, indexes, palette);
    if (EGifCloseFile(gif, &error) != GIF_OK && failure.isEmpty())
        failure = gifError(error);
    return failure;
}
