#pragma once

// The camera-like photo of tests/data/metadata (see its README line), and
// the same photo with one of its metadata blocks damaged.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace camera {

inline QString photoPath()
{
    return QStringLiteral(LUMO_TEST_DATA_DIR "/metadata/camera.jpg");
}

inline QByteArray photo()
{
    QFile file(photoPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Damage {
    ExifByteOrder,     // the EXIF block's TIFF header names no byte order
    ExifDirectory,     // its first directory claims 65535 entries
    XmpPacket,         // the XMP packet is not well-formed
};

// The photo's EXIF block is "Exif\0\0" and a big-endian TIFF header, as
// exiftool wrote it; its XMP packet holds one rdf:RDF element.
inline QByteArray damagedPhoto(Damage damage)
{
    QByteArray bytes = photo();
    const qsizetype tiff = bytes.indexOf(QByteArrayLiteral("Exif\0\0")) + 6;
    switch (damage) {
    case Damage::ExifByteOrder:
        bytes.replace(tiff, 2, "XX");
        break;
    case Damage::ExifDirectory: {
        const qsizetype directory = tiff + qFromBigEndian<quint32>(bytes.constData() + tiff + 4);
        bytes.replace(directory, 2, "\xFF\xFF");
        break;
    }
    case Damage::XmpPacket:
        bytes.replace(bytes.indexOf("<rdf:RDF"), 8, "<rdf:RDX");
        break;
    }
    return bytes;
}

} // namespace camera
