/*
 * Inspects a BMP file's bytes before Qt's reader decodes them, reporting a Failure for headers,
 * bit depths, compressions and channel masks it will not take, and for data too short for what the
 * header promises. bmpDeclaration checks only the header and returns the declared size.
 * bmpStructureProblem goes on in a fixed order: header size, variant, sign of the size, masks,
 * palette placement, and then either a walk of the run-length data or a check that the last
 * uncompressed row lies inside the file. Each step relies on the earlier ones, since readHeader
 * reads offsets that only headerProblem has proved present.
 */
#include "imaging/BmpStructure.h"

#include <QtEndian>

namespace {

// The file header in front of every info header; the pixel data offset sits at 10 and the info
// header's size at 14.
constexpr qint64 fileHeaderSize = 14;
// The OS/2 core header, whose width and height are 16-bit fields.
constexpr quint32 oldHeaderSize = 12;

// The BMP compression codes named here; codes 4, 5 and 6 are handled below as bare numbers.
enum Compression : quint32 { uncompressed = 0, rle8 = 1, rle4 = 2, bitfields = 3 };

// The header fields that decide where Qt's reader looks, read as it reads
// them.
struct BmpHeader {
    quint32 headerSize = 0;
    quint32 dataOffset = 0;
    qint64 width = 0;
    qint64 height = 0;   // negative for rows stored top-down
    int bitsPerPixel = 0;
    quint32 compression = uncompressed;
    // Zero means the full table for the bit depth, 2^bits entries.
    quint32 coloursUsed = 0;
};

struct ByteReader {
    QByteArrayView data;
    // No bounds check here: callers must have proved each offset they read lies inside data.
    const uchar* at(qint64 offset) const { return reinterpret_cast<const uchar*>(data.data()) + offset; }
    quint16 u16(qint64 offset) const { return qFromLittleEndian<quint16>(at(offset)); }
    quint32 u32(qint64 offset) const { return qFromLittleEndian<quint32>(at(offset)); }
};

constexpr quint32 largestHeaderSize = 124;

bool isReadableHeader(quint32 size)
{
    // Core, info, OS/2 2.x, V4 and V5 header sizes.
    return size == oldHeaderSize || size == 40 || size == 64 || size == 108 || size == largestHeaderSize;
}

// Other header sizes that OS/2 and later Windows versions wrote.
bool isOtherBmpHeader(quint32 size)
{
    // Any size from 16 to 124 counts as some kind of BMP header, so a size this reader does not
    // take is reported as unsupported rather than as not a picture.
    return size >= 16 && size <= largestHeaderSize;
}

Failure damaged(FailureDetail detail)
{
    return {FailureKind::Damaged, detail, {}};
}

Failure unsupported(FailureDetail detail, const QStringList& args = {})
{
    return {FailureKind::Unsupported, detail, args};
}

Failure headerProblem(const ByteReader& reader)
{
    // The file header and the 4-byte size at offset 14 must be present before that size can be
    // read.
    if (reader.data.size() < fileHeaderSize + 4)
        return damaged(FailureDetail::EndsInsideHeader);
    const quint32 size = reader.u32(14);
    // Example: size 52 lies in 16 to 124 but is not readable, giving BmpHeaderSize with "52"; a
    // size of 8 or 200 is not taken as a BMP header at all.
    if (isOtherBmpHeader(size) && !isReadableHeader(size))
        return unsupported(FailureDetail::BmpHeaderSize, {QString::number(size)});
    if (!isReadableHeader(size))
        return {FailureKind::NotAPicture, FailureDetail::UnknownFormat, {}};
    // Every field readHeader reads lies inside the info header, so all of it must be present: 54
    // bytes for a 40-byte header.
    if (reader.data.size() < fileHeaderSize + qint64(size))
        return damaged(FailureDetail::EndsInsideHeader);
    return {};
}

// Of a header that headerProblem accepted.
BmpHeader readHeader(const ByteReader& reader)
{
    BmpHeader header;
    // Headers other than the core one carry width at 18, height at 22, bit count at 28,
    // compression at 30 and colours used at 46. The core header has 16-bit width and height at 18
    // and 20 and its bit count at 24, and no compression or colour count, so those stay at their
    // defaults.
    header.dataOffset = reader.u32(10);
    header.headerSize = reader.u32(14);
    if (header.headerSize != oldHeaderSize) {
        header.width = qint32(reader.u32(18));
        header.height = qint32(reader.u32(22));
        header.bitsPerPixel = reader.u16(28);
        header.compression = reader.u32(30);
        header.coloursUsed = reader.u32(46);
    } else {
        header.width = qint16(reader.u16(18));
        header.height = qint16(reader.u16(20));
        header.bitsPerPixel = reader.u16(24);
    }
    return header;
}

// A compression this reader does not take at bits per pixel. A compression
// named in words has its own detail, so that the words are translated.
Failure unsupportedCompression(quint32 compression, int bits)
{
    // Example: RLE8 at 4 bits gives BmpCompressedAsAt with "RLE8" and "4"; any code not named here
    // is shown as its number.
    const QString bitsText = QString::number(bits);
    switch (compression) {
    case rle8: return unsupported(FailureDetail::BmpCompressedAsAt, {QStringLiteral("RLE8"), bitsText});
    case rle4: return unsupported(FailureDetail::BmpCompressedAsAt, {QStringLiteral("RLE4"), bitsText});
    case bitfields: return unsupported(FailureDetail::BmpBitFieldsAt, {bitsText});
    case 6: return unsupported(FailureDetail::BmpBitFieldsWithAlphaAt, {bitsText});
    default: return unsupported(FailureDetail::BmpCompressedAsAt, {QString::number(compression), bitsText});
    }
}

Failure unsupportedVariant(const BmpHeader& header)
{
    const int bits = header.bitsPerPixel;
    // A whole JPEG or PNG inside, or OS/2's RLE24.
    if (header.compression == 4)
        return unsupported(FailureDetail::BmpCompressedAsJpegOrRle24);
    if (header.compression == 5)
        return unsupported(FailureDetail::BmpCompressedAs, {QStringLiteral("PNG")});
    // Checked before the compression, so a 2-bit picture is reported for its depth whatever its
    // compression says.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return unsupported(FailureDetail::BmpBitsPerPixel, {QString::number(bits)});
    const quint32 compression = header.compression;
    // Uncompressed at any of the listed depths, RLE4 only at 4 bits, RLE8 only at 8, bitfields
    // only at 16 or 32. Example: bitfields at 24 bits goes to unsupportedCompression.
    const bool readable = compression == uncompressed || (compression == rle4 && bits == 4)
        || (compression == rle8 && bits == 8) || (compression == bitfields && (bits == 16 || bits == 32));
    if (!readable)
        return unsupportedCompression(compression, bits);
    return {};
}

// Where the colour table, or the colour masks, end.
qint64 tableEnd(const BmpHeader& header)
{
    // Above 8 bits there is no palette; bitfields with a header shorter than 108 bytes keeps its
    // three 4-byte masks right after the header. Example: 8 bits, a 40-byte header and coloursUsed
    // 0 give 54 + 256 × 4 = 1078, so pixel data must start at 1078 or later. Core-header palette
    // entries take 3 bytes, the others 4.
    const qint64 headerEnd = fileHeaderSize + header.headerSize;
    if (header.bitsPerPixel > 8)
        return headerEnd + (header.compression == bitfields && header.headerSize < 108 ? 12 : 0);
    const qint64 colours = header.coloursUsed != 0 ? header.coloursUsed : qint64(1) << header.bitsPerPixel;
    return headerEnd + colours * (header.headerSize == oldHeaderSize ? 3 : 4);
}

bool isNarrowContiguousMask(quint32 mask)
{
    // A zero mask means the channel is absent, which the reader takes.
    if (mask == 0)
        return true;
    // Shifts the lowest set bit down to bit 0; the result must be all ones (x & (x + 1) is zero
    // only for 2^k − 1) and at most 8 bits wide. Example: 0xF800 shifts to 0x1F and passes;
    // 0x3FF00000 shifts to 0x3FF, ten bits, and is refused; 0x0F0F is not contiguous and is
    // refused.
    const quint32 shifted = mask >> qCountTrailingZeroBits(mask);
    return (shifted & (shifted + 1)) == 0 && shifted <= 0xff;
}

// Qt's reader takes each masked channel as an 8-bit value: a wider channel
// comes out as garbage.
Failure maskProblem(const ByteReader& reader, const BmpHeader& header)
{
    if (header.compression != bitfields)
        return {};
    // Headers of 108 bytes or more hold four masks (red, green, blue, alpha) inside themselves at
    // offset 54; smaller headers have three right after them.
    const bool inHeader = header.headerSize >= 108;
    const qint64 at = inHeader ? 54 : fileHeaderSize + header.headerSize;
    const int count = inHeader ? 4 : 3;
    // The masks may lie past the header that headerProblem proved present, so their bytes are
    // checked here before any is read.
    if (at + 4 * count > reader.data.size())
        return damaged(FailureDetail::EndsInsideColourMasks);
    for (int index = 0; index < count; ++index) {
        if (!isNarrowContiguousMask(reader.u32(at + 4 * index)))
            return unsupported(FailureDetail::BmpWideChannels);
    }
    return {};
}

Failure checkRows(const BmpHeader& header, qint64 fileSize)
{
    // Each row is padded to a multiple of 4 bytes. Example: width 3 at 24 bits is 72 bits, (72 +
    // 31) / 32 * 4 = 12 bytes, so 10 rows need dataOffset + 120 bytes in the file.
    const qint64 stride = (header.width * header.bitsPerPixel + 31) / 32 * 4;
    if (header.dataOffset + stride * qAbs(header.height) > fileSize)
        return damaged(FailureDetail::EndsBeforeLastRow);
    return {};
}

// Follows run-length data as the reader will, without writing a pixel: the
// data must cover the picture or say where it ends, and no run, copy or
// move may leave the picture.
class RunWalk {
public:
    // y counts rows in data order from 0; height is positive here, because top-down run-length
    // data was refused before the walk starts.
    RunWalk(const ByteReader& data, const BmpHeader& header)
        : reader(data), at(header.dataOffset), width(header.width), height(header.height),
          nibbles(header.compression == rle4)
    {
    }

