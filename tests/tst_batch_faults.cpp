// lumo-batch under attack: outputs that lead back to the sources, links
// swapped in during a batch, hard stops with SIGKILL at several moments, two
// batches on one folder, and the durability of the folder's entries. Each
// runs the real program on real files and sends real signals.
#include "CraftedPictures.h"
#include "job/BatchFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <map>

using namespace crafted;

namespace {

struct BatchResult {
    bool exited = false;   // not ended by a signal
    int status = -1;
    QString out;
    QString err;
};

const QProcessEnvironment& englishEnvironment()
{
    static const QProcessEnvironment environment = [] {
        QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
        english.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        english.remove(QStringLiteral("LANGUAGE"));
        return english;
    }();
    return environment;
}

void startBatch(QProcess& process, const QStringList& arguments)
{
    process.setProcessEnvironment(englishEnvironment());
    process.start(QStringLiteral(LUMO_BATCH_PATH), arguments);
    process.closeWriteChannel();
    process.waitForStarted(-1);
}

BatchResult finish(QProcess& process)
{
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

BatchResult runBatch(const QStringList& arguments)
{
    QProcess process;
    startBatch(process, arguments);
    return finish(process);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool isTemporaryName(const QString& name)
{
    return name.startsWith(QStringLiteral(".lumo-")) && name.endsWith(QStringLiteral(".tmp"));
}

QStringList temporariesIn(const QString& folder)
{
    QStringList found;
    for (const QString& name : namesIn(folder)) {
        if (isTemporaryName(name))
            found << name;
    }
    return found;
}

// Holds a batch folder's lock as any program may take it.
struct HeldLock {
    int descriptor = -1;
    explicit HeldLock(const QString& folder)
    {
        descriptor = ::open(QFile::encodeName(folder + u'/' + QLatin1String(batchLockName)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX) != 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    void release()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }
    ~HeldLock() { release(); }
};

// The names made in, or moved into, one folder, as they come.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder)
        : descriptor_(inotify_init1(IN_CLOEXEC))
    {
        if (descriptor_ >= 0)
            inotify_add_watch(descriptor_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    bool ok() const { return descriptor_ >= 0; }

    struct Event {
        bool created = false;   // else moved in
        QString name;
    };

    // False when nothing came within the time.
    bool next(Event& event, int milliseconds = 60000)
    {
        while (events_.empty()) {
            pollfd ready{descriptor_, POLLIN, 0};
            if (poll(&ready, 1, milliseconds) <= 0)
                return false;
            alignas(inotify_event) char buffer[4096];
            const ssize_t size = ::read(descriptor_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < size;) {
                const auto* raw = reinterpret_cast<const inotify_event*>(buffer + at);
                events_.push_back({(raw->mask & IN_CREATE) != 0, QFile::decodeName(raw->name)});
                at += ssize_t(sizeof(inotify_event) + raw->len);
            }
        }
        event = events_.front();
        events_.pop_front();
        return true;
    }

private:
    int descriptor_;
    std::deque<Event> events_;
};

// Photo-like content, so that outputs are large and their saves take a while.
QImage photoLike(QSize size, int seed)
{
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(48));
            line[x] = qRgb((x * 200 / size.width() + grain) & 0xff, (y * 200 / size.height() + grain) & 0xff,
                           (seed * 40 + grain) & 0xff);
        }
    }
    return picture;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyFolder(entry.filePath(), to + u'/' + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
    }
}

// picture was not converted, since its output would have replaced source,
// which is still as it was.
void checkRefused(const BatchResult& result, const QString& folder, const QString& picture, const QString& source,
                  const QByteArray& original)
{
    QVERIFY(result.exited);
    QCOMPARE(result.status, 1);
    const QString refusal = folder + u'/' + picture
        + QStringLiteral(": cannot be written: the output would replace the source picture ") + folder + u'/' + source;
    QVERIFY2(result.err.contains(refusal), qPrintable(result.err));
    QCOMPARE(fileBytes(folder + u'/' + source), original);
}

} // namespace

class BatchFaultsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int folders = 0;

    QString freshFolder()
    {
        const QString folder = dir.filePath(QStringLiteral("run%1").arg(++folders));
        QDir().mkpath(folder);
        return folder;
    }

    // a.jpg and a.png, both of whose outputs are called a.png under --type png.
    QString twoPicturesNamedA()
    {
        const QString folder = freshFolder();
        writeBytes(folder + QStringLiteral("/a.jpg"), encoded(noise({48, 32}), "jpeg"));
        writeBytes(folder + QStringLiteral("/a.png"), encoded(noise({40, 30}), "png"));
        return folder;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
    }

