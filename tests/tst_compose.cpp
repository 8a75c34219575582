/*
 * Tests watermark composition: composeWatermark scales a region of a source picture into a
 * destination bitmap, applies the colour adjustments in Settings and draws the watermark text with
 * a resolved face. The helpers build plain settings, filled or text-only pictures, the bounding
 * box of drawn pixels and tolerant pixel comparisons. Data slots feed rows that the matching slot
 * reads with QFETCH, and several slots compare a composed picture against one composed another
 * way. Other slots cover text colour conversion, face resolution and fallback naming, work on
 * several threads, and regions or destinations that cannot be used.
 */
#include "imaging/Bitmap.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/PictureText.h"
#include "imaging/WatermarkFace.h"
#include "settings/WatermarkText.h"

#include <QTest>

#include <array>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Value-initialised settings with opaque text and fontSize 10, a 20-point em by the doubling
// checked below; adjustments are zero and alignment is 0, which the placement rows show is top
// left.
Settings plainSettings()
{
    Settings settings{};
    settings.textAlpha = 255;
    settings.fontSize = 10;
    return settings;
}

// QVERIFY returns only from this helper, so a rejected text is recorded as a failure while the
// calling slot carries on.
void setText(Settings& settings, const char* text)
{
    QVERIFY(storeSettingsText(settings.watermarkText, text));
}

// A face marked found, passed where real glyphs are needed; pictures that only check the source
// use a default WatermarkFace instead.
WatermarkFace dejaVu()
{
    return {QStringLiteral("DejaVu Sans"), true};
}

// Text drawn over a transparent picture, no source.
QImage textOnly(QSize size, const Settings& settings, const WatermarkFace& face = dejaVu())
{
    // The unusableRegions rows expect an untouched pixel of this bitmap to read 0, so anything
    // drawnArea finds here came from the text.
    QImage destination = createBitmap(size.width(), size.height());
    composeWatermark(nullptr, QRectF(), &destination, settings, face);
    return destination;
}

