#include "imaging/PictureDecoder.h"

#include "imaging/Bitmap.h"
#include "imaging/BmpStructure.h"
#include "imaging/GifReader.h"
#include "imaging/JpegReader.h"
#include "imaging/LibraryMessages.h"
#include "imaging/PictureOrientation.h"
#include "imaging/PngChunks.h"
#include "imaging/TiffDirectory.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

const QList<QByteArray>& decodableFormats()
{
    static const QList<QByteArray> formats{"jpeg", "gif", "png", "bmp", "tiff"};
    return formats;
}

// A reader of bytes already in memory: no file is opened twice. What the
// decoder libraries say while it exists is kept in messages.
struct MemoryReader {
    LibraryMessages messages;
    QBuffer buffer;
    QImageReader reader;

    MemoryReader(const QByteArray& file, const QByteArray& format)
    {
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(format);
        reader.setDecideFormatFromContent(format.isEmpty());
        reader.setAutoTransform(false);
    }
};

struct DeclaredSize {
    qint64 width = -1;
    qint64 height = -1;
};

// What the header says, before any pixel buffer exists.
struct Inspection {
    PictureInfo info;
    QSize storedSize;
    Orientation orientation;
};

Inspection failedInspection(const Failure& failure)
{
    Inspection inspection;
    inspection.info.failure = failure;
    return inspection;
}

Failure tooLarge(qint64 width, qint64 height)
{
    return {FailureKind::TooLarge, FailureDetail::PictureOverLimits,
            {QString::number(width), QString::number(height), QString::number(maxPicturePixels),
             QString::number(maxPictureBytes >> 20)}};
}

Failure damaged(FailureDetail detail)
{
    return {FailureKind::Damaged, detail, {}};
}

Inspection inspectJpeg(const QByteArray& file)
{
    const JpegHeader header = readJpegHeader(file);
    if (header.size.isEmpty())   // an error, or tables alone
        return failedInspection(header.damage.isEmpty() ? damaged(FailureDetail::NoPictureInFile)
                                                        : failureInTheirWords(FailureKind::Damaged, header.damage));
    if (!fitsPictureLimits(header.size.width(), header.size.height()))
        return failedInspection(tooLarge(header.size.width(), header.size.height()));
    Inspection inspection{{}, header.size, header.orientation};
    inspection.info.size = uprightSize(header.size, header.orientation);
    inspection.info.format = "jpeg";
    return inspection;
}

// The limits are checked for the decoded picture and for the buffer the
// decoder fills first, which may hold more bytes a pixel.
Inspection sizedInspection(DeclaredSize declared, int decoderBytes, const QByteArray& format, Orientation orientation)
{
    if (declared.width <= 0 || declared.height <= 0)
        return failedInspection(damaged(FailureDetail::SizeUnreadable));
    if (!fitsPictureLimits(declared.width, declared.height) || declared.width * declared.height * decoderBytes > maxPictureBytes)
        return failedInspection(tooLarge(declared.width, declared.height));
    const QSize stored(int(declared.width), int(declared.height));
    Inspection inspection{{}, stored, orientation};
    inspection.info.size = uprightSize(stored, orientation);
    inspection.info.format = format;
    return inspection;
}

Inspection inspectWithQt(MemoryReader& memory, const QByteArray& format, const QByteArray& file)
{
    QImageReader& reader = memory.reader;
    // libpng takes a chunk's declared length at its word while it reads the header.
    if (format == "png") {
        const Failure problem = pngStructureProblem(file);
        if (problem.failed())
            return failedInspection(problem);
    }
    DeclaredSize declared{reader.size().width(), reader.size().height()};
    // Qt hides the size of a BMP beyond its own limit, and of one whose header it misreads.
    if (format == "bmp") {
        const BmpDeclaration bmp = bmpDeclaration(file);
        if (bmp.problem.failed())
            return failedInspection(bmp.problem);
        declared = {bmp.width, bmp.height};
    }
    if (declared.width <= 0 || declared.height <= 0)
        return failedInspection(memory.messages.explanation(damaged(FailureDetail::SizeUnreadable)));
    const int decoderBytes = qMax(32, int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel())) / 8;
    return sizedInspection(declared, decoderBytes, format, reader.transformation());
}

