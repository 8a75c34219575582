#include "MarkSettings.h"

#include "imaging/Bitmap.h"
#include "imaging/ComposeWatermark.h"
#include "imaging/LogoPicture.h"
#include "imaging/WatermarkFace.h"
#include "imaging/WatermarkMark.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>

namespace {

constexpr QRgb grey = 0xff808080u;
const QSize outputSize(400, 300);

WatermarkFace dejaVu()
{
    return {QStringLiteral("DejaVu Sans"), true};
}

Settings blackText(const char* text)
{
    return markSettings(text, placementCentre);
}

// A relative text height takes the mark's own drawing path: its line is
// 10 % of the shorter side, 30 pixels here.
Options markOptions()
{
    Options options;
    options.textHeight = 10;
    return options;
}

constexpr qreal lineHeight = 30;   // within a pixel: the face's metrics are rounded

QImage composed(const Settings& settings, const Options& options, const LogoPicture* logo = nullptr)
{
    QImage source = createBitmap(outputSize.width(), outputSize.height());
    source.fill(grey);
    QImage destination = createBitmap(outputSize.width(), outputSize.height());
    composeWatermark(&source, QRectF(source.rect()), &destination, settings, dejaVu(), options, logo);
    return destination;
}

// Bounding box of the pixels that are so.
template <typename Test>
QRect areaOf(const QImage& picture, Test is)
{
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (is(picture.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

bool closeTo(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// colour at opacity over the grey background.
QRgb over(QRgb colour, qreal opacity)
{
    auto channel = [&](int top, int bottom) { return int(std::lround(top * opacity + bottom * (1 - opacity))); };
    return qRgb(channel(qRed(colour), qRed(grey)), channel(qGreen(colour), qGreen(grey)),
                channel(qBlue(colour), qBlue(grey)));
}

bool nearlyEqual(const QRect& actual, const QRect& expected, int tolerance)
{
    return std::abs(actual.left() - expected.left()) <= tolerance && std::abs(actual.top() - expected.top()) <= tolerance
        && std::abs(actual.right() - expected.right()) <= tolerance
        && std::abs(actual.bottom() - expected.bottom()) <= tolerance;
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

enum class Look { Outline, Shadow, Box };

// A logo whose left half is transparent and right half opaque red.
QString writeLogo(const QTemporaryDir& folder, const QString& kind)
{
    const QString path = folder.filePath(QStringLiteral("logo.") + kind);
    if (kind == QLatin1String("svg")) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
                   "<rect x=\"20\" y=\"0\" width=\"20\" height=\"40\" fill=\"#ff0000\"/></svg>");
        return path;
    }
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y) {
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    return picture.save(path) ? path : QString();
}

} // namespace

class MarkStyleTest : public QObject {
    Q_OBJECT

private slots:
    // Each look changes the pixels where it should and nowhere else: the
    // outline a ring around the glyphs, the shadow the glyphs moved by its
    // offset, the box the text block with its padding; the picture stays
    // as it was everywhere else.
    void looksChangeOnlyPixelsNearTheMark_data()
    {
        QTest::addColumn<Look>("look");
        QTest::newRow("outline") << Look::Outline;
        QTest::newRow("shadow") << Look::Shadow;
        QTest::newRow("box") << Look::Box;
    }

    void looksChangeOnlyPixelsNearTheMark()
    {
        QFETCH(Look, look);
        const Settings settings = blackText("Lumo");
        Options options = markOptions();
        QRgb colour = 0;
        switch (look) {
        case Look::Outline:   // white, 10 % of the line: 3 pixels
            options.style.outline = {true, 0xffffff, 10.0};
            colour = qRgb(255, 255, 255);
            break;
        case Look::Shadow:    // blue, opaque, sharp, 20 % right and down: 6 pixels
            options.style.shadow = {true, 0x0000ff, 100, 20.0, 20.0, 0.0};
            colour = qRgb(0, 0, 255);
            break;
        case Look::Box:       // white at half opacity, 50 % padding: 15 pixels
            options.style.box = {true, 0xffffff, 50, 50.0};
            colour = over(qRgb(255, 255, 255), 0.5);
            break;
        }
        const Mark mark = buildMark(QStringLiteral("Lumo"), settings, options, dejaVu(), QSizeF(outputSize));
        QVERIFY(std::abs(mark.text.lineHeight - lineHeight) < 1);
        const QImage styled = composed(settings, options);
        const QRect ink = areaOf(styled, [](QRgb pixel) { return qRed(pixel) < 40 && qBlue(pixel) < 40; });
        QVERIFY(!ink.isEmpty());
        QRect expected;
        switch (look) {
        case Look::Outline:
            expected = ink.adjusted(-3, -3, 3, 3);
            break;
        case Look::Shadow:
            expected = ink.united(ink.translated(6, 6));
            break;
        case Look::Box:
            expected = QRectF(QPointF((outputSize.width() - mark.size.width()) / 2,
                                      (outputSize.height() - mark.size.height()) / 2),
                              mark.size).toAlignedRect();
            QVERIFY(std::abs(mark.size.height() - 2 * lineHeight) < 2);   // the line and its padding
            break;
        }
        const QRect changed = areaOf(styled, [](QRgb pixel) { return pixel != grey; });
        QVERIFY2(nearlyEqual(changed, expected, 2),
                 qPrintable(describe(changed) + QStringLiteral(" instead of ") + describe(expected)));
        const QRect coloured = areaOf(styled, [colour](QRgb pixel) { return closeTo(pixel, colour, 3); });
        QVERIFY2(!coloured.isEmpty() && expected.contains(coloured), qPrintable(describe(coloured)));
    }

    // The same look gives the same pixels whatever the process drew before:
    // here the record's own text at the very size, in between.
    void lookIsTheSameAfterOtherText()
    {
        Settings settings = blackText("Lumo Watermark");
        Options options;
        options.style.outline = {true, 0xff0000, 12.5};
        const QImage first = composed(settings, options);
        composed(settings, Options());
        composed(settings, options);
        QCOMPARE(composed(settings, options), first);
    }

    // A look that is off leaves the mark as it was, whatever its other
    // choices; every look off and no logo is the record's own drawing.
    void looksThatAreOffChangeNothing()
    {
        const Settings settings = blackText("Lumo");
        Options options = markOptions();
        options.style.outline = {false, 0xff0000, 30.0};
        options.style.shadow = {false, 0x00ff00, 100, -30.0, 40.0, 10.0};
        options.style.box = {false, 0x0000ff, 100, 80.0};
        options.logo.size = 40;
        QCOMPARE(composed(settings, options), composed(settings, markOptions()));
        Options record;
        record.style = options.style;
        QVERIFY(!drawsMark(record));
    }

    // A logo alone, its left half transparent, its right half red, at 20 %
    // of the shorter side (60 pixels), lands in its cell: the red half at
    // the logo's opacity over the picture, nothing else changed.
    void logoLandsInItsCellAtItsOpacity_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("opacity");
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("png bottom right, opaque") << "png" << int(placementBottomRight) << 100 << QPoint(340, 240);
        QTest::newRow("png top left, 40 %") << "png" << int(placementTopLeft) << 40 << QPoint(0, 0);
        QTest::newRow("svg centre, 70 %") << "svg" << int(placementCentre) << 70 << QPoint(170, 120);
        QTest::newRow("svg bottom centre, opaque") << "svg" << int(placementBottomCentre) << 100 << QPoint(170, 240);
    }

    void logoLandsInItsCellAtItsOpacity()
    {
        QFETCH(QString, kind);
        QFETCH(int, alignment);
        QFETCH(int, opacity);
        QFETCH(QPoint, corner);
        const QTemporaryDir folder;
        const QString path = writeLogo(folder, kind);
        QVERIFY(!path.isEmpty());
        const LogoPicture logo = readLogo(path);
        QVERIFY(logo.ok());

        Settings settings = blackText("Lumo");
        settings.alignment = alignment;
        Options options;
        options.logo = {path, 20.0, opacity, LogoTextSide::None};
        const QImage result = composed(settings, options, &logo);

        const QRect red(corner + QPoint(30, 0), QSize(30, 60));
        const QRect changed = areaOf(result, [](QRgb pixel) { return pixel != grey; });
        QVERIFY2(nearlyEqual(changed, red, 1), qPrintable(describe(changed)));
        const QRgb expected = over(qRgb(255, 0, 0), opacity / 100.0);
        QVERIFY2(closeTo(result.pixel(red.center()), expected, 2), qPrintable(QString::number(result.pixel(red.center()), 16)));
        QCOMPARE(result.pixel(corner + QPoint(10, 30)), grey);   // the transparent half
    }
};

QTEST_MAIN(MarkStyleTest)
#include "tst_markstyle.moc"
