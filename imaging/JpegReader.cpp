#include "imaging/JpegReader.h"

#include "imaging/Bitmap.h"
#include "imaging/TiffDirectory.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to the function that set the jump, whose frame holds nothing with a
// destructor.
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

// One decompression with its error handling. It is started by start(),
// after the caller has set the jump, since starting can fail too.
struct Decompression {
    QByteArrayView jpeg;
    ErrorManager error{};
    jpeg_decompress_struct info{};

    explicit Decompression(QByteArrayView data) : jpeg(data)
    {
        info.err = jpeg_std_error(&error.base);
        error.base.error_exit = jumpOnError;
        error.base.emit_message = noteWarning;
    }
    ~Decompression() { jpeg_destroy_decompress(&info); }   // safe on one never started
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // The memory source meets the end of the data with a warning that
    // counts as damage, then an end marker.
    void start()
    {
        jpeg_create_decompress(&info);
        info.mem->max_memory_to_use = long(maxPictureBytes);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    }

    QString damage() const { return QString::fromLocal8Bit(error.message); }
};

constexpr int exifMarker = JPEG_APP0 + 1;

// The orientation from the first Exif block: "Exif", two zero bytes, then TIFF data.
Orientation exifOrientation(const jpeg_decompress_struct& info)
{
    static constexpr QByteArrayView exifSignature("Exif\0\0", 6);
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        const QByteArrayView data(reinterpret_cast<const char*>(marker->data), qsizetype(marker->data_length));
        if (marker->marker == exifMarker && data.startsWith(exifSignature))
            return orientationFromExif(tiffFieldValue(data.sliced(exifSignature.size()), TiffTag::ExifOrientation).value_or(1));
    }
    return QImageIOHandler::TransformationNone;
}

bool readHeader(Decompression& decompression, JpegHeader& header)
{
    if (setjmp(decompression.error.jump) != 0)
        return false;
    decompression.start();
    jpeg_save_markers(&decompression.info, exifMarker, 0xffff);
    jpeg_read_header(&decompression.info, TRUE);
    header.size = QSize(int(decompression.info.image_width), int(decompression.info.image_height));
    header.orientation = exifOrientation(decompression.info);
    return true;
}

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

bool decompress(Decompression& decompression, int scaleDenominator, QImage& picture)
{
    jpeg_decompress_struct& info = decompression.info;
    if (setjmp(decompression.error.jump) != 0)
        return false;
    decompression.start();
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

JpegHeader readJpegHeader(QByteArrayView jpeg)
{
    Decompression decompression(jpeg);
    JpegHeader header;
    if (!readHeader(decompression, header))
        header = {QSize(), QImageIOHandler::TransformationNone, decompression.damage()};
    return header;
}

JpegDecoding readJpeg(QByteArrayView jpeg, int scaleDenominator)
{
    Decompression decompression(jpeg);
    JpegDecoding result;
    const bool decoded = decompress(decompression, scaleDenominator, result.image);
    if (!decoded || decompression.error.damaged) {
        result.image = QImage();
        result.damage = decompression.damage();
    }
    return result;
}
