/*
 * Fills a watermark text's fields for one picture. fieldsUsed finds the fields the text names, and
 * valuesFor always supplies the file name and counter. It reads the EXIF values only when a field
 * needs them, reading the file again if the facts do not hold it. settingsForPicture stores the
 * filled text in a copy of the settings.
 */
#include "imaging/PictureText.h"

#include "imaging/ExifFields.h"
#include "imaging/PathParts.h"
#include "imaging/SourceFile.h"
#include "imaging/TextFields.h"
#include "settings/WatermarkText.h"

namespace {

// The file's time in the local time zone, kept as the wall clock showed it,
// as a camera's date is.
QDateTime wallClockTime(qint64 nanosecondsSince1970)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(nanosecondsSince1970 / 1000000, Qt::LocalTime);
    // Relabelling the local date and time as UTC keeps later formatting from shifting them by the
    // zone offset.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

bool needsDate(const TextFieldSet& used)
{
    return used.has(TextField::Date) || used.has(TextField::Year);
}

// The file when the facts do not hold it: a preview keeps only the decoded picture.
PictureFacts withFile(const PictureFacts& facts)
{
    if (!facts.file.isNull())
        return facts;
    PictureFacts read = facts;
    const SourceFile file = readSourceFile(facts.sourcePath);
    read.file = file.bytes;
    read.modifiedNs = file.version.modifiedNs;
    return read;
}

TextFieldValues valuesFor(const TextFieldSet& used, const PictureFacts& facts)
{
    TextFieldValues values;
    values.fileName = fileNameStem(facts.sourcePath);
    values.counter = facts.number;
    if (!used.needsExif())
        return values;
    const PictureFacts read = withFile(facts);
    const ExifFields exif = readExifFields(read.file);
    values.date = exif.taken;
    values.camera = exif.camera;
    values.lens = exif.lens;
    values.artist = exif.artist;
    values.copyright = exif.copyright;
    // The modification time replaces a missing EXIF date only when {date} or {year} is used and
    // file bytes were obtained; null bytes leave the date invalid.
    if (!values.date.isValid() && needsDate(used) && !read.file.isNull())
        values.date = wallClockTime(read.modifiedNs);
    return values;
}

} // namespace

Settings settingsForPicture(const Settings& settings, const Options& options, const PictureFacts& facts)
{
    const std::string drawnText = pictureText(watermarkText(settings, options), facts).toStdString();
    // A text whose filling changes nothing returns the caller's settings without a copy.
    if (drawnText == settingsText(settings.watermarkText))
        return settings;
    Settings drawn = settings;
    storeSettingsText(drawn.watermarkText, drawnText);
    return drawn;
}

QString fileNameStem(const std::string& path)
{
    const std::string name = nameOfPath(path);
    // With no dot, rfind gives npos and substr keeps the whole name; "photo.tar.gz" gives
    // "photo.tar".
    return QString::fromStdString(name.substr(0, name.rfind('.')));
}

QString pictureText(const QString& text, const PictureFacts& facts)
{
    return fillFields(text, valuesFor(fieldsUsed(text), facts));
}
