/*
 * Checks how a chosen path becomes a list of pictures. A folder is searched one level deep for
 * names whose extension, after the last dot and ignoring case, is in the extension table. The
 * names are ordered by table rank and then by name, and the list stops at pictureListCapacity.
 * Status texts go through a StatusSink in the language uiEnglish selects. A path that is not a
 * folder becomes a one-item list, and buildPictureList replaces the shared list read by
 * pictureListSnapshot and pictureCount. Each test fills a new QTemporaryDir with create.
 */
#include "job/PictureList.h"
#include "settings/UiText.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

// Lets std::vector<std::string> serve as a QTest data column.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Names ending in '/' become folders; names may hold any bytes but '/' and NUL.
bool create(const std::string& folder, const QByteArray& name)
{
    // The name's bytes are used as they are, so names that are not UTF-8 can be made.
    const std::string path = folder + '/' + name.toStdString();
    if (name.endsWith('/'))
        return mkdir(path.c_str(), 0700) == 0;
    // O_EXCL makes an existing name fail, so a duplicate in a row's list fails the test.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    return fd >= 0 && close(fd) == 0;
}

std::vector<std::string> numbered(const char* stem, int count, const char* extension)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(stem + QByteArray::number(i).rightJustified(3, '0').toStdString() + '.' + extension);
    return names;
}

struct StatusLog {
    QStringList texts;
    // The sink captures this, so the log must outlive every call that is handed the sink.
    StatusSink sink() { return [this](const QString& text) { texts << text; }; }
};

} // namespace

class PictureListTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::string folder() const { return dir.path().toStdString(); }

    void fill(const QByteArrayList& names)
    {
        // QVERIFY2 returns only from fill on failure, but the failure is still recorded against
        // the test.
        for (const QByteArray& name : names)
            QVERIFY2(create(folder(), name), name.constData());
    }

    std::vector<std::string> inFolder(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& name : names)
            paths.push_back(folder() + '/' + name);
        return paths;
    }

