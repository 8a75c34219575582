// What reaches the decoders and what they make of damaged, odd or turned
// pictures: files that are not regular, data cut short or corrupt in ways
// Qt's readers pass off as success, variants they misread, and Exif
// orientation.
#include "CraftedPictures.h"
#include "imaging/FailureText.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PicturePipeline.h"
#include "imaging/SourceFile.h"
#include "imaging/WatermarkFace.h"
#include "settings/Settings.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace crafted;

// --- PNG ---------------------------------------------------------------

// One row of 16-bit RGB pixels, and a tRNS chunk making the first one's colour transparent.
QByteArray sixteenBitPngWithKey(const QList<QRgba64>& row)
{
    // Each PNG scanline starts with a filter-type byte. The single row needs one, followed by
    // three 16-bit samples per pixel, stored big-endian as PNG requires.
    QByteArray pixels(1, '\0');   // filter: none
    for (const QRgba64 pixel : row) {
        appendBig(pixels, pixel.red());
        appendBig(pixels, pixel.green());
        appendBig(pixels, pixel.blue());
    }
    // For colour type 2, tRNS holds one 16-bit RGB triple. Only pixels matching it in all 16 bits
    // become transparent.
    QByteArray key;
    appendBig(key, row.first().red());
    appendBig(key, row.first().green());
    appendBig(key, row.first().blue());
    // Arguments are width, height 1, bit depth 16 and colour type 2 (truecolour). qCompress puts a
    // 4-byte length before the zlib stream, and mid(4) drops it, leaving the zlib data IDAT
    // expects.
    return pngHeader(quint32(row.size()), 1, 16, 2) + pngChunk("tRNS", key)
        + pngChunk("IDAT", qCompress(pixels).mid(4)) + pngChunk("IEND", {});
}

// --- BMP ---------------------------------------------------------------

struct BmpLayout {
    // The defaults describe a 4 by 2, 8-bit, uncompressed bitmap.
    qint32 width = 4;
    qint32 height = 2;
    quint16 bits = 8;
    quint32 compression = 0;
    QByteArray table;          // colour table, or the three masks of bit fields
    QByteArray pixels;
    qint32 offsetShift = 0;    // moves the pixel offset from where the data starts
};

QByteArray bmpFile(const BmpLayout& layout)
{
    // The pixel offset is the 14-byte file header plus the 40-byte info header plus the table,
    // moved by offsetShift. For an 8-byte table with no shift it is 62.
    const quint32 offset = quint32(14 + 40 + layout.table.size() + layout.offsetShift);
    QByteArray bmp("BM");
    // The file-size field counts through the end of the pixel data.
    appendLittle(bmp, quint32(offset + layout.pixels.size()));
    appendLittle(bmp, quint32(0));
    appendLittle(bmp, offset);
    appendLittle(bmp, quint32(40));
    appendLittle(bmp, layout.width);
    appendLittle(bmp, layout.height);
    appendLittle(bmp, quint16(1));
    appendLittle(bmp, layout.bits);
    appendLittle(bmp, layout.compression);
    appendLittle(bmp, quint32(0));
    appendLittle(bmp, qint32(0));
    appendLittle(bmp, qint32(0));
    // The colours-used field counts 4-byte palette entries only for 8 bits or fewer, so the three
    // masks of a bit-field file are not read as a palette.
    appendLittle(bmp, quint32(layout.bits <= 8 ? layout.table.size() / 4 : 0));
    appendLittle(bmp, quint32(0));
    return bmp + layout.table + layout.pixels;
}

// Four pixels a row, two rows, two colours, run-length coded.
QByteArray rle8(const QByteArray& runs)
{
    // Compression 1 is 8-bit run-length coding. The table holds two 4-byte palette entries.
    return bmpFile({4, 2, 8, 1, QByteArray("\x00\x00\xff\x00\xff\x00\x00\x00", 8), runs});
}

QByteArray wideChannelBmp()
{
    QByteArray masks;
    // Each mask is 0x3ff shifted into place, giving three 10-bit channels that 8-bit readers
    // misread.
    for (quint32 mask : {0x3ff00000u, 0x000ffc00u, 0x000003ffu})
        appendLittle(masks, mask);
    // 32 bits a pixel with compression 3 (bit fields), one pixel of four 0x7f bytes.
    return bmpFile({1, 1, 32, 3, masks, QByteArray(4, '\x7f')});
}

