/*
 * Works on a PNG's chunk sequence as raw bytes, without decoding pixels. pngStructureProblem
 * checks each chunk's bounds and checksum, and the order libpng requires, before any decoder sees
 * the file. The other two functions rely on that check: they step from chunk to chunk with
 * chunkAt, which reads lengths unchecked. sixteenBitColourKey cuts the tRNS chunk out of a 16-bit
 * RGB PNG; pngWithColourProfile inserts a compressed iCCP chunk right after the header.
 */
#include "imaging/PngChunks.h"

#include <QtEndian>

#include <zlib.h>

namespace {

constexpr qsizetype signatureSize = 8;
constexpr qsizetype chunkOverhead = 12;   // length, type and checksum
// PNG limits a chunk length to 2^31 − 1, so a larger value can only come from damage.
constexpr quint32 maxChunkLength = 0x7fffffffu;

quint32 bigEndian32(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.data()) + at);
}

quint16 bigEndian16(QByteArrayView data, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.data()) + at);
}

quint32 checksum(QByteArrayView bytes)
{
    return quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), z_size_t(bytes.size())));
}

QString typeName(QByteArrayView type)
{
    QString name;
    for (const char c : type)
        name += (c >= 0x21 && c <= 0x7e) ? QChar(c) : QChar(u'?');
    return name;
}

Failure damaged(FailureDetail detail, const QStringList& args = {})
{
    return {FailureKind::Damaged, detail, args};
}

struct Chunk {
    qsizetype start;       // of its length field
    QByteArrayView type;
    QByteArrayView data;
    // The start of the next chunk's length field: 12 bytes of length, type and checksum around the
    // data.
    qsizetype end() const { return start + chunkOverhead + data.size(); }
};

// The chunk at start of a PNG whose chunks have been checked.
Chunk chunkAt(QByteArrayView png, qsizetype start)
{
    // No bounds check: valid only at offsets that pngStructureProblem has already walked.
    const qsizetype length = qsizetype(bigEndian32(png, start));
    return {start, png.sliced(start + 4, 4), png.sliced(start + 8, length)};
}

constexpr int colourTypeRgb = 2;
constexpr int colourTypePalette = 3;

// libpng's own limit on either side, past which it refuses a header.
constexpr quint32 libpngLargestSide = 1000000;