// A PNG's size from its first chunk, which is its header.
DeclaredSize pngHeaderSize(const QByteArray& png)
{
    if (png.size() < 24 || png.sliced(12, 4) != "IHDR")
        return {};
    return {qFromBigEndian<quint32>(png.constData() + 16), qFromBigEndian<quint32>(png.constData() + 20)};
}

// The size decoded is chosen here, not by the screen the file declares,
// and checked against the limits.
Inspection inspectGif(const QByteArray& file)
{
    const GifLayout layout = gifLayout(file);
    if (layout.problem.failed())
        return failedInspection(layout.problem);
    const QSize size = gifDecodedSize(layout);
    if (!fitsPictureLimits(size.width(), size.height()))
        return failedInspection(tooLarge(size.width(), size.height()));
    Inspection inspection{{}, size, {}};
    inspection.info.size = size;
    inspection.info.format = "gif";
    return inspection;
}

Inspection inspect(const QByteArray& file)
{
    if (file.isEmpty())
        return failedInspection({FailureKind::NotAPicture, FailureDetail::FileIsEmpty, {}});
    MemoryReader memory(file, {});
    const QByteArray format = memory.reader.format();
    if (format.isEmpty())
        return failedInspection({FailureKind::NotAPicture, FailureDetail::UnknownFormat, {}});
    if (!decodableFormats().contains(format))
        return failedInspection({FailureKind::Unsupported, FailureDetail::FormatNotRead, {QString::fromLatin1(format)}});
    if (format == "jpeg")
        return inspectJpeg(file);
    if (format == "gif")
        return inspectGif(file);
    return inspectWithQt(memory, format, file);
}

// Qt reads planar 16-bit TIFFs into pixels it never sets.
Failure tiffVariantProblem(const QByteArray& file)
{
    const bool planar = tiffFieldValue(file, TiffTag::PlanarConfiguration).value_or(1) == 2;
    if (planar && tiffFieldValue(file, TiffTag::BitsPerSample).value_or(1) == 16)
        return {FailureKind::Unsupported, FailureDetail::PlanarSixteenBitTiff, {}};
    return {};
}

// The checks each format needs before its decoder can be trusted with the
// data, beyond those made on reading the header.
Failure structureProblem(const QByteArray& format, const QByteArray& file)
{
    if (format == "bmp")
        return bmpStructureProblem(file);
    if (format == "tiff")
        return tiffVariantProblem(file);
    return {};   // PNG was checked with its header; JPEG and GIF damage is found by their decoders
}

DecodedPicture failedDecode(const Failure& failure)
{
    DecodedPicture decoded;
    decoded.failure = failure;
    return decoded;
}

// A failure when the request cannot be honoured.
Failure requestProblem(const DecodeRequest& request, QSize pictureSize)
{
    if (!request.clipRect.isNull() && !QRect(QPoint(0, 0), pictureSize).contains(request.clipRect))
        return {FailureKind::Unsupported, FailureDetail::RegionOutsidePicture, {}};
    if (request.scaledSize.isValid() && !fitsPictureLimits(request.scaledSize.width(), request.scaledSize.height()))
        return {FailureKind::TooLarge, FailureDetail::RequestedSizeTooLarge,
                {QString::number(request.scaledSize.width()), QString::number(request.scaledSize.height())}};
    return {};
}

