#include "imaging/PreviewCanvas.h"
#include "job/BatchFolder.h"
#include "job/JobControl.h"
#include "job/JobWorker.h"
#include "job/PictureList.h"
#include "job/WorkerHost.h"
#include "settings/Settings.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

struct HostCall {
    enum Kind { Status, Button, Question, OpenFolder, Repaint };
    Kind kind;
    QString text;
    QString caption;
    QString details = {};
};

using CallLog = std::vector<HostCall>;

// Stands in for the window: answers questions from a script (No once it runs
// out), records every call, and lets a test act at the moment a status shows.
class ScriptedHost : public WorkerHost {
public:
    void setStatus(const QString& text) override
    {
        record({HostCall::Status, text, {}});
        runHook(onStatus_, text);
    }
    void setButtonText(const QString& text) override
    {
        record({HostCall::Button, text, {}});
        runHook(onButton_, text);
    }
    bool askYesNo(const QString& text, const QString& caption) override
    {
        QString details;
        {
            std::lock_guard lock(mutex_);
            details.swap(pendingDetails_);
        }
        record({HostCall::Question, text, caption, details});
        std::lock_guard lock(mutex_);
        if (answers_.empty())
            return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    bool askCompletion(const QString& text, const QString& caption, const QString& failures) override
    {
        {
            std::lock_guard lock(mutex_);
            pendingDetails_ = failures;
        }
        return askYesNo(text, caption);
    }
    void openFolder(const QString& folder) override { record({HostCall::OpenFolder, folder, {}}); }
    void requestRepaint() override { record({HostCall::Repaint, {}, {}}); }

    void answer(std::initializer_list<bool> answers)
    {
        std::lock_guard lock(mutex_);
        answers_.insert(answers_.end(), answers);
    }
    // Run on the worker thread, after the status or the button text was recorded.
    void onStatus(std::function<void(const QString&)> hook)
    {
        std::lock_guard lock(mutex_);
        onStatus_ = std::move(hook);
    }
    void onButton(std::function<void(const QString&)> hook)
    {
        std::lock_guard lock(mutex_);
        onButton_ = std::move(hook);
    }
    CallLog calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // False when the worker did not get there within a generous bound (it hangs).
    bool waitUntil(const std::function<bool(const CallLog&)>& reached)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return reached(calls_); });
    }

private:
    void runHook(const std::function<void(const QString&)>& chosen, const QString& text)
    {
        std::function<void(const QString&)> hook;
        {
            std::lock_guard lock(mutex_);
            hook = chosen;
        }
        if (hook)
            hook(text);
    }

    void record(HostCall call)
    {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    CallLog calls_;
    std::deque<bool> answers_;
    std::function<void(const QString&)> onStatus_;
    std::function<void(const QString&)> onButton_;
    QString pendingDetails_;  // of the completion question being asked
};

QStringList textsOf(const CallLog& calls, HostCall::Kind kind)
{
    QStringList texts;
    for (const HostCall& call : calls) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}

int countOf(const CallLog& calls, HostCall::Kind kind)
{
    return int(textsOf(calls, kind).size());
}

auto repaints(int count)
{
    return [count](const CallLog& calls) { return countOf(calls, HostCall::Repaint) >= count; };
}

auto buttonReset(int count = 1)
{
    return [count](const CallLog& calls) { return textsOf(calls, HostCall::Button).count("Start") >= count; };
}

// Calls made after the first call that matches.
CallLog callsAfter(const CallLog& calls, HostCall::Kind kind, const QString& text)
{
    auto found = std::find_if(calls.begin(), calls.end(),
                              [&](const HostCall& call) { return call.kind == kind && call.text == text; });
    return found == calls.end() ? CallLog() : CallLog(found + 1, calls.end());
}

QString converting(int number)
{
    return "Converting" + QString::number(number) + "th picture";
}

// The state the program starts in: a wake-up pending for the first preview.
void resetJobControl()
{
    JobControl& control = jobControl();
    control.previewOnly.store(1);
    control.rescanPending.store(1);
    control.stopRequested.store(0);
    control.jobRunning.store(0);
    control.jobEvent.set();
}

// What the Start button does.
void pressStart()
{
    jobControl().stopRequested.store(0);
    jobControl().jobRunning.store(1);
    requestJob(jobControl(), true, false);
}

void chooseSource(const QString& path)
{
    updateSettings([&](Settings& settings) { storeSettingsText(settings.sourcePath, path.toStdString()); });
}

void writePicture(const QString& path, QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path));
}

QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QSize sizeOf(const QString& path)
{
    QImageReader reader(path);
    return reader.read().size();
}

} // namespace

class JobWorkerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedHost> scriptedHost;
    ScriptedHost& host() { return *scriptedHost; }

    QString folderPath() const { return dir->path(); }
    QString convertedPath() const { return dir->filePath("converted"); }

    // A folder of count small pictures a.png, b.png, ... as the source.
    void makeFolderSource(int count, QSize size = {64, 48})
    {
        for (int index = 0; index < count; ++index)
            writePicture(dir->filePath(QString(QChar('a' + index)) + ".png"), size, 0xFF2060A0);
        chooseSource(folderPath());
    }

    // Starts the worker and lets its start-up preview finish.
    void startAndPreview()
    {
        startWorker(host());
        QVERIFY(host().waitUntil(repaints(1)));
    }

    void convertAndWait()
    {
        pressStart();
        QVERIFY(host().waitUntil(buttonReset()));
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        scriptedHost = std::make_unique<ScriptedHost>();
        uiEnglish = 1;
        resetJobControl();
        updateSettings([&](Settings& settings) { applyDefaults(settings, folderPath().toStdString()); });
        startImaging({816, 615});
    }

    void cleanup()
    {
        shutdownWorker();
        stopImaging();
    }

    void firstPassPreviewsStartupSourceUnasked()
    {
        const QString picture = dir->filePath("Demo.png");
        writePicture(picture, {400, 300}, 0xFF0000FF);
        chooseSource(picture);
        startAndPreview();
        shutdownWorker();

        const CallLog calls = host().calls();
        QCOMPARE(textsOf(calls, HostCall::Status), QStringList{"1 Ongoing picture"});
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QVERIFY(!QDir(convertedPath()).exists());

        QImage window(800, 576, QImage::Format_ARGB32);
        window.fill(Qt::gray);
        QPainter painter(&window);
        paintPreview(painter);
        const QRect place = fitIntoBox({400, 300}, sourceBoxTop);
        QCOMPARE(window.pixel(place.topLeft()), 0xFF0000FFu);
        QCOMPARE(window.pixel(place.bottomRight()), 0xFF0000FFu);
        QCOMPARE(window.pixel(fitIntoBox({400, 300}, destinationBoxTop).topLeft()), 0xFF0000FFu);
    }

    void startThenPreviewBeforeWakingGivesPreviewOnly()
    {
        makeFolderSource(2);
        pressStart();
        requestJob(jobControl(), false, true);
        startAndPreview();
        shutdownWorker();

        const CallLog calls = host().calls();
        QCOMPARE(countOf(calls, HostCall::Repaint), 1);
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QVERIFY(!textsOf(calls, HostCall::Status).contains(converting(1)));
        QVERIFY(!QDir(convertedPath()).exists());
        QCOMPARE(jobControl().jobRunning.load(), 1);
    }

    void conversionReportsEachPictureAndOffersFolder_data()
    {
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("folder opened") << true;
        QTest::newRow("folder not opened") << false;
    }

    void conversionReportsEachPictureAndOffersFolder()
    {
        QFETCH(bool, openFolder);
        makeFolderSource(3);
        host().answer({openFolder});
        startAndPreview();
        convertAndWait();
        QVERIFY(host().waitUntil(repaints(5)));  // the worker's own preview follows

        const CallLog calls = host().calls();
        const QStringList statuses = textsOf(callsAfter(calls, HostCall::Repaint, {}), HostCall::Status);
        QCOMPARE(statuses, (QStringList{"Searching picture in dir " + folderPath(), "3 Ongoing picture",
                                        converting(1), converting(2), converting(3), "Convert complete!"}));
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png", "c.png"}));
        QCOMPARE(sizeOf(convertedPath() + "/c.png"), QSize(64, 48));

        const CallLog ending = callsAfter(calls, HostCall::Status, "Convert complete!");
        QCOMPARE(ending.at(0).kind, HostCall::Question);
        QCOMPARE(ending.at(0).text, "Convert complete, do you want to go to destination dir? " + convertedPath());
        QCOMPARE(ending.at(0).caption, QString("Convert complete!"));
        QCOMPARE(textsOf(ending, HostCall::OpenFolder), openFolder ? QStringList{convertedPath()} : QStringList());
        QCOMPARE(textsOf(ending, HostCall::Button), QStringList{"Start"});
        QCOMPARE(ending.back().kind, HostCall::Repaint);
        QCOMPARE(jobControl().jobRunning.load(), 0);
        QCOMPARE(jobControl().previewOnly.load(), 1);
    }

    // Start pressed the moment a conversion hands the button back starts a
    // new conversion; the preview that ends the old one does not swallow it.
    void startPressedAsTheButtonReturnsConvertsAgain()
    {
        makeFolderSource(1);
        host().answer({false, true, false});  // completion, overwrite, completion
        bool pressed = false;
        host().onButton([&pressed](const QString& text) {
            if (text == "Start" && !pressed) {
                pressed = true;
                pressStart();
            }
        });
        startAndPreview();
        pressStart();
        QVERIFY(host().waitUntil(buttonReset(2)));

        const CallLog calls = host().calls();
        QCOMPARE(textsOf(calls, HostCall::Status).count("Convert complete!"), 2);
        QCOMPARE(countOf(calls, HostCall::Question), 3);
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    void existingFolderAsksBeforeOverwriting_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void existingFolderAsksBeforeOverwriting()
    {
        QFETCH(bool, overwrite);
        makeFolderSource(2);
        QVERIFY(QDir().mkdir(convertedPath()));
        host().answer({overwrite, false});
        startAndPreview();
        pressStart();
        if (overwrite)
            QVERIFY(host().waitUntil(buttonReset()));
        else
            QVERIFY(host().waitUntil([](const CallLog& calls) { return countOf(calls, HostCall::Question) == 1; }));
        shutdownWorker();

        const CallLog calls = host().calls();
        const QStringList questions = textsOf(calls, HostCall::Question);
        QCOMPARE(questions.at(0),
                 convertedPath() + " Destination dir already exists, do you want to overwrite them");
        QCOMPARE(std::find_if(calls.begin(), calls.end(),
                              [](const HostCall& call) { return call.kind == HostCall::Question; })->caption,
                 QString("Warning"));
        QCOMPARE(namesIn(convertedPath()), overwrite ? (QStringList{"a.png", "b.png"}) : QStringList());
        QCOMPARE(jobControl().jobRunning.load(), overwrite ? 0 : 1);
        QCOMPARE(countOf(calls, HostCall::Button), overwrite ? 1 : 0);
    }

    void stopDuringSecondPictureFinishesIt()
    {
        makeFolderSource(5);
        host().onStatus([](const QString& text) {
            if (text == converting(2))
                jobControl().stopRequested.store(1);
        });
        startAndPreview();
        convertAndWait();

        const QStringList statuses = textsOf(host().calls(), HostCall::Status);
        QVERIFY(!statuses.contains(converting(3)));
        QCOMPARE(statuses.back(), QString("Convert complete!"));
        QCOMPARE(countOf(host().calls(), HostCall::Question), 1);
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png"}));
    }

    // The question comes first, then the count; the failed pictures, each
    // with its reason, are the question's details.
    // Stop pressed before the conversion has come to its first picture.
    void stopBeforeTheFirstPictureConvertsNothing()
    {
        makeFolderSource(3);
        startAndPreview();
        host().onStatus([](const QString& text) {
            if (text.startsWith("Searching picture in dir"))
                jobControl().stopRequested.store(1);
        });
        convertAndWait();

        const QStringList statuses = textsOf(host().calls(), HostCall::Status);
        QVERIFY(!statuses.contains(converting(1)));
        QCOMPARE(statuses.back(), QString("Convert complete!"));
        QCOMPARE(namesIn(convertedPath()), QStringList());
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    void failedPicturesAreCountedAndTheRestConverted()
    {
        makeFolderSource(4);
        QFile damaged(dir->filePath("b.png"));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a picture at all");
        damaged.close();
        QFile cut(dir->filePath("d.png"));
        QVERIFY(cut.open(QIODevice::ReadWrite));
        cut.resize(cut.size() / 2);
        cut.close();
        startAndPreview();
        convertAndWait();

        const CallLog calls = host().calls();
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "c.png"}));
        QCOMPARE(textsOf(calls, HostCall::Status).back(), QString("Convert complete! Pictures failed: 2/4"));
        const HostCall question = callsAfter(calls, HostCall::Status, "Convert complete! Pictures failed: 2/4").at(0);
        QCOMPARE(question.kind, HostCall::Question);
        QCOMPARE(question.text,
                 "Convert complete, do you want to go to destination dir? " + convertedPath() + "\nPictures failed: 2/4");
        const QStringList details = question.details.split(u'\n');
        QCOMPARE(details.size(), 2);
        QVERIFY2(details[0].startsWith("b.png: not a picture: "), qPrintable(details[0]));
        QVERIFY2(details[1].startsWith("d.png: damaged: "), qPrintable(details[1]));
    }

    void completionWithoutFailuresHasNoDetails()
    {
        makeFolderSource(1);
        startAndPreview();
        convertAndWait();

        const CallLog calls = host().calls();
        QCOMPARE(callsAfter(calls, HostCall::Status, "Convert complete!").at(0).details, QString());
    }

    void sourceChangedAfterListing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed") << "removed";
        QTest::newRow("replaced by a fifo") << "fifo";
        QTest::newRow("replaced by a folder") << "folder";
    }

    // b.png changes once the list is made, as the first picture converts:
    // it alone fails, without blocking, and the batch goes on.
    void sourceChangedAfterListing()
    {
        QFETCH(QString, change);
        makeFolderSource(3);
        const QByteArray second = QFile::encodeName(dir->filePath("b.png"));
        host().onStatus([change, second](const QString& text) {
            if (text != converting(1))
                return;
            QFile::remove(QFile::decodeName(second));
            if (change == "fifo")
                mkfifo(second.constData(), 0600);
            if (change == "folder")
                QDir().mkdir(QFile::decodeName(second));
        });
        startAndPreview();
        convertAndWait();

        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "c.png"}));
        QCOMPARE(textsOf(host().calls(), HostCall::Status).back(), QString("Convert complete! Pictures failed: 1/3"));
    }

    // a.png and a.bmp both become PNGs: the later one gets a numbered
    // name, and the user is told which.
    void sameOutputNameIsNumberedAndTold()
    {
        makeFolderSource(2);
        writePicture(dir->filePath("a.bmp"), {30, 10}, 0xFF000000);
        updateSettings([](Settings& settings) { storeSettingsText(settings.outputType, "png"); });
        startAndPreview();
        convertAndWait();

        QCOMPARE(namesIn(convertedPath()), (QStringList{"a (2).png", "a.png", "b.png"}));
        QCOMPARE(sizeOf(convertedPath() + "/a (2).png"), QSize(30, 10));
        QCOMPARE(textsOf(host().calls(), HostCall::Status).back(),
                 QString("Convert complete! Saved under a numbered name, as another picture had the same name: a (2).png"));
    }

    // "converted" links back to the pictures: a.jpg's output would be the
    // source a.png, so it is refused; a.png's own output goes beside it.
    void outputLeadingToAnotherSourceIsRefused()
    {
        makeFolderSource(1);
        writePicture(dir->filePath("a.jpg"), {30, 10}, 0xFF000000);
        QFile source(dir->filePath("a.png"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        source.close();
        QVERIFY(QFile::link(".", convertedPath()));
        updateSettings([](Settings& settings) { storeSettingsText(settings.outputType, "png"); });
        host().answer({true, false});
        startAndPreview();
        convertAndWait();

        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.readAll(), original);
        QVERIFY(QFileInfo::exists(dir->filePath("a (2).png")));
        QVERIFY2(textsOf(host().calls(), HostCall::Status).back().endsWith("Pictures failed: 1/2"),
                 qPrintable(textsOf(host().calls(), HostCall::Status).back()));
    }

    void waitsWhileAnotherBatchWritesIntoTheFolder_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("until the other batch ends") << false;
        QTest::newRow("stopped while waiting") << true;
    }

    // The test holds the folder's lock as another batch would: the status
    // line says that the conversion waits, and nothing is written until the
    // lock is free; Stop ends the wait.
    void waitsWhileAnotherBatchWritesIntoTheFolder()
    {
        QFETCH(bool, stop);
        makeFolderSource(2);
        QVERIFY(QDir().mkdir(convertedPath()));
        const QString lockFile = convertedPath() + u'/' + QLatin1String(batchLockName);
        const int lock = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        host().answer({true, false});
        startAndPreview();
        pressStart();
        const QString waiting = "Another batch is writing into " + convertedPath() + "; waiting for it to finish...";
        QVERIFY(host().waitUntil([&](const CallLog& calls) { return textsOf(calls, HostCall::Status).contains(waiting); }));
        QTest::qWait(200);
        QCOMPARE(namesIn(convertedPath()), QStringList{batchLockName});
        if (stop) {
            jobControl().stopRequested.store(1);
            jobControl().jobRunning.store(0);
        } else {
            ::close(lock);
        }
        QVERIFY(host().waitUntil(buttonReset()));
        const QStringList statuses = textsOf(host().calls(), HostCall::Status);
        if (stop) {
            ::close(lock);
            QCOMPARE(statuses.back(), QString("Nothing was written."));
            QCOMPARE(namesIn(convertedPath()), QStringList{batchLockName});
        } else {
            QCOMPARE(statuses.back(), QString("Convert complete!"));
            QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png"}));
        }
    }

    void folderThatCannotBeMadeIsReportedAndNothingConverted()
    {
        makeFolderSource(2);
        QFile blocker(convertedPath());  // a file where the folder should go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        startAndPreview();
        convertAndWait();

        const CallLog calls = host().calls();
        QCOMPARE(textsOf(calls, HostCall::Status).back(),
                 "Cannot create destination dir " + convertedPath() + ": Not a directory");
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QVERIFY(!textsOf(calls, HostCall::Status).contains(converting(1)));
        QVERIFY(QFileInfo(convertedPath()).isFile());
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    void emptyListConvertsNothingAndAsksNothing()
    {
        chooseSource(folderPath());
        startWorker(host());
        // Nothing to preview, so no repaint: the count shows the pass is over.
        QVERIFY(host().waitUntil([](const CallLog& calls) {
            return textsOf(calls, HostCall::Status).contains("0 Ongoing picture");
        }));
        convertAndWait();

        const CallLog calls = host().calls();
        QCOMPARE(textsOf(calls, HostCall::Status).back(), QString("0 Ongoing picture"));
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QCOMPARE(countOf(calls, HostCall::Repaint), 0);
        QVERIFY(!QFileInfo::exists(convertedPath()));
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    void newSourceBeforeStartIsConvertedIntoItsOwnFolder()
    {
        makeFolderSource(1);
        startAndPreview();
        QTemporaryDir other;
        writePicture(other.filePath("x.png"), {30, 20}, 0xFF00FF00);
        chooseSource(other.path());
        convertAndWait();

        QCOMPARE(namesIn(other.filePath("converted")), QStringList{"x.png"});
        QVERIFY(!QDir(convertedPath()).exists());
    }

    void settingsChangedMidwayApplyFromTheNextPicture()
    {
        makeFolderSource(3);
        updateSettings([](Settings& settings) {
            settings.sameAsSource = 0;
            settings.destWidth = 40;
            settings.destHeight = 30;
        });
        host().onStatus([](const QString& text) {
            if (text != converting(2))
                return;
            updateSettings([](Settings& settings) {
                settings.destWidth = 20;
                settings.destHeight = 15;
            });
        });
        startAndPreview();
        convertAndWait();

        QCOMPARE(sizeOf(convertedPath() + "/a.png"), QSize(40, 30));
        QCOMPARE(sizeOf(convertedPath() + "/b.png"), QSize(20, 15));
        QCOMPARE(sizeOf(convertedPath() + "/c.png"), QSize(20, 15));
    }

    void listRebuiltElsewhereDuringConversionLeavesItAlone()
    {
        makeFolderSource(3);
        QTemporaryDir otherFolder;
        const QString elsewhere = otherFolder.filePath("elsewhere.png");
        writePicture(elsewhere, {10, 10}, 0xFF000000);
        // As the language switch does, on another thread, while picture 2 is worked on.
        host().onStatus([elsewhere](const QString& text) {
            if (text == converting(2)) {
                std::thread rebuild([elsewhere] { buildPictureList(elsewhere.toStdString(), {}); });
                rebuild.join();
            }
        });
        startAndPreview();
        convertAndWait();

        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png", "c.png"}));
        QCOMPARE(pictureListSnapshot(), std::vector<std::string>{elsewhere.toStdString()});
    }

    void shutdownDuringConversionEndsCleanly()
    {
        makeFolderSource(5, {600, 400});
        std::mutex mutex;
        std::condition_variable secondStarted;
        bool started = false;
        // Holds picture 2 back until the window has begun to close.
        host().onStatus([&](const QString& text) {
            if (text != converting(2))
                return;
            {
                std::lock_guard lock(mutex);
                started = true;
            }
            secondStarted.notify_all();
            while (!jobControl().stopRequested.load())
                std::this_thread::yield();
        });
        startAndPreview();
        pressStart();
        {
            std::unique_lock lock(mutex);
            QVERIFY(secondStarted.wait_for(lock, std::chrono::seconds(60), [&] { return started; }));
        }
        shutdownWorker();
        stopImaging();

        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png"}));
        QCOMPARE(sizeOf(convertedPath() + "/b.png"), QSize(600, 400));
        QCOMPARE(countOf(host().calls(), HostCall::Question), 0);
        QCOMPARE(textsOf(host().calls(), HostCall::Status).back(), converting(2));
    }
};

QTEST_MAIN(JobWorkerTest)
#include "tst_jobworker.moc"
