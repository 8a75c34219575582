/*
 * Tests preview rendering. It compares previewPicture, which draws into a box through a
 * PreviewSourceCache, against renderPicture's full composition shrunk to the same size, checking
 * both the pixels and where the watermark text falls. Further tests check that the cache reuses
 * one decode for an unchanged file, decodes afresh after a change of size, inode or content, and
 * keeps pictures from different paths apart, also when several threads share it. Helpers build
 * pictures, measure per-channel distances and mark the pixels that text changes. initTestCase
 * writes and copies the shared source files before any slot runs, and every slot uses the one
 * temporary directory.
 */
#include "OutputSettings.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PicturePreview.h"
#include "imaging/PictureProcess.h"
#include "imaging/PreviewSource.h"
#include "imaging/WatermarkFace.h"
#include "settings/Names.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

// The box every preview here is drawn into.
const QSize previewBox(320, 240);

// Opaque black text, with red and brightness adjustments as well, so that both the text and the
// tone changes are compared.
Settings watermarked(QSize output, int alignment, int fontSize)
{
    Settings settings = defaultSettings(output);
    settings.alignment = alignment;
    settings.fontSize = fontSize;
    settings.textAlpha = 255;
    settings.textColor = 0;   // black
    settings.redAdjust = 30;
    settings.brightnessAdjust = -20;
    storeSettingsText(settings.watermarkText, "Lumo Watermark");
    return settings;
}

// Bright, smooth colours: black text stands out everywhere, and the
// decoder's reduced scales differ from a full decode only a little.
QImage wavesPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Format_RGB32 stores one QRgb per pixel, so a scan line can be written as an array of
        // them.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Slow waves of up to 30 levels keep the picture smooth and free of sharp edges.
            const double wave = 30 * std::sin(x / 97.0) * std::cos(y / 61.0);
            line[x] = qRgb(int(150 + x * 60 / size.width() + wave), int(170 + y * 60 / size.height() - wave),
                           int(200 + wave));
        }
    }
    return picture;
}

QImage solidPicture(QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

int channelDistance(QRgb a, QRgb b)
{
    // The largest difference in any one channel; for example (10, 20, 30) against (15, 10, 30)
    // gives 10.
    return qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b)));
}

// Where text covers the picture: the pixels that differ clearly from the same picture without it.
QImage textMask(const QImage& withText, const QImage& withoutText)
{
    // Any channel differing by more than 60 marks text. Black text on this bright picture clears
    // that easily, while decode and scaling noise stays below it.
    QImage mask(withText.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            mask.scanLine(y)[x] = channelDistance(withText.pixel(x, y), withoutText.pixel(x, y)) > 60 ? 255 : 0;
    }
    return mask;
}

QRect boundsOf(const QImage& mask)
{
    // Starts null; each marked pixel is united into it, so a mask with nothing marked gives an
    // empty rectangle.
    QRect bounds;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.constScanLine(y)[x] != 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

double meanDistance(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            sum += channelDistance(a.pixel(x, y), b.pixel(x, y));
    }
    // Averages over every pixel of a, so b must be at least as large.
    return sum / (double(a.width()) * a.height());
}

// Share of the pixels marked in either mask that are marked in one only.
double maskMismatch(const QImage& a, const QImage& b)
{
    // For example, 100 pixels marked in either mask with 20 of them in only one gives 0.2; two
    // empty masks give 0.
    int either = 0;
    int one = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = a.constScanLine(y)[x] != 0;
            const bool inB = b.constScanLine(y)[x] != 0;
            either += inA || inB;
            one += inA != inB;
        }
    }
    return either == 0 ? 0 : double(one) / either;
}

