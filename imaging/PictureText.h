#pragma once

#include "settings/Options.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QString>

#include <string>

// What one picture's text fields are filled from.
struct PictureFacts {
    std::string sourcePath;     // raw bytes; the file name without its extension is {filename}
    int number = 0;             // {counter}; 0 for none
    QByteArray file;            // the file as read for the picture; null: read again if a field needs it
    qint64 modifiedNs = 0;      // with file: its modification time, for a date the EXIF data lacks
};

// The watermark text as it is drawn on one picture: its fields filled from
// facts. The EXIF data is read only when a field needs it; a text without
// fields comes back as it is.
QString pictureText(const QString& text, const PictureFacts& facts);

// settings as the drawing of one picture takes them: the text is the
// watermark text (with its lines, see WatermarkText.h) as drawn on that
// picture, cut to the record's text capacity if it grew past it. The same
// settings when that is the record's text as it is.
Settings settingsForPicture(const Settings& settings, const Options& options, const PictureFacts& facts);

// The file name of path without its extension (the text from its last dot on).
QString fileNameStem(const std::string& path);
