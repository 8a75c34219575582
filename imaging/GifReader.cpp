#include "imaging/GifReader.h"

#include "imaging/Bitmap.h"

#include <gif_lib.h>

#include <array>
#include <memory>
#include <vector>

namespace {

struct MemoryInput {
    QByteArrayView data;
    qsizetype at = 0;
};

int readInput(GifFileType* gif, GifByteType* out, int count)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const qsizetype available = qMin(qsizetype(count), input->data.size() - input->at);
    std::copy_n(input->data.data() + input->at, available, reinterpret_cast<char*>(out));
    input->at += available;
    return int(available);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

Failure damaged(int error)
{
    if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON)
        return {FailureKind::Damaged, FailureDetail::EndsInsidePictureData, {}};
    if (error == D_GIF_ERR_IMAGE_DEFECT)
        return {FailureKind::Damaged, FailureDetail::CompressedDataCorrupt, {}};
    const char* text = GifErrorString(error);
    if (text == nullptr)
        return {FailureKind::Damaged, FailureDetail::UnreadableGifData, {}};
    return failureInTheirWords(FailureKind::Damaged, QString::fromLatin1(text));
}

constexpr int noTransparentIndex = -1;

// Reads an extension through its last block; a graphic control block sets
// the transparent index of the picture that follows.
bool readExtension(GifFileType* gif, int& transparentIndex)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
        transparentIndex = (block[1] & 0x01) != 0 ? block[4] : noTransparentIndex;
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

// A screen beyond this (a large photo's worth of pixels) is taken for a
// mistake or a trap when the first picture does not fill it: GIF is drawn
// at sizes far below, and a screen costs nothing in the file.
constexpr qint64 largestGifScreenPixels = qint64(1) << 24;

// A GIF read up to the image descriptor of its first picture.
struct OpenedGif {
    MemoryInput input;
    GifHandle file;
    GifLayout layout;
    int transparentIndex = noTransparentIndex;
};

// Null file, with the problem noted in the layout, when the first picture
// cannot be reached.
void openAtFirstPicture(OpenedGif& gif)
{
    int error = 0;
    gif.file.reset(DGifOpen(&gif.input, readInput, &error));
    if (!gif.file) {
        gif.layout.problem = damaged(error);
        return;
    }
    GifFileType* file = gif.file.get();
    gif.layout.screen = QSize(file->SWidth, file->SHeight);
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file, &record) == GIF_ERROR)
            break;
        if (record == TERMINATE_RECORD_TYPE) {
            gif.layout.problem = {FailureKind::Damaged, FailureDetail::NoPictureInFile, {}};
            gif.file.reset();
            return;
        }
        if (record == EXTENSION_RECORD_TYPE && !readExtension(file, gif.transparentIndex))
            break;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(file) == GIF_ERROR)
                break;
            const GifImageDesc& frame = file->Image;
            gif.layout.frame = QRect(frame.Left, frame.Top, frame.Width, frame.Height);
            return;
        }
    }
    gif.layout.problem = damaged(file->Error);
    gif.file.reset();
}

// Without a transparent colour, the picture is opaque.
QRgb shownColour(QRgb colour, int transparentIndex)
{
    return transparentIndex == noTransparentIndex ? colour | 0xFF000000 : colour;
}

// What an index of a colour table shows, as Qt's reader has it: beyond the
// table, transparent white; no table at all, black.
QRgb tableColour(const ColorMapObject* map, int index)
{
    if (map == nullptr)
        return 0;
    if (index >= map->ColorCount)
        return 0x00FFFFFF;
    const GifColorType& colour = map->Colors[index];
    return qRgb(colour.Red, colour.Green, colour.Blue);
}

