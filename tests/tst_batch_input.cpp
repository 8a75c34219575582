// Whole conversions by lumo-batch, the same pipeline the window's Start
// runs, over every picture of both corpus suites and over crafted bad
// input: each listed file ends converted or reported with a reason, no run
// crashes or hangs, nothing partial is left in "converted", and two runs
// whose heap memory starts out filled differently write the same bytes.
#include "CraftedPictures.h"
#include "imaging/FailureText.h"
#include "imaging/PictureDecoder.h"
#include "imaging/SourceFile.h"
#include "job/OutputNaming.h"
#include "job/PictureList.h"
#include "settings/UiText.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <spawn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace crafted;

namespace {

struct BatchRun {
    bool finished = false;   // in time, and not by a signal
    int status = -1;
    QString errors;
};

// Every byte of every heap block starts as fill, in plain and sanitizer builds
// alike: a pixel taken from memory the decoders never wrote differs between
// runs with different fills.
QProcessEnvironment filledHeap(int fill)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(fill));
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    asan += QStringLiteral(":malloc_fill_byte=%1:max_malloc_fill_size=%2").arg(fill).arg(1u << 31);
    // No picture here needs more; a larger block means a file was taken at its word.
    asan += QStringLiteral(":max_allocation_size_mb=256:allocator_may_return_null=0");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.mid(asan.startsWith(u':') ? 1 : 0));
    return environment;
}

// A generous bound, as a guard against a hang only.
constexpr int runLimitMilliseconds = 10 * 60 * 1000;

BatchRun runBatch(const QString& folder, const QString& type, int fill, const std::function<void()>& inChild = {},
                  const QStringList& options = {})
{
    QProcess process;
    process.setProcessEnvironment(filledHeap(fill));
    if (inChild)
        process.setChildProcessModifier(inChild);
    const QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--overwrite"), QStringLiteral("--jobs"),
                                QStringLiteral("2"), QStringLiteral("--type"), type};
    process.start(QStringLiteral(LUMO_BATCH_PATH), arguments + options + QStringList{folder});
    process.closeWriteChannel();
    BatchRun run;
    run.finished = process.waitForFinished(runLimitMilliseconds) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished)
        process.kill();
    run.status = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Raw names, as readdir gives them: QDir leaves out names that are not UTF-8.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

QString shown(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// What was said of a picture, as "path: text" on standard error; empty when nothing was.
QString reported(const QString& errors, const std::string& picture)
{
    const QString start = shown(picture) + QStringLiteral(": ");
    for (const QString& line : errors.split(u'\n')) {
        if (line.startsWith(start))
            return line.mid(start.size());
    }
    return {};
}

void removeConverted(const std::string& folder)
{
    for (const std::string& name : namesIn(folder + "/converted"))
        ::unlink((folder + "/converted/" + name).c_str());
}

struct Outcomes {
    std::map<std::string, QString> reasons;     // picture -> reason, for each failed one
    std::map<std::string, QByteArray> outputs;  // output name -> bytes
    QStringList problems;                       // what broke the rules
};

// Every listed picture is either reported or converted, never both; the
// converted folder holds exactly the outputs of the converted ones, each
// a whole picture.
Outcomes checkedOutcomes(const std::string& folder, const QString& type, const BatchRun& run)
{
    Outcomes outcomes;
    uiEnglish = 1;
    const std::vector<std::string> pictures = listPictures(folder, {});
    const std::vector<PlannedOutput> planned = planOutputNames(pictures, {type.toStdString(), type == u"unchanged"});
    std::vector<std::string> expected;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        const std::string output = planned[index].name.outputPath;
        const QString said = reported(run.errors, pictures[index]);
        const bool told = said == QString::fromUtf8(lookupText(textRenamed)).arg(shown(output));
        const QString reason = told ? QString() : said;
        if (planned[index].renamed && reason.isEmpty() && !told)
            outcomes.problems << shown(pictures[index]) + QStringLiteral(" took another's name without a word");
        if (!reason.isEmpty()) {
            outcomes.reasons[pictures[index]] = reason;
            struct stat info {};
            if (::stat(output.c_str(), &info) == 0)
                outcomes.problems << shown(output) + QStringLiteral(" was reported and written too");
            continue;
        }
        const std::string name = output.substr(output.rfind('/') + 1);
        expected.push_back(name);
        const SourceFile written = readSourceFile(output);
        const DecodedPicture decoded = decodePicture(written.bytes);
        if (!decoded.ok())
            outcomes.problems << shown(output) + QStringLiteral(": ") + failureText(written.failure) + failureText(decoded.failure);
        outcomes.outputs[name] = written.bytes;
    }
    std::sort(expected.begin(), expected.end());
    if (namesIn(folder + "/converted") != expected)
        outcomes.problems << QStringLiteral("the converted folder holds other files than the converted pictures");
    return outcomes;
}

