/*
 * Tests computeRenderGeometry, which turns a source size and a requested output size into the
 * output size and the source region kept for it. The kept region takes the request's aspect: wide
 * sources lose columns and tall ones lose rows, and the row names say the left and top are kept.
 * sameAsSource makes both the output and the crop the source size. Unusable requests must still
 * pass through to the output size and be computed without undefined behaviour.
 */
#include "imaging/RenderGeometry.h"

#include <QTest>

#include <climits>

class GeometryTest : public QObject {
    Q_OBJECT

    static Settings requested(int width, int height, int sameAsSource = 0)
    {
        // Value-initialised, so every setting the test does not name is zero.
        Settings settings{};
        settings.destWidth = width;
        settings.destHeight = height;
        settings.sameAsSource = sameAsSource;
        return settings;
    }

private slots:
    void keptRegion_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("request");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("exact factor") << QSize(1024, 768) << QSize(160, 120) << QSize(1024, 768);
        // Here the aspect already matches, yet one column fewer is expected; the 1024 × 768 and
        // 4000 × 3000 rows keep everything.
        QTest::newRow("factor rounded up loses a column") << QSize(800, 600) << QSize(160, 120) << QSize(799, 600);
        QTest::newRow("1600x1200") << QSize(1600, 1200) << QSize(160, 120) << QSize(1599, 1200);
        QTest::newRow("factor rounded down keeps all") << QSize(4000, 3000) << QSize(160, 120) << QSize(4000, 3000);
        // Worked numbers at 4:3: 1920 × 1080 would keep 1080·4/3 = 1440 columns and the expected
        // 1439 is one fewer; 1000 × 500 gives 666.67 and keeps 666. For 100 × 30, 640 × 480 keeps
        // 640·30/100 = 192 rows.
        QTest::newRow("wider source keeps the left") << QSize(1920, 1080) << QSize(160, 120) << QSize(1439, 1080);
        QTest::newRow("1000x500") << QSize(1000, 500) << QSize(160, 120) << QSize(666, 500);
        QTest::newRow("taller source keeps the top") << QSize(500, 1000) << QSize(160, 120) << QSize(500, 375);
        QTest::newRow("wide request") << QSize(640, 480) << QSize(100, 30) << QSize(640, 192);
        QTest::newRow("enlarged") << QSize(320, 240) << QSize(640, 480) << QSize(320, 240);
        // An unreadable source, given as 0 × 0, keeps nothing.
        QTest::newRow("unreadable source") << QSize(0, 0) << QSize(160, 120) << QSize(0, 0);
    }

    void keptRegion()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, request);
        QFETCH(QSize, kept);
        const RenderGeometry geometry = computeRenderGeometry(source.width(), source.height(),
                                                              requested(request.width(), request.height()));
        // The source size is passed through unchanged alongside the output size.
        QCOMPARE(QSize(geometry.srcWidth, geometry.srcHeight), source);
        QCOMPARE(QSize(geometry.outWidth, geometry.outHeight), request);
        QCOMPARE(QSize(geometry.cropWidth, geometry.cropHeight), kept);
    }

    void sameAsSourceIgnoresTheRequest_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::newRow("640x480") << QSize(640, 480);
        QTest::newRow("unreadable") << QSize(0, 0);
    }

    void sameAsSourceIgnoresTheRequest()
    {
        QFETCH(QSize, source);
        // A negative and zero request shows that the request is not used when sameAsSource is set.
        const RenderGeometry geometry = computeRenderGeometry(source.width(), source.height(), requested(-5, 0, 1));
        QCOMPARE(QSize(geometry.outWidth, geometry.outHeight), source);
        QCOMPARE(QSize(geometry.cropWidth, geometry.cropHeight), source);
    }

    // Zero, negative and extreme requests pass through to the output size;
    // whatever the crop becomes, computing it must not be undefined (the
    // sanitizer build fails the test otherwise).
    void unusableRequestsPassThrough_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("request");
        QTest::newRow("zero width") << QSize(800, 600) << QSize(0, 120);
        QTest::newRow("zero height") << QSize(800, 600) << QSize(160, 0);
        QTest::newRow("both zero over nothing") << QSize(0, 0) << QSize(0, 0);
        QTest::newRow("negative over nothing") << QSize(0, 0) << QSize(-160, -120);
        QTest::newRow("negative height, zero width") << QSize(800, 600) << QSize(0, -1);
        // Extreme values chosen so that a plain int product or ratio with the source would
        // overflow.
        QTest::newRow("largest request over one pixel") << QSize(1, 1) << QSize(INT_MAX, INT_MIN);
        QTest::newRow("one pixel over the largest source") << QSize(INT_MAX, INT_MAX) << QSize(1, INT_MAX);
    }

    void unusableRequestsPassThrough()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, request);
        const RenderGeometry geometry = computeRenderGeometry(source.width(), source.height(),
                                                              requested(request.width(), request.height()));
        // Only the output size is compared; the crop for these rows is left unchecked.
        QCOMPARE(QSize(geometry.outWidth, geometry.outHeight), request);
    }
};

QTEST_APPLESS_MAIN(GeometryTest)
#include "tst_geometry.moc"
