#include "imaging/ExifFields.h"

#include "imaging/PictureMetadata.h"

#include <exiv2/exiv2.hpp>

#include <string>

namespace {

// An EXIF text up to its first NUL, with runs of white space (line breaks
// too) made one space, so that a value never breaks the watermark's lines.
QString exifText(const Exiv2::ExifData& exif, const char* key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end())
        return {};
    const std::string value = found->toString();
    return QString::fromUtf8(value.c_str()).simplified();
}

QDateTime exifDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? QDateTime(date.date(), date.time(), Qt::UTC) : QDateTime();
}

ExifFields fieldsOf(const Exiv2::ExifData& exif)
{
    ExifFields fields;
    fields.taken = exifDate(exifText(exif, "Exif.Photo.DateTimeOriginal"));
    fields.camera = cameraName(exifText(exif, "Exif.Image.Make"), exifText(exif, "Exif.Image.Model"));
    fields.lens = exifText(exif, "Exif.Photo.LensModel");
    fields.artist = exifText(exif, "Exif.Image.Artist");
    fields.copyright = exifText(exif, "Exif.Image.Copyright");
    return fields;
}

} // namespace

QString cameraName(const QString& make, const QString& model)
{
    const QString makeWord = make.section(u' ', 0, 0);
    if (model.isEmpty() || make.isEmpty() || model.startsWith(makeWord, Qt::CaseInsensitive))
        return model.isEmpty() ? make : model;
    return make + u' ' + model;
}

// Exiv2 reports through exceptions; none leaves this function.
ExifFields readExifFields(const QByteArray& file)
{
    prepareMetadataLibrary();
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.constData()), long(file.size()));
        image->readMetadata();
        return fieldsOf(image->exifData());
    } catch (...) {
        return {};
    }
}
