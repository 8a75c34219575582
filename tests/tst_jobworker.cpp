/*
 * Runs a JobWorker against a recording host under Qt Test and checks previews, conversions,
 * questions and the files written. Each test builds a temporary source of small pictures, sets the
 * shared settings and options, then presses Start or Stop through the shared job control. It waits
 * on conditions over the host's call log, then compares status texts, questions and previews with
 * the contents of the "converted" folder beside the source. Before each test, init makes a fresh
 * folder and host and resets the job control, settings and options. After each test, cleanup
 * destroys the worker before anything else is checked or replaced.
 */
#include "RecordingHost.h"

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
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Wait condition for count Preview calls. Counts run over the whole test, so the start-up preview
// is the first one.
auto previews(int count)
{
    return callsOf(HostCall::Preview, count);
}

// Defaults to one ending; startPressedAsTheButtonReturnsConvertsAgain waits for two.
auto conversionEnded(int count = 1)
{
    return callsOf(HostCall::ConversionEnded, count);
}

// Builds the per-picture status text exactly as the worker gives it. For example, converting(2)
// yields "Converting2th picture", with no space and "th" for every number.
QString converting(int number)
{
    return "Converting" + QString::number(number) + "th picture";
}

// The source may be a single picture or a folder. The worker picks up a change made after its
// preview, as newSourceBeforeStartIsConvertedIntoItsOwnFolder shows.
void chooseSource(const QString& path)
{
    updateSettings([&](Settings& settings) { storeSettingsText(settings.sourcePath, path.toStdString()); });
}

// The file suffix chooses the format, such as png or bmp. On a failed save, QVERIFY returns only
// from this helper, so the calling test runs on and fails at a later check.
void writePicture(const QString& path, QSize size, QRgb colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    QVERIFY(picture.save(path));
}

// Hidden files are included so the batch lock file shows up too. Entries come in name order, which
// the expected lists below follow.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Decodes the picture to get its real pixel size. An unreadable file gives a null image and an
// invalid size, so any size comparison fails.
QSize sizeOf(const QString& path)
{
    QImageReader reader(path);
    return reader.read().size();
}

} // namespace

// Each private slot is one test case. Qt Test calls init before each case and cleanup after it.
class JobWorkerTest : public QObject {
    Q_OBJECT

private:
    // Replaced in every init, which destroys the previous folder and its contents.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<RecordingHost> recordingHost;
    // If the worker is not running, the host's log stays as it is while the test reads it.
    std::optional<JobWorker> worker;  // after the host, which must outlive it
    RecordingHost& host() { return *recordingHost; }

    // Building the worker starts it, and its start-up preview then comes without any request.
    void startWorker() { worker.emplace(host(), jobControl(), QSize(320, 240)); }
    // Tests call this before reading the log, so no more calls arrive during the checks.
    // shutdownDuringConversionEndsCleanly calls it in the middle of a conversion.
    void stopWorker() { worker.reset(); }

    QString folderPath() const { return dir->path(); }
    // Output folder, named "converted" and placed inside the source folder.
    QString convertedPath() const { return dir->filePath("converted"); }

    // A folder of count small pictures a.png, b.png, ... as the source.
    void makeFolderSource(int count, QSize size = {64, 48})
    {
        // Names run up from 'a'. For example, a count of 3 gives a.png, b.png and c.png, all in
        // one colour.
        for (int index = 0; index < count; ++index)
            writePicture(dir->filePath(QString(QChar('a' + index)) + ".png"), size, 0xFF2060A0);
        chooseSource(folderPath());
    }

    // Starts the worker and lets its start-up preview finish.
    void startAndPreview()
    {
        startWorker();
        // Pressing Start only after this first preview keeps the later preview counts fixed.
        QVERIFY(host().waitUntil(previews(1)));
    }

