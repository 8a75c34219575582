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

QString hostName()
{
    char buffer[256] = {};
    gethostname(buffer, sizeof buffer - 1);
    return QString::fromLatin1(buffer);
}

// A process id that no process has: a child that has ended and been reaped.
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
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

// Sends signal to the running process until it ends: the first Ctrl-C lets
// the pictures in hand finish, a later one ends the process at once.
void interruptUntilEnded(QProcess& process, int signal)
{
    while (process.state() != QProcess::NotRunning) {
        ::kill(pid_t(process.processId()), signal);
        process.waitForFinished(1);
    }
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

    // What the killed batches of killedAtSeveralMoments start from: six
    // photo-sized pictures with the outputs of an earlier run ("old"), and
    // what an uninterrupted run with other settings writes ("new").
    QString killMaster;
    std::map<QString, QByteArray> oldOutputs;
    std::map<QString, QByteArray> newOutputs;
    const QStringList newSettings{"--overwrite", "--type", "jpg", "--jobs", "2", "--text", "New watermark"};

    void prepareKillMaster()
    {
        killMaster = dir.filePath(QStringLiteral("kill-master"));
        const QString reference = dir.filePath(QStringLiteral("kill-reference"));
        QDir().mkpath(killMaster);
        for (int index = 0; index < 6; ++index) {
            const QString name = QStringLiteral("photo%1.png").arg(index);
            QVERIFY(photoLike({1600, 1200}, index).save(killMaster + u'/' + name, "png", 0));
        }
        copyFolder(killMaster, reference);
        QCOMPARE(runBatch({"--type", "jpg", "--text", "Old watermark", killMaster}).status, 0);
        QCOMPARE(runBatch(newSettings + QStringList{reference}).status, 0);
        for (const QString& name : namesIn(killMaster + QStringLiteral("/converted"))) {
            oldOutputs[name] = fileBytes(killMaster + QStringLiteral("/converted/") + name);
            newOutputs[name] = fileBytes(reference + QStringLiteral("/converted/") + name);
            QVERIFY(oldOutputs[name] != newOutputs[name]);
        }
        QCOMPARE(int(oldOutputs.size()), 6);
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
    // Left by processes of this host that are gone: removed by the next
    // batch into the folder. Of a running process, another host, or in no
    // known form: left alone.
    void abandonedTemporariesAreRemoved()
    {
        const QString folder = twoPicturesNamedA();
        const QString converted = folder + QStringLiteral("/converted");
        QVERIFY(QDir().mkdir(converted));
        const QString gone = QStringLiteral(".lumo-%1-x1@%2.tmp").arg(endedProcess()).arg(hostName());
        const QString running = QStringLiteral(".lumo-%1-x2@%2.tmp").arg(getpid()).arg(hostName());
        const QString elsewhere = QStringLiteral(".lumo-%1-x3@another-host.tmp").arg(endedProcess());
        const QString unknown = QStringLiteral(".lumo-x4.tmp");
        for (const QString& name : {gone, running, elsewhere, unknown})
            QVERIFY(writeBytes(converted + u'/' + name, "half a picture"));

        const BatchResult result = runBatch({"--overwrite", "--quiet", folder});
        QCOMPARE(result.status, 0);
        QStringList kept{running, elsewhere, unknown};
        kept.sort();
        QCOMPARE(temporariesIn(converted), kept);
    }

    // The test holds the folder's lock as another batch would: with
    // --no-wait lumo-batch gives up at once; without, it says that it waits,
    // writes nothing meanwhile, and converts once the lock is free.
    void anotherBatchHoldsTheFolder()
    {
        const QString folder = twoPicturesNamedA();
        const QString converted = folder + QStringLiteral("/converted");
        QVERIFY(QDir().mkdir(converted));
        HeldLock lock(converted);
        QVERIFY(lock.descriptor >= 0);
        const QStringList lockOnly{QLatin1String(batchLockName)};

        const BatchResult busy = runBatch({"--overwrite", "--no-wait", folder});
        QVERIFY(busy.exited);
        QCOMPARE(busy.status, 4);
        QCOMPARE(busy.err, "Another batch is writing into " + converted + "; nothing was written.\n");
        QCOMPARE(namesIn(converted), lockOnly);

        QProcess waiting;
        waiting.setReadChannel(QProcess::StandardError);
        startBatch(waiting, {"--overwrite", folder});
        QString said;
        while (!said.contains(QStringLiteral("waiting for it to finish"))) {
            QVERIFY2(waiting.waitForReadyRead(60000), qPrintable(said));
            said += QString::fromUtf8(waiting.readAllStandardError());
        }
        QCOMPARE(said, "Another batch is writing into " + converted + "; waiting for it to finish...\n");
        QTest::qWait(300);
        QCOMPARE(waiting.state(), QProcess::Running);
        QCOMPARE(namesIn(converted), lockOnly);
        lock.release();
        const BatchResult result = finish(waiting);
        QCOMPARE(result.status, 0);
        QCOMPARE(namesIn(converted), (QStringList{"a.jpg", "a.png"}));
    }

    // Traced system calls: the folder is flushed after the last rename into
    // it and before the summary says the batch is done.
    void folderIsFlushedBeforeSuccess()
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        const QString folder = twoPicturesNamedA();
        const QString trace = folder + QStringLiteral(".trace");
        // LeakSanitizer cannot work under a tracer.
        QProcessEnvironment environment = englishEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(strace, {"-f", "-qq", "-y", "-e", "trace=rename,renameat,renameat2,fsync,write", "-o", trace,
                               QStringLiteral(LUMO_BATCH_PATH), "--jobs", "1", folder});
        process.closeWriteChannel();
        const BatchResult result = finish(process);
        if (result.err.contains(QStringLiteral("ptrace")))
            QSKIP("tracing is not allowed here");
        QCOMPARE(result.status, 0);

        const QString converted = QFileInfo(folder + QStringLiteral("/converted")).canonicalFilePath();
        const QString inFolder = u'<' + converted + u'>';
        const QStringList calls = QString::fromUtf8(fileBytes(trace)).split(u'\n');
        qsizetype lastRename = -1, flush = -1, summary = -1;
        for (qsizetype line = 0; line < calls.size(); ++line) {
            const QString& call = calls[line];
            if (call.contains(QStringLiteral(" rename")) && call.contains(inFolder))
                lastRename = line;
            if (call.contains(QStringLiteral(" fsync(")) && call.contains(inFolder + u')') && line > lastRename)
                flush = line;
            if (call.contains(QStringLiteral(" write(1<")) && call.contains(QStringLiteral("\"Converted ")))
                summary = line;
        }
        QVERIFY2(lastRename >= 0, qPrintable(calls.join(u'\n')));
        QVERIFY2(flush > lastRename, "the folder is not flushed after the renames");
        QVERIFY2(summary > flush, "success is reported before the folder is flushed");
    }

    void killedAtSeveralMoments_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("secondCtrlC");   // else SIGKILL
        QTest::newRow("right after the start") << "start" << 0 << false;
        QTest::newRow("during the first save") << "temporary" << 1 << false;
        QTest::newRow("during a later save") << "temporary" << 4 << false;
        QTest::newRow("just after an output was replaced") << "replaced" << 2 << false;
        QTest::newRow("second Ctrl-C during a save") << "temporary" << 2 << true;
    }

    // A batch over earlier outputs is stopped hard: every output is then
    // either the earlier file or the new one, byte for byte, and the next
    // batch completes and leaves no temporary file (nor its lock) behind.
    void killedAtSeveralMoments()
    {
        QFETCH(QString, trigger);
        QFETCH(int, count);
        QFETCH(bool, secondCtrlC);
        if (killMaster.isEmpty())
            prepareKillMaster();
        QVERIFY(!oldOutputs.empty());
        const QString folder = freshFolder();
        copyFolder(killMaster, folder);
        const QString converted = folder + QStringLiteral("/converted");
        FolderWatch watch(converted);
        QVERIFY(watch.ok());

        QProcess process;
        startBatch(process, newSettings + QStringList{folder});
        const pid_t batch = pid_t(process.processId());
        int seen = 0;
        FolderWatch::Event event;
        while (trigger != "start") {
            QVERIFY2(watch.next(event), "the batch ended before the moment came");
            const bool counts = trigger == "temporary" ? event.created && isTemporaryName(event.name)
                                                       : !event.created && !isTemporaryName(event.name);
            if (!counts || ++seen < count)
                continue;
            ::kill(batch, SIGSTOP);
            if (trigger == "replaced" || QFileInfo::exists(converted + u'/' + event.name))
                break;
            ::kill(batch, SIGCONT);   // that save was done already: the next one
        }
        if (secondCtrlC) {
            ::kill(batch, SIGINT);
            ::kill(batch, SIGCONT);
            interruptUntilEnded(process, SIGINT);
        } else {
            if (trigger == "temporary")
                QVERIFY(!temporariesIn(converted).isEmpty());
            ::kill(batch, SIGKILL);
        }
        finish(process);

        for (const auto& [name, earlier] : oldOutputs) {
            const QByteArray bytes = fileBytes(converted + u'/' + name);
            QVERIFY2(bytes == earlier || bytes == newOutputs[name], qPrintable(name));
        }
        for (const QString& name : namesIn(converted))
            QVERIFY2(oldOutputs.contains(name) || isTemporaryName(name) || name == QLatin1String(batchLockName),
                     qPrintable(name));

        const BatchResult next = runBatch(newSettings + QStringList{"--quiet", folder});
        QCOMPARE(next.status, 0);
        QStringList outputs;
        for (const auto& [name, bytes] : newOutputs) {
            outputs << name;
            QVERIFY2(fileBytes(converted + u'/' + name) == bytes, qPrintable(name));
        }
        QCOMPARE(namesIn(converted), outputs);
    }
};

QTEST_GUILESS_MAIN(BatchFaultsTest)
#include "tst_batch_faults.moc"
