/*
 * Tests reading pictures: the pixel limit and createBitmap, decoding each supported format to
 * ARGB32 at 96 dpi, and refusals of missing, wrong, cut, damaged and oversized files. It also runs
 * corpora of valid and broken PNG and BMP files and checks the reduced decode planned from a crop
 * and an output size. Small helpers build PNG and BMP headers by hand, with their own CRC-32, so a
 * file can declare any size without carrying pixels; other helpers write JPEGs through libjpeg or
 * Qt. The path overloads of readPictureInfo and decodePicture read the bytes with readSourceFile
 * first, as the program does, and return a read failure unchanged.
 */
#include "imaging/FailureText.h"
#include "imaging/Bitmap.h"
#include "imaging/PictureDecoder.h"
#include "imaging/SourceFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>

#include <jpeglib.h>

namespace {

// Bitwise CRC-32 with the reflected polynomial 0xedb88320 that PNG chunks use. The mask 0 − (crc &
// 1) is all ones when the low bit is set, so the polynomial is applied without a branch.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

template <typename T> void append(QByteArray& bytes, T value)
{
    // Appends the value's bytes in memory order, so callers convert to the file's byte order
    // first.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void appendChunk(QByteArray& png, const QByteArray& typeAndData)
{
    // A PNG chunk's length counts only the data, so the four type bytes are subtracted; the CRC
    // covers both type and data.
    append(png, qToBigEndian(quint32(typeAndData.size() - 4)));
    png.append(typeAndData);
    append(png, qToBigEndian(crc32(typeAndData)));
}

// A header and an empty image data chunk: enough for the size, no pixels.
QByteArray pngHeader(quint32 width, quint32 height, bool withImageData = true)
{
    QByteArray header("IHDR");
    append(header, qToBigEndian(width));
    append(header, qToBigEndian(height));
    header.append("\x08\x06\x00\x00\x00", 5);   // 8-bit RGBA, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, header);
    // Without image data the file stops after the header chunk: the size can be read, but a decode
    // finds the data missing.
    if (withImageData) {
        appendChunk(png, "IDAT");
        appendChunk(png, "IEND");
    }
    return png;
}

// A 54-byte header whose file size and pixel offset are both 54, so no pixel bytes follow; a
// negative height stands for rows stored top to bottom.
QByteArray bmpHeader(qint32 width, qint32 height)
{
    QByteArray bmp("BM");
    append(bmp, qToLittleEndian(quint32(54)));
    // Two reserved 16-bit fields, both zero.
    append(bmp, quint32(0));
    append(bmp, qToLittleEndian(quint32(54)));
    append(bmp, qToLittleEndian(quint32(40)));
    append(bmp, qToLittleEndian(width));
    append(bmp, qToLittleEndian(height));
    append(bmp, qToLittleEndian(quint16(1)));    // planes
    append(bmp, qToLittleEndian(quint16(24)));   // bits per pixel
    bmp.append(24, '\0');                        // no compression, no palette
    return bmp;
}

struct Ink {
    int cyan, magenta, yellow, black;   // stored inverted, as Adobe writes them
};

bool writeInvertedCmykJpeg(const QString& path, QSize size, Ink ink)
{
    // Opens the file by its locally encoded name, which is the byte form fopen expects.
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // jpeg_set_defaults must follow in_color_space, because it picks the file's colour space from
    // it; here that gives a four-component CMYK JPEG.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    QByteArray row;
    // One row holds the same ink in every pixel and is written again for each scanline.
    for (int x = 0; x < size.width(); ++x)
        row.append(char(ink.cyan)).append(char(ink.magenta)).append(char(ink.yellow)).append(char(ink.black));
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// Red left half over a blue fill; for odd widths the extra middle column stays blue.
QImage halves(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width() / 2; ++x)
            line[x] = qRgb(255, 0, 0);
    }
    return picture;
}

bool nearly(QRgb actual, QRgb expected)
{
    // Colour within 24 per channel, and alpha exactly equal.
    return qAbs(qRed(actual) - qRed(expected)) < 24 && qAbs(qGreen(actual) - qGreen(expected)) < 24
        && qAbs(qBlue(actual) - qBlue(expected)) < 24 && qAlpha(actual) == qAlpha(expected);
}

// The file read as the pipeline reads it, then its header or its pixels.
PictureInfo readPictureInfo(const QString& path)
{
    const SourceFile file = readSourceFile(path.toStdString());
    // A read failure is returned as it is, with the other fields empty.
    if (!file.ok())
        return {{}, {}, file.failure};
    return readPictureInfo(file.bytes);
}

DecodedPicture decodePicture(const QString& path, const DecodeRequest& request = {})
{
    const SourceFile file = readSourceFile(path.toStdString());
    if (!file.ok())
        return {{}, file.failure};
    return decodePicture(file.bytes, request);
}

QStringList corpusFiles(const QString& folder, const QString& pattern)
{
    // The corpus folders sit under LUMO_TEST_DATA_DIR; names are sorted, so files are visited in a
    // steady order.
    const QDir dir(QStringLiteral(LUMO_TEST_DATA_DIR "/") + folder);
    QStringList paths;
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

class ImagingTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        // Returns the full path, or an empty string when the file cannot be fully written; the
        // refusal test checks for that.
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }

    static QByteArray cutShort(const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }
    // Five thousand bytes appended after the end of the image; the decoder must ignore trailing
    // data, as the None row expects.
    static QByteArray withTrailer(const QByteArray& bytes) { return bytes + QByteArray(5000, '\xda'); }

    // Noise, so that the cut falls in the pixel data, far past the header.
    static QByteArray jpegBytes(bool progressive)
    {
        QImage noise(256, 256, QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xff000000u);
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // A progressive JPEG stores its pixels in several scans, so a cut lands in a different
        // decoding path from a baseline one.
        writer.setProgressiveScanWrite(progressive);
        writer.write(noise);
        return buffer.data();
    }

    QString writePicture(const QString& name, const QImage& picture, const char* format)
    {
        const QString path = dir.filePath(name);
        QImageWriter writer(path, format);
        // High quality keeps the compared colours close to the originals.
        writer.setQuality(95);
        return writer.write(picture) ? path : QString();
    }

private slots:
    void bitmapLimits_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<bool>("fits");
        QTest::newRow("one pixel") << qint64(1) << qint64(1) << true;
        // 16384² = 2^28 pixels, exactly 1 GiB at four bytes each, is the largest size accepted;
        // one more row exceeds it. A single row of 2^28 pixels also fits, while 2^28 + 1 does not.
        QTest::newRow("2^28 pixels, 1 GiB") << qint64(16384) << qint64(16384) << true;
        QTest::newRow("one row more") << qint64(16384) << qint64(16385) << false;
        QTest::newRow("one long row") << qint64(1) << (qint64(1) << 28) << true;
        QTest::newRow("too long a row") << (qint64(1) << 28) + 1 << qint64(1) << false;
        QTest::newRow("zero") << qint64(0) << qint64(5) << false;
        QTest::newRow("negative") << qint64(5) << qint64(-5) << false;
        // 2^40 × 2^40 = 2^80 overflows 64 bits, and the check must still refuse it.
        QTest::newRow("overflowing product") << (qint64(1) << 40) << (qint64(1) << 40) << false;
    }

    void bitmapLimits()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(bool, fits);
        QCOMPARE(fitsPictureLimits(width, height), fits);
    }

    void createBitmap_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("created");
        QTest::newRow("3x2") << QSize(3, 2) << true;
        QTest::newRow("zero width") << QSize(0, 5) << false;
        QTest::newRow("negative height") << QSize(5, -1) << false;
        // 20000² = 4·10^8 pixels, beyond the 2^28 limit.
        QTest::newRow("too large") << QSize(20000, 20000) << false;
    }

    void createBitmap()
    {
        QFETCH(QSize, size);
        QFETCH(bool, created);
        const QImage bitmap = ::createBitmap(size.width(), size.height());
        QCOMPARE(!bitmap.isNull(), created);
        if (!created)
            return;
        QCOMPARE(bitmap.size(), size);
        QCOMPARE(bitmap.format(), QImage::Format_ARGB32);
        // 3780 dots per metre is 96 dpi, since 96 / 0.0254 ≈ 3779.5.
        QCOMPARE(bitmap.dotsPerMeterX(), 3780);
        QCOMPARE(bitmap.dotsPerMeterY(), 3780);
        QCOMPARE(bitmap.logicalDpiY(), 96);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(bitmap.pixel(x, y), 0u);
        }
    }

    void decodesToArgbAt96Dpi_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QImage::Format>("pixels");
        QTest::addColumn<bool>("progressive");
        QTest::newRow("jpeg") << QByteArray("jpeg") << QImage::Format_RGB32 << false;
        QTest::newRow("jpeg, progressive") << QByteArray("jpeg") << QImage::Format_RGB32 << true;
        QTest::newRow("jpeg, grey") << QByteArray("jpeg") << QImage::Format_Grayscale8 << false;
        QTest::newRow("png, translucent") << QByteArray("png") << QImage::Format_ARGB32 << false;
        QTest::newRow("png, grey") << QByteArray("png") << QImage::Format_Grayscale8 << false;
        QTest::newRow("bmp") << QByteArray("bmp") << QImage::Format_RGB32 << false;
        QTest::newRow("tiff") << QByteArray("tiff") << QImage::Format_ARGB32 << false;
    }

    void decodesToArgbAt96Dpi()
    {
        QFETCH(QByteArray, format);
        QFETCH(QImage::Format, pixels);
        QFETCH(bool, progressive);
        if (!QImageWriter::supportedImageFormats().contains(format))
            QSKIP("Qt cannot write this format here");
        QImage picture = halves(QSize(64, 30)).convertToFormat(pixels);
        // Only formats with alpha get a translucent pixel, since opaque formats would drop it.
        if (picture.hasAlphaChannel())
            picture.setPixel(40, 10, qRgba(0, 0, 255, 100));
        // 11811 dots per metre, about 300 dpi, must not survive decoding: the decoded density must
        // be 3780.
        picture.setDotsPerMeterX(11811);
        // A misleading extension: the content decides.
        const QString path = dir.filePath(QStringLiteral("picture.%1.txt").arg(QString::fromLatin1(format)));
        QImageWriter writer(path, format);
        writer.setQuality(95);
        writer.setProgressiveScanWrite(progressive);
        QVERIFY(writer.write(picture));

        const PictureInfo info = readPictureInfo(path);
        QVERIFY2(info.ok(), qPrintable(failureText(info.failure)));
        // The format is detected from the content, so the misleading .txt extension has no effect.
        QCOMPARE(info.format, format);
        QCOMPARE(info.size, QSize(64, 30));
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(failureText(decoded.failure)));
        QCOMPARE(decoded.image.size(), QSize(64, 30));
        QCOMPARE(decoded.image.format(), QImage::Format_ARGB32);
        QCOMPARE(decoded.image.dotsPerMeterX(), 3780);
        // Where there is alpha, (40, 10) is the translucent pixel; the other points sit inside the
        // red and blue halves, away from the border at x = 32.
        for (QPoint at : {QPoint(10, 10), QPoint(40, 10), QPoint(50, 20)})
            QVERIFY(nearly(decoded.image.pixel(at), picture.pixel(at)));
    }

    // Adobe's CMYK JPEGs hold inverted inks; full magenta and yellow is red.
    void cmykJpeg()
    {
        const QString path = dir.filePath(QStringLiteral("cmyk.jpg"));
        // Stored inverted, cyan 255 means no cyan, magenta and yellow 0 mean full ink, and black
        // 255 means no black, so the decoded pixel must be red.
        QVERIFY(writeInvertedCmykJpeg(path, QSize(16, 8), {255, 0, 0, 255}));
        const DecodedPicture decoded = decodePicture(path);
        QVERIFY2(decoded.ok(), qPrintable(failureText(decoded.failure)));
        QVERIFY(nearly(decoded.image.pixel(8, 4), qRgb(255, 0, 0)));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        QTest::newRow("missing") << QStringLiteral("missing.png") << QByteArray() << int(FailureKind::CannotRead);
        QTest::newRow("folder") << QStringLiteral(".") << QByteArray() << int(FailureKind::CannotRead);
        QTest::newRow("text") << QStringLiteral("notes.jpg") << QByteArray("just some words\n") << int(FailureKind::NotAPicture);
        QTest::newRow("empty") << QStringLiteral("empty.png") << QByteArray("") << int(FailureKind::NotAPicture);
        QTest::newRow("png cut after its header") << QStringLiteral("cut.png") << pngHeader(64, 30, false) << int(FailureKind::Damaged);
        QTest::newRow("png declaring 100000x100000") << QStringLiteral("huge.png") << pngHeader(100000, 100000) << int(FailureKind::TooLarge);
        // 16385 × 16384 is 16384 pixels over 2^28; the negative height makes the file top-down,
        // which must be refused the same way.
        QTest::newRow("bmp declaring 100000x100000") << QStringLiteral("huge.bmp") << bmpHeader(100000, 100000) << int(FailureKind::TooLarge);
        QTest::newRow("bmp just over 2^28 pixels") << QStringLiteral("over.bmp") << bmpHeader(16385, -16384) << int(FailureKind::TooLarge);
        QTest::newRow("jpeg cut short") << QStringLiteral("cut.jpg") << cutShort(jpegBytes(false)) << int(FailureKind::Damaged);
        QTest::newRow("progressive jpeg cut short") << QStringLiteral("cut-progressive.jpg") << cutShort(jpegBytes(true)) << int(FailureKind::Damaged);
        QTest::newRow("jpeg with trailing data") << QStringLiteral("trailer.jpg") << withTrailer(jpegBytes(false)) << int(FailureKind::None);
        // A valid header within the limits but an empty IDAT: the size is known, the pixels are
        // not.
        QTest::newRow("png within the limits but empty") << QStringLiteral("empty-data.png") << pngHeader(64, 30) << int(FailureKind::Damaged);
    }

    // The declared size is refused before any pixel buffer exists: a
    // 100000 x 100000 picture would need 40 GB, which the sanitizer build
    // would refuse to allocate loudly. A cut file is refused rather than
    // given back with its missing part grey.
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        // A null byte array writes no file, so the path names something absent or, with '.', the
        // folder itself. An empty but non-null array writes an empty file.
        const QString path = bytes.isNull() ? dir.filePath(name) : write(name, bytes);
        QVERIFY(!path.isEmpty());
        const PictureInfo info = readPictureInfo(path);
        const DecodedPicture decoded = decodePicture(path);
        QCOMPARE(int(decoded.failure.kind), failure);
        // A result carries an image exactly when it succeeded, and a failure text exactly when it
        // failed.
        QCOMPARE(decoded.image.isNull(), !decoded.ok());
        QCOMPARE(failureText(decoded.failure).isEmpty(), decoded.ok());
        if (failure != int(FailureKind::Damaged))   // a header alone still gives the size
            QCOMPARE(int(info.failure.kind), failure);
    }

    void otherPictureFormatsAreUnsupported()
    {
        // Qt can write PPM, but the decoder must refuse it as unsupported, both from the header
        // and when decoding.
        const QString path = writePicture(QStringLiteral("picture.ppm"), halves(QSize(8, 8)), "ppm");
        QVERIFY(!path.isEmpty());
        QCOMPARE(readPictureInfo(path).failure.kind, FailureKind::Unsupported);
        QCOMPARE(decodePicture(path).failure.kind, FailureKind::Unsupported);
    }

    // Every valid PngSuite picture decodes; the x* files are corrupt and refused.
    void pngSuite()
    {
        const QStringList files = corpusFiles(QStringLiteral("pngsuite"), QStringLiteral("*.png"));
        QVERIFY2(!files.isEmpty(), "no PngSuite pictures in " LUMO_TEST_DATA_DIR);
        for (const QString& path : files) {
            const DecodedPicture decoded = decodePicture(path);
            // The corrupt files in the corpus are the ones whose names begin with x.
            const bool corrupt = QFileInfo(path).fileName().startsWith(u'x');
            QVERIFY2(decoded.ok() != corrupt, qPrintable(path + QStringLiteral(": ") + failureText(decoded.failure)));
            QCOMPARE(decoded.image.isNull(), corrupt);
        }
    }

    // Good BMPs decode; bad ones are refused or decoded without harm.
    void bmpSuite()
    {
        const QStringList good = corpusFiles(QStringLiteral("bmpsuite/g"), QStringLiteral("*.bmp"));
        QVERIFY2(!good.isEmpty(), "no good BMP suite pictures in " LUMO_TEST_DATA_DIR);
        for (const QString& path : good) {
            const DecodedPicture decoded = decodePicture(path);
            QVERIFY2(decoded.ok(), qPrintable(path + QStringLiteral(": ") + failureText(decoded.failure)));
        }
        const QStringList bad = corpusFiles(QStringLiteral("bmpsuite/b"), QStringLiteral("*.bmp"));
        const QStringList questionable = corpusFiles(QStringLiteral("bmpsuite/q"), QStringLiteral("*.bmp"));
        QVERIFY2(!bad.isEmpty() && !questionable.isEmpty(), "no bad or questionable BMP suite pictures in " LUMO_TEST_DATA_DIR);
        for (const QString& path : bad + questionable) {
            const DecodedPicture decoded = decodePicture(path);
            // For bad and questionable files either outcome is allowed, as long as the image and
            // the failure text agree with it.
            QCOMPARE(decoded.image.isNull(), !decoded.ok());
            QVERIFY(decoded.ok() || !failureText(decoded.failure).isEmpty());
        }
    }

    void decodePlan_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("crop");
        QTest::addColumn<QSize>("output");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QRectF>("region");
        // 4000 × 3000 for 160 × 120: decoding at 1/8 gives 500 × 375, which still covers the
        // output, and the kept region scales with it.
        QTest::newRow("jpeg, 1/8") << QByteArray("jpeg") << QSize(4000, 3000) << QSize(4000, 3000) << QSize(160, 120)
                                   << QSize(500, 375) << QRectF(0, 0, 500, 375);
        // At 1/8, 1601 columns round up to 201 and 1200 rows become 150; the kept 1599 columns
        // become 1599·201/1601 ≈ 200.75 decoded columns.
        QTest::newRow("jpeg, 1/8, odd size") << QByteArray("jpeg") << QSize(1601, 1200) << QSize(1599, 1200) << QSize(160, 120)
                                             << QSize(201, 150) << QRectF(0, 0, 1599 * 201 / 1601.0, 150);
        // At 1/8 the kept 666 × 500 would shrink to 83.25 × 62.5, below 160 × 120, so 1/4 is
        // chosen: 250 × 125 decoded, 666/4 = 166.5 × 125 kept.
        QTest::newRow("jpeg, 1/4 keeps the output covered") << QByteArray("jpeg") << QSize(1000, 500) << QSize(666, 500)
                                                            << QSize(160, 120) << QSize(250, 125) << QRectF(0, 0, 166.5, 125);
        // At 1/2 the kept 500 × 375 becomes 250 × 187.5, still covering 160 × 120; at 1/4 it would
        // be only 125 wide.
        QTest::newRow("jpeg, 1/2") << QByteArray("jpeg") << QSize(500, 1000) << QSize(500, 375) << QSize(160, 120)
                                   << QSize(250, 500) << QRectF(0, 0, 250, 187.5);
        // No reduction fits, because half of 300 is 150, under 160; the request stays empty and
        // the region is in source pixels.
        QTest::newRow("jpeg, nearly the output size") << QByteArray("jpeg") << QSize(300, 200) << QSize(300, 200)
                                                      << QSize(160, 120) << QSize() << QRectF(0, 0, 300, 200);
        QTest::newRow("jpeg, enlarged") << QByteArray("jpeg") << QSize(320, 240) << QSize(320, 240) << QSize(640, 480)
                                        << QSize() << QRectF(0, 0, 320, 240);
        // Only JPEG gets a reduced decode; PNG decodes whole.
        QTest::newRow("png decodes whole") << QByteArray("png") << QSize(4000, 3000) << QSize(4000, 3000) << QSize(160, 120)
                                           << QSize() << QRectF(0, 0, 4000, 3000);
        // With nothing kept there is no reduction and the region is empty.
        QTest::newRow("nothing kept") << QByteArray("jpeg") << QSize(4000, 3000) << QSize(0, 0) << QSize(160, 120)
                                      << QSize() << QRectF(0, 0, 0, 0);
    }

    void decodePlan()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, source);
        QFETCH(QSize, crop);
        QFETCH(QSize, output);
        QFETCH(QSize, decoded);
        QFETCH(QRectF, region);
        PictureInfo info;
        info.format = format;
        info.size = source;
        const DecodePlan plan = planDecode(info, crop, output);
        QCOMPARE(plan.request.scaledSize, decoded);
        // The plan only scales and never clips.
        QVERIFY(plan.request.clipRect.isNull());
        QCOMPARE(plan.keptRegion, region);
    }

    void reducedDecode_data()
    {
        QTest::addColumn<QRect>("clip");
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<QSize>("size");
        // 1600 × 1200 at 1/8 is 200 × 150.
        QTest::newRow("scaled by 1/8") << QRect() << QSize(200, 150) << QSize(200, 150);
        QTest::newRow("scaled to an odd size") << QRect() << QSize(160, 120) << QSize(160, 120);
        QTest::newRow("clipped") << QRect(400, 0, 800, 600) << QSize() << QSize(800, 600);
        QTest::newRow("clipped and scaled") << QRect(400, 0, 800, 600) << QSize(100, 75) << QSize(100, 75);
    }

    // Red left half, blue right half: the middle column of what comes back
    // must be the border between them, whatever the scale.
    void reducedDecode()
    {
        QFETCH(QRect, clip);
        QFETCH(QSize, scaled);
        QFETCH(QSize, size);
        const QString path = writePicture(QStringLiteral("halves.jpg"), halves(QSize(1600, 1200)), "jpeg");
        const DecodedPicture decoded = decodePicture(path, {clip, scaled});
        QVERIFY2(decoded.ok(), qPrintable(failureText(decoded.failure)));
        QCOMPARE(decoded.image.size(), size);
        QCOMPARE(decoded.image.format(), QImage::Format_ARGB32);
        // The quarter and three-quarter points fall inside the red and blue halves at any scale,
        // because the clip from x = 400 to 1200 is centred on the border at 800.
        QVERIFY(nearly(decoded.image.pixel(size.width() / 4, size.height() / 2), qRgb(255, 0, 0)));
        QVERIFY(nearly(decoded.image.pixel(size.width() * 3 / 4, size.height() / 2), qRgb(0, 0, 255)));
    }

    void impossibleRequestsAreRefused_data()
    {
        QTest::addColumn<QRect>("clip");
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<int>("failure");
        // A clip that does not fit inside the 64 × 30 picture.
        QTest::newRow("region outside") << QRect(10, 10, 100, 100) << QSize() << int(FailureKind::Unsupported);
        // 100000² exceeds the pixel limit, so the request is refused before any buffer is
        // allocated.
        QTest::newRow("scaled too large") << QRect() << QSize(100000, 100000) << int(FailureKind::TooLarge);
    }

    void impossibleRequestsAreRefused()
    {
        QFETCH(QRect, clip);
        QFETCH(QSize, scaled);
        QFETCH(int, failure);
        const QString path = writePicture(QStringLiteral("small.png"), halves(QSize(64, 30)), "png");
        const DecodedPicture decoded = decodePicture(path, {clip, scaled});
        QCOMPARE(int(decoded.failure.kind), failure);
        // A refusal never comes back with a partial picture.
        QVERIFY(decoded.image.isNull());
    }
};

QTEST_MAIN(ImagingTest)
#include "tst_imaging.moc"
