#include "imaging/PictureDecoder.h"

#include "imaging/Bitmap.h"
#include "imaging/JpegReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace {

const QList<QByteArray>& decodableFormats()
{
    static const QList<QByteArray> formats{"jpeg", "gif", "png", "bmp", "tiff"};
    return formats;
}

// Qt's own limit (128 MB by default) would refuse large photos; ours is
// checked against the declared size before decoding, and Qt's is kept at
// the same 1 GiB as a second guard for handlers that allocate more.
void raiseQtAllocationLimit()
{
    static const bool raised = [] {
        QImageReader::setAllocationLimit(int(maxPictureBytes >> 20));
        return true;
    }();
    Q_UNUSED(raised);
}

PictureInfo failedInfo(PictureFailure failure, const QString& reason)
{
    PictureInfo info;
    info.failure = failure;
    info.reason = reason;
    return info;
}

PictureInfo openFile(QFile& file)
{
    const QFileInfo fileInfo(file.fileName());
    if (!fileInfo.exists())
        return failedInfo(PictureFailure::CannotRead, QStringLiteral("the file does not exist"));
    if (!fileInfo.isFile())
        return failedInfo(PictureFailure::CannotRead, QStringLiteral("not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        return failedInfo(PictureFailure::CannotRead, file.errorString());
    return {};
}

struct DeclaredSize {
    qint64 width = -1;
    qint64 height = -1;
};

// Qt hides the size of a BMP beyond its own limit and gives top-down ones a
// negative height, so the header is read here.
DeclaredSize bmpDeclaredSize(const QByteArray& head)
{
    if (head.size() < 26)
        return {};
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    if (qFromLittleEndian<quint32>(bytes + 14) == 12)   // the old OS/2 header
        return {qFromLittleEndian<quint16>(bytes + 18), qFromLittleEndian<quint16>(bytes + 20)};
    return {qAbs(qint64(qFromLittleEndian<qint32>(bytes + 18))), qAbs(qint64(qFromLittleEndian<qint32>(bytes + 22)))};
}

DeclaredSize declaredSize(QImageReader& reader, const QByteArray& format, const QByteArray& head)
{
    if (format == "bmp")
        return bmpDeclaredSize(head);
    const QSize size = reader.size();
    return {size.width(), size.height()};
}

// Size and format from the header, and the limits checked before any pixel
// buffer exists: the decoded picture, and the buffer the decoder fills first.
// head holds the file's first bytes.
PictureInfo inspect(QImageReader& reader, const QByteArray& head)
{
    raiseQtAllocationLimit();
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    PictureInfo info;
    info.format = reader.format();
    if (info.format.isEmpty())
        return failedInfo(PictureFailure::NotAPicture, QStringLiteral("not a picture in a known format"));
    if (!decodableFormats().contains(info.format))
        return failedInfo(PictureFailure::Unsupported,
                          QStringLiteral("pictures in the %1 format are not supported").arg(QString::fromLatin1(info.format)));
    const DeclaredSize declared = declaredSize(reader, info.format, head);
    if (declared.width <= 0 || declared.height <= 0)
        return failedInfo(PictureFailure::Damaged, QStringLiteral("the picture's size cannot be read"));
    const int decoderBytes = qMax(32, int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel())) / 8;
    if (!fitsPictureLimits(declared.width, declared.height) || declared.width * declared.height * decoderBytes > maxPictureBytes)
        return failedInfo(PictureFailure::TooLarge, QStringLiteral("the picture declares %1 × %2 pixels, more than can be held in memory")
                                                        .arg(declared.width).arg(declared.height));
    info.size = QSize(int(declared.width), int(declared.height));
    return info;
}

DecodedPicture failedDecode(PictureFailure failure, const QString& reason)
{
    DecodedPicture decoded;
    decoded.failure = failure;
    decoded.reason = reason;
    return decoded;
}

// A failure when the request cannot be honoured.
DecodedPicture checkRequest(const DecodeRequest& request, QSize pictureSize)
{
    if (!request.clipRect.isNull() && !QRect(QPoint(0, 0), pictureSize).contains(request.clipRect))
        return failedDecode(PictureFailure::Unsupported, QStringLiteral("the requested region lies outside the picture"));
    if (request.scaledSize.isValid() && !fitsPictureLimits(request.scaledSize.width(), request.scaledSize.height()))
        return failedDecode(PictureFailure::TooLarge,
                            QStringLiteral("the requested size %1 × %2 cannot be held in memory")
                                .arg(request.scaledSize.width()).arg(request.scaledSize.height()));
    return {};
}

PictureFailure readFailure(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        return PictureFailure::CannotRead;
    case QImageReader::UnsupportedFormatError:
        return PictureFailure::NotAPicture;
    default:
        return PictureFailure::Damaged;
    }
}

