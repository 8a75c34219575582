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

} // namespace

PictureProblem pngStructureProblem(QByteArrayView png)
{
    qsizetype at = signatureSize;
    bool imageData = false;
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
        if (type == "IEND")
            return imageData ? PictureProblem() : damaged(QStringLiteral("the file holds no image data"));
        imageData = imageData || type == "IDAT";
        at += chunkOverhead + qsizetype(length);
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
