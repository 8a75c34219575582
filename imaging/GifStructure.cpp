/*
 * Checks and measures the first picture of a GIF held in memory, feeding giflib from a byte view
 * through readInput. openAtFirstPicture walks records up to the first image descriptor and writes
 * screen, frame, descriptor offset or a problem into a GifLayout. gifStructureProblem then decodes
 * and discards every row of that picture, while gifLayout stops at the descriptor. gifDecodedSize
 * and gifWithScreenOfFirstPicture work from a layout alone, so that layout must come from the same
 * bytes and carry no problem.
 */
#include "imaging/GifStructure.h"

#include "imaging/Bitmap.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace {

// Read position over the GIF bytes; giflib gets it as its user data, and at only grows.
struct MemoryInput {
    QByteArrayView data;
    qsizetype at = 0;
};

int readInput(GifFileType* gif, GifByteType* out, int count)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    // Gives fewer bytes than asked near the end and none after it: with 10 bytes, at 8 and count
    // 4, two are copied and at becomes 10.
    const qsizetype available = qMin(qsizetype(count), input->data.size() - input->at);
    std::copy_n(input->data.data() + input->at, available, reinterpret_cast<char*>(out));
    input->at += available;
    return int(available);
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Maps a giflib error code to a failure: running out of data and a corrupt picture get their own
// details, other codes giflib's text, or a generic detail when giflib has none.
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

bool skipExtension(GifFileType* gif)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    // giflib hands back a null block once the extension's terminator is read, so the loop consumes
    // every sub-block.
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

// Every row of the current picture, up to the block that closes its data.
Failure decodeRows(GifFileType* gif)
{
    const GifImageDesc& frame = gif->Image;
    // Checked before the row buffer is sized from the width.
    if (!fitsPictureLimits(frame.Width, frame.Height))
        return {FailureKind::TooLarge, FailureDetail::FirstPictureOverLimits,
                {QString::number(frame.Width), QString::number(frame.Height)}};
    std::vector<GifPixelType> row(std::size_t(frame.Width));
    // Rows are counted, not placed, so interlacing needs no reordering; a cut or corrupt stream
    // fails on the row where it breaks.
    for (int y = 0; y < frame.Height; ++y) {
        if (DGifGetLine(gif, row.data(), frame.Width) == GIF_ERROR)
            return damaged(gif->Error);
    }
    return {};
}

// A screen beyond this (a large photo's worth of pixels) is taken for a
// mistake or a trap when the first picture does not fill it: GIF is drawn
// at sizes far below, and a screen costs nothing in the file.
constexpr qint64 largestGifScreenPixels = qint64(1) << 24;

// The logical screen's width and then height follow here as 16-bit little-endian words.
constexpr qsizetype screenSizeAt = 6;   // after "GIF89a"

// Writes the low 16 bits of value at at, low byte first, as GIF stores sizes: 300 gives 0x2C then
// 0x01. at + 1 must lie within bytes.
void putLittleEndian(QByteArray& bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// Opens the GIF and reads up to the image descriptor of its first picture,
// noting where that lies; null, with the problem noted, when it cannot.
GifHandle openAtFirstPicture(MemoryInput& input, GifLayout& layout)
{
    int error = 0;
    GifHandle file(DGifOpen(&input, readInput, &error));
    if (!file) {
        layout.problem = damaged(error);
        return file;
    }
    layout.screen = QSize(file->SWidth, file->SHeight);
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        // Every early return drops file, so GifCloser closes it; only a file stopped at an image
        // descriptor is handed back.
        if (DGifGetRecordType(file.get(), &record) == GIF_ERROR) {
            layout.problem = damaged(file->Error);
            return nullptr;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            layout.problem = {FailureKind::Damaged, FailureDetail::NoPictureInFile, {}};
            return nullptr;
        }
        if (record == EXTENSION_RECORD_TYPE && !skipExtension(file.get())) {
            layout.problem = damaged(file->Error);
            return nullptr;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            // Recorded before giflib reads the descriptor, so descriptorAt is the read position
            // where its fields start.
            layout.descriptorAt = input.at;
            if (DGifGetImageDesc(file.get()) == GIF_ERROR) {
                layout.problem = damaged(file->Error);
                return nullptr;
            }
            const GifImageDesc& frame = file->Image;
            layout.frame = QRect(frame.Left, frame.Top, frame.Width, frame.Height);
            return file;
        }
    }
}

} // namespace

Failure gifStructureProblem(QByteArrayView gif)
{
    MemoryInput input{gif};
    GifLayout layout;
    const GifHandle file = openAtFirstPicture(input, layout);
    // A problem met while opening is returned as it is; otherwise decoding the rows decides.
    return file ? decodeRows(file.get()) : layout.problem;
}

GifLayout gifLayout(QByteArrayView gif)
{
    MemoryInput input{gif};
    GifLayout layout;
    openAtFirstPicture(input, layout);
    return layout;
}

QSize gifDecodedSize(const GifLayout& layout)
{
    const QRect screen(QPoint(0, 0), layout.screen);
    // A 640 × 480 screen holding a 100 × 100 frame at 10,10 gives 640 × 480; a 10000 × 10000
    // screen (100,000,000 pixels) or a frame reaching past the screen's edge gives 100 × 100.
    const bool screenFits = screen.contains(layout.frame) && qint64(screen.width()) * screen.height() <= largestGifScreenPixels;
    return screenFits ? layout.screen : layout.frame.size();
}

// The screen becomes the frame's size and the picture's left and top, the two words at
// descriptorAt, become zero; only the copy is changed.
QByteArray gifWithScreenOfFirstPicture(QByteArrayView gif, const GifLayout& layout)
{
    QByteArray cropped = gif.toByteArray();
    putLittleEndian(cropped, screenSizeAt, layout.frame.width());
    putLittleEndian(cropped, screenSizeAt + 2, layout.frame.height());
    putLittleEndian(cropped, layout.descriptorAt, 0);
    putLittleEndian(cropped, layout.descriptorAt + 2, 0);
    return cropped;
}
