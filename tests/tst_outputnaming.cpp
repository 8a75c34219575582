/*
 * Table-driven checks of how an output path and format name come from a source path and a chosen
 * type. Each output goes in a "converted" folder beside its source. The extension is swapped for
 * the chosen type, or kept when the type is the interface language's word for unchanged, and a
 * lower-case format name is derived from whichever extension results. The global uiEnglish picks
 * the language before storedOutputType reads the type text, and cleanup resets it to 0. The batch
 * test runs planOutputNames and checks it against makeOutputPath picture by picture, with
 * colliding names numbered " (n)".
 */
#include "job/OutputNaming.h"
#include "settings/UiText.h"

#include <QFileInfo>
#include <QTest>

#include <filesystem>
#include <string>

class OutputNamingTest : public QObject {
    Q_OBJECT

private slots:
    // Resets the language flag to 0, the setting under which rows expect the Chinese word for
    // unchanged, so a test that switches to English cannot leak into the next.
    void cleanup() { uiEnglish = 0; }

    void namesOutput_data()
    {
        // english is copied into uiEnglish, and type is the text a user would pick, which
        // storedOutputType turns into an OutputType under that language.
        QTest::addColumn<int>("english");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("outputPath");
        QTest::addColumn<QString>("formatName");

        const QString trip = "/photos/trip/img01.JPG";
        // The extension keeps its case, ".JPG", while the format name is lowered and mapped: JPG
        // gives "jpeg".
        QTest::newRow("unchanged English") << 1 << trip << "Unchanged" << "/photos/trip/converted/img01.JPG" << "jpeg";
        QTest::newRow("unchanged Chinese") << 0 << trip << "保持不变" << "/photos/trip/converted/img01.JPG" << "jpeg";
        QTest::newRow("png") << 1 << trip << "png" << "/photos/trip/converted/img01.png" << "png";
        // A chosen "jpg" is written into the file name as given, but the format name is still
        // "jpeg".
        QTest::newRow("jpg keeps its spelling in the name") << 1 << trip << "jpg" << "/photos/trip/converted/img01.jpg" << "jpeg";
        QTest::newRow("tiff") << 0 << trip << "tiff" << "/photos/trip/converted/img01.tiff" << "tiff";
        // Only the interface language's own word means unchanged.
        QTest::newRow("other language's unchanged") << 0 << trip << "Unchanged" << "/photos/trip/converted/img01.Unchanged" << "unchanged";

        // Only the last dot splits the name: "scan.final" is the stem and "Tiff" the extension,
        // giving the format name "tiff".
        QTest::newRow("several dots, unchanged") << 1 << "/photos/scan.final.Tiff" << "Unchanged" << "/photos/converted/scan.final.Tiff" << "tiff";
        QTest::newRow("several dots, bmp") << 1 << "/photos/scan.final.Tiff" << "bmp" << "/photos/converted/scan.final.bmp" << "bmp";
        // TIF maps to the format name "tiff", while the name keeps "TIF".
        QTest::newRow("tif, unchanged") << 1 << "/scans/page.TIF" << "Unchanged" << "/scans/converted/page.TIF" << "tiff";
        QTest::newRow("tif, type chosen") << 1 << "/scans/page.tif" << "jpg" << "/scans/converted/page.jpg" << "jpeg";
        QTest::newRow("Jpeg") << 1 << "/photos/b.Jpeg" << "Unchanged" << "/photos/converted/b.Jpeg" << "jpeg";
        // Lowering touches ASCII letters only: "ÄBMP" becomes "Äbmp", which passes through as the
        // format name.
        QTest::newRow("only ASCII letters lowered") << 1 << "/photos/d.ÄBMP" << "Unchanged" << "/photos/converted/d.ÄBMP" << "Äbmp";
        // A source in the root gives "/converted", with no doubled slash.
        QTest::newRow("root folder") << 1 << "/a.png" << "Unchanged" << "/converted/a.png" << "png";

        // A dot in a folder name never moves the result out of "converted".
        QTest::newRow("dotted folder") << 1 << "/my.photos/img.jpg" << "png" << "/my.photos/converted/img.png" << "png";
        // With no dot in the name, a chosen type is appended, so README becomes README.png.
        QTest::newRow("no extension, type chosen") << 1 << "/my.photos/README" << "png" << "/my.photos/converted/README.png" << "png";
        // With no extension and no type chosen, the name stays bare and the format name is empty.
        QTest::newRow("no extension, unchanged") << 1 << "/my.photos/README" << "Unchanged" << "/my.photos/converted/README" << "";
        // A leading dot starts the extension, as in the folder search.
        QTest::newRow("only an extension, unchanged") << 1 << "/my.photos/.jpg" << "Unchanged" << "/my.photos/converted/.jpg" << "jpeg";
        QTest::newRow("only an extension, type chosen") << 1 << "/my.photos/.jpg" << "png" << "/my.photos/converted/.png" << "png";
        QTest::newRow("leading dot, type chosen") << 1 << "/my.photos/.hidden" << "gif" << "/my.photos/converted/.gif" << "gif";
        // ".hidden" counts as an empty stem with extension "hidden", so a chosen type replaces the
        // whole name, as in the row above.
        QTest::newRow("leading dot, unchanged") << 1 << "/my.photos/.hidden" << "Unchanged" << "/my.photos/converted/.hidden" << "hidden";
        QTest::newRow("hidden with extension") << 1 << "/p/.hidden.PNG" << "Unchanged" << "/p/converted/.hidden.PNG" << "png";
    }

