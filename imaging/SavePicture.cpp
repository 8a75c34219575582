#include "imaging/SavePicture.h"

#include "imaging/Encoders.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>

namespace {

SaveResult failed(SaveFailure failure, const QString& reason)
{
    return {failure, reason};
}

QString formatLimitProblem(const QByteArray& encoder, QSize size)
{
    if (encoder == "jpeg" && (size.width() > maxJpegSide || size.height() > maxJpegSide))
        return QStringLiteral("JPEG allows at most %1 pixels a side").arg(maxJpegSide);
    if (encoder == "gif" && (size.width() > maxGifSide || size.height() > maxGifSide))
        return QStringLiteral("GIF allows at most %1 pixels a side").arg(maxGifSide);
    return {};
}

// Qt's writers are given a memory buffer: their libpng path leaks a row
// buffer when the device fails, and a failed disk write is told apart from a
// failed encoding this way. Quality is left at Qt's default, since Qt's PNG
// writer reads it as compression effort.
QString encodeWithQt(const QImage& picture, const QByteArray& encoder, QIODevice& device)
{
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, encoder);
    if (encoder == "tiff")
        writer.setCompression(1);   // LZW, as TIFF writers commonly default to
    if (!writer.write(picture))
        return writer.errorString();
    if (device.write(encoded.data()) != encoded.size())
        return device.errorString();
    return {};
}

// Empty on success, else why the encoder failed.
QString encode(const QImage& picture, const QByteArray& encoder, QIODevice& device)
{
    if (encoder == "jpeg")
        return writeJpeg(picture, 100, device);
    if (encoder == "gif")
        return writeGif(picture, device);
    return encodeWithQt(picture, encoder, device);
}

bool isDiskFull(const QFileDevice& file)
{
    return file.error() != QFileDevice::NoError && file.errorString() == qt_error_string(ENOSPC);
}

SaveResult writeFailure(const QFileDevice& file, const QString& encoderReason)
{
    if (isDiskFull(file))
        return failed(SaveFailure::DiskFull, file.errorString());
    if (file.error() != QFileDevice::NoError)
        return failed(SaveFailure::WriteFailed, file.errorString());
    return failed(SaveFailure::WriteFailed, encoderReason);
}

} // namespace

SaveResult savePicture(const QImage& picture, const QString& outputPath, const QString& formatName)
{
    QByteArray encoder;
    if (findEncoder(QStringLiteral("image/") + formatName, &encoder) < 0)
        return failed(SaveFailure::NoEncoder, QStringLiteral("no encoder for the format \"%1\"").arg(formatName));
    if (picture.isNull())
        return failed(SaveFailure::NoPicture, QStringLiteral("there is no picture to save"));
    const QString limit = formatLimitProblem(encoder, picture.size());
    if (!limit.isEmpty())
        return failed(SaveFailure::FormatLimit, limit);

    // QSaveFile writes a temporary file beside the output and renames it into
    // place on commit; on every other path its destructor removes it.
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly))
        return failed(SaveFailure::FolderNotWritable, file.errorString());
    const QString encoderReason = encode(picture, encoder, file);
    if (!encoderReason.isEmpty()) {
        const SaveResult result = writeFailure(file, encoderReason);   // before cancelling replaces the error
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        return writeFailure(file, file.errorString());
    return {};
}
