#include "job/OutputNaming.h"
#include "settings/UiText.h"

#include <QTest>

#include <filesystem>
#include <string>

class OutputNamingTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { uiEnglish = 0; }

    void namesOutput_data()
    {
        QTest::addColumn<int>("english");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("outputPath");
        QTest::addColumn<QString>("formatName");

        const QString trip = "/photos/trip/img01.JPG";
        QTest::newRow("unchanged English") << 1 << trip << "Unchanged" << "/photos/trip/converted/img01.JPG" << "jpeg";
        QTest::newRow("unchanged Chinese") << 0 << trip << "保持不变" << "/photos/trip/converted/img01.JPG" << "jpeg";
        QTest::newRow("png") << 1 << trip << "png" << "/photos/trip/converted/img01.png" << "png";
        QTest::newRow("jpg keeps its spelling in the name") << 1 << trip << "jpg" << "/photos/trip/converted/img01.jpg" << "jpeg";
        QTest::newRow("tiff") << 0 << trip << "tiff" << "/photos/trip/converted/img01.tiff" << "tiff";
        // Only the interface language's own word means unchanged.
        QTest::newRow("other language's unchanged") << 0 << trip << "Unchanged" << "/photos/trip/converted/img01.Unchanged" << "unchanged";

        QTest::newRow("several dots, unchanged") << 1 << "/photos/scan.final.Tiff" << "Unchanged" << "/photos/converted/scan.final.Tiff" << "tiff";
        QTest::newRow("several dots, bmp") << 1 << "/photos/scan.final.Tiff" << "bmp" << "/photos/converted/scan.final.bmp" << "bmp";
        QTest::newRow("Jpeg") << 1 << "/photos/b.Jpeg" << "Unchanged" << "/photos/converted/b.Jpeg" << "jpeg";
        QTest::newRow("only ASCII letters lowered") << 1 << "/photos/d.ÄBMP" << "Unchanged" << "/photos/converted/d.ÄBMP" << "Äbmp";
        QTest::newRow("root folder") << 1 << "/a.png" << "Unchanged" << "/converted/a.png" << "png";

        // A dot in a folder name never moves the result out of "converted".
        QTest::newRow("dotted folder") << 1 << "/my.photos/img.jpg" << "png" << "/my.photos/converted/img.png" << "png";
        QTest::newRow("no extension, type chosen") << 1 << "/my.photos/README" << "png" << "/my.photos/converted/README.png" << "png";
        QTest::newRow("no extension, unchanged") << 1 << "/my.photos/README" << "Unchanged" << "/my.photos/converted/README" << "";
        QTest::newRow("hidden, type chosen") << 1 << "/my.photos/.hidden" << "gif" << "/my.photos/converted/.hidden.gif" << "gif";
        QTest::newRow("hidden, unchanged") << 1 << "/my.photos/.hidden" << "Unchanged" << "/my.photos/converted/.hidden" << "";
        QTest::newRow("hidden with extension") << 1 << "/p/.hidden.PNG" << "Unchanged" << "/p/converted/.hidden.PNG" << "png";
    }

    void namesOutput()
    {
        QFETCH(int, english);
        QFETCH(QString, source);
        QFETCH(QString, type);
        uiEnglish = english;

        const OutputName name = makeOutputPath(source.toStdString(), type.toStdString());

        QTEST(QString::fromStdString(name.outputPath), "outputPath");
        QTEST(QString::fromStdString(name.formatName), "formatName");
    }

    void relativeSourceLiesUnderCurrentFolder()
    {
        uiEnglish = 1;
        const std::string current = std::filesystem::current_path().native();

        const OutputName name = makeOutputPath("sub/pic.bmp", "jpg");

        QCOMPARE(name.outputPath, current + "/sub/converted/pic.jpg");
        QCOMPARE(name.formatName, std::string("jpeg"));
    }

    void outputFolderIsTheConvertedFolder()
    {
        QCOMPARE(outputFolderOf(makeOutputPath("/photos/trip/img01.JPG", "png").outputPath),
                 std::string("/photos/trip/converted"));
        QCOMPARE(outputFolderOf(makeOutputPath("/a.png", "png").outputPath), std::string("/converted"));
    }
};

QTEST_GUILESS_MAIN(OutputNamingTest)
#include "tst_outputnaming.moc"