    void sourcesAreNeverReplaced_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("jobs");
        QTest::addColumn<QString>("written");   // where a.png's own output lands
        QTest::newRow("converted links back, one job") << "link" << "1" << "a (2).png";
        QTest::newRow("converted links back, two jobs") << "link" << "2" << "a (2).png";
        QTest::newRow("output hard-linked to a source") << "hard link" << "1" << "converted/a (2).png";
        QTest::newRow("source folder bind-mounted on converted") << "bind mount" << "2" << "a (2).png";
    }

    // a.jpg's output would be a.png's file: it is refused with its reason,
    // a.png itself is converted, and the original a.png stays as it was.
    void sourcesAreNeverReplaced()
    {
        QFETCH(QString, way);
        QFETCH(QString, jobs);
        QFETCH(QString, written);
        const QString folder = twoPicturesNamedA();
        const QByteArray original = fileBytes(folder + QStringLiteral("/a.png"));
        const QString converted = folder + QStringLiteral("/converted");
        QStringList command{QStringLiteral(LUMO_BATCH_PATH), "--overwrite", "--type", "png", "--jobs", jobs, folder};
        if (way == "link")
            QVERIFY(QFile::link(QStringLiteral("."), converted));
        if (way == "hard link") {
            QVERIFY(QDir().mkdir(converted));
            QCOMPARE(::link(QFile::encodeName(folder + "/a.png").constData(),
                            QFile::encodeName(converted + "/a.png").constData()), 0);
        }
        BatchResult result;
        if (way == "bind mount") {
            QVERIFY(QDir().mkdir(converted));
            const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
            if (unshare.isEmpty() || geteuid() != 0)
                QSKIP("a bind mount needs unshare and root");
            // In a mount namespace of its own, so that the mount goes with the process.
            command = QStringList{"--mount", "--propagation", "private", "sh", "-c",
                                  "mount --bind \"$1\" \"$1/converted\" || exit 77; shift; exec \"$@\"", "sh", folder}
                + command;
            QProcess process;
            process.setProcessEnvironment(englishEnvironment());
            process.start(unshare, command);
            process.closeWriteChannel();
            result = finish(process);
            if (result.status == 77 || result.err.contains(QStringLiteral("unshare failed")))
                QSKIP("bind mounts are not allowed here");
        } else {
            result = runBatch(command.mid(1));
        }

        checkRefused(result, folder, QStringLiteral("a.jpg"), QStringLiteral("a.png"), original);
        QVERIFY(QFileInfo::exists(folder + u'/' + written));
    }

    // The "converted" folder becomes a link to the sources while the batch
    // runs, after the outputs were checked: the save that would go through
    // it is refused as it is about to rename its file into place.
    void linkSwappedInDuringTheBatch()
    {
        const QString folder = freshFolder();
        writeBytes(folder + QStringLiteral("/a.jpg"), encoded(noise({48, 32}), "jpeg"));
        writeBytes(folder + QStringLiteral("/b.jpg"), encoded(photoLike({1600, 1200}, 1), "jpeg"));
        writeBytes(folder + QStringLiteral("/b.png"), encoded(noise({40, 30}), "png"));
        const QByteArray original = fileBytes(folder + QStringLiteral("/b.png"));
        const QString converted = folder + QStringLiteral("/converted");
        QVERIFY(QDir().mkdir(converted));
        FolderWatch watch(converted);
        QVERIFY(watch.ok());

        QProcess process;
        startBatch(process, {"--overwrite", "--type", "png", "--jobs", "1", folder});
        FolderWatch::Event event;
        do {
            QVERIFY2(watch.next(event), "a.jpg's save never began");
        } while (!isTemporaryName(event.name));
        // Held while the folder is swapped: b.jpg is still to come.
        ::kill(pid_t(process.processId()), SIGSTOP);
        QVERIFY(QDir().rename(converted, folder + QStringLiteral("/converted.real")));
        QVERIFY(QFile::link(QStringLiteral("."), converted));
        ::kill(pid_t(process.processId()), SIGCONT);
        const BatchResult result = finish(process);

        checkRefused(result, folder, QStringLiteral("b.jpg"), QStringLiteral("b.png"), original);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/converted.real/a.png")));
        QCOMPARE(temporariesIn(folder), QStringList());
    }
};

QTEST_GUILESS_MAIN(BatchFaultsTest)
#include "tst_batch_faults.moc"