private slots:
    void init()
    {
        uiEnglish = 1;
        QVERIFY(dir.isValid());
    }

    void cleanup()
    {
        // Removing the folder and replacing it gives each test function a new, empty folder, which
        // init then checks.
        dir.remove();
        dir = QTemporaryDir();
    }

    void listsFolder_data()
    {
        QTest::addColumn<QByteArrayList>("files");
        QTest::addColumn<std::vector<std::string>>("expected");

        QTest::newRow("extension order, not name order")
            << QByteArrayList{"c.gif", "b.jpeg", "a.jpg", "notes.txt"}
            << std::vector<std::string>{"a.jpg", "b.jpeg", "c.gif"};
        // The table order is jpg, jpeg, gif, png, bmp, then tiff with tif.
        QTest::newRow("every extension in table order")
            << QByteArrayList{"a.tiff", "b.bmp", "c.png", "d.gif", "e.jpeg", "f.jpg", "g.tif"}
            << std::vector<std::string>{"f.jpg", "e.jpeg", "d.gif", "c.png", "b.bmp", "a.tiff", "g.tif"};
        // tif and tiff share a rank, so their names interleave: a.tif, b.tiff, c.TIF. A longer
        // extension like tifx is not matched.
        QTest::newRow("tif sorted among tiff, after bmp")
            << QByteArrayList{"c.TIF", "b.tiff", "a.tif", "z.bmp", "d.tifx"}
            << std::vector<std::string>{"z.bmp", "a.tif", "b.tiff", "c.TIF"};
        QTest::newRow("case ignored in extensions and order")
            << QByteArrayList{"IMG_0002.JPG", "img_0001.jpg", "B.Png", "a.png"}
            << std::vector<std::string>{"img_0001.jpg", "IMG_0002.JPG", "a.png", "B.Png"};
        // Letters sort as capitals, so they come before '_'; equal names ignoring case keep byte order.
        QTest::newRow("letters before underscore, ties by bytes")
            << QByteArrayList{"_b.jpg", "a.jpg", "A.jpg"}
            << std::vector<std::string>{"A.jpg", "a.jpg", "_b.jpg"};
        QTest::newRow("only the text after the last dot")
            << QByteArrayList{"a.jpg.txt", "b.txt.jpg", "c.jpgx", "jpg", "d.jpg.png"}
            << std::vector<std::string>{"b.txt.jpg", "d.jpg.png"};
        // A folder named album.jpg is listed like a file, while sub/x.jpg one level down is not. A
        // leading dot starts the extension.
        QTest::newRow("hidden files and sub-folders, one level")
            << QByteArrayList{".jpg", ".h.gif", "album.jpg/", "sub/", "sub/x.jpg"}
            << std::vector<std::string>{".jpg", "album.jpg", ".h.gif"};
        QTest::newRow("names that are not UTF-8 kept as bytes")
            << QByteArrayList{"\xff\xfe.png", "ok.png"}
            << std::vector<std::string>{"ok.png", "\xff\xfe.png"};
    }

    void listsFolder()
    {
        QFETCH(QByteArrayList, files);
        QFETCH(std::vector<std::string>, expected);
        fill(files);

        QCOMPARE(listPictures(folder(), {}), inFolder(expected));
    }

    void keepsFirstHundred_data()
    {
        QTest::addColumn<int>("jpgCount");
        QTest::addColumn<QByteArray>("laterExtension");
        QTest::addColumn<int>("laterCount");
        QTest::addColumn<std::string>("last");

        // Only the first 100 jpg names survive, so no png makes the list. With 99 jpg files, the
        // 100th entry is the first gif.
        QTest::newRow("150 jpg, 10 png") << 150 << QByteArray("png") << 10 << std::string("p099.jpg");
        QTest::newRow("99 jpg, 5 gif") << 99 << QByteArray("gif") << 5 << std::string("q000.gif");
    }

    void keepsFirstHundred()
    {
        QFETCH(int, jpgCount);
        QFETCH(QByteArray, laterExtension);
        QFETCH(int, laterCount);
        QFETCH(std::string, last);
        for (const std::string& name : numbered("p", jpgCount, "jpg"))
            QVERIFY(create(folder(), QByteArray::fromStdString(name)));
        for (const std::string& name : numbered("q", laterCount, laterExtension.constData()))
            QVERIFY(create(folder(), QByteArray::fromStdString(name)));
        StatusLog log;

        const std::vector<std::string> pictures = listPictures(folder(), log.sink());

        // Both rows give exactly the capacity, counted after ordering by table rank.
        QCOMPARE(int(pictures.size()), pictureListCapacity);
        QCOMPARE(pictures.back(), folder() + '/' + last);
        // The final status reports the kept count, not the number of files found.
        QCOMPARE(log.texts.last(), QString("100 Ongoing picture"));
    }

    // Which branch a selection takes, and the status texts it shows in either language.
    void selection_data()
    {
        QTest::addColumn<int>("english");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("statuses");

        // An empty selection searches the folder itself. The search status holds %1, which is
        // filled with the path below.
        QTest::newRow("folder, English") << 1 << "" << 2
            << QStringList{"Searching picture in dir %1", "2 Ongoing picture"};
        QTest::newRow("folder, Chinese") << 0 << "" << 2
            << QStringList{"正在目录中查找图片 %1", "2 个待转换图片"};
        // A trailing slash must not produce "//" in the listed paths, as checked below.
        QTest::newRow("folder with trailing slash") << 1 << "/" << 2
            << QStringList{"Searching picture in dir %1", "2 Ongoing picture"};
        QTest::newRow("single picture") << 1 << "/a.jpg" << 1 << QStringList{"1 Ongoing picture"};
        // A single existing file is taken as it is, whatever its extension, and only the count
        // status is shown.
        QTest::newRow("single file of any name, Chinese") << 0 << "/notes.txt" << 1
            << QStringList{"1 个待转换图片"};
        // A missing path goes down the folder branch and finds nothing.
        QTest::newRow("missing path") << 1 << "/none" << 0
            << QStringList{"Searching picture in dir %1", "0 Ongoing picture"};
        QTest::newRow("missing path, Chinese") << 0 << "/none.jpg" << 0
            << QStringList{"正在目录中查找图片 %1", "0 个待转换图片"};
    }

    void selection()
    {
        QFETCH(int, english);
        QFETCH(QString, selected);
        QFETCH(int, count);
        QFETCH(QStringList, statuses);
        fill({"a.jpg", "b.png", "notes.txt"});
        uiEnglish = english;
        const std::string path = folder() + selected.toStdString();
        StatusLog log;

        const std::vector<std::string> pictures = listPictures(path, log.sink());

        QCOMPARE(int(pictures.size()), count);
        // A single-file selection comes back as exactly the path given.
        if (count == 1)
            QCOMPARE(pictures.front(), path);
        for (const std::string& picture : pictures)
            QVERIFY2(picture.find("//") == std::string::npos, picture.c_str());
        for (QString& status : statuses)
            status = status.arg(QString::fromStdString(path));
        QCOMPARE(log.texts, statuses);
    }

    void rootFolderIsSearched()
    {
        StatusLog log;

        // Searches the real root folder, so only the capacity bound, the path prefixes and the two
        // statuses are checked.
        const std::vector<std::string> pictures = listPictures("/", log.sink());

        QVERIFY(int(pictures.size()) <= pictureListCapacity);
        for (const std::string& picture : pictures)
            QVERIFY2(picture.starts_with('/') && !picture.starts_with("//"), picture.c_str());
        QCOMPARE(log.texts.size(), 2);
        QCOMPARE(log.texts.last(), QString::number(pictures.size()) + " Ongoing picture");
    }

    void sharedListIsReplacedWhole()
    {
        fill({"a.jpg", "b.jpg", "c.gif"});
        const std::string single = folder() + "/a.jpg";
        const std::vector<std::string> whole = listPictures(folder(), {});
        // buildPictureList stores into the shared list that the snapshot and count then read.
        buildPictureList(folder(), {});
        QCOMPARE(pictureListSnapshot(), whole);
        QCOMPARE(pictureCount(), 3);

        // A reader on another thread only ever sees one complete list or the other.
        bool consistent = true;
        // The reader samples 300 times while this thread rebuilds 100 times, alternating the
        // single file and the whole folder. consistent is read here only after join.
        std::thread reader([&] {
            for (int i = 0; i < 300; ++i) {
                const std::vector<std::string> seen = pictureListSnapshot();
                consistent = consistent && (seen == whole || seen == std::vector<std::string>{single});
                const int count = pictureCount();
                consistent = consistent && (count == 3 || count == 1);
            }
        });
        for (int i = 0; i < 100; ++i)
            buildPictureList(i % 2 ? folder() : single, {});
        reader.join();
        QVERIFY(consistent);

        // A missing path leaves the shared list empty, not holding its last contents.
        buildPictureList(folder() + "/none", {});
        QCOMPARE(pictureCount(), 0);
        QVERIFY(pictureListSnapshot().empty());
    }
};

// Runs with a console-only application object.
QTEST_GUILESS_MAIN(PictureListTest)
#include "tst_picturelist.moc"
