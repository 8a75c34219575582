/*
 * Tests the picture pipeline by calling renderPicture, convertPicture and pictureFootprint on
 * files written into a temporary directory, then reading back the bytes or pixels they produce and
 * checking them. Helpers in the anonymous namespace build source pictures and compare pixels
 * channel by channel with a tolerance. Each data-driven slot has a _data companion that Qt Test
 * runs first to fill rows, and the slot then fetches one row per run. Every slot writes into the
 * one QTemporaryDir held by the test object, so later rows and slots overwrite files of the same
 * name.
 */
#include "CraftedPictures.h"
#include "OutputSettings.h"
#include "imaging/BoxFit.h"
#include "imaging/FailureText.h"
#include "imaging/PicturePipeline.h"
#include "imaging/WatermarkFace.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <thread>
#include <vector>

namespace {

// Opaque white as ARGB. It is the backdrop onWhite composes onto and the expected colour of the
// fully transparent column.
const QRgb white = 0xFFFFFFFF;
// The box the preview is fitted into for every renderPicture call here; sourceComesWithItsOwnSize
// also measures the decode against sizeInBox of it.
const QSize previewBox(320, 240);

// Enough detail for the decoder's reduced scales to differ from a full decode.
QImage gradientPicture(QSize size)
{
    // Format_RGB32 has no alpha, so the picture is opaque everywhere and the encoders see no
    // transparency.
    QImage picture(size, QImage::Format_RGB32);
    // The gradient runs along the diagonal, so colour changes along both rows and columns and any
    // reduced decode loses some detail.
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(0.5, Qt::yellow);
    gradient.setColorAt(1, Qt::darkRed);
    QPainter(&picture).fillRect(picture.rect(), gradient);
    return picture;
}

// Three columns of 20 pixels: transparent over blue, red at half opacity, opaque green.
QImage halfTransparentPicture()
{
    // Format_ARGB32 is not premultiplied, so setPixel stores each given alpha and colour as is and
    // qRgba(255, 0, 0, 128) reads back unchanged.
    QImage picture(60, 40, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 20 ? qRgba(0, 0, 255, 0) : x < 40 ? qRgba(255, 0, 0, 128) : qRgba(0, 160, 0, 255));
    }
    return picture;
}

// Alpha must match exactly, while each colour channel may differ by up to tolerance; for example
// qRgb(255, 127, 127) and qRgb(255, 128, 126) are near at tolerance 1 but not at 0.
bool near(QRgb actual, QRgb expected, int tolerance)
{
    return qAlpha(actual) == qAlpha(expected) && qAbs(qRed(actual) - qRed(expected)) <= tolerance
        && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// A picture as its preview box shows it: over white.
QImage onWhite(const QImage& picture)
{
    // Filling with white and then drawing with the painter's default source-over blending turns
    // the half-opacity red into about (255, 127, 127) and the transparent column into plain white.
    QImage shown(picture.size(), QImage::Format_ARGB32);
    shown.fill(white);
    QPainter(&shown).drawImage(0, 0, picture);
    return shown;
}

bool isUniform(const QImage& picture, QRgb colour)
{
    // Returns false at the first pixel that differs; a null picture skips both loops and is then
    // rejected by the final check.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != colour)
                return false;
        }
    }
    return !picture.isNull();
}

// An unopenable file gives an empty array, so the tests check isEmpty to catch an output that was
// never written.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each private slot is one test; Qt Test runs them in declaration order on a single object, so dir
// and its files persist from slot to slot.
class PicturePipelineTest : public QObject {
    Q_OBJECT

private:
    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir dir;

