/*
 * Tests how the preview is painted into an 800 by 576 window image: a grey background with a
 * source box above a destination box, each a white 320 by 240 interior inside a one-pixel red
 * outline. fitIntoBox decides where a picture lands in a box, fitPreview turns a render's pictures
 * and the sizes to place them by into the boxes paintPreview draws, and WindowHost carries renders
 * from showPreview to shownPreview. The checks read pixels back; firstMismatch names the first
 * pixel that differs, so a failing VERIFY_UNIFORM reports where it failed and with what colour.
 */
#include "app/DialogTemplate.h"
#include "app/PreviewCanvas.h"
#include "app/WindowHost.h"
#include "imaging/PicturePipeline.h"

#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

const QRgb red = 0xFFFF0000;
const QRgb white = 0xFFFFFFFF;
const QRgb windowGrey = 0xFF808080;

// What a paint of the window shows: its own grey background with the preview over it.
QImage paintedWindow(const PreviewBoxes& boxes = {})
{
    // The same size as the window, so box coordinates can be checked as window pixels directly.
    QImage window(800, 576, QImage::Format_ARGB32);
    window.fill(windowGrey);
    QPainter painter(&window);
    paintPreview(painter, boxes);
    return window;
}

// The window after the worker rendered a picture of the given own size.
QImage windowShowing(const QImage& source, QSize sourceSize, const QImage& destination)
{
    // The source is placed by sourceSize, which may differ from the picture's own size; the
    // destination is placed by its own size.
    return paintedWindow(fitPreview({source, sourceSize, destination, destination.size()}));
}

// The first pixel of rect that is not colour, or an empty text when all are.
QByteArray firstMismatch(const QImage& image, const QRect& rect, QRgb colour)
{
    // Scans row by row from the top and returns at the first differing pixel as x,y and the colour
    // in hex, which QCOMPARE prints on failure; an empty rect gives an empty text.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixel(x, y) != colour)
                return QByteArray::number(x) + "," + QByteArray::number(y) + ": "
                    + QByteArray::number(image.pixel(x, y), 16);
        }
    }
    return {};
}

// A pass means no pixel differed, since firstMismatch returns an empty array only then.
#define VERIFY_UNIFORM(image, rect, colour) QCOMPARE(firstMismatch(image, rect, colour), QByteArray())

// A red one-pixel outline around the interior, with nothing red just outside it.
void verifyOutline(const QImage& window, const QRect& interior)
{
    // The outline lies one pixel outside the interior; for the source interior at 440,10 sized
    // 320x240 it spans columns 439 to 760 and rows 9 to 250.
    const QRect outline = interior.adjusted(-1, -1, 1, 1);
    VERIFY_UNIFORM(window, QRect(outline.left(), outline.top(), outline.width(), 1), red);
    VERIFY_UNIFORM(window, QRect(outline.left(), outline.bottom(), outline.width(), 1), red);
    VERIFY_UNIFORM(window, QRect(outline.left(), outline.top(), 1, outline.height()), red);
    VERIFY_UNIFORM(window, QRect(outline.right(), outline.top(), 1, outline.height()), red);
    // The columns just outside the left and right outline edges must stay grey, so a thicker
    // outline fails.
    VERIFY_UNIFORM(window, QRect(outline.left() - 1, outline.top(), 1, outline.height()), windowGrey);
    VERIFY_UNIFORM(window, QRect(outline.right() + 1, outline.top(), 1, outline.height()), windowGrey);
}

QImage solidPicture(QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Interiors of the two boxes; the rows between them, 251 to 288, lie below the source outline's
// bottom row 250 and above the destination outline's top row 289.
const QRect sourceInterior(440, 10, 320, 240);
const QRect destinationInterior(440, 290, 320, 240);
// Columns 439 to 760 and rows 251 to 288; the tests trim one column at each side before checking
// it is grey.
const QRect bandBetweenBoxes(439, 251, 322, 38);

} // namespace

class PreviewCanvasTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is checked at both box tops, expecting the same x, width and height and a top
    // shifted by dy. A picture larger than the box is scaled with its sides in ratio, e.g.
    // 1920x1080 becomes 320x180 centred 30 rows down; a smaller one keeps its size and is centred,
    // e.g. 200x100 at x 500, 70 down. Fractions are cut: 320x241 gives width 318, so x is 440 plus
    // 1.
    void fitIntoBoxPlacesPicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("top");
        QTest::addColumn<QRect>("expected");
        struct Row {
            const char* name;
            QSize picture;
            int x, dy, width, height;
        };
        // The 0x0 row expects an empty rect at the box centre, 440 plus 160 across and 120 down,
        // so nothing is drawn.
        const Row rows[] = {
            {"exactly 4:3", {640, 480}, 440, 0, 320, 240},
            {"1920x1080", {1920, 1080}, 440, 30, 320, 180},
            {"1080x1920", {1080, 1920}, 532, 0, 135, 240},
            {"3000x2000", {3000, 2000}, 440, 13, 320, 213},
            {"321x240", {321, 240}, 440, 0, 320, 239},
            {"320x241", {320, 241}, 441, 0, 318, 240},
            {"320x240 own size", {320, 240}, 440, 0, 320, 240},
            {"200x100 own size", {200, 100}, 500, 70, 200, 100},
            {"0x0 draws nothing", {0, 0}, 600, 120, 0, 0},
            {"tall photo", {2137, 6497}, 561, 0, 78, 240},
            {"wide photo", {7365, 2669}, 440, 62, 320, 115},
            {"wider photo", {5812, 1796}, 440, 71, 320, 98},
        };
        for (int top : {sourceBoxTop, destinationBoxTop}) {
            for (const Row& row : rows) {
                QTest::addRow("%s, top %d", row.name, top)
                    << row.picture << top << QRect(row.x, top + row.dy, row.width, row.height);
            }
        }
    }

    void fitIntoBoxPlacesPicture()
    {
        QFETCH(QSize, picture);
        QFETCH(int, top);
        QFETCH(QRect, expected);
        QCOMPARE(fitIntoBox(picture, top), expected);
    }

    // Before any render both boxes are white interiors in red outlines over grey.
    void paintBeforeAnyRenderShowsEmptyBoxes()
    {
        const QImage window = paintedWindow();
        verifyOutline(window, sourceInterior);
        verifyOutline(window, destinationInterior);
        VERIFY_UNIFORM(window, sourceInterior, white);
        VERIFY_UNIFORM(window, destinationInterior, white);
        VERIFY_UNIFORM(window, bandBetweenBoxes.adjusted(1, 0, -1, 0), windowGrey);
    }

    // The 1920x1080 source fills 440,40 sized 320x180, leaving 30 white rows above and below; the
    // 160x120 destination keeps its size at 520,350, leaving white to its left and above it.
    void picturesLandAtTheirBoxPlaces()
    {
        const QImage source = solidPicture({1920, 1080}, 0xFF0000FF);
        const QImage destination = solidPicture({160, 120}, 0xFF00FF00);
        const QImage window = windowShowing(source, source.size(), destination);

        const QRect sourcePlace = fitIntoBox(source.size(), sourceBoxTop);
        const QRect destinationPlace = fitIntoBox(destination.size(), destinationBoxTop);
        VERIFY_UNIFORM(window, sourcePlace, 0xFF0000FF);
        VERIFY_UNIFORM(window, destinationPlace, 0xFF00FF00);
        VERIFY_UNIFORM(window, QRect(440, 10, 320, sourcePlace.top() - 10), white);
        // From the row below the picture to the interior's last row, 249; for the 180-row picture
        // that is rows 220 to 249.
        VERIFY_UNIFORM(window, QRect(440, sourcePlace.bottom() + 1, 320, 250 - sourcePlace.bottom() - 1), white);
        VERIFY_UNIFORM(window, QRect(440, 290, destinationPlace.left() - 440, 240), white);
        VERIFY_UNIFORM(window, QRect(440, 290, 320, destinationPlace.top() - 290), white);
        verifyOutline(window, sourceInterior);
        verifyOutline(window, destinationInterior);
        VERIFY_UNIFORM(window, bandBetweenBoxes.adjusted(1, 0, -1, 0), windowGrey);
    }

    // A source decoded at 1/8 of 2137 x 6497 takes the place of the picture itself.
    void reducedSourceIsPlacedByItsOwnSize()
    {
        // The picture is 268x813, but placement goes by 2137x6497, so it lands where the tall
        // photo row puts it: 78 wide at x 561. An empty destination leaves its box white.
        const QImage window = windowShowing(solidPicture({268, 813}, 0xFF0000FF), {2137, 6497}, QImage());

        const QRect place(561, sourceBoxTop, 78, 240);
        VERIFY_UNIFORM(window, place, 0xFF0000FF);
        VERIFY_UNIFORM(window, QRect(440, 10, place.left() - 440, 240), white);
        // The picture's last column is 638, so this strip covers columns 639 to 759, the rest of
        // the interior.
        VERIFY_UNIFORM(window, QRect(place.right() + 1, 10, 760 - place.right() - 1, 240), white);
    }

    // What the worker shows replaces what it showed before, box by box.
    void nextRenderWipesThePreviousPictures()
    {
        QWidget dialog;
        buildDialogControls(dialog);
        WindowHost host(dialog);
        const QImage blue = solidPicture({320, 240}, 0xFF0000FF);
        // Two renders in a row; the check polls until shownPreview holds the second, 10 pixels
        // wide, before painting it.
        host.showPreview({blue, {320, 240}, blue, {320, 240}});
        host.showPreview({solidPicture({10, 10}, 0xFF00FF00), {10, 10}, QImage(), {}});
        QTRY_VERIFY(host.shownPreview().source.place.width() == 10);
        const QImage window = paintedWindow(host.shownPreview());
        // The 10x10 green picture keeps its size and is centred at 595,125, so the interior's
        // corner is white again and 600,130 is green; the empty destination replaces the blue one
        // with white.
        QCOMPARE(window.pixel(440, 10), white);
        QCOMPARE(window.pixel(600, 130), 0xFF00FF00);
        VERIFY_UNIFORM(window, destinationInterior, white);
    }

    // A wide-gamut picture is shown as sRGB; the same pixels without a
    // colour space are shown as they are.
    void otherColourSpaceShownAsSrgb()
    {
        // The fifth field given to fitPreview is the pictures' colour space; checking that the
        // mapped colour differs from orange keeps the test from passing when no conversion happens
        // at all.
        const QColorSpace displayP3(QColorSpace::DisplayP3);
        const QRgb orange = 0xFFE08030;
        const QImage picture = solidPicture({320, 240}, orange);
        const QImage wide = paintedWindow(fitPreview({picture, picture.size(), picture, picture.size(), displayP3}));
        const QRgb inSrgb = displayP3.transformationToColorSpace(QColorSpace::SRgb).map(orange);
        QVERIFY(inSrgb != orange);
        VERIFY_UNIFORM(wide, sourceInterior, inSrgb);
        VERIFY_UNIFORM(wide, destinationInterior, inSrgb);
        // The same pixels without a colour space must come out unchanged.
        VERIFY_UNIFORM(windowShowing(picture, picture.size(), picture), sourceInterior, orange);
    }

    void transparentPixelsBlendOntoWhite()
    {
        // A fully transparent source must show white, not black; half-transparent black over white
        // gives channels near 127, allowed to differ by one for rounding. 600,400 lies inside the
        // destination interior.
        const QImage window =
            windowShowing(solidPicture({320, 240}, 0x00000000), {320, 240}, solidPicture({320, 240}, 0x80000000));
        VERIFY_UNIFORM(window, sourceInterior, white);
        const QColor halfBlack = QColor::fromRgba(window.pixel(600, 400));
        QVERIFY2(qAbs(halfBlack.red() - 127) <= 1, qPrintable(halfBlack.name()));
    }

    // Once the window closes, a preview still on its way changes nothing.
    void closedWindowIsNeverDrawnAgain()
    {
        QWidget dialog;
        WindowHost host(dialog);
        // The host is closed before the render is sent; processEvents delivers anything queued,
        // and the painted preview must still be the empty box.
        host.closeDown();
        host.showPreview({solidPicture({320, 240}, 0xFF0000FF), {320, 240}, QImage(), {}});
        QCoreApplication::processEvents();
        const QImage window = paintedWindow(host.shownPreview());
        VERIFY_UNIFORM(window, sourceInterior, white);
        verifyOutline(window, sourceInterior);
    }
};

QTEST_MAIN(PreviewCanvasTest)
#include "tst_app_previewcanvas.moc"