    void convertAndWait()
    {
        // Any answers to questions must be queued with answer before this call, because the wait
        // blocks until the conversion ends.
        pressStart(jobControl());
        QVERIFY(host().waitUntil(conversionEnded()));
    }

private slots:
    void init()
    {
        // A fresh folder and host for each test, so neither files nor logged calls carry over. The
        // previous worker is already gone through cleanup.
        dir = std::make_unique<QTemporaryDir>();
        recordingHost = std::make_unique<RecordingHost>();
        // The status and question texts are compared verbatim with English strings.
        uiEnglish = 1;
        // The job control is shared between tests, so it is armed again before each worker is
        // built.
        armFirstPass(jobControl());
        // Settings return to their defaults for this folder, and options to their defaults, so an
        // earlier test's logo, size or output type has no effect here.
        updateSettings([&](Settings& settings) { applyDefaults(settings, folderPath().toStdString()); });
        updateOptions([](Options& options) { options = Options(); });
    }

    // Qt Test also runs cleanup after a failed check, so no worker outlives its host.
    void cleanup() { stopWorker(); }

    // Starting on a single picture only previews it. It gives one count line, asks nothing, writes
    // no folder, and shows the picture at its own 400 by 300 size.
    void firstPassPreviewsStartupSourceUnasked()
    {
        const QString picture = dir->filePath("Demo.png");
        writePicture(picture, {400, 300}, 0xFF0000FF);
        chooseSource(picture);
        startAndPreview();
        stopWorker();

        const CallLog calls = host().calls();
        QCOMPARE(textsOf(calls, HostCall::Status), QStringList{"1 Ongoing picture"});
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QVERIFY(!QDir(convertedPath()).exists());

        const PreviewPictures preview = host().lastPreview();
        QCOMPARE(preview.sourceSize, QSize(400, 300));
        // Both corners match the written colour, so the whole source came through. Under default
        // settings the result is unchanged from it.
        QCOMPARE(preview.source.pixel(0, 0), 0xFF0000FFu);
        QCOMPARE(preview.source.pixel(preview.source.rect().bottomRight()), 0xFF0000FFu);
        QCOMPARE(preview.result.pixel(0, 0), 0xFF0000FFu);
    }