bool isValidDepth(int colourType, int depth)
{
    switch (colourType) {
    // PNG colour types 0 (grey), 4 (grey with alpha) and 6 (RGB with alpha) share these depth
    // rules with the named ones.
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case colourTypePalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case colourTypeRgb:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// The header chunk's fields, checked as libpng checks them, so that libpng
// never meets a header it refuses (it prints its refusal on standard error).
Failure headerProblem(QByteArrayView header)
{
    if (header.size() != 13)
        return damaged(FailureDetail::PngHeaderLength);
    const quint32 width = bigEndian32(header, 0);
    const quint32 height = bigEndian32(header, 4);
    const int depth = quint8(header[8]);
    const int colourType = quint8(header[9]);
    // A side that is zero or past 2^31 − 1 is impossible in PNG; a side that is legal but past
    // libpng's limit is reported as TooLarge, not damaged.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return damaged(FailureDetail::ImpossibleSize);
    if (width > libpngLargestSide || height > libpngLargestSide)
        return {FailureKind::TooLarge, FailureDetail::PngOverSideLimit,
                {QString::number(width), QString::number(height), QString::number(libpngLargestSide)}};
    if (!isValidDepth(colourType, depth))
        return damaged(FailureDetail::PngColourType, {QString::number(colourType), QString::number(depth)});
    // Compression and filter methods must be 0; interlace may only be 0 (none) or 1.
    if (header[10] != 0 || header[11] != 0 || quint8(header[12]) > 1)
        return damaged(FailureDetail::PngUnknownMethod);
    return {};
}

bool isCriticalChunk(QByteArrayView type)
{
    // An uppercase first letter marks a chunk as critical; libpng may skip ancillary ones but not
    // unknown critical ones.
    return type[0] >= 'A' && type[0] <= 'Z';
}

// What libpng would refuse in a chunk, given the chunks before it.
Failure chunkProblem(const Chunk& chunk, bool first, bool palette)
{
    // first is true only at offset 8, so IHDR must come first and may never appear again.
    if (first != (chunk.type == "IHDR"))
        return damaged(FailureDetail::PngHeaderOutOfPlace);
    if (first)
        return headerProblem(chunk.data);
    if (isCriticalChunk(chunk.type) && chunk.type != "PLTE" && chunk.type != "IDAT" && chunk.type != "IEND")
        return {FailureKind::Unsupported, FailureDetail::PngUnknownCriticalChunk, {typeName(chunk.type)}};
    // palette is true once a PLTE was seen or none is needed, so a palette image's IDAT before its
    // PLTE is refused.
    if (chunk.type == "IDAT" && !palette)
        return damaged(FailureDetail::PngDataBeforePalette);
    return {};
}

} // namespace

Failure pngStructureProblem(QByteArrayView png)
{
    qsizetype at = signatureSize;
    bool imageData = false;
    bool paletteNeeded = false;
    bool palette = false;
    while (at < png.size()) {
        if (png.size() - at < chunkOverhead)
            return damaged(FailureDetail::EndsInsideChunkHeader);
        const quint32 length = bigEndian32(png, at);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (length > maxChunkLength)
            return damaged(FailureDetail::ChunkLengthImpossible, {typeName(type)});
        // Subtracting avoids overflow; e.g. 100 bytes, at 33, length 60: 60 > 55 gives
        // EndsInsideChunk.
        if (qsizetype(length) > png.size() - at - chunkOverhead)
            return damaged(FailureDetail::EndsInsideChunk, {typeName(type), QString::number(length)});
        const QByteArrayView typeAndData = png.sliced(at + 4, 4 + qsizetype(length));
        // The CRC covers type and data but not the length field.
        if (checksum(typeAndData) != bigEndian32(png, at + 8 + qsizetype(length)))
            return damaged(FailureDetail::ChunkChecksum, {typeName(type)});
        const Chunk chunk = chunkAt(png, at);
        const Failure problem = chunkProblem(chunk, at == signatureSize, palette || !paletteNeeded);
        if (problem.failed())
            return problem;
        // Bytes after IEND are never examined.
        if (type == "IEND")
            return imageData ? Failure() : damaged(FailureDetail::NoImageData);
        // data[9] exists because this IHDR passed headerProblem's 13-byte check.
        paletteNeeded = paletteNeeded || (type == "IHDR" && chunk.data[9] == colourTypePalette);
        palette = palette || type == "PLTE";
        imageData = imageData || type == "IDAT";
        at = chunk.end();
    }
    return damaged(FailureDetail::EndsBeforeEndMarker);
}

std::optional<PngColourKey> sixteenBitColourKey(QByteArrayView png)
{
    bool sixteenBitRgb = false;
    for (qsizetype at = signatureSize; at < png.size();) {
        const Chunk chunk = chunkAt(png, at);
        if (chunk.type == "IHDR" && chunk.data.size() >= 10)
            sixteenBitRgb = chunk.data[8] == 16 && chunk.data[9] == colourTypeRgb;
        if (chunk.type == "IEND" || chunk.type == "IDAT" || (chunk.type == "tRNS" && !sixteenBitRgb))
            return std::nullopt;   // the key comes before the image data
        // For RGB a tRNS holds three 16-bit samples; a chunk of any other size is skipped and the
        // search goes on.
        if (chunk.type == "tRNS" && chunk.data.size() == 6) {
            PngColourKey key;
            // The whole chunk goes, from its length field to its checksum.
            key.withoutKey = png.first(chunk.start).toByteArray() + png.sliced(chunk.end()).toByteArray();
            // Opaque alpha, so the key compares with pixels that the reader decodes opaque.
            key.colour = QRgba64::fromRgba64(bigEndian16(chunk.data, 0), bigEndian16(chunk.data, 2),
                                             bigEndian16(chunk.data, 4), 0xffff);
            return key;
        }
        at = chunk.end();
    }
    return std::nullopt;
}

QByteArray pngWithColourProfile(QByteArrayView png, QByteArrayView profile)
{
    // compressBound is zlib's worst case, so compress2 cannot run out of room; compressedSize then
    // becomes the real size.
    uLongf compressedSize = compressBound(uLong(profile.size()));
    QByteArray compressed(qsizetype(compressedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                  reinterpret_cast<const Bytef*>(profile.data()), uLong(profile.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return png.toByteArray();
    compressed.truncate(qsizetype(compressedSize));
    // A name, its terminating zero, and compression method 0.
    const QByteArray typeAndData = QByteArrayLiteral("iCCPICC profile\0\0") + compressed;
    QByteArray chunk;
    chunk.reserve(typeAndData.size() + 8);
    // The length excludes the four type bytes, while the CRC covers type and data.
    const quint32 length = qToBigEndian(quint32(typeAndData.size() - 4));
    const quint32 crc = qToBigEndian(checksum(typeAndData));
    chunk.append(reinterpret_cast<const char*>(&length), 4).append(typeAndData).append(reinterpret_cast<const char*>(&crc), 4);
    // An encoder's PNG has IHDR first at offset 8, so the profile goes straight after it.
    const qsizetype afterHeader = chunkAt(png, signatureSize).end();
    return png.first(afterHeader).toByteArray() + chunk + png.sliced(afterHeader).toByteArray();
}