// What each index of the first picture shows, from its own colour table or
// the file's; the transparent index keeps its colour with no alpha.
std::array<QRgb, 256> pictureColours(const GifFileType* file, int transparentIndex)
{
    const ColorMapObject* map = file->Image.ColorMap != nullptr ? file->Image.ColorMap : file->SColorMap;
    std::array<QRgb, 256> colours{};
    for (int index = 0; index < int(colours.size()); ++index) {
        const QRgb colour = tableColour(map, index);
        colours[std::size_t(index)] = shownColour(index == transparentIndex ? colour & 0x00FFFFFF : colour, transparentIndex);
    }
    return colours;
}

// What shows where the first picture does not cover the screen: the
// transparent colour, or else the file's background colour.
QRgb screenColour(const GifFileType* file, const std::array<QRgb, 256>& colours, int transparentIndex)
{
    if (transparentIndex != noTransparentIndex)
        return colours[std::size_t(transparentIndex)];
    if (file->SColorMap == nullptr)
        return shownColour(0, transparentIndex);
    return shownColour(tableColour(file->SColorMap, file->SBackGroundColor), transparentIndex);
}

// The rows of the picture in the order the file holds them: an interlaced
// picture gives every eighth row from the first, then from the fifth, every
// fourth from the third, every second from the second.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr std::array<std::pair<int, int>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto& [first, step] : passes) {
        for (int y = first; y < height; y += step)
            rows.push_back(y);
    }
    return rows;
}

// Every row of the first picture, up to the block that closes its data,
// drawn at place in picture; what falls outside picture is decoded all the
// same, so that damage there is found too.
Failure drawRows(GifFileType* file, const std::array<QRgb, 256>& colours, QImage& picture, QPoint place)
{
    const GifImageDesc& frame = file->Image;
    std::vector<GifPixelType> row(std::size_t(frame.Width));
    for (const int y : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(file, row.data(), frame.Width) == GIF_ERROR)
            return damaged(file->Error);
        const int line = place.y() + y;
        if (line < 0 || line >= picture.height())
            continue;
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(line));
        const int end = qMin(frame.Width, picture.width() - place.x());
        for (int x = qMax(0, -place.x()); x < end; ++x)
            pixels[place.x() + x] = colours[row[std::size_t(x)]];
    }
    return {};
}

GifPicture failedPicture(const Failure& problem)
{
    return {{}, problem};
}

} // namespace

GifLayout gifLayout(QByteArrayView gif)
{
    OpenedGif opened{{gif}, {}, {}};
    openAtFirstPicture(opened);
    return opened.layout;
}

QSize gifDecodedSize(const GifLayout& layout)
{
    const QRect screen(QPoint(0, 0), layout.screen);
    const bool screenFits = screen.contains(layout.frame) && qint64(screen.width()) * screen.height() <= largestGifScreenPixels;
    return screenFits ? layout.screen : layout.frame.size();
}

GifPicture readGifPicture(QByteArrayView gif)
{
    OpenedGif opened{{gif}, {}, {}};
    openAtFirstPicture(opened);
    GifFileType* file = opened.file.get();
    if (file == nullptr)
        return failedPicture(opened.layout.problem);
    const QRect frame = opened.layout.frame;
    if (!fitsPictureLimits(frame.width(), frame.height()))
        return failedPicture({FailureKind::TooLarge, FailureDetail::FirstPictureOverLimits,
                              {QString::number(frame.width()), QString::number(frame.height())}});
    const QSize size = gifDecodedSize(opened.layout);
    QImage picture = createBitmap(size.width(), size.height());
    if (picture.isNull())
        return failedPicture({FailureKind::TooLarge, FailureDetail::FirstPictureOverLimits,
                              {QString::number(size.width()), QString::number(size.height())}});
    const std::array<QRgb, 256> colours = pictureColours(file, opened.transparentIndex);
    const QPoint place = size == opened.layout.screen ? frame.topLeft() : QPoint(0, 0);
    if (QRect(place, frame.size()) != picture.rect())
        picture.fill(screenColour(file, colours, opened.transparentIndex));
    const Failure problem = drawRows(file, colours, picture, place);
    if (problem.failed())
        return failedPicture(problem);
    return {std::move(picture), {}};
}