// Links to the files of a corpus folder, at most capacity to a folder, named
// with a prefix so that names from different suite folders stay apart. None
// when a suite folder has no pictures, so that missing data fails the test.
QStringList corpusFolders(const QString& root, const QStringList& suites)
{
    QStringList folders;
    int count = 0;
    for (const QString& suite : suites) {
        const QDir source(QStringLiteral(LUMO_TEST_DATA_DIR "/") + suite);
        const QFileInfoList files = source.entryInfoList({"*.png", "*.bmp"}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            return {};
        for (const QFileInfo& file : files) {
            if (count % pictureListCapacity == 0) {
                folders << root + QStringLiteral("/part%1").arg(folders.size());
                QDir().mkpath(folders.back());
            }
            QFile::link(file.absoluteFilePath(), folders.back() + u'/' + QString(suite).replace(u'/', u'-') + u'-' + file.fileName());
            ++count;
        }
    }
    return folders;
}

struct MeasuredRun {
    int status = -1;           // -1: ended by a signal
    QString errors;
    long peakKilobytes = 0;    // the largest resident set the run reached
};

// lumo-batch with arguments, started and waited for without QProcess, which
// cannot report the resources a child used.
MeasuredRun runMeasured(const QStringList& arguments, const QString& errorFile)
{
    std::vector<std::string> words{LUMO_BATCH_PATH};
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    std::vector<std::string> settings;
    for (const QString& line : environment.toStringList())
        settings.push_back(line.toStdString());
    const auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (std::string& string : strings)
            list.push_back(string.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(words);
    std::vector<char*> envp = pointers(settings);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string errorPath = errorFile.toStdString();
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    MeasuredRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    QFile errors(errorFile);
    if (errors.open(QIODevice::ReadOnly))
        run.errors = QString::fromUtf8(errors.readAll());
    return run;
}

bool writeBytes(const std::string& path, const QByteArray& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) == std::size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

} // namespace

class BatchInputTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Two runs over folder with differently filled heaps; both checked, then compared.
    void convertTwiceAndCompare(const QString& folder, const QString& type, Outcomes& first)
    {
        const std::string path = folder.toStdString();
        removeConverted(path);
        const BatchRun once = runBatch(folder, type, 0x55);
        QVERIFY2(once.finished, "lumo-batch crashed or hung");
        QVERIFY2(once.status == 0 || once.status == 1, qPrintable(once.errors));
        first = checkedOutcomes(path, type, once);
        QVERIFY2(first.problems.isEmpty(), qPrintable(first.problems.join(u'\n')));
        removeConverted(path);
        const BatchRun twice = runBatch(folder, type, 0xaa);
        QVERIFY2(twice.finished, "lumo-batch crashed or hung");
        const Outcomes second = checkedOutcomes(path, type, twice);
        QVERIFY2(second.problems.isEmpty(), qPrintable(second.problems.join(u'\n')));
        QCOMPARE(second.reasons, first.reasons);
        for (const auto& [name, bytes] : first.outputs)
            QVERIFY2(second.outputs.at(name) == bytes, name.c_str());
    }

private slots:
    void corpusSuites_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("type");
        const QStringList folders = corpusFolders(dir.filePath(QStringLiteral("corpus")),
                                                  {"pngsuite", "bmpsuite/g", "bmpsuite/q", "bmpsuite/b"});
        if (folders.isEmpty())
            QTest::newRow("test pictures missing") << QString() << QString();
        for (const QString& folder : folders) {
            QTest::newRow(qPrintable(QFileInfo(folder).fileName() + QStringLiteral(" as png"))) << folder << "png";
            QTest::newRow(qPrintable(QFileInfo(folder).fileName() + QStringLiteral(" unchanged"))) << folder << "unchanged";
        }
    }

    // PngSuite's corrupt x* files and the bad BMPs that cannot be read right
    // are reported; every good picture converts.
    void corpusSuites()
    {
        QFETCH(QString, folder);
        QFETCH(QString, type);
        QVERIFY2(!folder.isEmpty(), "a picture suite is missing in " LUMO_TEST_DATA_DIR);
        Outcomes outcomes;
        convertTwiceAndCompare(folder, type, outcomes);
        for (const std::string& picture : listPictures(folder.toStdString(), {})) {
            const QString name = QFileInfo(shown(picture)).fileName();
            const bool mustFail = name.startsWith(QStringLiteral("pngsuite-x"));
            const bool mustConvert = (name.startsWith(QStringLiteral("pngsuite-")) && !mustFail)
                || name.startsWith(QStringLiteral("bmpsuite-g-"));
            if (mustFail || mustConvert)
                QVERIFY2(outcomes.reasons.contains(picture) == mustFail, qPrintable(name));
        }
    }

    void craftedCases_data()
    {
        QTest::addColumn<QByteArray>("name");       // raw bytes
        QTest::addColumn<QString>("kind");          // file, fifo, link to a fifo, or folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");        // how the reason starts; empty: converted
        const QByteArray jpeg = encoded(noise({64, 64}), "jpeg");
        QByteArray progressive;
        {
            QBuffer buffer(&progressive);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            writer.write(noise({64, 64}));
        }
        const QByteArray png = encoded(noise({40, 30}), "png");
        const QByteArray bmp = encoded(noise({40, 30}), "bmp");
        const QByteArray gif = encoded(noise({40, 30}), "gif");
        const QByteArray hugePng = pngHeader(100000, 100000, 8, 6) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
        QImage wide(70000, 1, QImage::Format_RGB32);
        wide.fill(Qt::gray);
        const QString damaged = QStringLiteral("damaged: ");
        const QString unreadable = QStringLiteral("cannot be read: not a regular file");
        QTest::newRow("jpeg") << QByteArray("photo.jpg") << "file" << jpeg << QString();
        QTest::newRow("name that is not UTF-8") << QByteArray("caf\xe9.png") << "file" << png << QString();
        QTest::newRow("jpeg cut short") << QByteArray("cut.jpg") << "file" << jpeg.left(jpeg.size() / 2) << damaged;
        QTest::newRow("progressive jpeg cut short") << QByteArray("cut.jpeg") << "file" << progressive.left(progressive.size() / 2) << damaged;
        QTest::newRow("png without its end") << QByteArray("cut.png") << "file" << cut(png, 12) << damaged;
        QTest::newRow("png declaring a 1 GiB text chunk") << QByteArray("text.png") << "file" << pngDeclaringHugeText() << damaged;
        QTest::newRow("bmp cut short") << QByteArray("cut.bmp") << "file" << cut(bmp, 1) << damaged;
        QTest::newRow("gif cut short") << QByteArray("cut.gif") << "file" << gif.left(gif.size() / 2) << damaged;
        QTest::newRow("png declaring 100000 x 100000") << QByteArray("huge.png") << "file" << hugePng << QStringLiteral("too large: ");
        QTest::newRow("text") << QByteArray("notes.png") << "file" << QByteArray("only words\n") << QStringLiteral("not a picture: ");
        QTest::newRow("planar 16-bit tiff") << QByteArray("planar.tiff") << "file" << planarTiff(16) << QStringLiteral("unsupported variant: ");
        QTest::newRow("wider than JPEG allows") << QByteArray("wide.png") << "file" << encoded(wide, "png")
                                                << QStringLiteral("cannot be written: JPEG allows at most 65500");
        QTest::newRow("fifo") << QByteArray("fifo.png") << "fifo" << QByteArray() << unreadable;
        QTest::newRow("link to a fifo") << QByteArray("link.png") << "link" << QByteArray() << unreadable;
        QTest::newRow("folder") << QByteArray("folder.png") << "folder" << QByteArray() << unreadable;
    }

    // Each in a folder of its own, converted to JPEG.
    void craftedCases()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString folder = dir.filePath(QStringLiteral("crafted-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const std::string path = folder.toStdString() + '/' + name.toStdString();
        if (kind == "file")
            QVERIFY(writeBytes(path, bytes));
        if (kind == "fifo" || kind == "link")
            QCOMPARE(mkfifo((path + ".fifo").c_str(), 0600), 0);
        if (kind == "fifo")
            QCOMPARE(std::rename((path + ".fifo").c_str(), path.c_str()), 0);
        if (kind == "link")
            QCOMPARE(symlink((path + ".fifo").c_str(), path.c_str()), 0);
        if (kind == "folder")
            QCOMPARE(mkdir(path.c_str(), 0700), 0);

        Outcomes outcomes;
        convertTwiceAndCompare(folder, QStringLiteral("jpg"), outcomes);
        const QString reported = outcomes.reasons.contains(path) ? outcomes.reasons.at(path) : QString();
        QVERIFY2(reason.isEmpty() ? reported.isEmpty() : reported.startsWith(reason), qPrintable(reported));
        if (reason.isEmpty())
            ::unlink((folder.toStdString() + "/converted/" + name.left(name.lastIndexOf('.')).toStdString() + ".jpg").c_str());
        ::unlink(path.c_str());   // QTemporaryDir cannot remove a name that is not UTF-8
    }

    // TIFFs that make libtiff warn (a DocumentName holding a NUL, old-style
    // LZW codes) convert without a word; one cut short is reported with
    // libtiff's error as its reason, and with nothing else.
    void libraryMessagesStayOutOfTheReport()
    {
        const QString folder = dir.filePath(QStringLiteral("library-messages"));
        QVERIFY(QDir().mkpath(folder));
        const std::string base = folder.toStdString() + '/';
        const QByteArray pixels(32, '\x40');
        // Two pixels: clear, 0, 0, end, in 9-bit codes packed from the low bit up.
        const QByteArray oldStyleLzw = QByteArray::fromHex("0001000808");
        QVERIFY(writeBytes(base + "named.tiff", greyTiff({8, 4}, 1, pixels, QByteArray("ab\0cd\0\0\0", 8))));
        QVERIFY(writeBytes(base + "old-lzw.tiff", greyTiff({2, 1}, 5, oldStyleLzw)));
        QVERIFY(writeBytes(base + "cut.tiff", cut(greyTiff({8, 4}, 1, pixels), 20)));

        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0x55);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        const QStringList lines = run.errors.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(folder + QStringLiteral("/cut.tiff: damaged: Read error")), qPrintable(lines[0]));
        QCOMPARE(namesIn(base + "converted"), (std::vector<std::string>{"named.png", "old-lzw.png"}));
    }

    void gifScreenLargerThanPicture_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QSize>("outputSize");
        const QSize picture(40, 30);
        QTest::newRow("16000 x 16000 screen") << QSize(16000, 16000) << QPoint(1, 1) << picture;
        QTest::newRow("65535 x 65535 screen") << QSize(65535, 65535) << QPoint(1, 1) << picture;
        QTest::newRow("picture reaching past the screen") << QSize(20, 20) << QPoint(0, 0) << picture;
        QTest::newRow("screen of an ordinary size") << QSize(60, 50) << QPoint(10, 5) << QSize(60, 50);
        QTest::newRow("picture in the screen's corner") << QSize(60, 50) << QPoint(20, 20) << QSize(60, 50);
    }

    // A 40 x 30 picture on a screen of another size: the picture is decoded
    // at its own size unless the screen is of a sensible size and holds it,
    // and then it keeps its place on the screen. The sanitizer's allocation
    // limit in these runs turns room made for a huge screen into a crash.
    // An invisible watermark leaves the picture's pixels to compare.
    void gifScreenLargerThanPicture()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, offset);
        QFETCH(QSize, outputSize);
        const QByteArray gif = encoded(noise({40, 30}), "gif");
        const QString folder = dir.filePath(QStringLiteral("gif-screen-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes((folder + QStringLiteral("/screen.gif")).toStdString(), gifOnScreen(gif, screen, offset)));

        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0, {}, {QStringLiteral("--opacity"), QStringLiteral("0")});
        QVERIFY2(run.finished, "lumo-batch crashed or hung");
        QVERIFY2(run.status == 0, qPrintable(run.errors));
        const QImage output(folder + QStringLiteral("/converted/screen.png"));
        QCOMPARE(output.size(), outputSize);
        const QImage picture = decodePicture(gif).image;
        const QPoint place = outputSize == picture.size() ? QPoint(0, 0) : offset;
        QCOMPARE(output.copy(QRect(place, picture.size())), picture);
    }

    // Names with control characters or bytes that are not UTF-8: each
    // reported picture gets one line, its name in $'...' escapes as a shell
    // would read it back; the files keep their own bytes.
    void namesThatAreNotPlainText()
    {
        const QString folder = dir.filePath(QStringLiteral("names"));
        QVERIFY(QDir().mkpath(folder));
        const std::string path = folder.toStdString() + '/';
        const QByteArray damaged = encoded(noise({20, 20}), "png").left(100);
        const std::map<std::string, QString> shownAs{
            {"new\nline.png", "$'%1/new\\nline.png'"},
            {"tab\t.png", "$'%1/tab\\t.png'"},
            {"esc\x1b[31mred.png", "$'%1/esc\\033[31mred.png'"},
            {"caf\xe9.png", "$'%1/caf\\351.png'"},
            {"it's\a.png", "$'%1/it\\'s\\007.png'"},
        };
        for (const auto& [name, shown] : shownAs)
            QVERIFY(writeBytes(path + name, damaged));
        QVERIFY(writeBytes(path + "good\nname.png", encoded(noise({20, 20}), "png")));

        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0);
        for (const auto& [name, shown] : shownAs)
            ::unlink((path + name).c_str());   // QTemporaryDir cannot remove a name that is not UTF-8
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        QStringList lines = run.errors.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), int(shownAs.size()));
        for (const auto& [name, shown] : shownAs) {
            const QString start = shown.arg(folder) + QStringLiteral(": damaged: ");
            QVERIFY2(lines.filter(start).size() == 1 && lines.filter(start).front().startsWith(start), qPrintable(start));
        }
        QVERIFY(!run.errors.contains(QChar(0x1b)) && !run.errors.contains(u'\t') && !run.errors.contains(QChar::ReplacementCharacter));
        QCOMPARE(namesIn(path + "converted"), std::vector<std::string>{"good\nname.png"});
    }

    // Eight PNGs that each declare 16000 x 16000 pixels, 1 GB when decoded
    // (one whole, the others cut after their first rows, so that they fail
    // only once room has been made for them), among ordinary pictures, at
    // eight jobs: the memory budget lets one bomb in at a time, and the
    // outputs are those of one job. The sanitizer's own bookkeeping comes on
    // top of the gigabyte in hand; 2.5 GB leaves room for it, not for two.
    void decompressionBombsTakeTurns()
    {
        const QString folder = dir.filePath(QStringLiteral("bombs"));
        QVERIFY(QDir().mkpath(folder));
        const std::string path = folder.toStdString() + '/';
        const QByteArray bomb = pngBomb(16000, 16000, 16000);
        const QByteArray cutBomb = pngBomb(16000, 16000, 100);
        for (int index = 0; index < 8; ++index)
            QVERIFY(writeBytes(path + "bomb" + std::to_string(index) + ".png", index == 3 ? bomb : cutBomb));
        for (const char* name : {"a.png", "c.png", "z.png"})
            QVERIFY(writeBytes(path + name, encoded(noise({300, 200}), "png")));
        QVERIFY(writeBytes(path + "m.jpg", encoded(noise({640, 480}), "jpeg")));

        std::map<int, std::map<std::string, QByteArray>> outputs;
        std::map<int, QStringList> reports;
        for (const int jobs : {8, 1}) {
            removeConverted(path);
            const MeasuredRun run = runMeasured({"--quiet", "--overwrite", "--size", "160x120", "--jobs", QString::number(jobs), folder},
                                                dir.filePath(QStringLiteral("bombs-errors.txt")));
            QCOMPARE(run.status, 1);
            if (jobs == 8)
                QVERIFY2(run.peakKilobytes < 2'500'000'000 / 1024, qPrintable(QString::number(run.peakKilobytes)));
            for (const std::string& name : namesIn(path + "converted"))
                outputs[jobs][name] = readSourceFile(path + "converted/" + name).bytes;
            reports[jobs] = run.errors.split(u'\n').filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(folder)));
            reports[jobs].sort();
        }
        QCOMPARE(reports[8].size(), 7);
        QCOMPARE(outputs[8].size(), std::size_t(5));
        QCOMPARE(reports[8], reports[1]);
        QVERIFY(outputs[8] == outputs[1]);
    }

    // a.png and a.bmp both become JPEGs: the later one gets a name of its
    // own, and the user is told.
    void sameOutputNameTwice()
    {
        const QString folder = dir.filePath(QStringLiteral("same-name"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes((folder + QStringLiteral("/a.png")).toStdString(), encoded(noise({20, 20}), "png")));
        QVERIFY(writeBytes((folder + QStringLiteral("/a.bmp")).toStdString(), encoded(noise({30, 10}), "bmp")));
        Outcomes outcomes;
        convertTwiceAndCompare(folder, QStringLiteral("jpg"), outcomes);
        QVERIFY(outcomes.reasons.empty());
        QCOMPARE(namesIn(folder.toStdString() + "/converted"), (std::vector<std::string>{"a (2).jpg", "a.jpg"}));
        QCOMPARE(QImage(folder + QStringLiteral("/converted/a (2).jpg")).size(), QSize(30, 10));
        QVERIFY2(runBatch(folder, QStringLiteral("jpg"), 0).errors.contains(QStringLiteral("a (2).jpg")), "the user is not told");
    }

    void convertedThatIsAFile()
    {
        const QString folder = dir.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes((folder + QStringLiteral("/photo.png")).toStdString(), encoded(noise({20, 20}), "png")));
        QVERIFY(writeBytes((folder + QStringLiteral("/converted")).toStdString(), "a file"));
        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("Not a directory")), qPrintable(run.errors));
        QVERIFY(QFileInfo(folder + QStringLiteral("/converted")).isFile());
    }

    void convertedThatIsABrokenLink_data()
    {
        QTest::addColumn<QString>("target");   // relative to the folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("dangling") << "nowhere" << "a symbolic link to nowhere, which does not exist";
        QTest::newRow("loop") << "converted" << "Too many levels of symbolic links";
        QTest::newRow("loop of two") << "other" << "Too many levels of symbolic links";
    }

    // "converted" is a symbolic link that leads nowhere: the cause is named.
    void convertedThatIsABrokenLink()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QString folder = dir.filePath(QStringLiteral("link-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes((folder + QStringLiteral("/photo.png")).toStdString(), encoded(noise({20, 20}), "png")));
        QCOMPARE(symlink(target.toUtf8().constData(), (folder + QStringLiteral("/converted")).toUtf8().constData()), 0);
        QCOMPARE(symlink("converted", (folder + QStringLiteral("/other")).toUtf8().constData()), 0);
        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.errors, QStringLiteral("Cannot create destination dir %1/converted: %2\n").arg(folder, reason));
        QCOMPARE(QFileInfo(folder + QStringLiteral("/converted")).symLinkTarget(), QFileInfo(folder + u'/' + target).absoluteFilePath());
    }

    // A file-size limit stands in for a full disk: the picture whose output
    // does not fit is reported and leaves nothing behind; the next converts.
    void fullDisk()
    {
        const QString folder = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes((folder + QStringLiteral("/big.png")).toStdString(), encoded(noise({300, 300}), "png")));
        QVERIFY(writeBytes((folder + QStringLiteral("/small.png")).toStdString(), encoded(noise({8, 8}), "png")));
        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0, [] {
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        const Outcomes outcomes = checkedOutcomes(folder.toStdString(), QStringLiteral("png"), run);
        QVERIFY2(outcomes.problems.isEmpty(), qPrintable(outcomes.problems.join(u'\n')));
        QCOMPARE(outcomes.reasons.size(), std::size_t(1));
        QVERIFY(outcomes.reasons.begin()->second.startsWith(QStringLiteral("cannot be written: File too large")));
        QCOMPARE(namesIn(folder.toStdString() + "/converted"), std::vector<std::string>{"small.png"});
    }

    void unwritableConvertedFolder()
    {
        if (geteuid() == 0)
            QSKIP("permission bits do not bind root");
        const QString folder = dir.filePath(QStringLiteral("read-only"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/converted")));
        QVERIFY(writeBytes((folder + QStringLiteral("/photo.png")).toStdString(), encoded(noise({20, 20}), "png")));
        QCOMPARE(chmod((folder + QStringLiteral("/converted")).toLocal8Bit().constData(), 0555), 0);
        const BatchRun run = runBatch(folder, QStringLiteral("png"), 0);
        chmod((folder + QStringLiteral("/converted")).toLocal8Bit().constData(), 0755);
        QVERIFY(run.finished);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(QStringLiteral("cannot be written: Permission denied")), qPrintable(run.errors));
    }
};

QTEST_GUILESS_MAIN(BatchInputTest)
#include "tst_batch_input.moc"
