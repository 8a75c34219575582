/*
 * Writes a single-frame GIF to a QIODevice through giflib. writeGif checks the size, reduces the
 * picture to a 256-entry palette and passes it to writeIndexedGif, which opens the encoder on the
 * device, emits the screen, the image descriptor and every row, then closes the encoder.
 */
#include "imaging/GifWriter.h"

#include <QIODevice>

#include <gif_lib.h>

#include <array>

namespace {

int writeToDevice(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    // Any short write is returned as 0, so giflib sees a count other than the one it asked for.
    return device->write(reinterpret_cast<const char*>(bytes), length) == length ? length : 0;
}

Failure gifError(int code)
{
    // Uses giflib's text for code, or the number itself when giflib has none.
    const char* text = GifErrorString(code);
    return {FailureKind::WriteFailed, FailureDetail::GifEncoderSaid,
            {text ? QString::fromLatin1(text) : QString::number(code)}};
}

// Header, palette and the one frame; the palette always has 256 entries
// because giflib only accepts powers of two.
Failure encodeFrame(GifFileType* gif, const IndexedPicture& picture)
{
    // palette is read at every index from 0 to 255, so it must hold at least 256 entries.
    std::array<GifColorType, 256> colours{};
    for (std::size_t index = 0; index < colours.size(); ++index)
        colours[index] = {GifByteType(qRed(picture.palette[index])), GifByteType(qGreen(picture.palette[index])),
                          GifByteType(qBlue(picture.palette[index]))};
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    if (map == nullptr)
        return {FailureKind::WriteFailed, FailureDetail::GifEncoderOutOfMemory, {}};
    // Colour resolution 8 and background index 0, then one picture at 0,0 covering the whole
    // screen, not interlaced and with no local colour table.
    const bool described = EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, false, nullptr) == GIF_OK;
    // Freed on both paths, before the result is checked.
    GifFreeMapObject(map);
    if (!described)
        return gifError(gif->Error);
    // giflib masks each index in place to the palette's bits, which at 8 bits changes nothing.
    auto* indexes = const_cast<GifByteType*>(picture.indexes.data());
    for (int y = 0; y < picture.height; ++y) {
        // The offset is computed in size_t: at the 65535 side limit, 65534 × 65535 overflows int.
        if (EGifPutLine(gif, indexes + std::size_t(y) * std::size_t(picture.width), picture.width) != GIF_OK)
            return gifError(gif->Error);
    }
    return {};
}

} // namespace

Failure gifSizeProblem(QSize size)
{
    // GIF stores each side in 16 bits, so 70000 × 10 fails here.
    if (size.width() > maxGifSide || size.height() > maxGifSide)
        return {FailureKind::FormatLimit, FailureDetail::GifSideLimit, {QString::number(maxGifSide)}};
    return {};
}

Failure writeIndexedGif(const IndexedPicture& picture, QIODevice& device)
{
    int error = 0;
    GifFileType* gif = EGifOpen(&device, writeToDevice, &error);
    if (gif == nullptr)
        return gifError(error);
    Failure failure = encodeFrame(gif, picture);
    // The file is closed even after a failure; its error only replaces an empty failure, so the
    // first cause is kept.
    if (EGifCloseFile(gif, &error) != GIF_OK && !failure.failed())
        failure = gifError(error);
    return failure;
}

Failure writeGif(const QImage& picture, QIODevice& device)
{
    // The size is checked before quantising, so an oversized picture costs no palette work.
    const Failure tooLarge = gifSizeProblem(picture.size());
    if (tooLarge.failed())
        return tooLarge;
    const IndexedPicture indexed = quantizeTo256Colours(picture);
    if (!indexed.ok())
        return {FailureKind::WriteFailed, FailureDetail::GifColoursNotReduced, {}};
    return writeIndexedGif(indexed, device);
}