    // uiEnglish must be set before storedOutputType runs, because whether "Unchanged" means
    // unchanged depends on the language.
    void namesOutput()
    {
        QFETCH(int, english);
        QFETCH(QString, source);
        QFETCH(QString, type);
        uiEnglish = english;

        const OutputName name = makeOutputPath(source.toStdString(), storedOutputType(type.toStdString()));

        QTEST(QString::fromStdString(name.outputPath), "outputPath");
        QTEST(QString::fromStdString(name.formatName), "formatName");
    }

    // A relative source is resolved against the process's current folder: "sub/pic.bmp" gives
    // current + "/sub/converted/pic.jpg". The type is built directly here, without going through
    // storedOutputType.
    void relativeSourceLiesUnderCurrentFolder()
    {
        uiEnglish = 1;
        const std::string current = std::filesystem::current_path().native();

        const OutputName name = makeOutputPath("sub/pic.bmp", {"jpg"});

        QCOMPARE(name.outputPath, current + "/sub/converted/pic.jpg");
        QCOMPARE(name.formatName, std::string("jpeg"));
    }

    // outputFolderOf gives the folder holding the output, so a source at the root yields
    // "/converted".
    void outputFolderIsTheConvertedFolder()
    {
        QCOMPARE(outputFolderOf(makeOutputPath("/photos/trip/img01.JPG", {"png"}).outputPath),
                 std::string("/photos/trip/converted"));
        QCOMPARE(outputFolderOf(makeOutputPath("/a.png", {"png"}).outputPath), std::string("/converted"));
    }

    // Names of one batch: sources in list order, the type, then each
    // picture's output name, with "*" marking one renamed.
    void batchNamesNeverCollide_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("distinct") << QStringList{"a.jpg", "b.png"} << "png" << QStringList{"a.png", "b.png"};
        // Unchanged keeps the differing extensions, so same-stem sources never clash.
        QTest::newRow("unchanged never collides") << QStringList{"a.jpg", "a.png"} << "Unchanged" << QStringList{"a.jpg", "a.png"};
        // The later clashing picture gets " (2)" before its extension and is flagged as renamed,
        // shown here by "*".
        QTest::newRow("later one numbered") << QStringList{"a.jpg", "a.png"} << "png" << QStringList{"a.png", "a (2).png*"};
        QTest::newRow("three of a name") << QStringList{"a.jpg", "a.gif", "a.png"} << "png"
                                         << QStringList{"a.png", "a (2).png*", "a (3).png*"};
        // The third picture's own name "a (2).png" is kept unmarked, so the second picture skips
        // to " (3)": natural names are reserved before any number is handed out.
        QTest::newRow("a number another picture owns") << QStringList{"a.jpg", "a.png", "a (2).bmp"} << "png"
                                                       << QStringList{"a.png", "a (3).png*", "a (2).png"};
        // Clashes are found ignoring case, so Photo.png and photo.png count as the same name.
        QTest::newRow("letter case") << QStringList{"Photo.JPG", "photo.png"} << "png" << QStringList{"Photo.png", "photo (2).png*"};
        // An empty stem still gets a number, giving " (2).png".
        QTest::newRow("only extensions") << QStringList{".jpg", ".png"} << "png" << QStringList{".png", " (2).png*"};
        // Two identical sources with no extension clash even when unchanged, and the second gets
        // "notes (2)".
        QTest::newRow("no extension") << QStringList{"notes", "notes"} << "Unchanged" << QStringList{"notes", "notes (2)*"};
        QTest::newRow("dotted folder") << QStringList{"x.y/a.jpg", "x.y/a.gif"} << "bmp"
                                       << QStringList{"x.y/a.bmp", "x.y/a (2).bmp*"};
    }

    // Every source goes under "/p/". For each plan entry the test checks its format name against
    // makeOutputPath, checks the path lies in the source's converted folder, and records the name
    // relative to that folder with "*" if renamed.
    void batchNamesNeverCollide()
    {
        QFETCH(QStringList, sources);
        QFETCH(QString, type);
        QFETCH(QStringList, outputs);
        uiEnglish = 1;
        std::vector<std::string> pictures;
        for (const QString& source : sources)
            pictures.push_back("/p/" + source.toStdString());

        const OutputType outputType = storedOutputType(type.toStdString());
        const std::vector<PlannedOutput> plan = planOutputNames(pictures, outputType);

        QStringList named;
        for (std::size_t index = 0; index < plan.size(); ++index) {
            QCOMPARE(plan[index].name.formatName, makeOutputPath(pictures[index], outputType).formatName);
            const std::string path = plan[index].name.outputPath;
            // QFileInfo::path is the source folder, for example "/p/x.y" for the dotted-folder
            // row.
            const QString folder = QFileInfo(QString::fromStdString(pictures[index])).path() + "/converted/";
            QVERIFY(QString::fromStdString(path).startsWith(folder));
            // mid(folder.size()) strips the "<source folder>/converted/" prefix, leaving only the
            // file name.
            named << QString::fromStdString(path).mid(folder.size()) + (plan[index].renamed ? "*" : "");
        }
        QStringList expected;
        // section(u'/', -1) keeps the last path part, so "x.y/a.bmp" is compared as "a.bmp", like
        // the names built above.
        for (const QString& output : outputs)
            expected << output.section(u'/', -1);
        QCOMPARE(named, expected);
    }
};

// Runs with a console-only application object, since nothing here draws.
QTEST_GUILESS_MAIN(OutputNamingTest)
#include "tst_outputnaming.moc"
