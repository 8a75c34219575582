#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a picture's EXIF data says for the watermark text's fields; empty
// (or invalid) where it says nothing.
struct ExifFields {
    QDateTime taken;   // DateTimeOriginal as the camera's clock showed it, kept in UTC so no zone shifts it
    QString camera;
    QString lens;      // LensModel
    QString artist;
    QString copyright; // the photographer's part
};

// The EXIF data of a picture file's bytes (JPEG, PNG, TIFF; other formats
// carry none). Data that is missing or cannot be read gives empty fields;
// nothing is reported.
ExifFields readExifFields(const QByteArray& file);

// The camera as make and model name it; the make is left out when the model
// already starts with its first word ("Canon" "Canon EOS R5" is "Canon EOS R5",
// "FUJIFILM" "X-T3" is "FUJIFILM X-T3").
QString cameraName(const QString& make, const QString& model);
