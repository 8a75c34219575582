#include "MarkSettings.h"

#include "imaging/Bitmap.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PictureProcess.h"
#include "imaging/WatermarkFace.h"
#include "settings/Names.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

// A solid glyph, so that the ink of a mark is one filled rectangle.
const char* const solidText = "\u2588\u2588\u2588";

Options relativeSize(double percent)
{
    Options options;
    options.textHeight = percent;
    return options;
}

// The mark alone, over a transparent picture.
QImage markOnly(QSize size, const Settings& settings, const Options& options)
{
    QImage picture = createBitmap(size.width(), size.height());
    composeWatermark(nullptr, QRectF(), &picture, settings, {QStringLiteral("DejaVu Sans"), true}, options);
    return picture;
}

// The mark over a transparent picture of pictureSize that shows an output of outputSize.
QImage markShrunk(QSize pictureSize, QSize outputSize, const Settings& settings, const Options& options)
{
    QImage picture = createBitmap(pictureSize.width(), pictureSize.height());
    composeWatermarkScaled(nullptr, QRectF(), &picture, outputSize, settings, {QStringLiteral("DejaVu Sans"), true},
                           options);
    return picture;
}

// Pixels at least half covered: the ink's edges to within a pixel.
bool inked(const QImage& picture, int x, int y)
{
    return qAlpha(reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x]) >= 128;
}

QRect inkBox(const QImage& picture)
{
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!inked(picture, x, y))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Runs of inked rows (or columns): the bands of marks across the picture.
int inkedRuns(const QImage& picture, Qt::Orientation along)
{
    const int count = along == Qt::Vertical ? picture.height() : picture.width();
    int runs = 0;
    bool previous = false;
    for (int i = 0; i < count; ++i) {
        bool any = false;
        const int across = along == Qt::Vertical ? picture.width() : picture.height();
        for (int j = 0; j < across && !any; ++j)
            any = along == Qt::Vertical ? inked(picture, j, i) : inked(picture, i, j);
        runs += any && !previous;
        previous = any;
    }
    return runs;
}

// The share of a line's height that text's ink takes in the face, as Qt
// measures it at a large size.
qreal inkShareOfLine(const QString& text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    return metrics.tightBoundingRect(text).height() / metrics.height();
}

bool near(int a, int b)
{
    return std::abs(a - b) <= 1;
}

} // namespace

class MarkPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { preparePictureProcess(); }

    // A conversion draws the mark the options ask for: a white picture
    // converted with the top-right place has its text only there.
    void conversionTakesTheOptions()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("white.png"));
        const QString output = dir.filePath(QStringLiteral("out.png"));
        QImage white(600, 400, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(source));
        Settings settings = markSettings(solidText, placementBottomRight);
        settings.sameAsSource = 1;
        Options options = relativeSize(10);
        options.place = MarkPlace::TopRight;
        const PictureOutcome outcome = convertPicture(source.toStdString(), output.toStdString(), "png", settings,
                                                      {QStringLiteral("DejaVu Sans"), true}, options);
        QVERIFY(!outcome.failed());
        const QImage result(output);
        QRect dark;
        for (int y = 0; y < result.height(); ++y) {
            for (int x = 0; x < result.width(); ++x) {
                if (qGray(result.pixel(x, y)) < 128)
                    dark |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!dark.isEmpty());
        QVERIFY(dark.right() >= 590 && dark.top() <= 10 && dark.bottom() < 200 && dark.left() > 300);
    }

    // The same percentage gives text of the same share of the shorter side,
    // whatever the picture's size and orientation.
    void relativeSizeIsAShareOfTheShorterSide_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("percent");
        QTest::newRow("landscape 800x600, 5%") << QSize(800, 600) << 5.0;
        QTest::newRow("portrait 600x800, 5%") << QSize(600, 800) << 5.0;
        QTest::newRow("6000x4000, 5%") << QSize(6000, 4000) << 5.0;
        QTest::newRow("800x600, 12.5%") << QSize(800, 600) << 12.5;
        QTest::newRow("600x800, 12.5%") << QSize(600, 800) << 12.5;
        QTest::newRow("6000x4000, 12.5%") << QSize(6000, 4000) << 12.5;
        QTest::newRow("6000x4000, 0.5%") << QSize(6000, 4000) << 0.5;
    }

    void relativeSizeIsAShareOfTheShorterSide()
    {
        QFETCH(QSize, size);
        QFETCH(double, percent);
        const char* text = "Lumo Hp";   // flat top and bottom, so half-covered rows are its edges
        const QImage picture = markOnly(size, markSettings(text, placementCentre), relativeSize(percent));
        const qreal shorter = std::min(size.width(), size.height());
        const qreal expected = inkShareOfLine(QString::fromUtf8(text)) * percent / 100 * shorter;
        const int height = inkBox(picture).height();
        QVERIFY2(std::abs(height - expected) <= 1,
                 qPrintable(QStringLiteral("ink %1 px tall, expected %2").arg(height).arg(expected)));
    }

    // Each cell puts the mark against its edges, the margins keep it that
    // far away from them, and the middle column and row centre it. The
    // mark's reach beyond its ink is learnt from the top-left and
    // bottom-right corners without margins.
    void placesAndMargins_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("marginX");
        QTest::addColumn<double>("marginY");
        struct Cell {
            const char* name;
            std::int32_t alignment;
            MarkPlace place;
            int column;
            int row;
        };
        const Cell cells[] = {
            {"top left", placementTopLeft, MarkPlace::Record, 0, 0},
            {"top", placementTopLeft, MarkPlace::Top, 1, 0},
            {"top right", placementTopLeft, MarkPlace::TopRight, 2, 0},
            {"left", placementBottomRight, MarkPlace::Left, 0, 1},
            {"centre", placementCentre, MarkPlace::Record, 1, 1},
            {"right", placementCentre, MarkPlace::Right, 2, 1},
            {"bottom left", placementCentre, MarkPlace::BottomLeft, 0, 2},
            {"bottom", placementBottomCentre, MarkPlace::Record, 1, 2},
            {"bottom right", placementBottomRight, MarkPlace::Record, 2, 2},
        };
        for (const Cell& cell : cells) {
            for (QSize size : {QSize(800, 600), QSize(600, 900)}) {
                for (auto [marginX, marginY] : {std::pair{0.0, 0.0}, std::pair{3.0, 7.5}}) {
                    const QString name = QStringLiteral("%1, %2x%3, margins %4,%5")
                                             .arg(QLatin1String(cell.name))
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(marginX)
                                             .arg(marginY);
                    QTest::newRow(qPrintable(name)) << size << int(cell.alignment) << int(cell.place) << cell.column
                                                    << cell.row << marginX << marginY;
                }
            }
        }
    }

    void placesAndMargins()
    {
        QFETCH(QSize, size);
        QFETCH(int, alignment);
        QFETCH(int, place);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(double, marginX);
        QFETCH(double, marginY);
        const Options plain = relativeSize(6);
        const QRect first = inkBox(markOnly(size, markSettings(solidText, placementTopLeft), plain));
        const QRect last = inkBox(markOnly(size, markSettings(solidText, placementBottomRight), plain));
        QVERIFY(!first.isEmpty() && first.topLeft() != last.topLeft());

        Options options = plain;
        options.place = MarkPlace(place);
        options.marginX = marginX;
        options.marginY = marginY;
        const QRect ink = inkBox(markOnly(size, markSettings(solidText, alignment), options));
        const qreal shorter = std::min(size.width(), size.height());
        const auto expectedStart = [](int near, int far, int position, qreal margin) {
            const qreal starts[] = {near + margin, (near + far) / 2.0, far - margin};
            return starts[position];
        };
        const qreal left = expectedStart(first.left(), last.left(), column, marginX / 100 * shorter);
        const qreal top = expectedStart(first.top(), last.top(), row, marginY / 100 * shorter);
        QVERIFY2(std::abs(ink.left() - left) <= 1 && std::abs(ink.top() - top) <= 1,
                 qPrintable(QStringLiteral("ink at %1,%2, expected %3,%4").arg(ink.left()).arg(ink.top()).arg(left).arg(top)));
        QVERIFY(near(ink.width(), first.width()) && near(ink.height(), first.height()));
    }

    // The mark turns about its centre: its ink takes the box a turned
    // rectangle takes, around the same middle; a negative angle lifts the
    // text's end (counter-clockwise on the screen).
    void rotationTurnsAboutTheCentre_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::newRow("90") << 90.0;
        QTest::newRow("-90") << -90.0;
        QTest::newRow("180") << 180.0;
        QTest::newRow("-45") << -45.0;
        QTest::newRow("30") << 30.0;
        QTest::newRow("-30") << -30.0;
    }

    void rotationTurnsAboutTheCentre()
    {
        QFETCH(double, degrees);
        const QSize size(900, 900);
        const Settings settings = markSettings(solidText, placementCentre);
        const QRect upright = inkBox(markOnly(size, settings, relativeSize(8)));
        Options options = relativeSize(8);
        options.rotation = degrees;
        const QImage turnedPicture = markOnly(size, settings, options);
        const QRect turned = inkBox(turnedPicture);

        const qreal radians = degrees * M_PI / 180;
        const qreal c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
        const qreal w = upright.width(), h = upright.height();
        // The corners of a turned rectangle are too thin to be half covered:
        // up to a pixel and a half of each is lost.
        QVERIFY2(std::abs(turned.width() - (w * c + h * s)) <= 3 && std::abs(turned.height() - (w * s + h * c)) <= 3,
                 qPrintable(QStringLiteral("turned ink %1x%2 from %3x%4").arg(turned.width()).arg(turned.height()).arg(w).arg(h)));
        QVERIFY(std::abs(turned.center().x() - upright.center().x()) <= 2);
        QVERIFY(std::abs(turned.center().y() - upright.center().y()) <= 2);

        if (std::abs(degrees) == 90 || degrees == 180)
            return;
        // Which end is higher: the ink of the leftmost column against the middle.
        int sum = 0, count = 0;
        for (int y = turned.top(); y <= turned.bottom(); ++y) {
            if (inked(turnedPicture, turned.left() + 2, y)) {
                sum += y;
                ++count;
            }
        }
        QVERIFY(count > 0);
        const bool leftEndLower = sum / count > turned.center().y();
        QCOMPARE(leftEndLower, degrees < 0);
    }

    // Tiles repeat the mark over the whole picture: one in the middle, the
    // others a step of the mark's size and the gap away. A band of text is
    // as tall as its line, 5% of the 900 px side, 45 px: the bands are
    // 45 * (1 + spacing) apart, and those that reach into the picture count.
    void tilesCoverThePicture_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // 900 high: rows at 450 +- 90 k for k up to 5 (edges included).
        QTest::newRow("spacing 100%, upright") << 100.0 << 0.0 << 11 << -1;
        // steps of 68: 450 +- 68 k, k up to 6.
        QTest::newRow("spacing 50%, upright") << 50.0 << 0.0 << 13 << -1;
        // 1200 wide: columns at 600 +- 90 k for k up to 6.
        QTest::newRow("spacing 100%, upright text turned 90") << 100.0 << 90.0 << -1 << 13;
        QTest::newRow("spacing 200%, turned -90") << 200.0 << -90.0 << -1 << 9;
    }

    void tilesCoverThePicture()
    {
        QFETCH(double, spacing);
        QFETCH(double, degrees);
        QFETCH(int, rows);
        QFETCH(int, columns);
        Options options = relativeSize(5);
        options.tile = true;
        options.tileSpacing = spacing;
        options.rotation = degrees;
        const QImage picture = markOnly(QSize(1200, 900), markSettings(solidText), options);
        if (rows >= 0)
            QCOMPARE(inkedRuns(picture, Qt::Vertical), rows);
        if (columns >= 0)
            QCOMPARE(inkedRuns(picture, Qt::Horizontal), columns);
    }

    // Diagonal tiles leave no part of the picture without a mark.
    void diagonalTilesReachEveryPart()
    {
        Options options = relativeSize(4);
        options.tile = true;
        options.rotation = -35;
        const QSize size(1500, 1000);
        const QImage picture = markOnly(size, markSettings("Lumo Watermark"), options);
        constexpr int block = 250;
        for (int y = 0; y < size.height(); y += block) {
            for (int x = 0; x < size.width(); x += block) {
                const QImage part = picture.copy(x, y, block, block);
                QVERIFY2(!inkBox(part).isEmpty(), qPrintable(QStringLiteral("no mark in %1,%2").arg(x).arg(y)));
            }
        }
    }

    // The preview composes at the box's size: the mark shows where, how
    // large and how turned the output has it, a fifth of its size.
    void previewShowsTheMarkShrunk_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("tile");
        QTest::newRow("right, margins") << int(MarkPlace::Right) << 4.0 << 0.0 << false;
        QTest::newRow("top, turned") << int(MarkPlace::Top) << 2.0 << -30.0 << false;
        QTest::newRow("tiles") << int(MarkPlace::Record) << 0.0 << 0.0 << true;
    }

    void previewShowsTheMarkShrunk()
    {
        QFETCH(int, place);
        QFETCH(double, margin);
        QFETCH(double, degrees);
        QFETCH(bool, tile);
        Options options = relativeSize(6);
        options.place = MarkPlace(place);
        options.marginX = options.marginY = margin;
        options.rotation = degrees;
        options.tile = tile;
        const Settings settings = markSettings(solidText);
        const QSize output(2000, 1500);
        const QRect full = inkBox(markOnly(output, settings, options));
        const QImage shrunk = markShrunk(output / 5, output, settings, options);
        const QRect box = inkBox(shrunk);
        QVERIFY(std::abs(box.left() - full.left() / 5.0) <= 2 && std::abs(box.right() - full.right() / 5.0) <= 2);
        QVERIFY(std::abs(box.top() - full.top() / 5.0) <= 2 && std::abs(box.bottom() - full.bottom() / 5.0) <= 2);
        if (tile)
            QCOMPARE(inkedRuns(shrunk, Qt::Vertical), inkedRuns(markOnly(output, settings, options), Qt::Vertical));
    }

    // With a relative size, lines break between words only; a word wider
    // than the picture shrinks until it fits instead of breaking.
    void relativeTextKeepsWordsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("shrunk");
        QTest::newRow("one long word") << QStringLiteral("Watermarking") << 1 << true;
        QTest::newRow("two words, each fits") << QStringLiteral("Mark Mark") << 2 << false;
    }

    void relativeTextKeepsWordsWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, shrunk);
        const QSize size(200, 800);   // a line is 50 px tall
        const QImage picture = markOnly(size, markSettings(qPrintable(text), placementCentre), relativeSize(25));
        const QRect ink = inkBox(picture);
        QVERIFY(ink.left() >= 0 && ink.right() < size.width());
        QCOMPARE(inkedRuns(picture, Qt::Vertical), lines);
        const qreal fullHeight = inkShareOfLine(QStringLiteral("Mark")) * 50;
        QCOMPARE(ink.height() < fullHeight * 0.9 * lines, shrunk);
    }
};

QTEST_MAIN(MarkPlacementTest)
#include "tst_markplacement.moc"
