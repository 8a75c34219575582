/*
 * Tests the picture encoders. It covers looking up an encoder by MIME type, saving in each format
 * and decoding the result back, and the JPEG quality and chroma sampling stored in the written
 * file. It also covers refusals that must leave the output folder untouched and failed writes that
 * must keep an earlier file. Each test writes into its own subfolder of one temporary folder made
 * by folder(), so filesIn() shows exactly what a save left behind. initTestCase calls
 * preparePictureProcess before any save, and the JPEG checks read the written bytes back with
 * jpegTables, which sees the sampling factors and quantisers exactly as stored.
 */
#include "imaging/FailureText.h"
#include "imaging/Bitmap.h"
#include "imaging/Encoders.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PictureProcess.h"
#include "imaging/SavePicture.h"
#include "imaging/SourceFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Left half pure red, right half pure blue, so a lossy round trip can be checked by sampling well
// inside each half; for a width of 123 the first blue column is x = 61.
QImage testPicture(QSize size)
{
    QImage picture = createBitmap(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, x < size.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    return picture;
}

QImage noise(QSize size)
{
    QImage picture = createBitmap(size.width(), size.height());
    // A fixed seed gives the same pixels on every run, and noise compresses badly, which keeps the
    // encoded files large.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        // Setting the top byte to 0xff makes every pixel opaque, so only the colour varies.
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, random.generate() | 0xff000000u);
    }
    return picture;
}

// A tolerance of 24 per channel absorbs lossy encoding; alpha is not compared here.
bool nearly(QRgb actual, QRgb expected)
{
    return qAbs(qRed(actual) - qRed(expected)) < 24 && qAbs(qGreen(actual) - qGreen(expected)) < 24
        && qAbs(qBlue(actual) - qBlue(expected)) < 24;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which the callers then see as missing tables or
    // a mismatch.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct JpegTables {
    QList<int> samplingFactors;   // (h << 4) | v of each component
    QList<int> quantizers;        // every entry of every quantisation table
};

// Walks the markers up to the start of the scan.
JpegTables jpegTables(const QByteArray& jpeg)
{
    JpegTables tables;
    // Reads past the end give 0 instead of touching memory, so a truncated file ends the walk or
    // yields zeros rather than crashing.
    const auto byte = [&](qsizetype at) { return at < jpeg.size() ? int(quint8(jpeg[at])) : 0; };
    // Offset 2 skips the start-of-image marker; each segment after it begins with 0xff, its marker
    // byte and a two-byte big-endian length.
    qsizetype at = 2;
    // The walk stops at the start-of-scan marker, at a byte that is not 0xff, or when no full
    // four-byte segment header remains.
    while (at + 4 <= jpeg.size() && byte(at) == 0xff && byte(at + 1) != 0xda) {
        const int marker = byte(at + 1);
        // The length counts its own two bytes but not the marker, hence the next segment at at + 2
        // + length; a one-table segment of length 67 starting at 20 moves the walk to 89.
        const int length = byte(at + 2) << 8 | byte(at + 3);
        const qsizetype body = at + 4;
        // Frame headers for baseline, extended and progressive JPEG. The body holds precision,
        // height and width in five bytes, then the component count, then three bytes per
        // component, of which the middle byte is the sampling byte.
        if (marker >= 0xc0 && marker <= 0xc2) {
            for (int component = 0; component < byte(body + 5); ++component)
                tables.samplingFactors << byte(body + 6 + component * 3 + 1);
        }
        if (marker == 0xdb) {
            // Each table is one precision and index byte followed by 64 one-byte entries, 65 bytes
            // in all; the payload runs from body up to at + 2 + length and may hold several
            // tables.
            for (qsizetype table = body; table < at + 2 + length; table += 65) {
                for (int entry = 1; entry <= 64; ++entry)
                    tables.quantizers << byte(table + entry);
            }
        }
        at += 2 + length;
    }
    return tables;
}

} // namespace

class EncodersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Creates the subfolder if it is missing and returns its path; data rows that pass the same
    // name share the folder and overwrite the same picture.
    QString folder(const QString& name)
    {
        QDir(dir.path()).mkpath(name);
        return dir.filePath(name);
    }

    static QStringList filesIn(const QString& path)
    {
        // Hidden files count too, so a leftover dot-named file would fail the checks that a save
        // left nothing else behind.
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    // Runs once, before any save in this class.
    void initTestCase() { preparePictureProcess(); }

    void findEncoder_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("identifier");
        QTest::newRow("jpeg") << QStringLiteral("image/jpeg") << QByteArray("jpeg");
        QTest::newRow("gif") << QStringLiteral("image/gif") << QByteArray("gif");
        QTest::newRow("png") << QStringLiteral("image/png") << QByteArray("png");
        QTest::newRow("bmp") << QStringLiteral("image/bmp") << QByteArray("bmp");
        QTest::newRow("tiff") << QStringLiteral("image/tiff") << QByteArray("tiff");
        // The rows without an identifier show that the lookup is exact and case-sensitive: no
        // prefix, no longer name, no alias such as tif, and no empty format name.
        QTest::newRow("other case") << QStringLiteral("image/JPEG") << QByteArray();
        QTest::newRow("a beginning") << QStringLiteral("image/jp") << QByteArray();
        QTest::newRow("tif") << QStringLiteral("image/tif") << QByteArray();
        QTest::newRow("empty format name") << QStringLiteral("image/") << QByteArray();
        QTest::newRow("longer") << QStringLiteral("image/jpeg2") << QByteArray();
    }

    void findEncoder()
    {
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, identifier);
        // The sentinel shows whether a failed lookup writes to the out argument.
        QByteArray found("untouched");
        const int index = ::findEncoder(mimeType, &found);
        if (identifier.isEmpty()) {
            QCOMPARE(index, -1);
            QCOMPARE(found, QByteArray("untouched"));
            return;
        }
        QVERIFY(index >= 0);
        QCOMPARE(found, identifier);
        // The returned index must point at the encoder table entry whose MIME type matched.
        QCOMPARE(encoderList().at(index).mimeType, mimeType);
    }

    // Also over an existing file, which is replaced and keeps its permissions; nothing else is left.
    void writtenAndReadBack_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"jpeg", "gif", "png", "bmp", "tiff"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    void writtenAndReadBack()
    {
        QFETCH(QString, format);
        const QString out = folder(QStringLiteral("round-") + format);
        const QString path = out + QStringLiteral("/picture.out");
        // An earlier file is put in place first, so the save has something to replace.
        QVERIFY(writeFile(path, "previous contents"));
        const QByteArray rawPath = QFile::encodeName(path);
        // These permissions differ from the usual defaults, so keeping them shows they were
        // carried over from the replaced file.
        QCOMPARE(::chmod(rawPath.constData(), 0640), 0);
        const Failure result = savePicture(testPicture(QSize(123, 45)), path.toStdString(), format);
        QVERIFY2(!result.failed(), qPrintable(failureText(result)));
        // Only the output remains: however the save replaces the file, no second file is left in
        // the folder.
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("picture.out")});
        struct stat info {};
        QCOMPARE(::stat(rawPath.constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0640u);   // those of the file it replaced

        // The file is read back through the same source reader and decoder the program uses, so
        // the content, not the extension, decides the format.
        const DecodedPicture decoded = decodePicture(readSourceFile(path.toStdString()).bytes);
        QVERIFY2(decoded.ok(), qPrintable(failureText(decoded.failure)));
        QCOMPARE(decoded.image.size(), QSize(123, 45));
        // Points 20 and 100 lie well away from the colour border at x = 61, where lossy formats
        // blur the two colours.
        QVERIFY(nearly(decoded.image.pixel(20, 20), qRgb(255, 0, 0)));
        QVERIFY(nearly(decoded.image.pixel(100, 20), qRgb(0, 0, 255)));
    }

    // Quality 100 as other tools write it: no chroma subsampling, all quantisers 1.
    void jpegIsFullQualityWithoutSubsampling()
    {
        const QString path = folder(QStringLiteral("quality")) + QStringLiteral("/picture.jpg");
        // No Options are passed, so these checks pin down the default JPEG settings.
        QVERIFY(!savePicture(noise(QSize(64, 48)), path.toStdString(), QStringLiteral("jpeg")).failed());
        const JpegTables tables = jpegTables(readAll(path));
        // 0x11 is one horizontal and one vertical sample per component, for the luminance and both
        // chroma components alike.
        QCOMPARE(tables.samplingFactors, (QList<int>{0x11, 0x11, 0x11}));
        QVERIFY(!tables.quantizers.isEmpty());
        // Every collected quantiser equals 1.
        QCOMPARE(tables.quantizers.count(1), tables.quantizers.size());
    }

    // The quality scales libjpeg's standard tables, whose first luminance
    // entry is 16; 4:2:0 samples the luminance twice as finely both ways.
    void jpegQualityAndSamplingAsChosen_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("chroma");
        QTest::addColumn<QList<int>>("samplingFactors");
        QTest::addColumn<int>("firstQuantizer");
        // Worked numbers from libjpeg's scaling: quality 90 gives a scale of 200 − 2·90 = 20
        // percent, so 16 becomes (16·20 + 50)/100 = 3; quality 50 keeps 100 percent and 16;
        // quality 100 gives 0, raised to 1; quality 1 gives 5000 percent, 800, clamped to 255.
        // 0x22 on the first component means two luminance samples each way.
        QTest::newRow("q100 4:2:0") << 100 << int(ChromaSampling::Half) << QList<int>{0x22, 0x11, 0x11} << 1;
        QTest::newRow("q90 4:2:0") << 90 << int(ChromaSampling::Half) << QList<int>{0x22, 0x11, 0x11} << 3;
        QTest::newRow("q90 4:4:4") << 90 << int(ChromaSampling::Full) << QList<int>{0x11, 0x11, 0x11} << 3;
        QTest::newRow("q50 4:4:4") << 50 << int(ChromaSampling::Full) << QList<int>{0x11, 0x11, 0x11} << 16;
        QTest::newRow("q1, tables clamped to baseline") << 1 << int(ChromaSampling::Half) << QList<int>{0x22, 0x11, 0x11} << 255;
    }

    void jpegQualityAndSamplingAsChosen()
    {
        QFETCH(int, quality);
        QFETCH(int, chroma);
        QFETCH(QList<int>, samplingFactors);
        QFETCH(int, firstQuantizer);
        const QString path = folder(QStringLiteral("chosen")) + QStringLiteral("/picture.jpg");
        Options options;
        options.jpegQuality = quality;
        // The data table stores the enum as an int, so it is cast back here.
        options.chroma = ChromaSampling(chroma);
        const QImage picture = noise(QSize(63, 47));   // odd sides: 4:2:0 pads the chroma
        QVERIFY(!savePicture(picture, path.toStdString(), QStringLiteral("jpeg"), options).failed());
        const JpegTables tables = jpegTables(readAll(path));
        QCOMPARE(tables.samplingFactors, samplingFactors);
        QVERIFY(!tables.quantizers.isEmpty());
        // Only the first quantiser in file order is compared with the expected value.
        QCOMPARE(tables.quantizers.first(), firstQuantizer);
        QVERIFY(*std::max_element(tables.quantizers.begin(), tables.quantizers.end()) <= 255);
        // Decoding back confirms that the padded chroma of the odd-sized picture still yields the
        // full 63 × 47 image.
        const DecodedPicture decoded = decodePicture(readSourceFile(path.toStdString()).bytes);
        QVERIFY2(decoded.ok(), qPrintable(failureText(decoded.failure)));
        QCOMPARE(decoded.image.size(), picture.size());
    }

    void refusedBeforeWriting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("failure");
        QTest::newRow("tif has no encoder") << QStringLiteral("a.tif") << QSize(4, 4) << QStringLiteral("tif") << int(FailureKind::NoEncoder);
        QTest::newRow("no format name") << QStringLiteral("a") << QSize(4, 4) << QString() << int(FailureKind::NoEncoder);
        QTest::newRow("no picture") << QStringLiteral("a.png") << QSize() << QStringLiteral("png") << int(FailureKind::NoPicture);
        // 65501 is one past JPEG's 65500-pixel side; 65536 is one past the largest GIF side that
        // fits in 16 bits.
        QTest::newRow("too wide for JPEG") << QStringLiteral("a.jpeg") << QSize(65501, 1) << QStringLiteral("jpeg") << int(FailureKind::FormatLimit);
        QTest::newRow("too high for GIF") << QStringLiteral("a.gif") << QSize(1, 65536) << QStringLiteral("gif") << int(FailureKind::FormatLimit);
        // The folder always holds a regular file named file, so this path has a file where a
        // folder should be.
        QTest::newRow("parent is a file") << QStringLiteral("file/a.png") << QSize(4, 4) << QStringLiteral("png") << int(FailureKind::FolderNotWritable);
        QTest::newRow("missing folder") << QStringLiteral("missing/a.png") << QSize(4, 4) << QStringLiteral("png") << int(FailureKind::FolderNotWritable);
        // The name '.' points at the output folder itself, which a picture cannot replace.
        QTest::newRow("name of the folder itself") << QStringLiteral(".") << QSize(4, 4) << QStringLiteral("png") << int(FailureKind::FolderNotWritable);
    }

    void refusedBeforeWriting()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QString, format);
        QFETCH(int, failure);
        // Each row gets its own folder named after its data tag, so one row's leftovers cannot
        // affect another row's check.
        const QString out = folder(QStringLiteral("refused-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(writeFile(out + QStringLiteral("/file"), "a file, not a folder"));
        // An invalid size, as in the no-picture row, gives a null image instead of calling
        // createBitmap.
        const QImage picture = size.isValid() ? createBitmap(size.width(), size.height()) : QImage();
        const Failure result = savePicture(picture, (out + u'/' + name).toStdString(), format);
        QCOMPARE(int(result.kind), failure);
        QVERIFY(!failureText(result).isEmpty());
        // Only the prepared file remains: a refusal creates nothing, not even a partial output.
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("file")});
    }

    // Names are bytes: one that is not UTF-8 is written as it is.
    void nameThatIsNotUtf8()
    {
        // The path stays a std::string throughout, so the raw byte reaches savePicture and stat
        // without any text conversion.
        const std::string out = folder(QStringLiteral("bytes")).toStdString();
        const std::string path = out + "/caf\xe9.png";
        const Failure result = savePicture(testPicture(QSize(8, 8)), path, QStringLiteral("png"));
        QVERIFY2(!result.failed(), qPrintable(failureText(result)));
        struct stat info {};
        QCOMPARE(::stat(path.c_str(), &info), 0);
        QVERIFY(info.st_size > 0);
        // Removing the file by its exact byte name must leave the folder empty; a file by any
        // other name would mean the name was altered or a copy was left.
        QCOMPARE(::unlink(path.c_str()), 0);
        QVERIFY(filesIn(QString::fromStdString(out)).isEmpty());   // nothing else was left
    }

    void readOnlyFolder()
    {
        // Root ignores permission bits, so the save could succeed and the test would prove
        // nothing.
        if (geteuid() == 0)
            QSKIP("permission bits do not bind root");
        const QString out = folder(QStringLiteral("read-only"));
        // Read and search only: the folder can be listed, but nothing can be created in it.
        QVERIFY(QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const Failure result = savePicture(testPicture(QSize(8, 8)), (out + QStringLiteral("/a.png")).toStdString(), QStringLiteral("png"));
        // Write permission is restored before any check, because a failing QCOMPARE returns at
        // once, and the temporary folder must stay removable.
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(result.kind, FailureKind::FolderNotWritable);
        QVERIFY(filesIn(out).isEmpty());
    }

    // A file size limit makes the write fail halfway, as a full disk would:
    // the half-written file goes and the previous output stays whole.
    void failedWriteLeavesThePreviousFile_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"jpeg", "gif", "png"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    void failedWriteLeavesThePreviousFile()
    {
        QFETCH(QString, format);
        const QString out = folder(QStringLiteral("cut-") + format);
        const QString path = out + QStringLiteral("/picture.out");
        QVERIFY(writeFile(path, "previous contents"));
        // A 300 × 300 noise picture compresses poorly, so each format's output is expected to grow
        // past the 16 KiB limit set below.
        const QImage picture = noise(QSize(300, 300));

        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // Only the soft limit is lowered, which lets the process raise it back to its previous
        // value afterwards.
        rlimit small = previous;
        small.rlim_cur = 16 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Failure result = savePicture(picture, path.toStdString(), format);
        // The limit is restored right after the save and before any check, so a failing comparison
        // cannot leave the test process limited.
        setrlimit(RLIMIT_FSIZE, &previous);

        QCOMPARE(result.kind, FailureKind::WriteFailed);
        // The system's reason, also when the encoder writes straight into the file.
        QVERIFY2(failureText(result).contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(failureText(result)));
        // The folder still holds only the earlier file, and its bytes are unchanged: the cut write
        // neither truncated nor replaced it.
        QCOMPARE(filesIn(out), QStringList{QStringLiteral("picture.out")});
        QCOMPARE(readAll(path), QByteArray("previous contents"));
    }
};

QTEST_MAIN(EncodersTest)
#include "tst_encoders.moc"
