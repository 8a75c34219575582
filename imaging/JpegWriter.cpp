/*
 * Encodes a QImage as a JPEG into a QIODevice with libjpeg. writeJpeg converts the picture to
 * ARGB32 and wires up an error manager that jumps instead of exiting and a destination that
 * buffers 64 KiB at a time. compress then runs the whole encode under one setjmp: any libjpeg
 * error or short device write lands back there and becomes a WriteFailed failure carrying
 * libjpeg's message. jpeg_destroy_compress follows on both paths.
 */
#include "imaging/JpegWriter.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to compress(), whose frame holds nothing with a destructor.
struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to it, which is cast back to the whole
    // ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpOnError(j_common_ptr info)
{
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, error->message);
    // The message is formatted before the jump, so writeJpeg can still read it afterwards.
    std::longjmp(error->jump, 1);
}

// Replaces libjpeg's output of warnings and trace messages, which by default go to stderr.
void keepQuiet(j_common_ptr) {}

struct DeviceDestination {
    // First member, for the same cast back from info->dest.
    jpeg_destination_mgr base;
    QIODevice* device;
    std::array<JOCTET, 64 * 1024> buffer;
};

void startBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<DeviceDestination*>(info->dest);
    destination->base.next_output_byte = destination->buffer.data();
    // Runs at the start and after every flush, so libjpeg always fills the buffer from its front.
    destination->base.free_in_buffer = destination->buffer.size();
}

void writeBytes(j_compress_ptr info, qint64 count)
{
    auto* destination = reinterpret_cast<DeviceDestination*>(info->dest);
    // A short write raises a libjpeg error, which goes through jumpOnError back to compress.
    if (destination->device->write(reinterpret_cast<const char*>(destination->buffer.data()), count) != count)
        ERREXIT(info, JERR_FILE_WRITE);
}

boolean flushFullBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<DeviceDestination*>(info->dest);
    // libjpeg calls this only when the buffer is full, so all of it is written regardless of
    // free_in_buffer.
    writeBytes(info, qint64(destination->buffer.size()));
    startBuffer(info);
    return TRUE;
}

void flushLastBytes(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<DeviceDestination*>(info->dest);
    // Writes only the used part: with 1000 bytes still free, 64536 of the 65536 go out.
    writeBytes(info, qint64(destination->buffer.size() - destination->base.free_in_buffer));
}

// 4:4:4 keeps every colour sample: subsampled chroma smears a coloured
// watermark's edges. 4:2:0 halves the chroma both ways, as cameras do.
void setChromaSampling(jpeg_compress_struct& info, ChromaSampling chroma)
{
    // Half gives luma factor 2 against 1 for each chroma component, so chroma is sampled once per
    // 2 × 2 pixels; Full gives 1 everywhere.
    const int lumaFactor = chroma == ChromaSampling::Half ? 2 : 1;
    for (int component = 0; component < info.num_components; ++component) {
        const int factor = component == 0 ? lumaFactor : 1;
        info.comp_info[component].h_samp_factor = factor;
        info.comp_info[component].v_samp_factor = factor;
    }
}

// A profile is split over at most 255 APP2 markers of up to 65519 bytes each;
// one that cannot fit is left out rather than failing the picture.
constexpr qsizetype maxJpegProfileBytes = 255 * 65519;

UINT16 dotsPerInch(int dotsPerMeter)
{
    // 3780 dots per metre gives 96; 0 gives 1, and anything past 65535 is held there.
    return UINT16(std::clamp(qRound(dotsPerMeter * 0.0254), 1, 65535));
}

void setUpCompression(jpeg_compress_struct& info, const QImage& argb, int quality, ChromaSampling chroma)
{
    info.image_width = JDIMENSION(argb.width());
    info.image_height = JDIMENSION(argb.height());
    // The colour space is set before jpeg_set_defaults, which chooses the JPEG colour space from
    // it; quality and sampling come after, since the defaults would replace them.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;   // ARGB32 in little-endian memory order
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, quality, TRUE);
    setChromaSampling(info, chroma);
    // Optimised Huffman tables save about 12 % but triple the encoding time.
    info.optimize_coding = FALSE;
    info.density_unit = 1;   // dots per inch
    info.X_density = dotsPerInch(argb.dotsPerMeterX());
    info.Y_density = dotsPerInch(argb.dotsPerMeterY());
}

bool compress(jpeg_compress_struct& info, ErrorManager& error, DeviceDestination& destination,
              const QImage& argb, int quality, ChromaSampling chroma, const QByteArray& iccProfile)
{
    // Nonzero when jumpOnError jumps back here, from any libjpeg call below, jpeg_create_compress
    // included.
    if (setjmp(error.jump) != 0)
        return false;
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    setUpCompression(info, argb, quality, chroma);
    jpeg_start_compress(&info, TRUE);
    // The profile goes out after start and before any row, as libjpeg requires for markers; an
    // empty or oversized profile is skipped.
    if (!iccProfile.isEmpty() && iccProfile.size() <= maxJpegProfileBytes)
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(iccProfile.constData()),
                               unsigned(iccProfile.size()));
    while (info.next_scanline < info.image_height) {
        // libjpeg reads rows during compression; the cast only fits its non-const row type.
        JSAMPROW row = const_cast<JSAMPROW>(argb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

Failure jpegSizeProblem(QSize size)
{
    // A side over maxJpegSide fails here, before any conversion or encoding.
    if (size.width() > maxJpegSide || size.height() > maxJpegSide)
        return {FailureKind::FormatLimit, FailureDetail::JpegSideLimit, {QString::number(maxJpegSide)}};
    return {};
}

Failure writeJpeg(const QImage& picture, int quality, ChromaSampling chroma, QIODevice& device,
                  const QByteArray& iccProfile)
{
    const Failure tooLarge = jpegSizeProblem(picture.size());
    if (tooLarge.failed())
        return tooLarge;
    // Each row then holds four bytes per pixel, in the order set as JCS_EXT_BGRA.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);

    ErrorManager error{};
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jumpOnError;
    error.base.output_message = keepQuiet;
    DeviceDestination destination{};
    destination.device = &device;
    destination.base.init_destination = startBuffer;
    destination.base.empty_output_buffer = flushFullBuffer;
    destination.base.term_destination = flushLastBytes;

    const bool written = compress(info, error, destination, argb, quality, chroma, iccProfile);
    // Runs after success and after a jump alike, releasing what libjpeg allocated.
    jpeg_destroy_compress(&info);
    if (written)
        return {};
    return failureInTheirWords(FailureKind::WriteFailed, QString::fromLocal8Bit(error.message));
}