// The output composed in full, shrunk to size as the window shrinks a picture into its box.
QImage shrunkOutput(const std::string& path, const Settings& settings, const WatermarkFace& face, QSize size)
{
    // Empty output path and format with the preview flag: renders the full output without writing
    // it.
    const RenderedPicture full = renderPicture(path, {}, {}, true, settings, face, Options{}, previewBox);
    // Ignoring aspect ratio scales to exactly the preview's size, so the pixels of the two line up
    // one to one.
    return full.preview.result.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage previewResult(const std::string& path, const Settings& settings, const WatermarkFace& face)
{
    // A fresh cache per call, so every preview decodes its source anew.
    PreviewSourceCache cache;
    return previewPicture(path, settings, face, Options{}, previewBox, cache).preview.result;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Inside a void helper, QVERIFY and QCOMPARE return from the helper only, though the failure
    // is still recorded for the test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray bmpOf(QRgb colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A solid 400 by 300 BMP, so any single pixel shows which colour was decoded.
    solidPicture({400, 300}, colour).save(&buffer, "bmp");
    return bytes;
}

// Modification time of the file at path set an hour back, as a copy that keeps times leaves it.
void setOldModificationTime(const QString& path)
{
    // Access and modification times are both set to the same fixed value, so files given it match
    // in modification time.
    const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A file's last change lies in an earlier tick of the file clock than a read after this.
void letFileClockTick()
{
    QTest::qSleep(30);
}

QRgb sourceColour(const RenderedPicture& rendered)
{
    // The source pictures are solid, so pixel (0, 0) stands for the whole decode.
    return rendered.preview.source.pixel(0, 0);
}

} // namespace

class PicturePreviewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;

    std::string pathOf(const QString& name) const { return dir.filePath(name).toStdString(); }

private slots:
    void initTestCase()
    {
        // Runs once, before any picture work in this test object.
        preparePictureProcess();
        // At 3000 by 2000 the JPEG is large enough for the preview to use a reduced-scale decode.
        QVERIFY(wavesPicture({3000, 2000}).save(dir.filePath("waves.jpg"), "jpeg", 92));
        // fields.jpg is the source the field placeholders are filled from in
        // previewFillsTheFields.
        QVERIFY(QFile::copy(QStringLiteral(LUMO_TEST_DATA_DIR "/fields/fields.jpg"), dir.filePath("fields.jpg")));
    }

    void previewShowsWhatTheFileWillBe_data()
    {
        QTest::addColumn<QSize>("output");   // empty: the source's own size
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("alignment");
        const QList<std::pair<const char*, int>> places{{"top left", placementTopLeft},
                                                         {"centre", placementCentre},
                                                         {"bottom centre", placementBottomCentre},
                                                         {"bottom right", placementBottomRight}};
        // Each of the four placements is tried at three output sizes, with the font size scaled to
        // suit each.
        for (const auto& [place, alignment] : places) {
            // Large enough text to wrap onto two lines.
            QTest::addRow("same size, %s", place) << QSize() << 150 << alignment;
            QTest::addRow("1000 x 800, %s", place) << QSize(1000, 800) << 40 << alignment;
            QTest::addRow("200 x 100, %s", place) << QSize(200, 100) << 10 << alignment;
        }
    }

    // Against the output composed in full and shrunk into the box, the
    // preview differs by a few levels on average, and its text stands where
    // and as large as it stands there.
    void previewShowsWhatTheFileWillBe()
    {
        QFETCH(QSize, output);
        QFETCH(int, fontSize);
        QFETCH(int, alignment);
        const std::string path = pathOf("waves.jpg");
        const WatermarkFace face = defaultFace();
        const Settings settings = watermarked(output, alignment, fontSize);
        Settings noText = settings;
        noText.textAlpha = 0;

        // Drawn through a fresh cache, so the preview comes from its own decode of the source.
        const QImage preview = previewResult(path, settings, face);
        QVERIFY(!preview.isNull());
        // The full output shrunk to exactly the preview's size, so the two can be compared pixel
        // by pixel.
        const QImage expected = shrunkOutput(path, settings, face, preview.size());
        QVERIFY2(meanDistance(preview, expected) <= 3, qPrintable(QString::number(meanDistance(preview, expected))));

        // Each mask compares a picture with the same picture rendered at textAlpha 0, so only the
        // text differs.
        const QImage previewText = textMask(preview, previewResult(path, noText, face));
        const QImage expectedText = textMask(expected, shrunkOutput(path, noText, face, preview.size()));
        const QRect previewBounds = boundsOf(previewText);
        const QRect expectedBounds = boundsOf(expectedText);
        QVERIFY(!expectedBounds.isEmpty());
        // The two text bounds must each lie within the other grown by 2 pixels on every side.
        const QMargins slack(2, 2, 2, 2);
        QVERIFY2(expectedBounds.marginsAdded(slack).contains(previewBounds)
                     && previewBounds.marginsAdded(slack).contains(expectedBounds),
                 qPrintable(QStringLiteral("text at %1,%2 %3x%4, expected at %5,%6 %7x%8")
                                .arg(previewBounds.x()).arg(previewBounds.y()).arg(previewBounds.width())
                                .arg(previewBounds.height()).arg(expectedBounds.x()).arg(expectedBounds.y())
                                .arg(expectedBounds.width()).arg(expectedBounds.height())));
        const double mismatch = maskMismatch(previewText, expectedText);
        // Allows up to 35% of the text pixels to differ, for edges that shift by a pixel after
        // scaling.
        QVERIFY2(mismatch <= 0.35, qPrintable(QString::number(mismatch)));
    }

    void previewFillsTheFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        // Each row gives a template and the literal text it is expected to become for fields.jpg.
        QTest::newRow("file name and counter") << "{filename} #{counter:2}" << "fields #01";
        QTest::newRow("EXIF fields") << "{camera}, {artist} {year}" << "Canon EOS R5, Jane Doe 2023";
        QTest::newRow("date taken") << "{date:d MMM yyyy}" << "14 Jul 2023";
    }

    // The preview shows the text filled from the previewed picture, the
    // first of its list: as the text written out would show.
    void previewFillsTheFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        const std::string path = pathOf("fields.jpg");
        // Every preview uses a 640 by 480 output with size-20 text in the centre, so only the text
        // itself changes between calls.
        const auto previewWith = [&path](const QString& watermark) {
            Settings settings = watermarked(QSize(640, 480), placementCentre, 20);
            storeSettingsText(settings.watermarkText, watermark.toStdString());
            return previewResult(path, settings, defaultFace());
        };

        const QImage preview = previewWith(text);
        QVERIFY(!preview.isNull());
        // The template and its expected filled text must render to identical pixels.
        QCOMPARE(preview, previewWith(filled));
        // Doubling every opening brace must change the rendering, so the template's braces are not
        // simply ignored.
        QVERIFY(preview != previewWith(QString(text).replace(u'{', QStringLiteral("{{"))));
    }

    // The box places the result by the output's own size.
    void resultComesWithTheOutputSize()
    {
        PreviewSourceCache cache;
        const RenderedPicture rendered =
            previewPicture(pathOf("waves.jpg"), watermarked({}, placementCentre, 20), defaultFace(), Options{}, previewBox, cache);
        QVERIFY(!rendered.outcome.failed());
        QCOMPARE(rendered.preview.sourceSize, QSize(3000, 2000));
        QCOMPARE(rendered.preview.resultSize, QSize(3000, 2000));
        // 3000 by 2000 fitted into 320 by 240 gives 320 by 2000 × 320 / 3000 = 213.
        QCOMPARE(rendered.preview.result.size(), QSize(320, 213));
        QVERIFY(rendered.preview.source.width() < 3000);
        // An eighth-scale decode, 375 by 250, would pass both checks.
        QVERIFY(rendered.preview.source.width() >= 320 && rendered.preview.source.height() >= 240);
    }

    // An output too large to be made shows an empty box, and a source that
    // cannot be read fails as the conversion would.
    void previewFailsAsTheFileWould()
    {
        PreviewSourceCache cache;
        // A 100000 by 100000 output is the size too large to be made.
        Settings huge = watermarked({100000, 100000}, placementCentre, 20);
        const RenderedPicture tooLarge = previewPicture(pathOf("waves.jpg"), huge, defaultFace(), Options{}, previewBox, cache);
        // The output too large to make is not a failure: the result is null while the source is
        // still decoded for the box.
        QVERIFY(!tooLarge.outcome.failed());
        QVERIFY(tooLarge.preview.result.isNull());
        QVERIFY(!tooLarge.preview.source.isNull());

        writeFile(dir.filePath("damaged.jpg"), "\xff\xd8\xff\xe0 not a picture");
        const RenderedPicture damaged =
            previewPicture(pathOf("damaged.jpg"), huge, defaultFace(), Options{}, previewBox, cache);
        QVERIFY(damaged.outcome.failed());
        QVERIFY(damaged.preview.source.isNull() && damaged.preview.result.isNull());
    }

    void sourceDecodedAfreshWhenTheFileChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new content of another size") << "other size";
        QTest::newRow("same size and modification time, new inode") << "new inode";
        QTest::newRow("rewritten in place, modification time set back") << "in place";
    }

    // The first two previews of an unchanged file share one decode; after a
    // change of the file, the next preview shows its new content.
    void sourceDecodedAfreshWhenTheFileChanges()
    {
        QFETCH(QString, change);
        const QString path = dir.filePath("changing.bmp");
        // The file starts red with the fixed old time, and the wait puts later changes in a later
        // tick of the file clock.
        writeFile(path, bmpOf(0xFFFF0000));
        setOldModificationTime(path);
        letFileClockTick();
        PreviewSourceCache cache;
        const Settings settings = watermarked({}, placementCentre, 20);
        const RenderedPicture first = previewPicture(path.toStdString(), settings, defaultFace(), Options{}, previewBox, cache);
        const RenderedPicture again = previewPicture(path.toStdString(), settings, defaultFace(), Options{}, previewBox, cache);
        QCOMPARE(sourceColour(first), 0xFFFF0000u);
        // An equal cacheKey means both previews share the same image data, and so one decode.
        QCOMPARE(again.preview.source.cacheKey(), first.preview.source.cacheKey());

        const QByteArray blue = bmpOf(0xFF0000FF);
        if (change == "other size") {
            // Sixteen trailing zero bytes change the file size while the picture stays a valid
            // BMP.
            writeFile(path, blue + QByteArray(16, '\0'));
        } else if (change == "new inode") {
            // The replacement matches in size and modification time, so after the rename only the
            // inode differs.
            const QString replacement = dir.filePath("replacement.bmp");
            writeFile(replacement, blue);
            setOldModificationTime(replacement);
            QCOMPARE(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            // Rewritten through the same inode at the same size, with its modification time then
            // set back to the old value.
            const int descriptor = ::open(QFile::encodeName(path).constData(), O_WRONLY);
            QVERIFY(descriptor >= 0);
            QCOMPARE(::pwrite(descriptor, blue.constData(), std::size_t(blue.size()), 0), ssize_t(blue.size()));
            ::close(descriptor);
            setOldModificationTime(path);
        }
        const RenderedPicture changed = previewPicture(path.toStdString(), settings, defaultFace(), Options{}, previewBox, cache);
        QCOMPARE(sourceColour(changed), 0xFF0000FFu);
        // The result from right after the change must match the next preview made from the updated
        // cache.
        QCOMPARE(changed.preview.result.pixel(0, 0), previewPicture(path.toStdString(), settings, defaultFace(),
                                                                     Options{}, previewBox, cache).preview.result.pixel(0, 0));
    }

    // Another picture takes the place of the one kept.
    void anotherPathIsDecodedOnItsOwn()
    {
        writeFile(dir.filePath("red.bmp"), bmpOf(0xFFFF0000));
        writeFile(dir.filePath("blue.bmp"), bmpOf(0xFF0000FF));
        PreviewSourceCache cache;
        const Settings settings = watermarked({}, placementCentre, 20);
        // Red, blue, then red again: returning to the first path must give red, not the blue entry
        // that took its place.
        QCOMPARE(sourceColour(previewPicture(pathOf("red.bmp"), settings, defaultFace(), Options{}, previewBox, cache)), 0xFFFF0000u);
        QCOMPARE(sourceColour(previewPicture(pathOf("blue.bmp"), settings, defaultFace(), Options{}, previewBox, cache)), 0xFF0000FFu);
        QCOMPARE(sourceColour(previewPicture(pathOf("red.bmp"), settings, defaultFace(), Options{}, previewBox, cache)), 0xFFFF0000u);
    }

    // One cache used by several threads at once, as the worker and the window
    // may: every preview is whole and of its own picture.
    void oneCacheServesSeveralThreads()
    {
        writeFile(dir.filePath("red.bmp"), bmpOf(0xFFFF0000));
        writeFile(dir.filePath("blue.bmp"), bmpOf(0xFF0000FF));
        PreviewSourceCache cache;
        const Settings settings = watermarked({}, placementCentre, 20);
        const WatermarkFace face = defaultFace();
        // Each thread counts only into its own element, so the counts need no lock.
        std::vector<int> wrong(4, 0);
        std::vector<std::thread> threads;
        for (int index = 0; index < 4; ++index) {
            threads.emplace_back([&, index] {
                // Even threads preview red and odd ones blue, ten times each, so the two paths
                // keep replacing each other in the cache.
                const bool red = index % 2 == 0;
                for (int round = 0; round < 10; ++round) {
                    const RenderedPicture rendered =
                        previewPicture(pathOf(red ? "red.bmp" : "blue.bmp"), settings, face, Options{}, previewBox, cache);
                    wrong[std::size_t(index)] += sourceColour(rendered) != (red ? 0xFFFF0000u : 0xFF0000FFu);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // Every count must be zero: no preview showed the other picture.
        QCOMPARE(wrong, std::vector<int>(4, 0));
    }
};

// Generates main, which runs each private slot of the test object.
QTEST_MAIN(PicturePreviewTest)
#include "tst_picturepreview.moc"