// --- Orientation -------------------------------------------------------

// Stored as red, green / blue, white quarters.
QImage quarters()
{
    // 64 by 32, so orientations 5 to 8, which swap the axes, give a 32 by 64 upright picture that
    // the tests check.
    QImage picture(64, 32, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 32, 16, Qt::red);
    painter.fillRect(32, 0, 32, 16, Qt::green);
    painter.fillRect(0, 16, 32, 16, Qt::blue);
    painter.fillRect(32, 16, 32, 16, Qt::white);
    return picture;
}

// An Exif block holding only the orientation, placed right after the start marker.
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation)
{
    // Exif header, then "II" for a little-endian TIFF block: magic 42, first directory at offset
    // 8, one entry with tag 0x0112 (Orientation), type 3 (SHORT), count 1 and the value, then 0
    // for no further directory.
    QByteArray exif("Exif\0\0II", 8);
    appendLittle(exif, quint16(42));
    appendLittle(exif, quint32(8));
    appendLittle(exif, quint16(1));
    appendLittle(exif, quint16(0x0112));
    appendLittle(exif, quint16(3));
    appendLittle(exif, quint32(1));
    appendLittle(exif, quint32(orientation));
    appendLittle(exif, quint32(0));
    // APP1 marker; its big-endian length counts its own two bytes but not the marker.
    QByteArray segment("\xff\xe1", 2);
    appendBig(segment, quint16(exif.size() + 2));
    // Inserted right after the two-byte start-of-image marker.
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

bool nearly(QRgb actual, QRgb expected)
{
    // A tolerance of 40 in each channel absorbs JPEG's colour error.
    return qAbs(qRed(actual) - qRed(expected)) < 40 && qAbs(qGreen(actual) - qGreen(expected)) < 40
        && qAbs(qBlue(actual) - qBlue(expected)) < 40;
}

QList<QRgb> corners(const QImage& picture)
{
    // Samples one pixel in from each corner, in the order top-left, top-right, bottom-left,
    // bottom-right, the order the orientation table uses.
    const int right = picture.width() - 2;
    const int bottom = picture.height() - 2;
    return {picture.pixel(1, 1), picture.pixel(right, 1), picture.pixel(1, bottom), picture.pixel(right, bottom)};
}

bool nearlyAll(const QList<QRgb>& actual, const QList<QRgb>& expected)
{
    // Walks the expected list's length and stops at the first colour that is off.
    for (qsizetype index = 0; index < expected.size(); ++index) {
        if (!nearly(actual[index], expected[index]))
            return false;
    }
    return true;
}

const QRgb red = qRgb(255, 0, 0);
const QRgb green = qRgb(0, 255, 0);
const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);

} // namespace

class PictureInputTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // QTemporaryDir cannot remove a name that is not UTF-8.
    void cleanupTestCase() { ::unlink((dir.path().toStdString() + "/caf\xe9.png").c_str()); }

    // failure is a FailureKind stored as int for the data column.
    void sourceFiles_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("failure");
        QTest::newRow("picture") << QByteArray("picture.png") << int(FailureKind::None);
        QTest::newRow("name that is not UTF-8") << QByteArray("caf\xe9.png") << int(FailureKind::None);
        QTest::newRow("fifo") << QByteArray("fifo.png") << int(FailureKind::CannotRead);
        QTest::newRow("symlink to a fifo") << QByteArray("link.png") << int(FailureKind::CannotRead);
        QTest::newRow("folder") << QByteArray("folder.png") << int(FailureKind::CannotRead);
        QTest::newRow("missing") << QByteArray("missing.png") << int(FailureKind::CannotRead);
        QTest::newRow("empty") << QByteArray("empty.png") << int(FailureKind::NotAPicture);
    }

    // A FIFO would block a reader for ever: it is refused at once, as is
    // anything else that is not a regular file.
    void sourceFiles()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, failure);
        // Every row makes all the entries again. EEXIST is accepted because the temporary folder
        // outlives the rows.
        const std::string folder = dir.path().toStdString() + '/';
        const QByteArray picture = encoded(noise({8, 8}), "png");
        QVERIFY(mkfifo((folder + "fifo.png").c_str(), 0600) == 0 || errno == EEXIST);
        QVERIFY(symlink((folder + "fifo.png").c_str(), (folder + "link.png").c_str()) == 0 || errno == EEXIST);
        QVERIFY(mkdir((folder + "folder.png").c_str(), 0700) == 0 || errno == EEXIST);
        // The empty file is regular but has no bytes, so it should give NotAPicture rather than
        // CannotRead.
        for (const char* regular : {"picture.png", "caf\xe9.png", "empty.png"}) {
            FILE* file = std::fopen((folder + regular).c_str(), "wb");
            QVERIFY(file != nullptr);
            if (std::string(regular) != "empty.png")
                std::fwrite(picture.constData(), 1, std::size_t(picture.size()), file);
            std::fclose(file);
        }

        const SourceFile file = readSourceFile(folder + name.toStdString());
        QCOMPARE(int(file.failure.kind), failure);
        // A failure text exists exactly when reading failed.
        QCOMPARE(failureText(file.failure).isEmpty(), file.ok());
        // Bytes come back only on success; on failure they stay empty.
        QCOMPARE(file.bytes, file.ok() ? picture : QByteArray());
        if (name == "fifo.png")
            QCOMPARE(file.failure.detail, FailureDetail::NotRegularFile);
    }

    void damagedAndUnsupported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failure");
        const int none = int(FailureKind::None);
        const int damaged = int(FailureKind::Damaged);
        const int unsupported = int(FailureKind::Unsupported);
        const QByteArray png = encoded(noise({40, 30}), "png");
        QTest::newRow("png") << png << none;
        QTest::newRow("png with corrupt data") << withCorruptImageData(png) << damaged;
        QTest::newRow("png without its end") << cut(png, 12) << damaged;
        QTest::newRow("png declaring a 1 GiB text chunk") << pngDeclaringHugeText() << damaged;
        // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk (length, type, 13 data
        // bytes, CRC).
        const QByteArray headerEnd = png.left(33);   // signature and header chunk
        const QByteArray noPixels = pngChunk("IDAT", qCompress(QByteArray(9, '\0')).mid(4)) + pngChunk("IEND", {});
        // 3 is not a legal PNG bit depth.
        QTest::newRow("png with 3-bit colour") << pngHeader(8, 1, 3, 2) + noPixels << damaged;
        // Colour type 3 indexes a palette, but no PLTE chunk is given.
        QTest::newRow("png with palette colours but no palette") << pngHeader(8, 1, 8, 3) + noPixels << damaged;
        // An upper-case first letter marks a chunk as critical, so a reader must not skip it. It
        // is placed right after the header.
        QTest::newRow("png with an unknown critical chunk") << headerEnd + pngChunk("ABCD", "x") + png.mid(33) << unsupported;

        const QByteArray bmp = encoded(noise({40, 30}), "bmp");
        QTest::newRow("bmp") << bmp << none;
        QTest::newRow("bmp cut in its last row") << cut(bmp, 1) << damaged;
        // 54 bytes are exactly the two headers, with no pixels.
        QTest::newRow("bmp cut to its header") << bmp.left(54) << damaged;
        QTest::newRow("bmp whose pixels start in its colour table")
            << bmpFile({4, 1, 8, 0, QByteArray(8, '\0'), QByteArray(4, '\0'), -4}) << damaged;
        QTest::newRow("bmp with 10-bit channels") << wideChannelBmp() << unsupported;
        // 2 bits a pixel with a 16-byte, four-entry table.
        QTest::newRow("bmp with 2 bits a pixel") << bmpFile({4, 1, 2, 0, QByteArray(16, '\0'), QByteArray(4, '\0')}) << unsupported;
        QTest::newRow("text starting as a bmp") << QByteArray("BM, then only words and no picture at all") << int(FailureKind::NotAPicture);
        // In run-length bytes, a pair is a count and an index, and 0 begins an escape: 0,0 ends a
        // line, 0,1 ends the bitmap, 0,2 moves, and 0,n with n of 3 or more is a literal run. Here
        // each row is a run of four and the data ends properly.
        QTest::newRow("run-length bmp") << rle8(QByteArray("\x04\x01\x00\x00\x04\x00\x00\x01", 8)) << none;
        // A move of 0 across and 1 down reaches the end, leaving the pixels it skips unset, and
        // this still counts as success.
        QTest::newRow("run-length bmp, skipping to its end") << rle8(QByteArray("\x04\x01\x00\x02\x00\x01\x00\x01", 8)) << none;
        // Stops after the first line with no end-of-bitmap escape.
        QTest::newRow("run-length bmp ending early") << rle8(QByteArray("\x04\x01\x00\x00", 4)) << damaged;
        // A run of five cannot fit in a row four pixels wide.
        QTest::newRow("run-length bmp, run past its row") << rle8(QByteArray("\x05\x01\x00\x00\x04\x00\x00\x01", 8)) << damaged;
        // A move of nine columns goes past the right edge.
        QTest::newRow("run-length bmp, move outside") << rle8(QByteArray("\x00\x02\x09\x00\x00\x01", 6)) << damaged;
        // The literal run promises four bytes but only one follows.
        QTest::newRow("run-length bmp, literal cut") << rle8(QByteArray("\x00\x04\x01", 3)) << damaged;

        const QByteArray gif = encoded(noise({40, 30}), "gif");
        QTest::newRow("gif") << gif << none;
        QTest::newRow("gif cut in its pixels") << gif.left(gif.size() / 2) << damaged;
        QTest::newRow("gif without its trailer") << cut(gif, 1) << none;   // the first picture is whole

        QTest::newRow("planar 8-bit tiff") << planarTiff(8) << none;
        QTest::newRow("planar 16-bit tiff") << planarTiff(16) << unsupported;

        const QByteArray jpeg = encoded(noise({40, 30}), "jpeg");
        QTest::newRow("jpeg") << jpeg << none;
        QTest::newRow("jpeg without its end marker") << cut(jpeg, 2) << damaged;
    }

    // Each of these used to come back from Qt's readers as a success, some
    // with pixels the file never set, or misread.
    void damagedAndUnsupported()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failure);
        const DecodedPicture decoded = decodePicture(bytes);
        QVERIFY2(int(decoded.failure.kind) == failure, qPrintable(failureText(decoded.failure)));
        QCOMPARE(decoded.image.isNull(), !decoded.ok());
        QCOMPARE(failureText(decoded.failure).isEmpty(), decoded.ok());
    }

    void sixteenBitPngWithTransparentColour()
    {
        // The two colours differ only in the low byte of red, so both reduce to 0x12 in 8 bits.
        // Only the exact 16-bit match may turn transparent.
        const QRgba64 key = QRgba64::fromRgba64(0x1234, 0x5678, 0x9abc, 0xffff);
        const QRgba64 nearKey = QRgba64::fromRgba64(0x1235, 0x5678, 0x9abc, 0xffff);   // the same in 8 bits
        const QRgba64 other = QRgba64::fromRgba64(0xffff, 0, 0, 0xffff);
        const DecodedPicture decoded = decodePicture(sixteenBitPngWithKey({key, nearKey, other}));
        QVERIFY2(decoded.ok(), qPrintable(failureText(decoded.failure)));
        QCOMPARE(decoded.image.size(), QSize(3, 1));
        QCOMPARE(qAlpha(decoded.image.pixel(0, 0)), 0);
        // The 8-bit result keeps each sample's high byte: 0x1235, 0x5678 and 0x9abc give 0x12,
        // 0x56 and 0x9a.
        QCOMPARE(decoded.image.pixel(1, 0), qRgb(0x12, 0x56, 0x9a));
        QCOMPARE(decoded.image.pixel(2, 0), qRgb(255, 0, 0));
    }

    // Upright corners for each Exif orientation of the stored quarters
    // (red, green / blue, white).
    void orientation_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QList<QRgb>>("upright");
        // Indexed by orientation minus one. For example, 6 turns the picture a quarter clockwise,
        // which brings the stored bottom-left blue to the top-left: {blue, red, white, green}.
        const QList<QList<QRgb>> uprights{{red, green, blue, white},  {green, red, white, blue},
                                          {white, blue, green, red},  {blue, white, red, green},
                                          {red, blue, green, white},  {blue, red, white, green},
                                          {white, green, blue, red},  {green, white, red, blue}};
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("jpeg %d", orientation) << QByteArray("jpeg") << orientation << uprights[orientation - 1];
        // TIFF rows cover only orientations 6 and 3, set through QImageWriter's transformation
        // rather than a hand-made Exif block.
        QTest::newRow("tiff 6") << QByteArray("tiff") << 6 << uprights[5];
        QTest::newRow("tiff 3") << QByteArray("tiff") << 3 << uprights[2];
    }

    // The size comes upright from the header alone, the picture upright at
    // any scale, and a region is taken from the upright picture.
    void orientation()
    {
        QFETCH(QByteArray, format);
        QFETCH(int, orientation);
        QFETCH(QList<QRgb>, upright);
        QByteArray file;
        if (format == "jpeg") {
            file = withExifOrientation(encoded(quarters(), "jpeg"), quint16(orientation));
        } else {
            QBuffer buffer(&file);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, format);
            // Only 6 and 3 reach this branch, so any orientation other than 6 is written as a half
            // turn.
            writer.setTransformation(orientation == 6 ? QImageIOHandler::TransformationRotate90
                                                      : QImageIOHandler::TransformationRotate180);
            QVERIFY(writer.write(quarters()));
        }
        // Orientations 5 to 8 swap width and height.
        const QSize size = orientation >= 5 ? QSize(32, 64) : QSize(64, 32);

        // The size read from the header alone must already be upright.
        QCOMPARE(readPictureInfo(file).size, size);
        const DecodedPicture whole = decodePicture(file);
        QVERIFY2(whole.ok(), qPrintable(failureText(whole.failure)));
        QCOMPARE(whole.image.size(), size);
        QVERIFY(nearlyAll(corners(whole.image), upright));

        // The region is given in upright coordinates. Half the size in each direction is the
        // top-left quarter, decoded at a quarter of the size, so all four sampled corners should
        // show the upright top-left colour.
        const QRect topLeftQuarter(QPoint(0, 0), size / 2);
        const DecodedPicture reduced = decodePicture(file, {topLeftQuarter, size / 4});
        QVERIFY2(reduced.ok(), qPrintable(failureText(reduced.failure)));
        QCOMPARE(reduced.image.size(), size / 4);
        QVERIFY(nearlyAll(corners(reduced.image), QList<QRgb>(4, upright.first())));
    }

    void portraitPhotoComesOutUpright_data()
    {
        QTest::addColumn<QSize>("output");
        QTest::newRow("own size") << QSize();
        // Half of the upright 240 by 320 size.
        QTest::newRow("half size, decoded at a reduced scale") << QSize(120, 160);
    }

    // A camera photo held sideways: stored landscape, marked to be turned a
    // quarter clockwise. The output is portrait, with the watermark in its
    // bottom-right corner as the photo is seen.
    void portraitPhotoComesOutUpright()
    {
        QFETCH(QSize, output);
        QImage stored(320, 240, QImage::Format_RGB32);
        stored.fill(qRgb(128, 128, 128));
        const QString source = dir.filePath(QStringLiteral("portrait.jpg"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(withExifOrientation(encoded(stored, "jpeg"), 6));
        file.close();

        Settings settings{};
        applyDefaults(settings, "/");
        // Keeps the source size for the "own size" row and uses the row's size otherwise.
        settings.sameAsSource = output.isEmpty() ? 1 : 0;
        settings.destWidth = output.width();
        settings.destHeight = output.height();
        // A fully opaque watermark makes its pixels easy to tell from the grey.
        settings.textAlpha = 255;
        settings.textColor = 0;   // black on grey
        settings.fontSize = 8;
        storeSettingsText(settings.watermarkText, "W");
        FontState font;
        const std::string result = dir.filePath(QStringLiteral("portrait.png")).toStdString();
        const PictureOutcome outcome = convertPicture(source.toStdString(), result, "png", settings, resolveWatermarkFace(font),
                                                      Options{});
        QVERIFY2(!outcome.failed(), qPrintable(failureText(outcome.failure)));

        const QImage converted(QString::fromStdString(result));
        const QSize upright = output.isEmpty() ? QSize(240, 320) : output;
        QCOMPARE(converted.size(), upright);
        // The bounding box of every pixel clearly off the grey is taken as the watermark.
        QRect marked;
        for (int y = 0; y < converted.height(); ++y) {
            for (int x = 0; x < converted.width(); ++x) {
                if (!nearly(converted.pixel(x, y), qRgb(128, 128, 128)))
                    marked |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!marked.isEmpty());
        // The whole mark must start in the bottom-right quarter of the upright picture.
        QVERIFY2(marked.left() >= upright.width() / 2 && marked.top() >= upright.height() / 2,
                 qPrintable(QStringLiteral("watermark at %1,%2").arg(marked.left()).arg(marked.top())));
    }
};

// Unlike the console-only macro in the other tests, this one builds a GUI application object.
QTEST_MAIN(PictureInputTest)
#include "tst_pictureinput.moc"