    // The source kept between previews never outlives a change of its file:
    // here rewritten in place at the same size, its modification time set
    // back, while the window shows it.
    void pictureChangedWhileShownIsNotShownStale()
    {
        const QString picture = dir->filePath("shown.bmp");
        writePicture(picture, {400, 300}, 0xFFFF0000);
        // The same fixed time is used for access and modification. The path is absolute, so
        // AT_FDCWD does not come into play.
        const struct timespec oldTimes[2] = {{1700000000, 0}, {1700000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(picture).constData(), oldTimes, 0), 0);
        QTest::qSleep(30);   // its last change lies in an earlier tick of the file clock than the read
        chooseSource(picture);
        startAndPreview();
        // A settings change followed by a preview request gives a second preview built from the
        // kept source.
        updateSettings([](Settings& settings) { settings.redAdjust = 10; });
        requestJob(jobControl(), false, true);
        QVERIFY(host().waitUntil(previews(2)));

        QFile file(picture);
        QImage blue(400, 300, QImage::Format_ARGB32);
        blue.fill(0xFF0000FF);
        // Writing through an open handle keeps the file's identity. Restoring the times then
        // leaves its size and modification time as before, so only the contents differ.
        QVERIFY(file.open(QIODevice::ReadWrite));   // the same file, not a new one in its place
        QVERIFY(blue.save(&file, "bmp"));
        file.close();
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(picture).constData(), oldTimes, 0), 0);
        // Resetting the adjustment and asking again gives a third preview. It would show red if
        // the kept source were reused.
        updateSettings([](Settings& settings) { settings.redAdjust = 0; });
        requestJob(jobControl(), false, true);
        QVERIFY(host().waitUntil(previews(3)));
        stopWorker();

        const PreviewPictures preview = host().lastPreview();
        QCOMPARE(preview.source.pixel(0, 0), 0xFF0000FFu);
        QCOMPARE(preview.result.pixel(0, 0), 0xFF0000FFu);
    }

    // Start and then a preview request are both made before the worker exists. The worker gives
    // only the preview and converts nothing, but jobRunning stays at 1.
    void startThenPreviewBeforeWakingGivesPreviewOnly()
    {
        makeFolderSource(2);
        pressStart(jobControl());
        requestJob(jobControl(), false, true);
        startAndPreview();
        stopWorker();

        const CallLog calls = host().calls();
        QCOMPARE(countOf(calls, HostCall::Preview), 1);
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
        // Queues the reply to the completion question, which decides whether the folder is opened.
        host().answer({openFolder});
        startAndPreview();
        convertAndWait();
        // Five previews include the start-up one, so the conversion adds four, and the last comes
        // after it ends.
        QVERIFY(host().waitUntil(previews(5)));  // the worker's own preview follows

        const CallLog calls = host().calls();
        // Statuses after the start-up preview: the search, the new count, one line per picture,
        // then completion.
        const QStringList statuses = textsOf(callsAfter(calls, HostCall::Preview, {}), HostCall::Status);
        QCOMPARE(statuses, (QStringList{"Searching picture in dir " + folderPath(), "3 Ongoing picture",
                                        converting(1), converting(2), converting(3), "Convert complete!"}));
        // Outputs keep their source names, and c.png keeps its 64 by 48 size under default
        // settings.
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png", "c.png"}));
        QCOMPARE(sizeOf(convertedPath() + "/c.png"), QSize(64, 48));

        // Calls after the completion status: the question comes first, then the folder opening
        // only on a yes, one ConversionEnded, and a closing Preview last.
        const CallLog ending = callsAfter(calls, HostCall::Status, "Convert complete!");
        QCOMPARE(ending.at(0).kind, HostCall::Question);
        QCOMPARE(ending.at(0).text, "Convert complete, do you want to go to destination dir? " + convertedPath());
        QCOMPARE(ending.at(0).caption, QString("Convert complete!"));
        QCOMPARE(textsOf(ending, HostCall::OpenFolder), openFolder ? QStringList{convertedPath()} : QStringList());
        QCOMPARE(countOf(ending, HostCall::ConversionEnded), 1);
        QCOMPARE(ending.back().kind, HostCall::Preview);
        // After the run the job is no longer running, and the control is left in preview-only
        // mode.
        QCOMPARE(jobControl().jobRunning.load(), 0);
        QCOMPARE(jobControl().previewOnly.load(), 1);
    }

    // Start pressed the moment a conversion hands the button back starts a
    // new conversion; the preview that ends the old one does not swallow it.
    void startPressedAsTheButtonReturnsConvertsAgain()
    {
        makeFolderSource(1);
        // The second run finds "converted" left by the first, so it asks about overwriting before
        // its own completion question.
        host().answer({false, true, false});  // completion, overwrite, completion
        bool pressed = false;
        // Handles each logged ConversionEnded. The pressed flag limits it to one press, so the
        // second ending does not start a third run.
        host().onConversionEnded([&pressed] {
            if (!pressed) {
                pressed = true;
                pressStart(jobControl());
            }
        });
        startAndPreview();
        pressStart(jobControl());
        QVERIFY(host().waitUntil(conversionEnded(2)));

        const CallLog calls = host().calls();
        // Two completions and three questions prove the second press started a full run rather
        // than being taken up by the closing preview.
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
        // The folder already exists, so the overwrite question comes first.
        QVERIFY(QDir().mkdir(convertedPath()));
        // The second answer declines to open the folder at completion.
        host().answer({overwrite, false});
        startAndPreview();
        pressStart(jobControl());
        // Declining to overwrite logs no ConversionEnded, so the test waits for the question
        // itself.
        if (overwrite)
            QVERIFY(host().waitUntil(conversionEnded()));
        else
            QVERIFY(host().waitUntil([](const CallLog& calls) { return countOf(calls, HostCall::Question) == 1; }));
        stopWorker();

        const CallLog calls = host().calls();
        const QStringList questions = textsOf(calls, HostCall::Question);
        QCOMPARE(questions.at(0),
                 convertedPath() + " Destination dir already exists, do you want to overwrite them");
        // The first question, the overwrite one, is captioned "Warning".
        QCOMPARE(std::find_if(calls.begin(), calls.end(),
                              [](const HostCall& call) { return call.kind == HostCall::Question; })->caption,
                 QString("Warning"));
        // Declining leaves the folder empty, with jobRunning still 1 and no ConversionEnded;
        // overwriting writes both pictures.
        QCOMPARE(namesIn(convertedPath()), overwrite ? (QStringList{"a.png", "b.png"}) : QStringList());
        QCOMPARE(jobControl().jobRunning.load(), overwrite ? 0 : 1);
        QCOMPARE(countOf(calls, HostCall::ConversionEnded), overwrite ? 1 : 0);
    }

    // Stop is pressed from the status handler as picture 2 begins. Picture 2 is still written and
    // the run ends with the usual completion question, but picture 3 is never begun.
    void stopDuringSecondPictureFinishesIt()
    {
        makeFolderSource(5);
        host().onStatus([](const QString& text) {
            if (text == converting(2))
                pressStop(jobControl());
        });
        startAndPreview();
        convertAndWait();

        const QStringList statuses = textsOf(host().calls(), HostCall::Status);
        QVERIFY(!statuses.contains(converting(3)));
        QCOMPARE(statuses.back(), QString("Convert complete!"));
        QCOMPARE(countOf(host().calls(), HostCall::Question), 1);
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png"}));
    }

    // Stop pressed before the conversion has come to its first picture.
    void stopBeforeTheFirstPictureConvertsNothing()
    {
        makeFolderSource(3);
        startAndPreview();
        // Installed after the start-up pass, so it fires on the conversion's own search line.
        host().onStatus([](const QString& text) {
            if (text.startsWith("Searching picture in dir"))
                pressStop(jobControl());
        });
        convertAndWait();

        const QStringList statuses = textsOf(host().calls(), HostCall::Status);
        QVERIFY(!statuses.contains(converting(1)));
        QCOMPARE(statuses.back(), QString("Convert complete!"));
        // namesIn also gives an empty list when the folder does not exist, so this checks only
        // that nothing was written.
        QCOMPARE(namesIn(convertedPath()), QStringList());
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    // The question comes first, then the count; the failed pictures, each
    // with its reason, are the question's details.
    // A logo that cannot be read shows in the preview (an empty output box
    // and the reason) and stops Start before anything is written; the
    // reason is told once.
    void unreadableLogoIsToldAndNothingConverted_data()
    {
        // Each row gives the logo file name, its contents, and the start of the reason. Empty
        // contents mean the file is never created.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "gone.png" << QByteArray() << "cannot be read: ";
        QTest::newRow("not a picture") << "logo.png" << QByteArray("no picture here") << "not a picture: ";
        QTest::newRow("not a drawing") << "logo.svg" << QByteArray("<svg") << "not a picture: ";
    }

    void unreadableLogoIsToldAndNothingConverted()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        makeFolderSource(2);
        const QString logo = dir->filePath(name);
        // With no bytes the logo file stays absent, which is the "missing" case.
        if (!bytes.isEmpty()) {
            QFile file(logo);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        updateOptions([&](Options& options) { options.logo.path = logo; });
        // The reason ends with details from the reader, so texts are matched by prefix.
        const QString told = "The logo " + logo + " cannot be used: " + reason;
        const auto timesTold = [&](const CallLog& calls) {
            int count = 0;
            for (const QString& status : textsOf(calls, HostCall::Status))
                count += status.startsWith(told) ? 1 : 0;
            return count;
        };
        startWorker();
        // The start-up pass tells the reason once. Its preview shows the source but leaves the
        // result null.
        QVERIFY(host().waitUntil([&](const CallLog& calls) { return timesTold(calls) == 1; }));
        const PreviewPictures preview = host().lastPreview();
        QVERIFY(!preview.source.isNull());
        QVERIFY(preview.result.isNull());

        convertAndWait();
        const CallLog calls = host().calls();
        QCOMPARE(timesTold(calls), 2);   // by the preview, then once by Start
        // Start stopped before making the output folder and asked nothing.
        QVERIFY(!QDir(convertedPath()).exists());
        QCOMPARE(countOf(calls, HostCall::Question), 0);
    }

    void failedPicturesAreCountedAndTheRestConverted()
    {
        // Four pictures are made: b.png becomes plain text, and d.png is cut to half its bytes.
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
        // Only the two intact pictures are written. The count 2/4 appears both in the final status
        // and in the question text.
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "c.png"}));
        QCOMPARE(textsOf(calls, HostCall::Status).back(), QString("Convert complete! Pictures failed: 2/4"));
        const HostCall question = callsAfter(calls, HostCall::Status, "Convert complete! Pictures failed: 2/4").at(0);
        QCOMPARE(question.kind, HostCall::Question);
        QCOMPARE(question.text,
                 "Convert complete, do you want to go to destination dir? " + convertedPath() + "\nPictures failed: 2/4");
        // Failed pictures are listed one per line in source order, each with its reason prefix.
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
        // With no failures, the completion question carries empty details.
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
        // When picture 1's status appears, b.png is removed and, for the fifo and folder rows,
        // replaced under the same name before the worker reaches it.
        host().onStatus([change, second](const QString& text) {
            if (text != converting(1))
                return;
            // The path is kept as encoded bytes for mkfifo and decoded again for the Qt calls.
            QFile::remove(QFile::decodeName(second));
            if (change == "fifo")
                mkfifo(second.constData(), 0600);
            if (change == "folder")
                QDir().mkdir(QFile::decodeName(second));
        });
        startAndPreview();
        convertAndWait();

        // Only b.png fails, so the count reads 1/3 and the other two are written.
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "c.png"}));
        QCOMPARE(textsOf(host().calls(), HostCall::Status).back(), QString("Convert complete! Pictures failed: 1/3"));
    }

    // a.png and a.bmp both become PNGs: the later one gets a numbered
    // name, and the user is told which.
    void sameOutputNameIsNumberedAndTold()
    {
        makeFolderSource(2);
        // Three pictures are made, and with the output type set to png, a.png and a.bmp both map
        // to a.png.
        writePicture(dir->filePath("a.bmp"), {30, 10}, 0xFF000000);
        updateSettings([](Settings& settings) { storeSettingsText(settings.outputType, "png"); });
        startAndPreview();
        convertAndWait();

        // The numbered file is a.bmp's output, as its 30 by 10 size shows.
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
        // "converted" is a link to ".", which resolves to the source folder itself, so outputs
        // land among the sources.
        QVERIFY(QFile::link(".", convertedPath()));
        updateSettings([](Settings& settings) { storeSettingsText(settings.outputType, "png"); });
        // The first answer accepts overwriting, because the link makes the folder exist; the
        // second declines to open it.
        host().answer({true, false});
        startAndPreview();
        convertAndWait();

        QVERIFY(source.open(QIODevice::ReadOnly));
        // The source a.png keeps its bytes, and its own output takes the numbered name, so only
        // a.jpg fails (1 of 2).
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
        // The lock file lives inside the output folder under the name the worker uses.
        const QString lockFile = convertedPath() + u'/' + QLatin1String(batchLockName);
        const int lock = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        QVERIFY(lock >= 0);
        // LOCK_EX blocks until the test holds the lock, so the worker cannot take it.
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        host().answer({true, false});
        startAndPreview();
        pressStart(jobControl());
        const QString waiting = "Another batch is writing into " + convertedPath() + "; waiting for it to finish...";
        QVERIFY(host().waitUntil([&](const CallLog& calls) { return textsOf(calls, HostCall::Status).contains(waiting); }));
        // After 200 ms the folder still holds only the lock file, so the worker is waiting rather
        // than writing.
        QTest::qWait(200);
        QCOMPARE(namesIn(convertedPath()), QStringList{batchLockName});
        if (stop) {
            // Stop ends the wait without waiting for the lock to come free.
            pressStop(jobControl());
        } else {
            ::close(lock);
        }
        QVERIFY(host().waitUntil(conversionEnded()));
        const QStringList statuses = textsOf(host().calls(), HostCall::Status);
        if (stop) {
            ::close(lock);
            // A stopped wait ends with "Nothing was written." and leaves only the lock file.
            QCOMPARE(statuses.back(), QString("Nothing was written."));
            QCOMPARE(namesIn(convertedPath()), QStringList{batchLockName});
        } else {
            QCOMPARE(statuses.back(), QString("Convert complete!"));
            QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png"}));
        }
    }

    void folderThatCannotBeMadeIsReportedAndNothingConverted_data()
    {
        // Each row gives what blocks the folder and the reason text expected after the path.
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file") << "file" << "Not a directory";
        QTest::newRow("a link that leads nowhere") << "link" << "a symbolic link to gone, which does not exist";
    }

    // Said in the words lumo-batch uses for the same folder.
    void folderThatCannotBeMadeIsReportedAndNothingConverted()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, reason);
        makeFolderSource(2);
        if (blocker == "file") {
            // Opening for writing creates an empty file, and it is closed when the QFile goes out
            // of scope.
            QFile file(convertedPath());  // a file where the folder should go
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // The relative target "gone" does not exist, so the link leads nowhere.
            QVERIFY(QFile::link("gone", convertedPath()));
        }
        startAndPreview();
        convertAndWait();

        const CallLog calls = host().calls();
        // The final status gives the path and the reason, no question is asked, and no picture is
        // begun.
        QCOMPARE(textsOf(calls, HostCall::Status).back(), "Cannot create destination dir " + convertedPath() + ": " + reason);
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QVERIFY(!textsOf(calls, HostCall::Status).contains(converting(1)));
        QVERIFY(!QFileInfo(convertedPath()).isDir());
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    // The fresh temporary folder holds no pictures, so the source list is empty.
    void emptyListConvertsNothingAndAsksNothing()
    {
        chooseSource(folderPath());
        startWorker();
        // Nothing to preview, so no repaint: the count shows the pass is over.
        QVERIFY(host().waitUntil([](const CallLog& calls) {
            return textsOf(calls, HostCall::Status).contains("0 Ongoing picture");
        }));
        convertAndWait();

        const CallLog calls = host().calls();
        // Start adds nothing after the count, asks nothing, previews nothing, and never creates
        // "converted".
        QCOMPARE(textsOf(calls, HostCall::Status).back(), QString("0 Ongoing picture"));
        QCOMPARE(countOf(calls, HostCall::Question), 0);
        QCOMPARE(countOf(calls, HostCall::Preview), 0);
        QVERIFY(!QFileInfo::exists(convertedPath()));
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    // Changing the source after the preview sends the outputs into "converted" inside the new
    // folder. The old source's folder is never made.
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
            // Output size is fixed at 40 by 30 instead of following each source.
            settings.sameAsSource = 0;
            settings.destWidth = 40;
            settings.destHeight = 30;
        });
        // The size is changed to 20 by 15 when picture 2's status appears.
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

        // Picture 2 was already announced when the change came, yet it got the new size. Settings
        // are therefore read after a picture's status, not once per batch.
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
                // The rebuild runs on its own thread and is joined, so it completes while picture
                // 2 is still being worked on.
                std::thread rebuild([elsewhere] { buildPictureList(elsewhere.toStdString(), {}); });
                rebuild.join();
            }
        });
        startAndPreview();
        convertAndWait();

        // The conversion still writes all three of its pictures, while the shared list now holds
        // only the other picture.
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png", "c.png"}));
        QCOMPARE(pictureListSnapshot(), std::vector<std::string>{elsewhere.toStdString()});
    }

    void shutdownDuringConversionEndsCleanly()
    {
        // Larger pictures, 600 by 400, used for the shutdown test.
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
        pressStart(jobControl());
        {
            std::unique_lock lock(mutex);
            // Waits up to 60 seconds for picture 2 to begin, so the shutdown surely falls inside
            // the conversion.
            QVERIFY(secondStarted.wait_for(lock, std::chrono::seconds(60), [&] { return started; }));
        }
        // The handler returns only once stopRequested is set, so this call returns only if
        // destroying the worker sets it.
        stopWorker();

        // Picture 2 is written in full, at 600 by 400, and nothing after it. No question is asked,
        // and the last status is picture 2's line.
        QCOMPARE(namesIn(convertedPath()), (QStringList{"a.png", "b.png"}));
        QCOMPARE(sizeOf(convertedPath() + "/b.png"), QSize(600, 400));
        QCOMPARE(countOf(host().calls(), HostCall::Question), 0);
        QCOMPARE(textsOf(host().calls(), HostCall::Status).back(), converting(2));
    }
};

// Creates the application object and runs every private slot as a test. The moc include supplies
// Q_OBJECT's code for this class declared in the .cpp file.
QTEST_MAIN(JobWorkerTest)
#include "tst_jobworker.moc"