QImage asArgb96Dpi(QImage image)
{
    image.convertTo(QImage::Format_ARGB32);
    image.setDotsPerMeterX(pictureDotsPerMeter);
    image.setDotsPerMeterY(pictureDotsPerMeter);
    return image;
}

int divideRoundingUp(int value, int divisor)
{
    return int((qint64(value) + divisor - 1) / divisor);
}

// The largest of 1, 2, 4 and 8 by which region can be divided, rounding up
// as libjpeg does, and still cover target.
int jpegScaleDenominator(QSize region, QSize target)
{
    int denominator = 1;
    while (denominator < 8 && divideRoundingUp(region.width(), denominator * 2) >= target.width()
           && divideRoundingUp(region.height(), denominator * 2) >= target.height())
        denominator *= 2;
    return denominator;
}

QRect dividedRect(const QRect& rect, int divisor)
{
    const QPoint topLeft(rect.x() / divisor, rect.y() / divisor);
    const QPoint end(divideRoundingUp(rect.x() + rect.width(), divisor), divideRoundingUp(rect.y() + rect.height(), divisor));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

// An opaque picture scales as RGB32, which Qt averages without converting first.
QImage scaledOpaque(QImage picture, QSize size)
{
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.reinterpretAsFormat(QImage::Format_ARGB32);
    return scaled;
}

// JPEG goes to libjpeg directly: it is faster than through Qt, and it tells
// a cut or corrupt file from a whole one. The clip and the scaling that the
// transform cannot do exactly are done on its result.
DecodedPicture decodeJpeg(QFile& file, QSize pictureSize, const DecodeRequest& request)
{
    const QRect clip = request.clipRect.isNull() ? QRect(QPoint(0, 0), pictureSize) : request.clipRect;
    const QSize target = request.scaledSize.isValid() ? request.scaledSize : clip.size();
    const int denominator = jpegScaleDenominator(clip.size(), target);
    if (!file.seek(0))
        return failedDecode(PictureFailure::CannotRead, file.errorString());
    JpegDecoding decoding = readJpeg(file, denominator);
    if (decoding.image.isNull())
        return failedDecode(PictureFailure::Damaged, decoding.damage);

    QImage image = std::move(decoding.image);
    if (!request.clipRect.isNull())
        image = image.copy(dividedRect(clip, denominator));
    if (image.size() != target)
        image = scaledOpaque(std::move(image), target);
    DecodedPicture decoded;
    decoded.image = asArgb96Dpi(std::move(image));
    return decoded;
}

} // namespace

PictureInfo readPictureInfo(const QString& path)
{
    QFile file(path);
    const PictureInfo opened = openFile(file);
    if (!opened.ok())
        return opened;
    const QByteArray head = file.peek(32);
    QImageReader reader(&file);
    return inspect(reader, head);
}

DecodedPicture decodePicture(const QString& path, const DecodeRequest& request)
{
    QFile file(path);
    const PictureInfo opened = openFile(file);
    if (!opened.ok())
        return failedDecode(opened.failure, opened.reason);
    const QByteArray head = file.peek(32);
    QImageReader reader(&file);
    const PictureInfo info = inspect(reader, head);
    if (!info.ok())
        return failedDecode(info.failure, info.reason);
    const DecodedPicture refused = checkRequest(request, info.size);
    if (!refused.ok())
        return refused;
    if (info.format == "jpeg")
        return decodeJpeg(file, info.size, request);

    if (!request.clipRect.isNull())
        reader.setClipRect(request.clipRect);
    if (request.scaledSize.isValid())
        reader.setScaledSize(request.scaledSize);
    QImage image;
    if (!reader.read(&image))
        return failedDecode(readFailure(reader.error()), reader.errorString());
    DecodedPicture decoded;
    decoded.image = asArgb96Dpi(std::move(image));
    return decoded;
}

DecodePlan planDecode(const PictureInfo& info, QSize cropSize, QSize outputSize)
{
    DecodePlan plan{{}, QRectF(QPointF(0, 0), QSizeF(cropSize))};
    if (info.format != "jpeg" || cropSize.isEmpty() || outputSize.isEmpty() || info.size.isEmpty())
        return plan;
    const int divisor = jpegScaleDenominator(cropSize, outputSize);
    if (divisor == 1)
        return plan;
    const QSize decoded(divideRoundingUp(info.size.width(), divisor), divideRoundingUp(info.size.height(), divisor));
    plan.request.scaledSize = decoded;
    plan.keptRegion = QRectF(0, 0, cropSize.width() * double(decoded.width()) / info.size.width(),
                             cropSize.height() * double(decoded.height()) / info.size.height());
    return plan;
}
