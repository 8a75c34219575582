#include "imaging/GifStructure.h"

#include "imaging/Bitmap.h"

#include <gif_lib.h>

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

PictureProblem damaged(int error)
{
    if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON)
        return {PictureFailure::Damaged, QStringLiteral("the file ends inside the picture's data")};
    if (error == D_GIF_ERR_IMAGE_DEFECT)
        return {PictureFailure::Damaged, QStringLiteral("the picture's compressed data is corrupt")};
    const char* text = GifErrorString(error);
    return {PictureFailure::Damaged, text != nullptr ? QString::fromLatin1(text) : QStringLiteral("unreadable GIF data")};
}

bool skipExtension(GifFileType* gif)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

// Every row of the current picture, up to the block that closes its data.
PictureProblem decodeRows(GifFileType* gif)
{
    const GifImageDesc& frame = gif->Image;
    if (!fitsPictureLimits(frame.Width, frame.Height))
        return {PictureFailure::TooLarge, QStringLiteral("the first picture declares %1 × %2 pixels")
                                              .arg(frame.Width).arg(frame.Height)};
    std::vector<GifPixelType> row(std::size_t(frame.Width));
    for (int y = 0; y < frame.Height; ++y) {
        if (DGifGetLine(gif, row.data(), frame.Width) == GIF_ERROR)
            return damaged(gif->Error);
    }
    return {};
}

} // namespace

PictureProblem gifStructureProblem(QByteArrayView gif)
{
    MemoryInput input{gif};
    int error = 0;
    const GifHandle file(DGifOpen(&input, readInput, &error));
    if (!file)
        return damaged(error);
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(file.get(), &record) == GIF_ERROR)
            return damaged(file->Error);
        if (record == TERMINATE_RECORD_TYPE)
            return {PictureFailure::Damaged, QStringLiteral("the file holds no picture")};
        if (record == EXTENSION_RECORD_TYPE && !skipExtension(file.get()))
            return damaged(file->Error);
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(file.get()) == GIF_ERROR)
                return damaged(file->Error);
            return decodeRows(file.get());
        }
    }
}