    // Reads two-byte pairs: a non-zero count is a run of that many pixels, and a zero count
    // selects by code: 0 ends the line, 1 ends the picture, 2 moves by the next two bytes, and 3
    // or more starts that many literal pixels.
    Failure walk()
    {
        while (true) {
            // Data that runs out is accepted only once every row has been reached, as though the
            // end-of-picture code had followed.
            if (!has(2))
                return y >= height ? Failure() : endsEarly();
            const int count = take();
            const int code = take();
            // An encoded run: its one colour byte is the one take() just read as code.
            if (count > 0) {
                if (!place(count))
                    return outside();
            } else if (code == 1) {
                return {};
            } else if (code == 0) {
                x = 0;
                ++y;
            } else if (code == 2) {
                if (!has(2))
                    return endsEarly();
                // A move may land exactly on the right edge or on the row past the last; place()
                // refuses any pixels that follow there, and only beyond that is the move outside.
                x += take();
                y += take();
                if (x > width || y > height)
                    return outside();
            } else {
                // Literal pixels are read as bytes padded to a 16-bit word: 5 pixels take 4 bytes
                // in RLE4 and 6 in RLE8.
                if (!has(literalBytes(code)))
                    return endsEarly();
                if (!place(code))
                    return outside();
                // place() has already moved x; this skips the literal bytes, padding included.
                at += literalBytes(code);
            }
        }
    }

private:
    const ByteReader& reader;
    qint64 at;
    qint64 width;
    qint64 height;
    bool nibbles;
    qint64 x = 0;
    qint64 y = 0;

