// lumo-batch over whole libraries: folder trees, lists of pictures from
// files or standard input, re-runs that leave what is up to date, dry runs,
// JSON Lines for machines, and a library spread over several runs that
// must give the same files as one.
#include <QBuffer>
#include <QByteArrayView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

struct BatchResult {
    int status = -1;
    QByteArray out;
    QString err;
};

// Standard input carries input, then ends; it is never a terminal.
BatchResult runBatch(const QStringList& arguments, const QString& workingFolder = {}, const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(QStringLiteral(LUMO_BATCH_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// A small picture whose colours follow seed, so that every picture differs.
QByteArray pictureBytes(int seed)
{
    QImage image(12, 9, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((seed * 37 + x * 11) % 256, (seed * 53 + y * 23) % 256, (seed * 7) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// By raw bytes: a name need not be UTF-8.
bool writeFile(const QByteArray& path, const QByteArray& bytes)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    return ::close(descriptor) == 0 && written;
}

bool exists(const QByteArray& path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

// Every file under folder, by its raw path relative to folder, with its bytes.
std::map<QByteArray, QByteArray> filesUnder(const QByteArray& folder, const QByteArray& relative = {})
{
    std::map<QByteArray, QByteArray> files;
    DIR* dir = ::opendir((folder + relative).constData());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray path = relative + '/' + name;
        struct stat status {};
        ::lstat((folder + path).constData(), &status);
        if (S_ISDIR(status.st_mode)) {
            files.merge(filesUnder(folder, path));
        } else {
            QFile file(QString::fromLocal8Bit(folder + path));
            const int descriptor = ::open((folder + path).constData(), O_RDONLY);
            QByteArray bytes;
            if (descriptor >= 0 && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                bytes = file.readAll();
            files[path] = S_ISLNK(status.st_mode) ? QByteArray("link") : bytes;
        }
    }
    ::closedir(dir);
    return files;
}

QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {};
        objects << document.object();
    }
    return objects;
}

int countOutcome(const QList<QJsonObject>& objects, const QString& outcome)
{
    return int(std::count_if(objects.begin(), objects.end(),
                             [&](const QJsonObject& object) { return object.value("outcome").toString() == outcome; }));
}

} // namespace

class BatchLibraryTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int made = 0;

    QByteArray freshFolder()
    {
        const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("t%1").arg(++made)));
        QDir().mkpath(QString::fromLocal8Bit(folder));
        return folder;
    }

    // 250 pictures in folders up to three deep, each picture different; a
    // "converted" folder of earlier outputs and a link back to the top.
    QByteArray library()
    {
        const QByteArray top = freshFolder();
        int seed = 0;
        for (const char* sub : {"", "/a", "/a/b", "/a/b/c", "/d", "/d/e", "/f g", "/h", "/h/i", "/h/i/j"}) {
            const QByteArray folder = top + sub;
            QDir().mkpath(QString::fromLocal8Bit(folder));
            for (int index = 0; index < 25; ++index)
                writeFile(folder + "/p" + QByteArray::number(index) + (index % 5 == 0 ? ".PNG" : ".png"), pictureBytes(++seed));
        }
        QDir().mkpath(QString::fromLocal8Bit(top + "/a/converted"));
        writeFile(top + "/a/converted/old.png", pictureBytes(1000));
        ::symlink("../..", (top + "/a/b/up").constData());
        return top;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
    }

    // QDir cannot remove names that are not UTF-8.
    void cleanupTestCase()
    {
        std::error_code error;
        std::filesystem::remove_all(dir.path().toStdString(), error);
        QVERIFY(!error);
    }

    void wholeTree_data()
    {
        QTest::addColumn<bool>("intoOneTree");
        QTest::newRow("converted folder beside each folder") << false;
        QTest::newRow("one tree under --output") << true;
    }

    // Every picture of the tree once, nothing from a "converted" folder,
    // and the link back up the tree does not loop.
    void wholeTree()
    {
        QFETCH(bool, intoOneTree);
        const QByteArray top = library();
        const QByteArray output = top + "-out";
        QStringList arguments{"--recursive", "--overwrite", "--jobs", "2", QString::fromLocal8Bit(top)};
        if (intoOneTree)
            arguments << "--output" << QString::fromLocal8Bit(output);

        const BatchResult result = runBatch(arguments);
        QCOMPARE(result.status, 0);
        QVERIFY2(result.out.startsWith("Converted 250 of 250, failed 0"), result.out.constData());

        const std::map<QByteArray, QByteArray> sources = filesUnder(top);
        const std::map<QByteArray, QByteArray> outputs = filesUnder(intoOneTree ? output : top);
        int converted = 0;
        for (const auto& [path, bytes] : sources) {
            if (path.contains("/converted/") || path == "/a/b/up")
                continue;
            const qsizetype slash = path.lastIndexOf('/');
            const QByteArray expected = intoOneTree ? path : path.left(slash) + "/converted" + path.mid(slash);
            QVERIFY2(outputs.contains(expected), expected.constData());
            QVERIFY(QImage::fromData(outputs.at(expected)).size() == QSize(12, 9));
            ++converted;
        }
        QCOMPARE(converted, 250);
        QVERIFY(!outputs.contains("/a/converted/converted/old.png"));
        QVERIFY(!exists(top + "/a/converted/.lumo.lock"));
        if (intoOneTree) {
            QCOMPARE(int(outputs.size()), 250);
            QVERIFY(!exists(top + "/converted"));
        }
    }

    // Whether a run may write into the output folders that exist is decided
    // once, before anything is written: without --overwrite and a terminal
    // to ask on, nothing is.
    void treeIntoExistingFoldersIsRefusedWhole()
    {
        const QByteArray top = library();
        const BatchResult result = runBatch({"--recursive", QString::fromLocal8Bit(top)});
        QCOMPARE(result.status, 3);
        QVERIFY2(result.err.contains(QString::fromLocal8Bit(top) + "/a/converted already exists"), qPrintable(result.err));
        QCOMPARE(result.out, QByteArray());
        for (const auto& [path, bytes] : filesUnder(top))
            QVERIFY2(!path.contains("/converted/") || path == "/a/converted/old.png", path.constData());
    }

    void outputFolderForOneSource_data()
    {
        QTest::addColumn<QString>("selected");   // empty: the whole folder
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("a folder") << "" << QStringList{"a.png", "b.png"};
        QTest::newRow("a picture") << "b.png" << QStringList{"b.png"};
    }

    // Without --recursive, --output takes the outputs themselves, made as
    // deep as it needs; nothing is written beside the pictures.
    void outputFolderForOneSource()
    {
        QFETCH(QString, selected);
        QFETCH(QStringList, outputs);
        const QByteArray folder = freshFolder();
        QVERIFY(writeFile(folder + "/a.png", pictureBytes(1)));
        QVERIFY(writeFile(folder + "/b.png", pictureBytes(2)));
        const QString output = QString::fromLocal8Bit(folder) + "-out/deeper/still";
        const QString source = QString::fromLocal8Bit(folder) + (selected.isEmpty() ? QString() : u'/' + selected);

        const BatchResult result = runBatch({"--quiet", "--output", output, source});
        QCOMPARE(result.status, 0);
        QCOMPARE(QDir(output).entryList(QDir::Files | QDir::Hidden), outputs);
        QVERIFY(!exists(folder + "/converted"));
    }

    void listOfPictures_data()
    {
        QTest::addColumn<bool>("nulSeparated");
        QTest::addColumn<bool>("fromStandardInput");
        QTest::newRow("lines in a file") << false << false;
        QTest::newRow("lines on standard input") << false << true;
        QTest::newRow("NUL-separated on standard input") << true << true;
        QTest::newRow("NUL-separated in a file") << true << false;
    }

    // Listed pictures are converted beside themselves; a missing one is
    // reported and the rest go on; a name that is not UTF-8 comes through -0.
    void listOfPictures()
    {
        QFETCH(bool, nulSeparated);
        QFETCH(bool, fromStandardInput);
        const QByteArray folder = freshFolder();
        QDir().mkpath(QString::fromLocal8Bit(folder + "/sub"));
        QByteArrayList names{"/a.png", "/sub/b.png", "/sub/c d.png"};
        if (nulSeparated)
            names << "/sub/caf\xe9.png" << "/line\nbreak.png";
        for (qsizetype index = 0; index < names.size(); ++index)
            QVERIFY(writeFile(folder + names[index], pictureBytes(int(index))));
        QByteArrayList listed;
        for (const QByteArray& name : names)
            listed << folder + name;
        listed.insert(1, folder + "/missing.png");
        const QByteArray list = listed.join(nulSeparated ? '\0' : '\n') + (nulSeparated ? '\0' : '\n');
        const QByteArray listFile = folder + "-list";
        QVERIFY(writeFile(listFile, list));

        QStringList arguments{"--from", fromStandardInput ? QStringLiteral("-") : QString::fromLocal8Bit(listFile)};
        if (nulSeparated)
            arguments << "-0";
        const BatchResult result = runBatch(arguments, {}, fromStandardInput ? list : QByteArray());
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("cannot find " + QString::fromLocal8Bit(folder) + "/missing.png"), qPrintable(result.err));
        QVERIFY2(result.out.startsWith(QStringLiteral("Converted %1 of %2, failed 1").arg(names.size()).arg(names.size() + 1).toUtf8()),
                 result.out.constData());
        for (const QByteArray& name : names) {
            const qsizetype slash = name.lastIndexOf('/');
            const QByteArray output = folder + name.left(slash) + "/converted" + name.mid(slash);
            QVERIFY2(exists(output), output.constData());
        }
    }

    // A re-run leaves outputs newer than their pictures; a picture changed
    // since is converted again.
    void skipExisting()
    {
        const QByteArray folder = freshFolder();
        for (int index = 0; index < 4; ++index)
            QVERIFY(writeFile(folder + "/p" + QByteArray::number(index) + ".png", pictureBytes(index)));
        const QString source = QString::fromLocal8Bit(folder);
        QCOMPARE(runBatch({"--quiet", source}).status, 0);
        const std::map<QByteArray, QByteArray> before = filesUnder(folder + "/converted");
        QCOMPARE(int(before.size()), 4);

        // Changed later than its output was written.
        QVERIFY(writeFile(folder + "/p2.png", pictureBytes(20)));
        const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, (folder + "/p2.png").constData(), later, 0), 0);

        const BatchResult result = runBatch({"--skip-existing", "--overwrite", "--json", source});
        QCOMPARE(result.status, 0);
        const QList<QJsonObject> lines = jsonLines(result.out);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(countOutcome(lines, "skipped"), 3);
        QCOMPARE(countOutcome(lines, "converted"), 1);
        for (const QJsonObject& line : lines) {
            if (line.value("outcome") == "converted")
                QCOMPARE(line.value("source").toString(), source + "/p2.png");
        }
        const std::map<QByteArray, QByteArray> after = filesUnder(folder + "/converted");
        for (const auto& [name, bytes] : after)
            QCOMPARE(bytes == before.at(name), name != "/p2.png");
    }

    void dryRunWritesNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("earlierOutputs");
        QTest::newRow("new folder") << QStringList{} << false;
        QTest::newRow("existing folder") << QStringList{"--overwrite"} << true;
        QTest::newRow("existing folder, not asked") << QStringList{} << true;
        QTest::newRow("skip existing") << QStringList{"--skip-existing"} << true;
        QTest::newRow("tree under --output") << QStringList{"--recursive", "--output", "@out"} << false;
    }

    // Says for each picture where it would go and why; creates no folder,
    // leaves no lock file, changes no file.
    void dryRunWritesNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, earlierOutputs);
        const QByteArray folder = freshFolder();
        QDir().mkpath(QString::fromLocal8Bit(folder + "/sub"));
        for (const char* name : {"/a.png", "/b.png", "/sub/c.png"})
            QVERIFY(writeFile(folder + name, pictureBytes(int(name[1]))));
        if (earlierOutputs) {
            QCOMPARE(runBatch({"--quiet", QString::fromLocal8Bit(folder)}).status, 0);
            QVERIFY(writeFile(folder + "/converted/b.png", "earlier"));
        }
        const std::map<QByteArray, QByteArray> before = filesUnder(folder);
        const QString out = QString::fromLocal8Bit(folder + "-out");
        options.replaceInStrings("@out", out);

        const BatchResult result = runBatch(options << "--dry-run" << QString::fromLocal8Bit(folder));
        QCOMPARE(result.status, 0);
        QCOMPARE(filesUnder(folder), before);
        QVERIFY(!QFileInfo::exists(out));
        const QString said = QString::fromUtf8(result.out);
        QVERIFY2(said.contains(QString::fromLocal8Bit(folder) + "/a.png -> "), qPrintable(said));
        QVERIFY2(said.contains("Dry run: nothing was written."), qPrintable(said));
    }

    // One object a line, each valid JSON, counts that agree with the files;
    // a name that is not UTF-8 stays valid JSON and comes back whole.
    void jsonLinesForMachines()
    {
        const QByteArray folder = freshFolder();
        const QByteArray oddName = "/caf\xe9\x01.png";
        QVERIFY(writeFile(folder + "/a.png", pictureBytes(1)));
        QVERIFY(writeFile(folder + "/b.png", "not a picture"));
        QVERIFY(writeFile(folder + oddName, pictureBytes(2)));
        QVERIFY(writeFile(folder + "/c.png", pictureBytes(3)));

        const BatchResult result = runBatch({"--json", "--limit", "3", QString::fromLocal8Bit(folder)});
        QCOMPARE(result.status, 1);
        const QList<QJsonObject> lines = jsonLines(result.out);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(countOutcome(lines, "converted"), 2);
        QCOMPARE(countOutcome(lines, "failed"), 1);
        QCOMPARE(countOutcome(lines, "left-out"), 1);
        const QJsonObject summary = lines.last().value("summary").toObject();
        QCOMPARE(summary.value("pictures").toInt(), 4);
        QCOMPARE(summary.value("converted").toInt(), 2);
        QCOMPARE(summary.value("failed").toInt(), 1);
        QCOMPARE(summary.value("left_out").toInt(), 1);
        QCOMPARE(summary.value("exit_status").toInt(), 1);
        QCOMPARE(int(filesUnder(folder + "/converted").size()), 2);
        bool oddNameSeen = false;
        for (const QJsonObject& line : lines.first(4)) {
            QVERIFY(line.contains("milliseconds"));
            const QByteArray source = line.contains("source_base64")
                ? QByteArray::fromBase64(line.value("source_base64").toString().toLatin1())
                : line.value("source").toString().toUtf8();
            QVERIFY2(exists(source), source.constData());
            oddNameSeen = oddNameSeen || source == folder + oddName;
            if (line.value("outcome") == "failed")
                QVERIFY(!line.value("reason").toString().isEmpty());
            if (line.value("outcome") == "converted") {
                const QByteArray output = line.contains("output_base64")
                    ? QByteArray::fromBase64(line.value("output_base64").toString().toLatin1())
                    : line.value("output").toString().toUtf8();
                QVERIFY2(exists(output), output.constData());
            }
        }
        QVERIFY(oddNameSeen);
    }

    // The tree as one run, and as three runs of every third picture from a
    // list, each read from the library's top as on another machine: the
    // same names, the same bytes. Two pictures of one folder that want the
    // same output name sit in different shards.
    void shardsMatchOneRun()
    {
        const QByteArray top = library();
        QVERIFY(writeFile(top + "/d/p1.jpg", pictureBytes(500)));   // p1.png's output name as --type png
        const QString whole = QString::fromLocal8Bit(top + "-whole");
        const QString sharded = QString::fromLocal8Bit(top + "-sharded");
        const BatchResult one = runBatch({"--quiet", "--type", "png", "--recursive", "--output", whole, "."},
                                         QString::fromLocal8Bit(top));
        QCOMPARE(one.status, 0);

        QByteArrayList pictures;
        QDirIterator found(QString::fromLocal8Bit(top), QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            if (!path.contains("/converted/"))
                pictures << "./" + QFile::encodeName(QDir(QString::fromLocal8Bit(top)).relativeFilePath(path));
        }
        std::sort(pictures.begin(), pictures.end());
        QCOMPARE(pictures.size(), 251);
        for (int shard = 0; shard < 3; ++shard) {
            QByteArray list;
            for (qsizetype index = shard; index < pictures.size(); index += 3)
                list += pictures[index] + '\0';
            const BatchResult part = runBatch({"--quiet", "--overwrite", "--type", "png", "-0", "--from", "-", "--output", sharded},
                                              QString::fromLocal8Bit(top), list);
            QCOMPARE(part.status, 0);
        }
        const std::map<QByteArray, QByteArray> expected = filesUnder(QFile::encodeName(whole));
        QCOMPARE(int(expected.size()), 251);
        QVERIFY(expected.contains("/d/p1 (2).png"));
        QVERIFY(filesUnder(QFile::encodeName(sharded)) == expected);
    }
};

QTEST_MAIN(BatchLibraryTest)
#include "tst_batch_library.moc"
