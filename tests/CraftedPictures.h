#pragma once

// Pictures made in memory for tests of bad input: whole ones from Qt's and
// this program's encoders, and the bytes of headers and chunks to break them.

#include "imaging/GifWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

namespace crafted {

template <typename T> inline void appendLittle(QByteArray& bytes, T value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> inline void appendBig(QByteArray& bytes, T value)
{
    value = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline QByteArray encoded(const QImage& picture, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (QByteArray(format) == "gif")
        writeGif(picture, buffer);
    else
        QImageWriter(&buffer, format).write(picture);
    return buffer.data();
}

inline QImage noise(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(5);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xff000000u);
    }
    return picture;
}

inline QByteArray cut(const QByteArray& bytes, qsizetype removed)
{
    return bytes.left(bytes.size() - removed);
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    appendBig(chunk, quint32(data.size()));
    const QByteArray typeAndData = type + data;
    chunk += typeAndData;
    appendBig(chunk, quint32(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()), uInt(typeAndData.size()))));
    return chunk;
}

inline QByteArray pngHeader(quint32 width, quint32 height, char depth, char colourType)
{
    QByteArray header;
    appendBig(header, width);
    appendBig(header, height);
    header += QByteArray(1, depth) + QByteArray(1, colourType) + QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header);
}

// An RGBA PNG of width x height transparent pixels whose data ends after
// its first rows (all of them when rows is height): at most a megabyte or
// so, for a picture a decoder must make room for in full.
inline QByteArray pngBomb(quint32 width, quint32 height, quint32 rows)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray row(1 + 4 * qsizetype(width), '\0');   // filter byte, then the pixels
    QByteArray data;
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (quint32 y = 0; y < rows; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, y + 1 == rows ? Z_FINISH : Z_NO_FLUSH);
            data.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return pngHeader(width, height, 8, 6) + pngChunk("IDAT", data) + pngChunk("IEND", {});
}

// A PNG whose checksum does not match its data: one byte of the image data changed.
inline QByteArray withCorruptImageData(QByteArray png)
{
    const qsizetype data = png.indexOf("IDAT") + 4;
    png[data + 2] = char(png[data + 2] ^ 0x40);
    return png;
}

// The 57 bytes of a PNG that declares a text chunk of 1 GiB.
inline QByteArray pngDeclaringHugeText()
{
    QByteArray png = pngHeader(8, 8, 8, 2);
    appendBig(png, quint32(1) << 30);
    return png + "tEXtComment\0only a little";
}

struct TiffEntry {
    quint16 tag, type;
    quint32 count, value;   // the value itself when one short fits, else an offset
};

// Where what follows a TIFF's one directory of count entries starts.
inline quint32 tiffTail(qsizetype count)
{
    return quint32(8 + 2 + 12 * count + 4);
}

// A little-endian TIFF: its one directory (entries in ascending tag order), then tail.
inline QByteArray tiffFile(const QList<TiffEntry>& entries, const QByteArray& tail)
{
    QByteArray tiff("II");
    appendLittle(tiff, quint16(42));
    appendLittle(tiff, quint32(8));
    appendLittle(tiff, quint16(entries.size()));
    for (const TiffEntry& entry : entries) {
        appendLittle(tiff, entry.tag);
        appendLittle(tiff, entry.type);
        appendLittle(tiff, entry.count);
        if (entry.type == 3 && entry.count == 1) {
            appendLittle(tiff, quint16(entry.value));
            appendLittle(tiff, quint16(0));
        } else {
            appendLittle(tiff, entry.value);
        }
    }
    appendLittle(tiff, quint32(0));
    return tiff + tail;
}

// A 1 x 1 RGB TIFF, its three samples in separate planes of bits each.
inline QByteArray planarTiff(quint16 bits)
{
    const quint16 bytes = bits / 8;
    const quint32 arrays = tiffTail(10);
    const QList<TiffEntry> entries{{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 3, arrays}, {259, 3, 1, 1},
                                   {262, 3, 1, 2}, {273, 4, 3, arrays + 6}, {277, 3, 1, 3}, {278, 3, 1, 1},
                                   {279, 4, 3, arrays + 18}, {284, 3, 1, 2}};
    QByteArray tail;
    for (int plane = 0; plane < 3; ++plane)
        appendLittle(tail, bits);
    const quint32 data = arrays + 30;
    for (quint32 plane = 0; plane < 3; ++plane)
        appendLittle(tail, data + plane * bytes);
    for (int plane = 0; plane < 3; ++plane)
        appendLittle(tail, quint32(bytes));
    return tiffFile(entries, tail + QByteArray(3 * bytes, '\x80'));
}

// An 8-bit grey TIFF of one strip, stored as strip holds it (compression 1:
// none, 5: LZW), with a DocumentName of those bytes when there are any.
inline QByteArray greyTiff(QSize size, quint16 compression, const QByteArray& strip, const QByteArray& documentName = {})
{
    const quint32 width = quint32(size.width());
    const quint32 height = quint32(size.height());
    QList<TiffEntry> entries{{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 1, 8}, {259, 3, 1, compression},
                             {262, 3, 1, 1}};
    if (!documentName.isEmpty())
        entries.append({269, 2, quint32(documentName.size()), 0});
    entries.append({{273, 4, 1, 0}, {277, 3, 1, 1}, {278, 3, 1, height}, {279, 4, 1, quint32(strip.size())}});
    const quint32 tail = tiffTail(entries.size());
    for (TiffEntry& entry : entries) {
        if (entry.tag == 269)
            entry.value = tail;
        if (entry.tag == 273)
            entry.value = tail + quint32(documentName.size());
    }
    return tiffFile(entries, documentName + strip);
}

// The GIF with its logical screen set to screen and its first picture
// moved to offset on it; the screen costs no byte of the file.
inline QByteArray gifOnScreen(QByteArray gif, QSize screen, QPoint offset)
{
    auto put = [&gif](qsizetype at, int value) {
        gif[at] = char(value & 0xFF);
        gif[at + 1] = char((value >> 8) & 0xFF);
    };
    put(6, screen.width());
    put(8, screen.height());
    const quint8 flags = quint8(gif[10]);
    qsizetype at = 13 + ((flags & 0x80) ? 3 << ((flags & 7) + 1) : 0);
    while (gif[at] == '!') {   // extensions: label, then sub-blocks up to an empty one
        at += 2;
        while (gif[at] != 0)
            at += 1 + quint8(gif[at]);
        ++at;
    }
    put(at + 1, offset.x());   // after the ',' of the image descriptor
    put(at + 3, offset.y());
    return gif;
}

} // namespace crafted