    bool has(qint64 count) const { return at + count <= reader.data.size(); }
    // Callers check has() first, so reading never passes the end of the data.
    int take() { return *reader.at(at++); }

    // A run may end exactly at the right edge; any pixel on or after the row past the last is
    // outside.
    bool place(qint64 count)
    {
        if (y >= height || x + count > width)
            return false;
        x += count;
        return true;
    }

    // Literal pixels are padded to a whole number of 16-bit words.
    qint64 literalBytes(qint64 count) const { return nibbles ? (count + 3) / 4 * 2 : (count + 1) / 2 * 2; }

    static Failure endsEarly() { return damaged(FailureDetail::CompressedPixelsEndEarly); }
    static Failure outside() { return damaged(FailureDetail::CompressedPixelsOutside); }
};

} // namespace

// Only the header is checked, so a size comes back even for files whose body is damaged or
// unsupported; the height is made positive, so a top-down picture declares its real row count.
BmpDeclaration bmpDeclaration(QByteArrayView bmp)
{
    const ByteReader reader{bmp};
    const Failure problem = headerProblem(reader);
    if (problem.failed())
        return {problem};
    const BmpHeader header = readHeader(reader);
    return {{}, header.width, qAbs(header.height)};
}

Failure bmpStructureProblem(QByteArrayView bmp)
{
    const ByteReader reader{bmp};
    const Failure problem = headerProblem(reader);
    if (problem.failed())
        return problem;
    const BmpHeader header = readHeader(reader);
    const Failure variant = unsupportedVariant(header);
    if (variant.failed())
        return variant;
    // A negative height is a valid top-down layout; zero height or a non-positive width leaves no
    // picture.
    if (header.width <= 0 || header.height == 0)
        return damaged(FailureDetail::ImpossibleSize);
    const Failure masks = maskProblem(reader, header);
    if (masks.failed())
        return masks;
    // The palette or masks must end at or before dataOffset, where the reader starts on pixels.
    if (tableEnd(header) > header.dataOffset)
        return damaged(FailureDetail::PixelsInsideHeader);
    if (header.compression == rle4 || header.compression == rle8) {
        // Run-length data is taken bottom-up only.
        if (header.height < 0)
            return damaged(FailureDetail::CompressedTopDown);
        return RunWalk(reader, header).walk();
    }
    return checkRows(header, bmp.size());
}
