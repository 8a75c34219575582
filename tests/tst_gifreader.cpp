/*
 * Tests the program's GIF decoding against Qt's own reader, using GIFs built in memory with
 * giflib. Transparency, interlacing, global and local colour tables, and frames smaller than the
 * screen can each be varied. craftedGif writes the screen description, an optional graphics
 * control extension, one image description and the rows in the order the file stores them,
 * collecting the output into a QByteArray through appendOutput. The decoded picture must equal
 * Qt's ARGB32 result pixel for pixel, and an interlaced picture must decode to the same image as
 * its plain twin.
 */
#include "imaging/PictureDecoder.h"
#include "imaging/PictureProcess.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include <gif_lib.h>

#include <vector>

namespace {

// A GIF of one picture, made with giflib so that any of its variants can be had.
struct GifSpec {
    // screen is the file's logical screen size; frame is the picture's rectangle on that screen.
    QSize screen;
    QRect frame;
    int globalColours = 16;   // 0: no table of the file's own
    int localColours = 0;     // 0: the picture takes the file's table
    int background = 0;
    int transparent = -1;     // -1: none
    bool interlaced = false;
};

int appendOutput(GifFileType* gif, const GifByteType* data, int count)
{
    // UserData is the QByteArray passed to EGifOpen; returning count tells giflib that every byte
    // was taken.
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), count);
    return count;
}

// Colours unlike each other, different in each table.
ColorMapObject* colourTable(int count, int seed)
{
    // The byte casts wrap, so large indices still give valid components; seeds 5 and 77 keep the
    // global and local tables apart.
    std::vector<GifColorType> colours(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index)
        colours[std::size_t(index)] = {GifByteType(index * 37 + seed), GifByteType(index * 91 + 2 * seed),
                                       GifByteType(255 - index * 13)};
    return GifMakeMapObject(count, colours.data());
}

// Rows of the picture in the order the file holds them.
std::vector<int> rowsInFileOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    // The four GIF interlace passes as first row and step: every 8th row from 0, every 8th from 4,
    // every 4th from 2, then every 2nd from 1. A plain picture is one pass; a height of 5
    // interlaced yields rows 0, 4, 2, 1, 3.
    const std::vector<std::pair<int, int>> passes =
        interlaced ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}} : std::vector<std::pair<int, int>>{{0, 1}};
    for (const auto& [first, step] : passes) {
        for (int y = first; y < height; y += step)
            rows.push_back(y);
    }
    return rows;
}

QByteArray craftedGif(const GifSpec& spec)
{
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendOutput, &error);
    // Selects the GIF89 version, which the graphics control extension needs.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = spec.globalColours > 0 ? colourTable(spec.globalColours, 5) : nullptr;
    ColorMapObject* local = spec.localColours > 0 ? colourTable(spec.localColours, 77) : nullptr;
    // Pixel indices must stay below the size of whichever table the picture uses.
    const int colours = spec.localColours > 0 ? spec.localColours : spec.globalColours;
    bool written = EGifPutScreenDesc(gif, spec.screen.width(), spec.screen.height(), 8, spec.background, global) == GIF_OK;
    if (spec.transparent >= 0) {
        // Flag 0x01 marks the last byte as the transparent index; the two delay bytes stay zero.
        const GifByteType control[4] = {0x01, 0, 0, GifByteType(spec.transparent)};
        written = written && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    const QRect& frame = spec.frame;
    written = written
        && EGifPutImageDesc(gif, frame.x(), frame.y(), frame.width(), frame.height(), spec.interlaced, local) == GIF_OK;
    std::vector<GifPixelType> row(std::size_t(frame.width()));
    for (const int y : rowsInFileOrder(frame.height(), spec.interlaced)) {
        for (int x = 0; x < frame.width(); ++x)
            row[std::size_t(x)] = GifPixelType((x * 7 + y * 3) % colours);
        written = written && EGifPutLine(gif, row.data(), frame.width()) == GIF_OK;
    }
    // The file is closed even after an earlier failure, which frees giflib's state; written stays
    // true only if every step succeeded.
    written = EGifCloseFile(gif, &error) == GIF_OK && written;
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    // An empty result marks a failed build, which the tests check for first.
    return written ? bytes : QByteArray();
}

QImage readByQt(const QByteArray& gif)
{
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    // Converted to ARGB32 to match the decoder's output format for the comparison.
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class GifReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparePictureProcess(); }

    void firstPictureAsQtDrawsIt_data()
    {
        QTest::addColumn<QByteArray>("gif");
        const QSize screen(40, 30);
        const QRect whole(QPoint(0, 0), screen);
        QTest::newRow("opaque") << craftedGif({screen, whole});
        // Positional fields in GifSpec order: screen, frame, global colours, local colours,
        // background index, transparent index, interlaced.
        QTest::newRow("transparent index") << craftedGif({screen, whole, 16, 0, 0, 3});
        QTest::newRow("interlaced") << craftedGif({screen, whole, 16, 0, 0, -1, true});
        QTest::newRow("interlaced, transparent index") << craftedGif({screen, whole, 16, 0, 0, 5, true});
        QTest::newRow("own colour table") << craftedGif({screen, whole, 16, 4});
        QTest::newRow("own colour table, no table of the file") << craftedGif({screen, whole, 0, 8});
        // A 40 × 30 frame at (10, 5) on a 60 × 50 screen leaves a border around the picture.
        // Whatever Qt draws there, with background index 9 or with index 2 transparent, the
        // decoder must match.
        QTest::newRow("on a larger screen, background colour") << craftedGif({{60, 50}, QRect(10, 5, 40, 30), 16, 0, 9});
        QTest::newRow("on a larger screen, transparent around") << craftedGif({{60, 50}, QRect(10, 5, 40, 30), 16, 0, 9, 2});
        QTest::newRow("in the screen's corner, interlaced")
            << craftedGif({{60, 50}, QRect(20, 20, 40, 30), 16, 0, 1, -1, true});
    }

    // Decoded by giflib in one pass, the first picture keeps every pixel
    // Qt's reader gives a whole GIF.
    void firstPictureAsQtDrawsIt()
    {
        QFETCH(QByteArray, gif);
        QVERIFY(!gif.isEmpty());
        const DecodedPicture decoded = decodePicture(gif);
        QVERIFY(decoded.ok());
        QCOMPARE(decoded.image.format(), QImage::Format_ARGB32);
        // A whole-image comparison: size, format and every pixel must match.
        QCOMPARE(decoded.image, readByQt(gif));
    }

    void interlacedAsPlain_data()
    {
        QTest::addColumn<int>("height");
        // Heights 1 to 4 leave some of the four passes empty; 9 and 17 end just past a multiple of
        // 8.
        for (const int height : {1, 2, 3, 4, 5, 8, 9, 17})
            QTest::addRow("%d rows", height) << height;
    }

    // Every row of an interlaced picture lands in its place, also when the
    // picture is too low for some passes (where Qt's reader misplaces rows).
    void interlacedAsPlain()
    {
        QFETCH(int, height);
        const QRect frame(0, 0, 20, height);
        const DecodedPicture interlaced = decodePicture(craftedGif({frame.size(), frame, 16, 0, 0, -1, true}));
        const DecodedPicture plain = decodePicture(craftedGif({frame.size(), frame, 16, 0, 0, -1, false}));
        QVERIFY(interlaced.ok() && plain.ok());
        // The plain version is the reference here, not Qt's reader.
        QCOMPARE(interlaced.image, plain.image);
    }
};

QTEST_MAIN(GifReaderTest)
#include "tst_gifreader.moc"
