#include "imaging/PngChunks.h"

#include <QtEndian>

#include <zlib.h>

namespace {

constexpr qsizetype signatureSize = 8;
constexpr qsizetype chunkOverhead = 12;   // length, type and checksum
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

PictureProblem damaged(const QString& reason)
{
    return {PictureFailure::Damaged, reason};
}

struct Chunk {
    qsizetype start;       // of its length field
    QByteArrayView type;
    QByteArrayView data;
    qsizetype end() const { return start + chunkOverhead + data.size(); }
};

// The chunk at start of a PNG whose chunks have been checked.
Chunk chunkAt(QByteArrayView png, qsizetype start)
{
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
PictureProblem headerProblem(QByteArrayView header)
{
    if (header.size() != 13)
        return damaged(QStringLiteral("the header chunk has the wrong length"));
    const quint32 width = bigEndian32(header, 0);
    const quint32 height = bigEndian32(header, 4);
    const int depth = quint8(header[8]);
    const int colourType = quint8(header[9]);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return damaged(QStringLiteral("the header declares an impossible size"));
    if (width > libpngLargestSide || height > libpngLargestSide)
        return {PictureFailure::TooLarge, QStringLiteral("the picture declares %1 × %2 pixels; PNG is read up to %3 pixels a side")
                                              .arg(width).arg(height).arg(libpngLargestSide)};
    if (!isValidDepth(colourType, depth))
        return damaged(QStringLiteral("the header declares colour type %1 at %2 bits, which PNG does not have").arg(colourType).arg(depth));
    if (header[10] != 0 || header[11] != 0 || quint8(header[12]) > 1)
        return damaged(QStringLiteral("the header declares an unknown compression, filter or interlace method"));
    return {};
}

bool isCriticalChunk(QByteArrayView type)
{
    return type[0] >= 'A' && type[0] <= 'Z';
}

// What libpng would refuse in a chunk, given the chunks before it.
PictureProblem chunkProblem(const Chunk& chunk, bool first, bool palette)
{
    if (first != (chunk.type == "IHDR"))
        return damaged(QStringLiteral("the header chunk is missing or out of place"));
    if (first)
        return headerProblem(chunk.data);
    if (isCriticalChunk(chunk.type) && chunk.type != "PLTE" && chunk.type != "IDAT" && chunk.type != "IEND")
        return {PictureFailure::Unsupported, QStringLiteral("PNG with an unknown critical chunk %1").arg(typeName(chunk.type))};
    if (chunk.type == "IDAT" && !palette)
        return damaged(QStringLiteral("the image data comes before the palette it needs"));
    return {};
}

} // namespace

PictureProblem pngStructureProblem(QByteArrayView png)
{
    qsizetype at = signatureSize;
    bool imageData = false;
    bool paletteNeeded = false;
    bool palette = false;
    while (at < png.size()) {
        if (png.size() - at < chunkOverhead)
            return damaged(QStringLiteral("the file ends inside a chunk header"));
        const quint32 length = bigEndian32(png, at);
        const QByteArrayView type = png.sliced(at + 4, 4);
        if (length > maxChunkLength)
            return damaged(QStringLiteral("the %1 chunk declares an impossible length").arg(typeName(type)));
        if (qsizetype(length) > png.size() - at - chunkOverhead)
            return damaged(QStringLiteral("the file ends inside the %1 chunk, which declares %2 bytes")
                               .arg(typeName(type)).arg(length));
        const QByteArrayView typeAndData = png.sliced(at + 4, 4 + qsizetype(length));
        if (checksum(typeAndData) != bigEndian32(png, at + 8 + qsizetype(length)))
            return damaged(QStringLiteral("the %1 chunk fails its checksum").arg(typeName(type)));
        const Chunk chunk = chunkAt(png, at);
        const PictureProblem problem = chunkProblem(chunk, at == signatureSize, palette || !paletteNeeded);
        if (!problem.ok())
            return problem;
        if (type == "IEND")
            return imageData ? PictureProblem() : damaged(QStringLiteral("the file holds no image data"));
        paletteNeeded = paletteNeeded || (type == "IHDR" && chunk.data[9] == colourTypePalette);
        palette = palette || type == "PLTE";
        imageData = imageData || type == "IDAT";
        at = chunk.end();
    }
    return damaged(QStringLiteral("the file ends before its end marker"));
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
        if (chunk.type == "tRNS" && chunk.data.size() == 6) {
            PngColourKey key;
            key.withoutKey = png.first(chunk.start).toByteArray() + png.sliced(chunk.end()).toByteArray();
            key.colour = QRgba64::fromRgba64(bigEndian16(chunk.data, 0), bigEndian16(chunk.data, 2),
                                             bigEndian16(chunk.data, 4), 0xffff);
            return key;
        }
        at = chunk.end();
    }
    return std::nullopt;
}