// Bounding box of every pixel that is not fully transparent.
QRect drawnArea(const QImage& picture)
{
    // A null rectangle grows with each 1x1 union and stays empty when nothing is drawn; pixels at
    // (3,5) and (7,2) give left 3, top 2, right 7, bottom 5.
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Each of the four channels must lie within tolerance, inclusive, so 128 against 127 passes with
// tolerance 1.
bool closeTo(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
        && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

QImage filled(QSize size, QRgb color)
{
    QImage picture = createBitmap(size.width(), size.height());
    picture.fill(color);
    return picture;
}

// The whole source is the region, and plainSettings holds no text, so the output shows only the
// scaled, adjusted picture.
QImage composedPicture(const QImage& source, QSize outputSize, const Settings& settings)
{
    QImage destination = createBitmap(outputSize.width(), outputSize.height());
    composeWatermark(&source, QRectF(source.rect()), &destination, settings, WatermarkFace{});
    return destination;
}

enum Edge { Near, Centre, Far };

// Centre compares first+last with length, so the midpoint must lie within 8 pixels of the middle:
// on 400 pixels, 180 and 225 give 405, off by 5, and pass. Far needs the last pixel within 14 of
// the end.
bool placedAt(Edge edge, int first, int last, int length)
{
    switch (edge) {
    case Near:
        return first < 10;
    case Centre:
        return std::abs((first + last) - length) < 16;
    case Far:
        return last > length - 15;
    }
    return false;
}

} // namespace

class ComposeTest : public QObject {
    Q_OBJECT

private slots:
    // As the rows show, red -50 takes 200 to 100, green +50 saturates 200 at 255, and brightness
    // 50 takes 128 to 255 and 0 to 128; the alpha of 7 survives full darkening.
    void colorAdjustment_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("brightness");
        QTest::addColumn<uint>("before");
        QTest::addColumn<uint>("after");
        QTest::newRow("identity, translucent") << 0 << 0 << 0 << 0 << uint(qRgba(12, 130, 250, 200)) << uint(qRgba(12, 130, 250, 200));
        QTest::newRow("red -50 halves red") << -50 << 0 << 0 << 0 << uint(qRgb(200, 100, 50)) << uint(qRgb(100, 100, 50));
        QTest::newRow("brightness 50 whitens mid-grey") << 0 << 0 << 0 << 50 << uint(qRgb(128, 128, 128)) << uint(qRgb(255, 255, 255));
        QTest::newRow("brightness 50 greys black") << 0 << 0 << 0 << 50 << uint(qRgb(0, 0, 0)) << uint(qRgb(128, 128, 128));
        QTest::newRow("gain saturates") << 0 << 50 << 0 << 0 << uint(qRgb(0, 200, 0)) << uint(qRgb(0, 255, 0));
        QTest::newRow("darkening saturates, alpha kept") << 0 << 0 << -50 << -50 << uint(qRgba(60, 0, 255, 7)) << uint(qRgba(0, 0, 0, 7));
    }

    void colorAdjustment()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(int, brightness);
        QFETCH(uint, before);
        QFETCH(uint, after);
        Settings settings = plainSettings();
        settings.redAdjust = red;
        settings.greenAdjust = green;
        settings.blueAdjust = blue;
        settings.brightnessAdjust = brightness;
        // Each row runs at the source's own 8x6 size and at half of it, and both must adjust the
        // colour alike.
        for (QSize outputSize : {QSize(8, 6), QSize(4, 3)}) {
            const QImage result = composedPicture(filled(QSize(8, 6), before), outputSize, settings);
            QCOMPARE(result.size(), outputSize);
            QVERIFY2(closeTo(result.pixel(1, 1), after, 1), qPrintable(QString::number(result.pixel(1, 1), 16)));
        }
    }

    // An aliased shrink of a one-pixel checkerboard gives black or white;
    // averaging gives grey everywhere.
    void shrinkingAveragesPixels()
    {
        // Shrinking 200 to 10 gives each output pixel a 20x20 block, half black and half white, so
        // its mean is about 128, checked within 8.
        QImage checkerboard = createBitmap(200, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x)
                checkerboard.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        const QImage result = composedPicture(checkerboard, QSize(10, 10), plainSettings());
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x)
                QVERIFY(closeTo(result.pixel(x, y), qRgb(128, 128, 128), 8));
        }
    }

    void translucentPixelsKeepTheirColourWhenScaled()
    {
        // The factors 40/7 and 40/13 are not whole numbers, yet the uniform translucent red must
        // come back as red at alpha 128.
        const QImage result = composedPicture(filled(QSize(40, 40), qRgba(255, 0, 0, 128)), QSize(7, 13), plainSettings());
        QVERIFY(closeTo(result.pixel(3, 6), qRgba(255, 0, 0, 128), 1));
    }

    // The region is given in the source's coordinates, possibly fractional
    // when it comes from a reduced decode; only it reaches the output.
    void onlyTheKeptRegionIsDrawn_data()
    {
        QTest::addColumn<QRectF>("region");
        QTest::newRow("whole pixels") << QRectF(0, 0, 100, 100);
        QTest::newRow("fractional") << QRectF(0, 0, 99.7, 100.2);
    }

    void onlyTheKeptRegionIsDrawn()
    {
        QFETCH(QRectF, region);
        // Only the top-left 100x100 is red; any blue from outside the region would push an output
        // pixel past the tolerance of 2, including at the fractional edges 99.7 and 100.2.
        QImage source = filled(QSize(200, 120), qRgb(0, 0, 255));
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x)
                source.setPixel(x, y, x < 100 && y < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        }
        QImage destination = createBitmap(30, 30);
        composeWatermark(&source, region, &destination, plainSettings(), WatermarkFace{});
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x)
                QVERIFY(closeTo(destination.pixel(x, y), qRgb(255, 0, 0), 2));
        }
    }

    // A picture held at a quarter of its size, as a reduced decode holds it:
    // the kept region, whole pixels of the picture but not of the quarter,
    // gives what the same region of the picture itself gives, translucent
    // pixels weighted by their alpha.
    void regionOfAQuarterMatchesThePicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("kept");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("799 of 800 columns") << QSize(800, 600) << QRect(0, 0, 799, 600) << true;
        QTest::newRow("750 of 1000 rows") << QSize(1000, 1000) << QRect(0, 0, 1000, 750) << true;
        QTest::newRow("translucent, 2394 of 2400 columns") << QSize(2400, 744) << QRect(0, 0, 2394, 744) << false;
    }

    void regionOfAQuarterMatchesThePicture()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, kept);
        QFETCH(bool, opaque);
        QImage picture(size, QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // wave lies between -100 and 100, so blue spans 28 to 228 and the translucent
                // alpha 110 to 210.
                const int wave = int(100 * std::sin(x / 23.0) * std::cos(y / 17.0));
                picture.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), 128 + wave,
                                             opaque ? 255 : 160 + wave / 2));
            }
        }
        // Scaling in premultiplied form weights each pixel by its alpha, as the comment above
        // asks; an 800x600 picture gives a 200x150 quarter.
        const QImage quarter = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                   .scaled(size / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_ARGB32);
        QImage expected = createBitmap(160, 120);
        // The reference composes the full picture's kept region; the quarter's region is that
        // rectangle divided by four, so 799 columns become 199.75.
        composeWatermark(&picture, QRectF(kept), &expected, plainSettings(), WatermarkFace{});
        QImage result = createBitmap(160, 120);
        composeWatermark(&quarter, QRectF(QPointF(0, 0), QSizeF(kept.size()) / 4), &result, plainSettings(), WatermarkFace{});

        // The last column and row take the pixels that the region's end cuts
        // from their neighbours inside, so they come near rather than equal.
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                // The last column 159 and last row 119 get 16 and the rest 4, for the reason given
                // above.
                const int tolerance = x == 159 || y == 119 ? 16 : 4;
                QVERIFY2(closeTo(result.pixel(x, y), expected.pixel(x, y), tolerance),
                         qPrintable(QString("%1,%2: %3 for %4").arg(x).arg(y).arg(result.pixel(x, y), 8, 16)
                                        .arg(expected.pixel(x, y), 8, 16)));
            }
        }
    }

    void textColor_data()
    {
        QTest::addColumn<uint>("textColor");
        QTest::addColumn<int>("textAlpha");
        QTest::addColumn<uint>("argb");
        // textColor holds red in its low byte, so 0x00123456 gives red 0x56, green 0x34, blue 0x12
        // (0xFF563412); only the low byte of textAlpha counts, so 0x1FF gives 0xFF and 100 gives
        // 0x64.
        QTest::newRow("red at 100") << 0x000000FFu << 100 << 0x64FF0000u;
        QTest::newRow("start-up black") << 0u << 100 << 0x64000000u;
        QTest::newRow("BGR order, opaque") << 0x00123456u << 255 << 0xFF563412u;
        QTest::newRow("only the low byte of alpha") << 0x0000FF00u << 0x1FF << 0xFF00FF00u;
        QTest::newRow("invisible") << 0x00FFFFFFu << 0 << 0x00FFFFFFu;
    }

    void textColor()
    {
        QFETCH(uint, textColor);
        QFETCH(int, textAlpha);
        QFETCH(uint, argb);
        Settings settings = plainSettings();
        settings.textColor = textColor;
        settings.textAlpha = textAlpha;
        QCOMPARE(watermarkTextColor(settings), QRgb(argb));

        // The text's solid inside carries exactly that colour.
        settings.fontSize = 36;
        // The full block fills its cell, so the centre of the drawn area is solid text with no
        // antialiased edge.
        setText(settings, "\xe2\x96\x88");   // full block
        const QImage picture = textOnly(QSize(200, 200), settings);
        const QRect area = drawnArea(picture);
        // With alpha 0 nothing may be drawn at all, which the centre check could not tell.
        if (qAlpha(argb) == 0) {
            QVERIFY(area.isEmpty());
            return;
        }
        QVERIFY(closeTo(picture.pixel(area.center()), argb, 1));
    }

    void placement_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        // Alignments 0 to 3 pick the four placements named in the rows; 7 and -1 fall back to top
        // left like 0.
        QTest::newRow("0 top left") << 0 << int(Near) << int(Near);
        QTest::newRow("1 centre") << 1 << int(Centre) << int(Centre);
        QTest::newRow("2 bottom centre") << 2 << int(Centre) << int(Far);
        QTest::newRow("3 bottom right") << 3 << int(Far) << int(Far);
        QTest::newRow("7 any other is top left") << 7 << int(Near) << int(Near);
        QTest::newRow("-1 any other is top left") << -1 << int(Near) << int(Near);
    }

    void placement()
    {
        QFETCH(int, alignment);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        Settings settings = plainSettings();
        settings.alignment = alignment;
        // HOH reads alike from both ends, so its drawn box is centred wherever the text is.
        setText(settings, "HOH");
        const QRect area = drawnArea(textOnly(QSize(400, 300), settings));
        QVERIFY(!area.isEmpty());
        QVERIFY2(placedAt(Edge(horizontal), area.left(), area.right(), 400), qPrintable(QString::number(area.left())));
        QVERIFY2(placedAt(Edge(vertical), area.top(), area.bottom(), 300), qPrintable(QString::number(area.top())));
    }

    // fontSize 20 is a 40-point em, 53.3 pixels at 96 dpi; DejaVu's capitals are 0.73 em tall.
    void textIsDrawnAtTwiceTheSizeInPoints()
    {
        Settings settings = plainSettings();
        settings.fontSize = 20;
        setText(settings, "H");
        const QRect area = drawnArea(textOnly(QSize(200, 200), settings));
        // 53.3 pixels times 0.73 is about 38.9, so the H must be 37 to 41 pixels tall.
        QVERIFY2(area.height() >= 37 && area.height() <= 41, qPrintable(QString::number(area.height())));
    }

    void longTextWrapsWithinTheWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("at word boundaries") << QStringLiteral("wrap these words onto several lines");
        QTest::newRow("a word wider than the picture") << QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    }

    void longTextWrapsWithinTheWidth()
    {
        QFETCH(QString, text);
        Settings settings = plainSettings();
        setText(settings, text.toUtf8().constData());
        // The area must be taller than two lines and end left of the 150-pixel edge; the W row has
        // no spaces, so it passes only if it breaks inside the word.
        const QRect area = drawnArea(textOnly(QSize(150, 200), settings));
        // One line of a 20-point font is about 31 pixels high.
        QVERIFY2(area.height() > 2 * 31, qPrintable(QString::number(area.height())));
        QVERIFY(area.right() < 150);
    }

    // A text typed on two lines is drawn on two, each at the left edge;
    // its one-line form, which the record holds, on one.
    void linesBreakWhereTheyWereTyped()
    {
        // Stores the typed text through storeWatermarkText, then draws with the settings
        // settingsForPicture returns for those settings and options.
        const auto drawnText = [](const QString& text) {
            Settings settings = plainSettings();
            Options options;
            storeWatermarkText(text, settings, options);
            return drawnArea(textOnly(QSize(300, 200), settingsForPicture(settings, options, {})));
        };
        const QRect twoLines = drawnText(QStringLiteral("Lumo\nLumo"));
        const QRect oneLine = drawnText(QStringLiteral("Lumo Lumo"));
        // Two lines must be more than twice as tall as one and less than half as wide as Lumo
        // Lumo, and both must start at the same left edge.
        QVERIFY2(twoLines.height() > oneLine.height() * 2 && twoLines.width() * 2 < oneLine.width(),
                 qPrintable(QStringLiteral("%1x%2 against %3x%4").arg(twoLines.width()).arg(twoLines.height())
                                .arg(oneLine.width()).arg(oneLine.height())));
        QCOMPARE(twoLines.left(), oneLine.left());
    }

    // Characters the face lacks come from another installed face: two
    // different Chinese characters must not come out as the same empty box.
    void missingCharactersComeFromAnotherFace()
    {
        Settings settings = plainSettings();
        setText(settings, "水");
        // The default face here is dejaVu; the two pictures must differ and the first must not be
        // blank.
        const QImage water = textOnly(QSize(100, 100), settings);
        setText(settings, "印");
        const QImage seal = textOnly(QSize(100, 100), settings);
        QVERIFY(!drawnArea(water).isEmpty());
        QVERIFY(water != seal);
    }

    void fallbackFaceIsTheFirstInstalledAndGetsNamed()
    {
        // The false flag marks the name as not chosen, unlike the true that chosenFace passes.
        FontState state{"previous", false};
        const WatermarkFace face = resolveWatermarkFace(state);
        QVERIFY(face.found);
        nameFallbackFace(state);
        QCOMPARE(QString::fromStdString(state.fontFaceName), face.family);
        // Every fallback face listed before the resolved one must be missing here, so the resolved
        // face is the first installed one.
        for (const QString& earlier : fallbackFaces()) {
            if (earlier == face.family)
                break;
            QVERIFY2(!isFontFamilyInstalled(earlier), qPrintable(earlier));
        }
    }

    void chosenFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << QStringLiteral("DejaVu Sans") << true;
        QTest::newRow("not installed") << QStringLiteral("No Such Face Lumo") << false;
        QTest::newRow("a fallback face not installed here") << QStringLiteral("微软雅黑") << false;
    }

    void chosenFace()
    {
        QFETCH(QString, name);
        QFETCH(bool, installed);
        // The row needs the face to be missing, so a machine that has it cannot run it.
        if (name == QStringLiteral("微软雅黑") && isFontFamilyInstalled(name))
            QSKIP("this machine has the face");
        FontState state{name.toStdString(), true};
        const WatermarkFace face = resolveWatermarkFace(state);
        QCOMPARE(face.found, installed);
        nameFallbackFace(state);  // a chosen face keeps its name
        QCOMPARE(state.fontFaceName, name.toStdString());

        Settings settings = plainSettings();
        setText(settings, "Lumo");
        // An installed face draws Lumo; a face not found draws nothing.
        QCOMPARE(drawnArea(textOnly(QSize(200, 100), settings, face)).isEmpty(), !installed);
    }

    // The batch command composes on several threads at once.
    void severalThreadsComposeAlike()
    {
        // A varied source, adjustments, centred text mixing Latin and Han, and a 299-column region
        // make most steps of composition run.
        QImage source = createBitmap(300, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x)
                source.setPixel(x, y, qRgb(x % 256, y, (x + y) % 256));
        }
        Settings settings = plainSettings();
        settings.redAdjust = 20;
        settings.brightnessAdjust = -10;
        settings.alignment = 1;
        setText(settings, "Lumo 水印 on every thread");
        const auto compose = [&] {
            QImage destination = createBitmap(160, 120);
            composeWatermark(&source, QRectF(0, 0, 299, 200), &destination, settings, dejaVu());
            return destination;
        };
        const QImage expected = compose();
        std::array<QImage, 4> results;
        std::vector<std::thread> threads;
        // Each thread writes only its own array element and reads the shared source and settings;
        // every result must equal the single-threaded one.
        for (QImage& result : results)
            threads.emplace_back([&] { result = compose(); });
        for (std::thread& thread : threads)
            thread.join();
        for (const QImage& result : results)
            QCOMPARE(result, expected);
    }

    // Regions the source does not hold are cut to it; ones that are not
    // finite draw nothing and never reach an integer conversion.
    void unusableRegions_data()
    {
        QTest::addColumn<QRectF>("region");
        QTest::addColumn<bool>("drawn");
        // The 4x4 source fills the 8x8 destination, so pixel (4,4) shows whether anything was
        // drawn; the 1e12 region is cut to the source and draws it.
        QTest::newRow("empty") << QRectF(0, 0, 0, 0) << false;
        QTest::newRow("outside") << QRectF(50, 50, 10, 10) << false;
        QTest::newRow("not a number") << QRectF(0, 0, qQNaN(), 4) << false;
        QTest::newRow("infinite") << QRectF(-qInf(), 0, qInf(), 4) << false;
        QTest::newRow("beyond an int") << QRectF(0, 0, 1e12, 1e12) << true;
    }

    void unusableRegions()
    {
        QFETCH(QRectF, region);
        QFETCH(bool, drawn);
        const QImage source = filled(QSize(4, 4), qRgb(1, 2, 3));
        QImage destination = createBitmap(8, 8);
        composeWatermark(&source, region, &destination, plainSettings(), WatermarkFace{});
        QCOMPARE(destination.pixel(4, 4), drawn ? qRgb(1, 2, 3) : 0u);
    }

    // Neither a null destination pointer nor a null image may be drawn into, and the null image
    // must stay null.
    void nothingToDrawInto()
    {
        const QImage source = filled(QSize(4, 4), qRgb(1, 2, 3));
        composeWatermark(&source, QRectF(source.rect()), nullptr, plainSettings(), dejaVu());
        QImage null;
        composeWatermark(&source, QRectF(source.rect()), &null, plainSettings(), dejaVu());
        QVERIFY(null.isNull());
    }
};

// Unlike the guiless main of the manual test, this creates a GUI application, which font lookup
// and text drawing with QPainter need.
QTEST_MAIN(ComposeTest)
#include "tst_compose.moc"