FailureKind readFailure(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError:
        return FailureKind::CannotRead;
    case QImageReader::UnsupportedFormatError:
        return FailureKind::NotAPicture;
    default:
        return FailureKind::Damaged;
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
// a cut or corrupt file from a whole one. The picture is turned upright at
// the reduced scale, then clipped and scaled as asked.
DecodedPicture decodeJpeg(const QByteArray& file, const Inspection& inspection, const DecodeRequest& request)
{
    const QSize pictureSize = inspection.info.size;
    const QRect clip = request.clipRect.isNull() ? QRect(QPoint(0, 0), pictureSize) : request.clipRect;
    const QSize target = request.scaledSize.isValid() ? request.scaledSize : clip.size();
    const int denominator = jpegScaleDenominator(clip.size(), target);
    JpegDecoding decoding = readJpeg(file, denominator);
    if (decoding.image.isNull())
        return failedDecode(failureInTheirWords(FailureKind::Damaged, decoding.damage));

    QImage image = uprightPicture(std::move(decoding.image), inspection.orientation);
    if (!request.clipRect.isNull())
        image = image.copy(dividedRect(clip, denominator));
    if (image.size() != target)
        image = scaledOpaque(std::move(image), target);
    DecodedPicture decoded;
    decoded.image = asArgb96Dpi(std::move(image));
    return decoded;
}

// Every pixel of the key colour, compared at full precision, made transparent.
QImage withColourKey(QImage image, QRgba64 key)
{
    image.convertTo(QImage::Format_RGBA64);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x].red() == key.red() && line[x].green() == key.green() && line[x].blue() == key.blue())
                line[x].setAlpha(0);
        }
    }
    return image;
}

// The decoded picture turned upright, then clipped and scaled as asked.
DecodedPicture finishedPicture(QImage image, const Inspection& inspection, const DecodeRequest& request)
{
    image = uprightPicture(std::move(image), inspection.orientation);
    if (!request.clipRect.isNull())
        image = image.copy(request.clipRect);
    if (request.scaledSize.isValid() && image.size() != request.scaledSize)
        image = image.scaled(request.scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    DecodedPicture decoded;
    decoded.image = asArgb96Dpi(std::move(image));
    return decoded;
}

// giflib finds the damage that Qt's reader passes over, in the same pass as
// it decodes the pixels.
DecodedPicture decodeGif(const QByteArray& file, const Inspection& inspection, const DecodeRequest& request)
{
    GifPicture gif = readGifPicture(file);
    if (gif.problem.failed())
        return failedDecode(gif.problem);
    if (gif.image.size() != inspection.storedSize)
        return failedDecode(damaged(FailureDetail::DataUnlikeDeclaredSize));
    return finishedPicture(std::move(gif.image), inspection, request);
}

// Qt's PNG, BMP and TIFF readers fill the picture they are handed when it
// has the size and pixel format they would choose themselves, and leave any
// pixel they never reach as it was; so the picture starts out as zeros.
DecodedPicture decodeWithQt(const QByteArray& file, const Inspection& inspection, const DecodeRequest& request)
{
    const std::optional<PngColourKey> key = inspection.info.format == "png" ? sixteenBitColourKey(file) : std::nullopt;
    MemoryReader memory(key ? key->withoutKey : file, inspection.info.format);
    QImage image(inspection.storedSize, memory.reader.imageFormat());
    if (!image.isNull())
        image.fill(0);
    if (!memory.reader.read(&image))
        return failedDecode(memory.messages.explanation(
            failureInTheirWords(readFailure(memory.reader.error()), memory.reader.errorString())));
    if (image.size() != inspection.storedSize)
        return failedDecode(damaged(FailureDetail::DataUnlikeDeclaredSize));

    if (key)
        image = withColourKey(std::move(image), key->colour);
    return finishedPicture(std::move(image), inspection, request);
}

} // namespace

PictureInfo readPictureInfo(const QByteArray& file)
{
    return inspect(file).info;
}

// libpng would read the chunks before the pixels, taking their lengths at
// their word; the size is in the first chunk.
PictureInfo readDeclaredPictureInfo(const QByteArray& head)
{
    if (MemoryReader(head, {}).reader.format() == "png")
        return sizedInspection(pngHeaderSize(head), 4, "png", {}).info;
    return inspect(head).info;
}

DecodedPicture decodePicture(const QByteArray& file, const DecodeRequest& request)
{
    const Inspection inspection = inspect(file);
    if (!inspection.info.ok())
        return failedDecode(inspection.info.failure);
    Failure problem = requestProblem(request, inspection.info.size);
    if (!problem.failed())
        problem = structureProblem(inspection.info.format, file);
    if (problem.failed())
        return failedDecode(problem);
    if (inspection.info.format == "jpeg")
        return decodeJpeg(file, inspection, request);
    if (inspection.info.format == "gif")
        return decodeGif(file, inspection, request);
    return decodeWithQt(file, inspection, request);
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
