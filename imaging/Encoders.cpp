#include "imaging/Encoders.h"

#include <QImageWriter>

namespace {

QList<EncoderInfo> availableEncoders()
{
    // JPEG and GIF have writers of our own; the others are Qt's, and TIFF
    // comes from a plugin that may be missing.
    QList<EncoderInfo> encoders{
        {"bmp", QStringLiteral("image/bmp")},
        {"jpeg", QStringLiteral("image/jpeg")},
        {"gif", QStringLiteral("image/gif")},
    };
    if (QImageWriter::supportedImageFormats().contains("tiff"))
        encoders.append({"tiff", QStringLiteral("image/tiff")});
    encoders.append({"png", QStringLiteral("image/png")});
    return encoders;
}

} // namespace

const QList<EncoderInfo>& encoderList()
{
    static const QList<EncoderInfo> encoders = availableEncoders();
    return encoders;
}

int findEncoder(const QString& mimeType, QByteArray* identifier)
{
    const QList<EncoderInfo>& encoders = encoderList();
    for (qsizetype index = 0; index < encoders.size(); ++index) {
        if (encoders[index].mimeType == mimeType) {
            if (identifier != nullptr)
                *identifier = encoders[index].identifier;
            return int(index);
        }
    }
    return -1;
}
