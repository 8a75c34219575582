#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct EncoderInfo {
    QByteArray identifier;   // which writer encodes it, e.g. "jpeg"
    QString mimeType;        // e.g. "image/jpeg"
};

// Every encoder available here: at least image/bmp, image/jpeg, image/gif,
// image/tiff and image/png (tiff only when Qt's tiff plugin is installed).
const QList<EncoderInfo>& encoderList();

// Index of the encoder whose MIME type equals mimeType exactly (whole text,
// case-sensitive); its identifier goes to *identifier unless that is null.
// -1 and *identifier untouched when none matches.
int findEncoder(const QString& mimeType, QByteArray* identifier);
