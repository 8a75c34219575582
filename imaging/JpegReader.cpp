#include "imaging/JpegReader.h"

#include "imaging/Bitmap.h"

#include <QIODevice>

#include <array>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to decompress(), whose frame holds nothing with a destructor.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool damaged;
};

[[noreturn]] void jumpOnError(j_common_ptr info)
{
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings that mean pixels are missing or wrong; others (extra bytes
// between segments, an odd progression) leave the picture whole.
bool isDamage(int code)
{
    return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE
        || code == JWRN_ARITH_BAD_CODE || code == JWRN_MUST_RESYNC || code == JWRN_NOT_SEQUENTIAL;
}

void noteWarning(j_common_ptr info, int level)
{
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    if (level >= 0)
        return;   // trace messages
    ++info->err->num_warnings;
    if (isDamage(info->err->msg_code) && !error->damaged) {
        error->damaged = true;
        (*info->err->format_message)(info, error->message);
    }
}

// Reads the device in blocks. Its end, or a failed read, is met the way
// libjpeg's own sources meet it: a warning that counts as damage, then an
// end marker so that decoding stops.
struct DeviceSource {
    jpeg_source_mgr base;
    QIODevice* device;
    std::array<JOCTET, 64 * 1024> buffer;
};

void startSource(j_decompress_ptr) {}

boolean fillBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<DeviceSource*>(info->src);
    qint64 count = source->device->read(reinterpret_cast<char*>(source->buffer.data()), qint64(source->buffer.size()));
    if (count <= 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xff;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->base.next_input_byte = source->buffer.data();
    source->base.bytes_in_buffer = std::size_t(count);
    return TRUE;
}

void skipBytes(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    while (std::size_t(count) > source->bytes_in_buffer) {
        count -= long(source->bytes_in_buffer);
        fillBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= std::size_t(count);
}

void endSource(j_decompress_ptr) {}

// Adobe's CMYK JPEGs store inverted values: full ink is 0.
void convertInvertedCmyk(const JSAMPLE* cmyk, QRgb* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const int k = cmyk[3];
        out[x] = qRgb(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
    }
}

void readRows(jpeg_decompress_struct& info, QImage& picture, JSAMPLE* cmykRow)
{
    while (info.output_scanline < info.output_height) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(int(info.output_scanline)));
        JSAMPROW row = cmykRow != nullptr ? cmykRow : reinterpret_cast<JSAMPROW>(line);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmykRow != nullptr)
            convertInvertedCmyk(cmykRow, line, info.output_width);
    }
}

bool decompress(jpeg_decompress_struct& info, ErrorManager& error, DeviceSource& source, int scaleDenominator,
                QImage& picture)
{
    if (setjmp(error.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = long(maxPictureBytes);
    info.src = &source.base;
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;   // BGRA is ARGB32 in little-endian memory
    info.scale_num = 1;
    info.scale_denom = unsigned(scaleDenominator);
    info.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&info);
    // Every row is written below, so the buffer is not cleared first.
    if (fitsPictureLimits(info.output_width, info.output_height))
        picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_ARGB32);
    if (picture.isNull())
        ERREXIT(&info, JERR_OUT_OF_MEMORY);
    jpeg_start_decompress(&info);
    auto* cmykRow = cmyk ? static_cast<JSAMPLE*>((*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info),
                                                                           JPOOL_IMAGE, std::size_t(info.output_width) * 4))
                         : nullptr;
    readRows(info, picture, cmykRow);
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

JpegDecoding readJpeg(QIODevice& device, int scaleDenominator)
{
    ErrorManager error{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jumpOnError;
    error.base.emit_message = noteWarning;
    DeviceSource source{};
    source.device = &device;
    source.base.init_source = startSource;
    source.base.fill_input_buffer = fillBuffer;
    source.base.skip_input_data = skipBytes;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = endSource;
    JpegDecoding result;
    const bool decoded = decompress(info, error, source, scaleDenominator, result.image);
    jpeg_destroy_decompress(&info);
    if (!decoded || error.damaged) {
        result.image = QImage();
        result.damage = QString::fromLocal8Bit(error.message);
    }
    return result;
}