    // The pipeline functions take std::string paths, so each file name in dir is converted here.
    std::string pathOf(const QString& name) const { return dir.filePath(name).toStdString(); }

private slots:
    // Each row gives encoded file bytes, the requested output size and the decoded size the
    // footprint must allow for.
    void footprintFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("output");       // empty: the source's own size
        QTest::addColumn<QSize>("decoded");      // the size the output needs decoded
        // Noise does not compress: these files are larger than the part read for their header.
        const QByteArray jpeg = crafted::encoded(crafted::noise({2000, 1500}), "jpeg");
        // With no output size, the JPEG must be counted at its full 2000 by 1500.
        QTest::newRow("jpeg") << jpeg << QSize() << QSize(2000, 1500);
        // 2000 / 8 = 250 and 1500 / 8 = 187.5, expected rounded up to 188; that is still no
        // smaller than the 200 by 150 output.
        QTest::newRow("jpeg decoded at an eighth") << jpeg << QSize(200, 150) << QSize(250, 188);
        QTest::newRow("png") << crafted::encoded(crafted::noise({800, 600}), "png") << QSize() << QSize(800, 600);
        // Even with a 100 by 100 output, the BMP is expected to need its full 800 by 600 decode,
        // with no reduced scale.
        QTest::newRow("bmp") << crafted::encoded(crafted::noise({800, 600}), "bmp") << QSize(100, 100) << QSize(800, 600);
        QTest::newRow("tiff, its directory after its pixels") << crafted::encoded(crafted::noise({800, 600}), "tiff")
                                                              << QSize() << QSize(800, 600);
        const QByteArray gif = crafted::encoded(crafted::noise({300, 200}), "gif");
        QTest::newRow("gif") << gif << QSize() << QSize(300, 200);
        // The GIF is wrapped in a 16000 square screen, yet the expected decode stays at its 300 by
        // 200 picture.
        QTest::newRow("gif on a huge screen") << crafted::gifOnScreen(gif, {16000, 16000}, {1, 1}) << QSize() << QSize(300, 200);
        // Only the header declares the size, yet the footprint must still count 16000 × 16000 × 4
        // = 1,024,000,000 bytes for it.
        QTest::newRow("png declaring 16000 x 16000") << crafted::pngBomb(16000, 16000, 10) << QSize() << QSize(16000, 16000);
    }

    // What a picture will take is judged from its file's size and its
    // header: at least the file and the decoded picture, at most a few
    // copies of it and of the output besides the file; never the worst case
    // of a picture whose header could not be read.
    void footprintFromTheHeader()
    {
        QFETCH(QByteArray, file);
        QFETCH(QSize, output);
        QFETCH(QSize, decoded);
        const QString path = dir.filePath(QStringLiteral("footprint"));
        QFile written(path);
        // Comparing the count written with the size catches a short write, which would leave a
        // file unlike the row's bytes.
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file) == file.size());
        written.close();

        const qint64 footprint = pictureFootprint(path.toStdString(), defaultSettings(output));
        // Four bytes per pixel; the eighth-scale JPEG row gives 250 × 188 × 4 = 188,000 bytes.
        const qint64 decodedBytes = qint64(decoded.width()) * decoded.height() * 4;
        // An empty output means the source's own size and adds no output bytes, so the upper bound
        // is then the file plus three decodes.
        const qint64 outputBytes = output.isEmpty() ? 0 : qint64(output.width()) * output.height() * 4;
        QVERIFY2(footprint >= file.size() + decodedBytes, qPrintable(QString::number(footprint)));
        // Caps the estimate so a readable header never falls back to a much larger guess.
        QVERIFY2(footprint <= file.size() + 3 * (decodedBytes + outputBytes), qPrintable(QString::number(footprint)));
    }

    // With the flag after the format set to true, the result is expected to carry both preview
    // pictures while out.png is never created.
    void previewGivesBothPicturesAndWritesNothing()
    {
        QImage source(600, 400, QImage::Format_ARGB32);
        source.fill(0xFF2040C0);
        QVERIFY(source.save(dir.filePath("blue.png")));
        Settings settings = defaultSettings({200, 100});
        // textAlpha 0 hides the watermark, so the result must come out in the single source
        // colour.
        settings.textAlpha = 0;  // keeps the destination one colour
        const RenderedPicture rendered = renderPicture(pathOf("blue.png"), pathOf("out.png"), "png", true,
                                                       settings, defaultFace(), Options{}, previewBox);
        QVERIFY(!rendered.outcome.failed());
        QVERIFY(!QFile::exists(dir.filePath("out.png")));

        // sourceSize keeps the file's own dimensions, here the same as the decoded 600 by 400
        // because the picture is small.
        QCOMPARE(rendered.preview.sourceSize, QSize(600, 400));
        QCOMPARE(rendered.preview.source.size(), QSize(600, 400));
        // Converting first makes the pixel comparison independent of the format the pipeline
        // returns.
        QVERIFY(isUniform(rendered.preview.source.convertToFormat(QImage::Format_ARGB32), 0xFF2040C0u));
        QCOMPARE(rendered.preview.result.size(), QSize(200, 100));
        QVERIFY(isUniform(rendered.preview.result.convertToFormat(QImage::Format_ARGB32), 0xFF2040C0u));
    }

    // The saved bytes may depend on nothing but the picture, the settings and the face.
    void savedBytesDoNotDependOnThePreview_data()
    {
        QTest::addColumn<QSize>("output");
        QTest::newRow("reduced-scale decode") << QSize(160, 120);
        QTest::newRow("own size") << QSize();
    }

    // The same source is saved three ways with identical settings and face, and all three files
    // must be byte-identical.
    void savedBytesDoNotDependOnThePreview()
    {
        QFETCH(QSize, output);
        // At 1600 by 1000, the 160 by 120 row can use an eighth-scale decode, since 200 by 125
        // still covers the output.
        QVERIFY(gradientPicture({1600, 1000}).save(dir.filePath("photo.jpg"), "jpeg", 90));
        const Settings settings = defaultSettings(output);
        const WatermarkFace face = defaultFace();
        // false asks for the file to be written; the preview is also made for the 320 by 240 box.
        QVERIFY(!renderPicture(pathOf("photo.jpg"), pathOf("rendered.jpg"), "jpeg", false, settings, face, Options{}, previewBox)
                     .outcome.failed());
        QVERIFY(!convertPicture(pathOf("photo.jpg"), pathOf("converted.jpg"), "jpeg", settings, face, Options{}).failed());
        // A box as large as the photo has it decoded again for the preview; nothing changes either.
        QVERIFY(!renderPicture(pathOf("photo.jpg"), pathOf("large-box.jpg"), "jpeg", false, settings, face, Options{},
                               QSize(1600, 1000)).outcome.failed());

        const QByteArray rendered = fileBytes(dir.filePath("rendered.jpg"));
        QVERIFY(!rendered.isEmpty());
        QCOMPARE(fileBytes(dir.filePath("converted.jpg")), rendered);
        QCOMPARE(fileBytes(dir.filePath("large-box.jpg")), rendered);
        // An empty output keeps the photo's 1600 by 1000; otherwise the file must have exactly the
        // requested size.
        QCOMPARE(QImage(dir.filePath("rendered.jpg")).size(), output.isEmpty() ? QSize(1600, 1000) : output);
    }

    // Large JPEGs are decoded at a reduced scale, never smaller than their
    // place in the box; the preview keeps the picture's own size, which
    // places it.
    void sourceComesWithItsOwnSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("tall") << QSize(2137, 6497);
        QTest::newRow("wide") << QSize(7365, 2669);
        QTest::newRow("wider") << QSize(5812, 1796);
    }

    // Each row's picture is large and filled with one colour, saved at quality 50 as a JPEG, so it
    // can be decoded at a reduced scale.
    void sourceComesWithItsOwnSize()
    {
        QFETCH(QSize, size);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(0xFF203040);
        QVERIFY(picture.save(dir.filePath("large.jpg"), "jpeg", 50));

        // Empty output path and format with the preview flag set: only the preview is wanted.
        const RenderedPicture rendered =
            renderPicture(pathOf("large.jpg"), {}, {}, true, defaultSettings({160, 120}), defaultFace(), Options{},
                          previewBox);

        QVERIFY(!rendered.outcome.failed());
        QCOMPARE(rendered.preview.sourceSize, size);
        const QSize decoded = rendered.preview.source.size();
        // A strictly narrower decode shows a reduced scale was used.
        QVERIFY2(decoded.width() < size.width(), "decoded at a reduced scale");
        const QSize place = sizeInBox(size, previewBox);
        // The reduced decode must still be at least as large as the picture's place in the box in
        // both directions.
        QVERIFY(decoded.width() >= place.width() && decoded.height() >= place.height());
    }

    // What lies beyond the kept region never reaches the output, also when
    // the kept region ends inside a pixel of a reduced decode.
    void nothingBeyondTheKeptRegionShows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("beyond");
        // A white strip one column wide at the right edge of a grey picture.
        QTest::newRow("799 of 800 columns") << QSize(800, 600) << QRect(799, 0, 1, 600);
        // A square picture put into a 4:3 output keeps 1000 by 750 rows, as the row name says,
        // leaving rows 750 to 999 white and outside.
        QTest::newRow("750 of 1000 rows") << QSize(1000, 1000) << QRect(0, 750, 1000, 250);
    }

    void nothingBeyondTheKeptRegionShows()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, beyond);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(0xFF606060);
        QPainter(&picture).fillRect(beyond, Qt::white);
        // Quality 100 keeps the grey and the white apart as sharply as JPEG allows.
        QVERIFY(picture.save(dir.filePath("edge.jpg"), "jpeg", 100));
        Settings settings = defaultSettings({160, 120});
        // Without text, every output pixel should be the grey of the kept region.
        settings.textAlpha = 0;

        QVERIFY(!convertPicture(pathOf("edge.jpg"), pathOf("edge.png"), "png", settings, defaultFace(), Options{}).failed());

        const QImage result(dir.filePath("edge.png"));
        QCOMPARE(result.size(), QSize(160, 120));
        for (int y = 0; y < result.height(); ++y) {
            // A tolerance of 3 grey levels allows for JPEG and scaling error but not for any white
            // bleeding in from the cut-off part.
            for (int x = 0; x < result.width(); ++x)
                QVERIFY2(qAbs(qGray(result.pixel(x, y)) - 0x60) <= 3, qPrintable(QString("%1,%2: %3").arg(x).arg(y).arg(qGray(result.pixel(x, y)))));
        }
    }

    void picturesConvertedAtOnceMatchOneAtATime_data()
    {
        QTest::addColumn<QString>("format");
        // One row per format, each with its own codec library.
        for (const char* format : {"png", "jpeg", "gif"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    // The codec libraries decode and encode on several threads at once, as
    // the batch command has them; each conversion comes out as it does alone.
    void picturesConvertedAtOnceMatchOneAtATime()
    {
        QFETCH(QString, format);
        const QString source = "photo." + format;
        QFile written(dir.filePath(source));
        const QByteArray bytes = crafted::encoded(gradientPicture({900, 700}), format.toLatin1().constData());
        QVERIFY(written.open(QIODevice::WriteOnly) && written.write(bytes) == bytes.size());
        written.close();
        const Settings settings = defaultSettings({300, 200});
        const WatermarkFace face = defaultFace();
        const auto outputOf = [&](const QString& name) { return pathOf(name + '.' + format); };
        // The single-threaded conversion is the reference the concurrent ones must match.
        QVERIFY(!convertPicture(pathOf(source), outputOf("alone"), format.toStdString(), settings, face, Options{}).failed());
        std::vector<std::thread> threads;
        for (int index = 0; index < 3; ++index) {
            // Everything is captured by reference and only read, while index is copied so each
            // thread writes its own output file.
            threads.emplace_back([&, index] {
                // The outcome is ignored here; a failed conversion leaves no file, which reads as
                // empty and fails the comparison with the non-empty reference.
                convertPicture(pathOf(source), outputOf(QString("together%1").arg(index)), format.toStdString(), settings,
                               face, Options{});
            });
        }
        // All threads must finish before their files are read.
        for (std::thread& thread : threads)
            thread.join();
        const QByteArray alone = fileBytes(dir.filePath("alone." + format));
        QVERIFY(!alone.isEmpty());
        for (int index = 0; index < 3; ++index)
            QCOMPARE(fileBytes(dir.filePath(QString("together%1.").arg(index) + format)), alone);
    }

    void transparencyIsKeptOrShownOnWhite_data()
    {
        QTest::addColumn<QString>("formatName");
        QTest::addColumn<bool>("keepsTransparency");
        QTest::addColumn<int>("tolerance");
        // The tolerances allow for loss: 3 for lossy JPEG, 2 for GIF's palette, and none for BMP,
        // PNG or TIFF.
        QTest::newRow("jpeg") << "jpeg" << false << 3;
        QTest::newRow("gif") << "gif" << false << 2;
        QTest::newRow("bmp") << "bmp" << false << 0;
        QTest::newRow("png") << "png" << true << 0;
        QTest::newRow("tiff") << "tiff" << true << 0;
    }

    // A format that cannot keep transparency gets the picture composed over
    // white, as the destination box shows it; the others keep the alpha.
    void transparencyIsKeptOrShownOnWhite()
    {
        QFETCH(QString, formatName);
        QFETCH(bool, keepsTransparency);
        QFETCH(int, tolerance);
        const QImage source = halfTransparentPicture();
        QVERIFY(source.save(dir.filePath("clear.png")));
        // Empty output keeps the 60 by 40 source size, so saved pixels line up one to one with
        // source pixels.
        Settings settings = defaultSettings({});
        settings.textAlpha = 0;
        const QString output = dir.filePath("clear-out." + formatName);
        const RenderedPicture rendered = renderPicture(pathOf("clear.png"), output.toStdString(),
                                                       formatName.toStdString(), false, settings, defaultFace(), Options{},
                                                       previewBox);
        QVERIFY(!rendered.outcome.failed());

        // Converting to ARGB32 gives every format's file the same pixel layout for reading.
        const QImage saved = QImage(output).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(saved.size(), source.size());
        // The preview composed over white, which is what the non-transparent formats must match.
        const QImage shown = onWhite(rendered.preview.result);
        // Expected colour per 20-pixel column, indexed by x / 20. From here on the name onWhite
        // means this array, which is why shown is composed on the line before.
        const QRgb onWhite[] = {white, qRgb(255, 127, 127), qRgb(0, 160, 0)};
        for (int y = 0; y < saved.height(); ++y) {
            for (int x = 0; x < saved.width(); ++x) {
                const QRgb pixel = saved.pixel(x, y);
                if (keepsTransparency) {
                    const QRgb expected = source.pixel(x, y);
                    // Where the source is fully transparent, only alpha 0 is required, since the
                    // colour under it is not defined.
                    QVERIFY2(qAlpha(expected) == 0 ? qAlpha(pixel) == 0 : near(pixel, expected, tolerance),
                             qPrintable(QStringLiteral("%1 at %2, %3").arg(pixel, 8, 16).arg(x).arg(y)));
                    continue;
                }
                QVERIFY2(near(pixel, shown.pixel(x, y), tolerance),
                         qPrintable(QStringLiteral("%1 at %2, %3").arg(pixel, 8, 16).arg(x).arg(y)));
                // The extra level of tolerance allows 128 where the half-opacity blend gives 127.
                QVERIFY2(near(pixel, onWhite[x / 20], tolerance + 1),
                         qPrintable(QStringLiteral("%1 at %2, %3").arg(pixel, 8, 16).arg(x).arg(y)));
            }
        }
    }

    void failuresNameTheirKindAndWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("sourceBytes");
        QTest::addColumn<QString>("formatName");
        QTest::addColumn<int>("status");
        QByteArray png;
        {
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(Qt::green);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "png");
        }
        QTest::newRow("not a picture") << QByteArray("plain text") << "png" << int(PictureStatus::LoadFailed);
        // The first half of a valid PNG: the header reads but the pixels are cut short.
        QTest::newRow("truncated") << png.left(png.size() / 2) << "png" << int(PictureStatus::LoadFailed);
        // The format name "tif" is expected to have no encoder, so decoding succeeds and only the
        // save fails.
        QTest::newRow("no encoder") << png << "tif" << int(PictureStatus::SaveFailed);
        QTest::newRow("converted") << png << "png" << int(PictureStatus::Done);
    }

    void failuresNameTheirKindAndWriteNothing()
    {
        QFETCH(QByteArray, sourceBytes);
        QFETCH(QString, formatName);
        QFETCH(int, status);
        QFile source(dir.filePath("source.png"));
        QVERIFY(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(sourceBytes);
        source.close();
        // The result is ignored: the folder already exists from an earlier row.
        QDir(dir.path()).mkdir("converted");
        const QString output = dir.filePath("converted/source." + formatName);
        // Removing any earlier output makes each row start with no file at that path.
        QFile::remove(output);

        const PictureOutcome outcome = renderPicture(pathOf("source.png"), output.toStdString(), formatName.toStdString(),
                                                     false, defaultSettings({}), defaultFace(), Options{}, previewBox).outcome;
        QCOMPARE(int(outcome.status()), status);
        QCOMPARE(outcome.sourcePath, pathOf("source.png"));
        // A failure always has text, and a success never does.
        QCOMPARE(failureText(outcome.failure).isEmpty(), !outcome.failed());
        QCOMPARE(QFile::exists(output), !outcome.failed());
        // A failure leaves no file at all in the folder, and a success leaves exactly one.
        QCOMPARE(QDir(dir.filePath("converted")).entryList(QDir::Files).size(), outcome.failed() ? 0 : 1);
    }

    void outputNeverReplacesItsSource_data()
    {
        QTest::addColumn<QString>("link");
        // Either way, the output path reaches the source file itself by another name.
        QTest::newRow("converted folder linking back") << "folder";
        QTest::newRow("output hard-linked to the source") << "file";
    }

    void outputNeverReplacesItsSource()
    {
        QFETCH(QString, link);
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        const QString source = dir.filePath("own.png");
        QVERIFY(picture.save(source));
        const QByteArray before = fileBytes(source);
        QString output = dir.filePath("own-link.png");
        if (link == "folder") {
            // A symbolic link named back points at dir, so back/own.png is own.png.
            QVERIFY(QFile::link(dir.path(), dir.filePath("back")));
            output = dir.filePath("back/own.png");
        } else {
            // A hard link makes own-link.png the same file as own.png; ::link returns 0 on
            // success.
            QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(output).constData()), 0);
        }

        const PictureOutcome outcome = convertPicture(source.toStdString(), output.toStdString(), "png",
                                                      defaultSettings({}), defaultFace(), Options{});
        // The pipeline must recognise that writing would replace its own source.
        QCOMPARE(outcome.failure.kind, FailureKind::ReplacesSource);
        // The source keeps its bytes when the conversion is refused.
        QCOMPARE(fileBytes(source), before);
    }
};

// Generates main, which constructs the test object and runs each private slot.
QTEST_MAIN(PicturePipelineTest)
#include "tst_picturepipeline.moc"
