/*
 * Reads the first value of one SHORT or LONG field from the first directory of TIFF data.
 * tiffReader checks the byte-order mark and the number 42 and keeps the byte order.
 * fieldInDirectory walks the 12-byte entries until the tag matches, and firstValue reads the value
 * either inside the entry or at the offset it holds. tiffDirectoryFieldValue takes its byte order
 * from the header but reads a directory given as its own bytes.
 */
#include "imaging/TiffDirectory.h"

#include <QtEndian>

namespace {

enum FieldType : quint16 { typeShort = 3, typeLong = 4 };

constexpr qsizetype entrySize = 12;

// Reads numbers in the byte order the data declares; every read is bounded.
struct TiffReader {
    QByteArrayView data;
    bool bigEndian = false;

    // Compares size with the room left after offset rather than adding them, so a huge offset
    // cannot wrap around.
    bool has(quint64 offset, quint64 size) const { return offset <= quint64(data.size()) && size <= quint64(data.size()) - offset; }

    quint16 u16(quint64 offset) const
    {
        const auto* at = reinterpret_cast<const uchar*>(data.data()) + offset;
        return bigEndian ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
    }

    quint32 u32(quint64 offset) const
    {
        const auto* at = reinterpret_cast<const uchar*>(data.data()) + offset;
        return bigEndian ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }
};

std::optional<TiffReader> tiffReader(QByteArrayView tiff)
{
    if (tiff.size() < 8)
        return std::nullopt;
    // "MM" marks big-endian data, and "II" little-endian.
    TiffReader reader{tiff, tiff.startsWith("MM")};
    if (!reader.bigEndian && !tiff.startsWith("II"))
        return std::nullopt;
    if (reader.u16(2) != 42)
        return std::nullopt;
    return reader;
}

// A field's first value: inside the entry when the values fit in 4 bytes,
// else at the offset the entry holds.
std::optional<quint32> firstValue(const TiffReader& reader, quint64 entry)
{
    const quint16 type = reader.u16(entry + 2);
    const quint32 count = reader.u32(entry + 4);
    if ((type != typeShort && type != typeLong) || count == 0)
        return std::nullopt;
    const quint64 valueSize = type == typeShort ? 2 : 4;
    quint64 at = entry + 8;
    // Example: two SHORTs are 4 bytes and sit inline, while three SHORTs are 6 bytes and sit at
    // the offset. Since count is at most 2^32 and each value at most 4 bytes, the product fits.
    if (valueSize * count > 4) {
        at = reader.u32(entry + 8);
        if (!reader.has(at, valueSize))
            return std::nullopt;
    }
    return type == typeShort ? quint32(reader.u16(at)) : reader.u32(at);
}

std::optional<quint32> fieldInDirectory(const TiffReader& reader, quint64 directory, TiffTag tag)
{
    if (!reader.has(directory, 2))
        return std::nullopt;
    const quint16 entries = reader.u16(directory);
    // The first entry with the tag wins, and an entry outside the data ends the search.
    for (quint64 index = 0; index < entries; ++index) {
        const quint64 entry = directory + 2 + index * entrySize;
        if (!reader.has(entry, entrySize))
            return std::nullopt;
        if (reader.u16(entry) == quint16(tag))
            return firstValue(reader, entry);
    }
    return std::nullopt;
}

} // namespace

std::optional<quint32> tiffFieldValue(QByteArrayView tiff, TiffTag tag)
{
    const std::optional<TiffReader> reader = tiffReader(tiff);
    if (!reader)
        return std::nullopt;
    // Bytes 4 to 7 of the header hold the first directory's offset.
    return fieldInDirectory(*reader, reader->u32(4), tag);
}

std::optional<quint32> tiffDirectoryOffset(QByteArrayView tiff)
{
    const std::optional<TiffReader> reader = tiffReader(tiff);
    return reader ? std::optional(reader->u32(4)) : std::nullopt;
}

std::optional<quint32> tiffDirectoryFieldValue(QByteArrayView header, QByteArrayView directory, TiffTag tag)
{
    const std::optional<TiffReader> reader = tiffReader(header);
    if (!reader)
        return std::nullopt;
    // The directory view starts at the directory, so its entries are read from offset 0.
    return fieldInDirectory(TiffReader{directory, reader->bigEndian}, 0, tag);
}
