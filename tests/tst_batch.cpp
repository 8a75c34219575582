/*
 * Runs the batch converter as a child process (its path is LUMO_BATCH_PATH) under a chosen locale,
 * then checks its exit status, standard output, standard error and the files it leaves in a
 * "converted" folder. Most expected pictures are made in this process by calling the same pipeline
 * (convertPicture with a resolved watermark face and output name) on the same source, so a byte
 * comparison shows that an option reached the picture. Some tests also drive the window's
 * JobWorker through a RecordingHost and compare its files with the batch command's. initTestCase
 * makes the settings records, presets and logo once in a shared QTemporaryDir, each test takes a
 * fresh runN folder from pictureFolder, and "@name" arguments are rewritten to files in that
 * directory.
 */
#include "MetadataFixture.h"
#include "RecordingHost.h"

#include "imaging/PicturePipeline.h"
#include "imaging/WatermarkFace.h"
#include "job/JobControl.h"
#include "job/JobWorker.h"
#include "job/OutputNaming.h"
#include "settings/Names.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Registering Settings and Options lets them be columns of the data tables and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(Options)

namespace {

// Result of one run; a default-built value (status -1, empty texts) also stands for a run that
// could not be set up.
struct BatchResult {
    // -1 when the process did not end normally, so it cannot be mistaken for any exit code the
    // tests expect (0 to 3, or 128 plus a signal).
    int status = -1;
    QString out;
    QString err;
};

// C.UTF-8 gives the English texts; both locales are UTF-8 so output can be decoded with fromUtf8.
const QString english = QStringLiteral("C.UTF-8");
const QString chinese = QStringLiteral("zh_CN.UTF-8");

// Standard input is a pipe, never a terminal: questions cannot be asked.
void startBatch(QProcess& process, const QStringList& arguments, const QString& language = english)
{
    // The child inherits the test's environment, with only the language variables replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANG and LC_ALL are both set so that neither an inherited value nor a category override
    // chooses another language.
    environment.insert("LANG", language);
    environment.insert("LC_ALL", language);
    // LANGUAGE is removed so that only the two variables set above decide the language of the
    // messages.
    environment.remove("LANGUAGE");
    process.setProcessEnvironment(environment);
    // Started without waiting: stopBySignal needs the running process, while runBatch waits for it
    // to finish.
    process.start(QStringLiteral(LUMO_BATCH_PATH), arguments);
    // Closing the write end gives the child end of file at once, so a read of an answer returns
    // instead of blocking the test.
    process.closeWriteChannel();
}

// Runs the command to the end and collects both streams whole; stderr is read only after exit, so
// progress lines come in one piece.
BatchResult runBatch(const QStringList& arguments, const QString& language = english)
{
    QProcess process;
    startBatch(process, arguments, language);
    // -1 means no timeout: a batch command that hangs also hangs this test.
    process.waitForFinished(-1);
    // exitCode is only trusted after a normal exit; a crash yields -1, which fails every status
    // comparison.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// As runBatch, with standard input a terminal on which answer is typed.
BatchResult runBatchOnTerminal(const QStringList& arguments, const QByteArray& answer)
{
    // Opens the master side of a pseudo-terminal; O_NOCTTY keeps it from becoming the controlling
    // terminal of the test process.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    // grantpt and unlockpt must succeed before the slave side can be opened by the name ptsname
    // gives; on any failure the default result (status -1) is returned.
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)
        return {};
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only LC_ALL is set here, which still fixes the message language to English for the question
    // the test matches.
    environment.insert("LC_ALL", english);
    process.setProcessEnvironment(environment);
    // The child opens the slave side as its standard input, so it sees a terminal there and asks
    // its overwrite question rather than refusing.
    process.setStandardInputFile(QString::fromLocal8Bit(ptsname(terminal)));
    process.start(QStringLiteral(LUMO_BATCH_PATH), arguments);
    // The terminal keeps the typed line until the program reads it.
    const bool typed = write(terminal, answer.constData(), size_t(answer.size())) == answer.size();
    // Waiting before close matters: closing the master while the child runs would hang up the
    // terminal it reads from.
    process.waitForFinished(-1);
    close(terminal);
    // A failed write returns the default result only after the child has ended, so no process is
    // left running.
    if (!typed)
        return {};
    // Unlike runBatch, the exit status is not checked here; the expected codes are 0 and 3.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// What the window does: the settings file loaded for the folder, the
// preview of its first picture, then Start. False when the worker did not
// get through in time.
bool convertWithWorker(const QString& settingsFile, const QString& folder, RecordingHost& host)
{
    // The shared settings are built as the window would: defaults first, then the settings file
    // over them, then the source path last so the file's own path cannot replace the folder.
    updateSettings([&](Settings& settings) {
        applyDefaults(settings, "/");
        loadSettings(settings, "/", settingsFile);
        storeSettingsText(settings.sourcePath, folder.toStdString());
    });
    // The one job control the worker reads; armFirstPass puts it in its starting state before the
    // worker is made.
    JobControl& control = jobControl();
    armFirstPass(control);

    // The worker lives only in this function, so it is destroyed after the conversion has ended or
    // a wait has failed.
    JobWorker worker(host, control, QSize(320, 240));
    // Start is pressed only after the preview has reached the host, the same order as a user in
    // the window.
    if (!host.waitUntil(callsOf(HostCall::Preview)))
        return false;
    pressStart(control);
    // True only once the host has seen the end of the conversion; the outputs can then be read.
    return host.waitUntil(callsOf(HostCall::ConversionEnded));
}

// Smooth gradients with some edges, so that scaling and colour changes show.
void writePicture(const QString& path, QSize size)
{
    // Red ramps with x, green with y, and blue is a checkerboard of 8 by 8 squares alternating 0
    // and 200; for x 8, y 0, (1 + 0) % 2 is 1, so blue is 200.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), ((x / 8 + y / 8) % 2) * 200));
    }
    // A null format makes QImage pick it from the file's extension; 95 is the quality used for
    // lossy formats such as JPEG.
    QVERIFY(image.save(path, nullptr, 95));
}

// Sixteen different pictures rich in colour: gradients at several angles
// with grain, in several sizes, so that parallel conversions overlap.
void writeVariedPictures(const QString& folder)
{
    // A fixed seed of 11 makes every run write the same sixteen pictures, so outputs can be
    // compared between runs.
    QRandomGenerator random(11);
    for (int index = 0; index < 16; ++index) {
        // Sizes grow from 120x90 for index 0 to 255x165 for index 15.
        const QSize size(120 + 9 * index, 90 + 5 * index);
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const int grain = int(random.bounded(32u));
                // Each channel wraps modulo 256 and gets the same grain of 0 to 31, so
                // neighbouring pixels differ slightly.
                image.setPixel(x, y, qRgb((x * (index + 3) + grain) % 256, (y * (17 - index) + grain) % 256,
                                          ((x + y) * 2 + 16 * index + grain) % 256));
            }
        }
        // Names run p00 to p15; the two-digit padding keeps name order equal to index order.
        QVERIFY(image.save(folder + QStringLiteral("/p%1.png").arg(index, 2, 10, QLatin1Char('0'))));
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file; tests that need output
    // check isEmpty separately.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder)
{
    // Hidden entries and folders are listed too, sorted by name, so a file named only ".png" or a
    // stray subfolder shows up in comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

Settings englishDefaults()
{
    // Value-initialised first so that fields applyDefaults leaves alone are zero, then given
    // defaults with the same "/" argument convertWithWorker uses.
    Settings settings{};
    applyDefaults(settings, "/");
    return settings;
}

} // namespace

class BatchTest : public QObject {
    Q_OBJECT

private:
    // Removed with its contents when the test object is destroyed; every folder and fixture lives
    // inside it.
    QTemporaryDir dir;
    // Counts folders made so far; pictureFolder uses it to give each call its own name.
    int folders = 0;

    QString path(const QString& name) const { return dir.filePath(name); }

    // A fresh folder holding the named pictures, each a little different in size.
    QString pictureFolder(const QStringList& names)
    {
        // Pre-increment makes the first folder run1, the second run2, and so on.
        const QString folder = path(QStringLiteral("run%1").arg(++folders));
        QDir().mkpath(folder);
        for (int step = 0; step < names.size(); ++step)
            writePicture(folder + u'/' + names[step], QSize(96 + 8 * step, 64 + 4 * step));
        return folder;
    }

    // Turns each "@name" into the full path of name.dat in the temporary directory, e.g. "@custom"
    // becomes ".../custom.dat"; text after the name, as in "--logo=@logo", stays in place.
    QString placeholders(QString argument) const
    {
        for (const char* name : {"custom", "unchanged", "chinese", "outOfRange", "fields", "empty", "cut", "longer", "picture", "endless",
                                 "preset", "badPreset"})
            argument.replace(u'@' + QLatin1String(name), path(QLatin1String(name) + QStringLiteral(".dat")));
        // The logo is the one fixture that is not a .dat file, so it is replaced on its own.
        argument.replace(QStringLiteral("@logo"), path(QStringLiteral("logo.svg")));
        return argument;
    }

    // Applies placeholders to each argument, keeping their order.
    QStringList withPaths(const QStringList& arguments) const
    {
        QStringList replaced;
        for (const QString& argument : arguments)
            replaced << placeholders(argument);
        return replaced;
    }

    // Differs from the defaults in colour, brightness, opacity, font size, placement, size, colour
    // of text, type and text, so a file that loses any of them gives a different picture.
    static Settings customSettings()
    {
        Settings settings = englishDefaults();
        settings.redAdjust = -30;
        settings.greenAdjust = 10;
        settings.blueAdjust = -5;
        settings.brightnessAdjust = 20;
        settings.textAlpha = 200;
        settings.fontSize = 12;
        settings.alignment = 1;
        // 0 turns off keeping the source size, so the 48x36 size below takes effect.
        settings.sameAsSource = 0;
        settings.destWidth = 48;
        settings.destHeight = 36;
        // Going by the --color row, where #FF0000 is stored as 0x000000FF, this value is the
        // colour #00FF00.
        settings.textColor = 0x0000FF00;
        storeSettingsText(settings.outputType, "bmp");
        storeSettingsText(settings.watermarkText, "Saved");
        return settings;
    }

    // Makes the reference picture in this process and returns its bytes, or an empty array when
    // the pipeline reports failure, so a comparison with real output then fails.
    static QByteArray expectedOutput(const QString& source, const QString& scratch, const Settings& settings,
                                     const QString& fontFace, const Options& options = {})
    {
        FontState font;
        // An empty face name leaves the default FontState; a named one is marked as chosen, as the
        // --font option would do.
        if (!fontFace.isEmpty())
            font = FontState{fontFace.toStdString(), true};
        const WatermarkFace face = resolveWatermarkFace(font);
        // The output format is found from the source name and the stored output type, so
        // "unchanged" keeps the source's format.
        const OutputName name = makeOutputPath(source.toStdString(), storedOutputType(settingsText(settings.outputType)));
        QDir().mkpath(scratch);
        // The file is always named "expected" inside scratch; tests give different scratch folders
        // so two references do not overwrite each other.
        const std::string output = scratch.toStdString() + "/expected";
        const PictureOutcome outcome = convertPicture(source.toStdString(), output, name.formatName, settings, face, options);
        return outcome.failed() ? QByteArray() : fileBytes(QString::fromStdString(output));
    }

private slots:
    // Builds every fixture file once, before any test row runs; each one is then read by the child
    // processes by path.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Set before any settings text is made in this process.
        uiEnglish = 1;
        QVERIFY(saveSettings(customSettings(), path("custom.dat")));
        Settings unchanged = englishDefaults();
        unchanged.redAdjust = 25;
        unchanged.brightnessAdjust = -15;
        unchanged.textAlpha = 180;
        unchanged.alignment = 2;
        QVERIFY(saveSettings(unchanged, path("unchanged.dat")));
        Settings chineseRecord = englishDefaults();
        // The output type holds the text lookupTextIn returns for textUnchanged with false; the
        // "size clears" row expects a.png from this file, so the batch reads it as keeping the
        // source format.
        storeSettingsText(chineseRecord.outputType, lookupTextIn(textUnchanged, false));
        QVERIFY(saveSettings(chineseRecord, path("chinese.dat")));
        Settings outOfRange = englishDefaults();
        // 80 lies outside the -50 to 50 range, which the "settings file out of range" row expects
        // to be rejected.
        outOfRange.redAdjust = 80;
        QVERIFY(saveSettings(outOfRange, path("outOfRange.dat")));
        Settings fields = customSettings();
        // Text with fields, a width, an unknown-looking field and a doubled brace, so both
        // converters must expand the same template in the same way.
        storeSettingsText(fields.watermarkText, "{filename} #{counter:3}{camera} {{");
        QVERIFY(saveSettings(fields, path("fields.dat")));

        // Files that are not whole records.
        const QByteArray record = fileBytes(path("custom.dat"));
        // Writes raw bytes under name.dat and returns false on an open or short-write failure.
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile file(path(QLatin1String(name) + QStringLiteral(".dat")));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write("empty", {}));
        // 3000 bytes, shorter than a record, for the "cut short" row.
        QVERIFY(write("cut", record.left(3000)));
        // One byte longer than a record, 3121, for the "too long" row.
        QVERIFY(write("longer", record + '\n'));
        // A real PNG under a .dat name, for the row that expects "not a settings record".
        QVERIFY(QImage(32, 32, QImage::Format_RGB32).save(path("picture.dat"), "PNG"));
        Settings endless = englishDefaults();
        // Fills the text field with no terminator, for the row that expects "does not end within
        // its 1024 bytes".
        std::memset(endless.watermarkText, 'x', sizeof endless.watermarkText);
        QVERIFY(saveSettings(endless, path("endless.dat")));
        QFile logo(path("logo.svg"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        // A 20 by 10 SVG, used by the logo rows; without a size option a logo defaults to 15 and
        // an opacity of 100.
        logo.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 20 10\"><rect width=\"20\" height=\"10\" fill=\"#00a0ff\"/></svg>");
        // Preset with window values and a JPEG quality of 70, read by the preset rows.
        QVERIFY(write("preset", "[window]\ntext = Preset\nred = 30\ntype = jpg\n[output]\njpeg-quality = 70\n"));
        // Its 422 subsampling is not accepted, so loading it must fail with the file's name and
        // section.
        QVERIFY(write("badPreset", "[window]\ntext = fine\n[output]\nchroma-subsampling = 422\n"));
    }

    void optionTakesEffect_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Settings>("expected");
        QTest::addColumn<QString>("fontFace");
        QTest::addColumn<QString>("outputName");

        const Settings defaults = englishDefaults();
        // Copies the defaults and applies one edit, so each row differs from the defaults only in
        // what it names.
        auto edited = [&](auto edit) {
            Settings settings = defaults;
            edit(settings);
            return settings;
        };
        // Giving a size turns off the same-as-source flag as well as setting width and height.
        QTest::newRow("size") << QStringList{"--size", "40x30"}
                              << edited([](Settings& s) { s.sameAsSource = 0, s.destWidth = 40, s.destHeight = 30; })
                              << QString() << "a.png";
        QTest::newRow("red") << QStringList{"--red", "20"} << edited([](Settings& s) { s.redAdjust = 20; })
                             << QString() << "a.png";
        // The "--name=value" form is accepted as well as a separate value.
        QTest::newRow("green") << QStringList{"--green=-20"} << edited([](Settings& s) { s.greenAdjust = -20; })
                               << QString() << "a.png";
        QTest::newRow("blue") << QStringList{"--blue", "50"} << edited([](Settings& s) { s.blueAdjust = 50; })
                              << QString() << "a.png";
        QTest::newRow("brightness") << QStringList{"--brightness", "-10"}
                                    << edited([](Settings& s) { s.brightnessAdjust = -10; }) << QString() << "a.png";
        QTest::newRow("text") << QStringList{"--text", "Ünïcode 水印"}
                              << edited([](Settings& s) { storeSettingsText(s.watermarkText, "Ünïcode 水印"); })
                              << QString() << "a.png";
        // The face is given in lower case and expected as "DejaVu Serif"; it reaches the pipeline
        // through the font state, so the settings stay at the defaults.
        QTest::newRow("font") << QStringList{"--font", "dejavu serif"} << defaults << "DejaVu Serif" << "a.png";
        QTest::newRow("font size") << QStringList{"--font-size", "8"} << edited([](Settings& s) { s.fontSize = 8; })
                                   << QString() << "a.png";
        // "#FF0000" is stored as 0x000000FF, with red in the low byte.
        QTest::newRow("color") << QStringList{"--color", "#FF0000"}
                               << edited([](Settings& s) { s.textColor = 0x000000FF; }) << QString() << "a.png";
        QTest::newRow("opacity") << QStringList{"--opacity", "255"} << edited([](Settings& s) { s.textAlpha = 255; })
                                 << QString() << "a.png";
        QTest::newRow("top left") << QStringList{"--placement", "top-left"}
                                  << edited([](Settings& s) { s.alignment = 0; }) << QString() << "a.png";
        QTest::newRow("center") << QStringList{"--placement", "center"} << edited([](Settings& s) { s.alignment = 1; })
                                << QString() << "a.png";
        QTest::newRow("bottom center") << QStringList{"--placement", "bottom-center"}
                                       << edited([](Settings& s) { s.alignment = 2; }) << QString() << "a.png";
        // One row per output type; the output name takes the type as its extension, e.g. "a.tiff".
        for (const char* type : {"jpg", "gif", "bmp", "tiff"}) {
            QTest::addRow("type %s", type) << QStringList{"--type", type}
                                           << edited([&](Settings& s) { storeSettingsText(s.outputType, type); })
                                           << QString() << QStringLiteral("a.") + type;
        }
        // Every value in the file reaches the picture; its bmp type names the output a.bmp.
        QTest::newRow("settings file") << QStringList{"--settings", "@custom"} << customSettings() << QString()
                                       << "a.bmp";
        // Options stand before and after --settings, yet both win over the file: red becomes 40
        // instead of -30 and the type "unchanged", stored as "Unchanged", keeps the png.
        QTest::newRow("options after the settings file")
            << QStringList{"--red", "40", "--settings", "@custom", "--type", "unchanged"}
            << [] {
                   Settings s = customSettings();
                   s.redAdjust = 40;
                   storeSettingsText(s.outputType, "Unchanged");
                   return s;
               }()
            << QString() << "a.png";
        // The record of @chinese keeps the source size, and --size clears that.
        QTest::newRow("size clears the file's same size") << QStringList{"--settings", "@chinese", "--size", "30x40"}
            << edited([](Settings& s) { s.sameAsSource = 0, s.destWidth = 30, s.destHeight = 40; })
            << QString() << "a.png";
    }

    // Each option reaches the picture: the output is what the pipeline
    // makes of the expected settings, and differs from the default output.
    void optionTakesEffect()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Settings, expected);
        QFETCH(QString, fontFace);
        QFETCH(QString, outputName);

        // A fresh folder per row, so the only file in converted is this row's output.
        const QString folder = pictureFolder({"a.png"});
        const QString source = folder + "/a.png";
        const BatchResult result = runBatch(withPaths(arguments) << "--quiet" << source);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // The output folder holds exactly the one expected name and nothing else.
        QCOMPARE(filesIn(folder + "/converted"), QStringList{outputName});

        const QByteArray output = fileBytes(folder + "/converted/" + outputName);
        QVERIFY(!output.isEmpty());
        // Same bytes as the pipeline gives for the expected settings and font: the option was read
        // as intended.
        QCOMPARE(output, expectedOutput(source, folder + "/expected", expected, fontFace));
        // Different from the default output: the option changed the picture and was not ignored.
        QVERIFY(output != expectedOutput(source, folder + "/default", englishDefaults(), QString()));
    }

    void lookOptionTakesEffect_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Options>("expected");

        // Starts from default Options and applies one edit per row.
        auto edited = [](auto edit) {
            Options options;
            edit(options);
            return options;
        };
        QTest::newRow("outline") << QStringList{"--outline"} << edited([](Options& o) { o.style.outline.on = true; });
        // Giving only a colour turns the outline on with a width of 6.0.
        QTest::newRow("outline colour turns it on") << QStringList{"--outline-color", "#FF0000"}
            << edited([](Options& o) { o.style.outline = {true, 0xff0000, 6.0}; });
        // Giving only a width turns it on with the colour 0xffffff.
        QTest::newRow("outline width") << QStringList{"--outline-width=12.5"}
            << edited([](Options& o) { o.style.outline = {true, 0xffffff, 12.5}; });
        QTest::newRow("shadow") << QStringList{"--shadow", "--shadow-right", "-10", "--shadow-down", "20",
                                              "--shadow-blur", "0", "--shadow-opacity", "90", "--shadow-color", "#0000ff"}
            << edited([](Options& o) { o.style.shadow = {true, 0x0000ff, 90, -10.0, 20.0, 0.0}; });
        QTest::newRow("box") << QStringList{"--box-color", "#00FF00", "--box-opacity", "30", "--box-padding", "40"}
            << edited([](Options& o) { o.style.box = {true, 0x00ff00, 30, 40.0}; });
        QTest::newRow("logo") << QStringList{"--logo", "@logo", "--logo-size", "30", "--logo-opacity", "70",
                                            "--logo-text", "below"}
            << edited([&](Options& o) { o.logo = {path("logo.svg"), 30.0, 70, LogoTextSide::Below}; });
        // With only --logo given, size 15 and opacity 100 apply; of the two --logo-text values the
        // last wins, and "NONE" is matched whatever its case.
        QTest::newRow("logo alone, the last side wins") << QStringList{"--logo-text", "left", "--logo=@logo", "--logo-text", "NONE"}
            << edited([&](Options& o) { o.logo = {path("logo.svg"), 15.0, 100, LogoTextSide::None}; });
    }

    // The look's options reach the picture: the output is what the pipeline
    // makes of the expected options, and differs from the plain output.
    void lookOptionTakesEffect()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Options, expected);

        const QString folder = pictureFolder({"a.png"});
        const QString source = folder + "/a.png";
        // Each run also passes --opacity 255 and the reference uses textAlpha 255, so both sides
        // draw the text at the same opacity.
        const BatchResult result = runBatch(withPaths(arguments) << "--quiet" << "--opacity" << "255" << source);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        Settings settings = englishDefaults();
        settings.textAlpha = 255;
        const QByteArray output = fileBytes(folder + "/converted/a.png");
        QVERIFY(!output.isEmpty());
        QCOMPARE(output, expectedOutput(source, folder + "/expected", settings, QString(), expected));
        // The reference without the look's options must differ, or the option did not change the
        // picture.
        QVERIFY(output != expectedOutput(source, folder + "/plain", settings, QString()));
    }

    // The watermark's size and place reach the picture as the options the
    // window keeps would: the output is what the pipeline makes of them.
    void markOptionTakesEffect_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<Options>("options");
        const Settings defaults = englishDefaults();
        auto edited = [](auto edit) {
            Options options;
            edit(options);
            return options;
        };
        Settings bottom = defaults;
        // "--position Bottom" is expected to land in the record's alignment, not in Options; the
        // capital letter is accepted.
        bottom.alignment = placementBottomCentre;
        QTest::newRow("position of the options") << QStringList{"--position", "top-right"} << defaults
                                                 << edited([](Options& o) { o.place = MarkPlace::TopRight; });
        QTest::newRow("position of the record") << QStringList{"--position", "Bottom"} << bottom << Options{};
        QTest::newRow("text height") << QStringList{"--text-height", "7.5"} << defaults
                                     << edited([](Options& o) { o.textHeight = 7.5; });
        // "3,4.5" sets the horizontal margin to 3 and the vertical to 4.5.
        QTest::newRow("margins") << QStringList{"--margin", "3,4.5", "--position", "left"} << defaults
                                 << edited([](Options& o) { o.place = MarkPlace::Left, o.marginX = 3, o.marginY = 4.5; });
        // One value sets both margins.
        QTest::newRow("one margin for both") << QStringList{"--margin=2"} << defaults
                                             << edited([](Options& o) { o.marginX = o.marginY = 2; });
        QTest::newRow("rotation") << QStringList{"--rotate", "-30", "--text-height", "5"} << defaults
                                  << edited([](Options& o) { o.rotation = -30, o.textHeight = 5; });
        QTest::newRow("tiles") << QStringList{"--tile", "--tile-spacing", "80", "--rotate", "-45"} << defaults
                               << edited([](Options& o) { o.tile = true, o.tileSpacing = 80, o.rotation = -45; });
        // The settings keep the centre placement, while the options' Top place is what the
        // pipeline must use.
        QTest::newRow("position wins over placement") << QStringList{"--position", "top", "--placement", "center"}
                                                      << [] {
                                                             Settings s = englishDefaults();
                                                             s.alignment = placementCentre;
                                                             return s;
                                                         }()
                                                      << edited([](Options& o) { o.place = MarkPlace::Top; });
    }

    void markOptionTakesEffect()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Settings, settings);
        QFETCH(Options, options);
        const QString folder = pictureFolder({"a.png"});
        const QString source = folder + "/a.png";
        // No "@" names appear in these rows, so the arguments are passed as they are.
        const BatchResult result = runBatch(QStringList(arguments) << "--quiet" << source);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        const QByteArray output = fileBytes(folder + "/converted/a.png");
        QVERIFY(!output.isEmpty());
        QCOMPARE(output, expectedOutput(source, folder + "/expected", settings, QString(), options));
        QVERIFY(output != expectedOutput(source, folder + "/default", englishDefaults(), QString()));
    }

    void matchesTheWorkersConversionPass_data()
    {
        QTest::addColumn<QString>("settingsFile");
        QTest::newRow("resized to bmp") << "custom";
        QTest::newRow("source size, formats unchanged") << "unchanged";
        QTest::newRow("text fields") << "fields";
    }

    // Several threads at once in the batch command, one picture after the
    // other in the worker: the same files, byte for byte.
    void matchesTheWorkersConversionPass()
    {
        QFETCH(QString, settingsFile);
        // Mixed formats, so outputs of several encoders are compared.
        const QStringList names{"a.jpg", "b.png", "c.bmp", "d.tiff", "e.jpg"};
        const QString byWorker = pictureFolder(names);
        const QString byBatch = pictureFolder(names);
        // e.jpg is rewritten at 800x600 in both folders, far larger than the other pictures.
        writePicture(byWorker + "/e.jpg", {800, 600});
        writePicture(byBatch + "/e.jpg", {800, 600});
        // The same settings file feeds both converters.
        const QString file = placeholders(u'@' + settingsFile);

        RecordingHost host;  // declines every question
        // The worker runs first; the batch folder is a separate copy, so the two outputs cannot
        // mix.
        QVERIFY(convertWithWorker(file, byWorker, host));
        const BatchResult result = runBatch({"--quiet", "--jobs", "3", "--settings", file, byBatch});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);

        const QStringList outputs = filesIn(byWorker + "/converted");
        // All five pictures must come out of the worker before the batch's files are compared with
        // them.
        QCOMPARE(outputs.size(), names.size());
        QCOMPARE(filesIn(byBatch + "/converted"), outputs);
        // The failing name is printed with the message, so the differing file is known.
        for (const QString& name : outputs)
            QVERIFY2(fileBytes(byBatch + "/converted/" + name) == fileBytes(byWorker + "/converted/" + name),
                     qPrintable(name));
    }

    void sameBytesOnEveryRunInParallel_data()
    {
        QTest::addColumn<QString>("type");
        for (const char* type : {"jpg", "gif", "png", "bmp", "tiff"})
            QTest::newRow(type) << QString::fromLatin1(type);
    }

    // Pictures converted three at a time come out the same, byte for byte,
    // however the threads happen to interleave.
    void sameBytesOnEveryRunInParallel()
    {
        QFETCH(QString, type);
        // An empty folder that writeVariedPictures fills with its sixteen pictures.
        const QString folder = pictureFolder({});
        writeVariedPictures(folder);
        QMap<QString, QByteArray> first;
        for (int run = 0; run < 5; ++run) {
            // --overwrite is needed because the first run leaves a converted folder; without it
            // and without a terminal the command refuses with status 3.
            const BatchResult result = runBatch({"--quiet", "--overwrite", "--jobs", "3", "--type", type, folder});
            QCOMPARE(result.err, QString());
            QCOMPARE(result.status, 0);
            QMap<QString, QByteArray> outputs;
            for (const QString& name : filesIn(folder + "/converted"))
                outputs.insert(name, fileBytes(folder + "/converted/" + name));
            QCOMPARE(outputs.size(), 16);
            // The first run's files are the reference for the four runs after it.
            if (run == 0)
                first = outputs;
            for (auto output = outputs.cbegin(); output != outputs.cend(); ++output)
                QVERIFY2(output.value() == first.value(output.key()), qPrintable(output.key()));
        }
    }

    // A preset applies after --settings and before the other options,
    // wherever they stand; the JPEG options reach the encoder.
    void presetAndQualityOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Settings>("expected");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("chroma");

        Settings jpeg = englishDefaults();
        storeSettingsText(jpeg.outputType, "jpg");
        Settings preset = jpeg;
        storeSettingsText(preset.watermarkText, "Preset");
        preset.redAdjust = 30;
        Settings customThenPreset = customSettings();
        storeSettingsText(customThenPreset.watermarkText, "Preset");
        customThenPreset.redAdjust = 30;
        storeSettingsText(customThenPreset.outputType, "jpg");
        Settings presetThenRed = preset;
        presetThenRed.redAdjust = -10;
        QTest::newRow("quality and subsampling") << QStringList{"--type", "jpg", "--quality", "60", "--subsampling", "420"}
                                                 << jpeg << 60 << int(ChromaSampling::Half);
        // The preset's quality of 70 is used and the subsampling stays Full, as the preset names
        // none.
        QTest::newRow("preset") << QStringList{"--preset", "@preset"} << preset << 70 << int(ChromaSampling::Full);
        // Although written first, the preset applies over the settings file: its text, red and
        // type replace the file's, and the rest of the custom record stays.
        QTest::newRow("preset after the settings file") << QStringList{"--preset", "@preset", "--settings", "@custom"}
                                                        << customThenPreset << 70 << int(ChromaSampling::Full);
        // Options written before the preset still win: quality 95 and red -10 replace the preset's
        // 70 and 30.
        QTest::newRow("options after the preset") << QStringList{"--quality", "95", "--red=-10", "--preset", "@preset"}
                                                  << presetThenRed << 95 << int(ChromaSampling::Full);
    }

    void presetAndQualityOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Settings, expected);
        QFETCH(int, quality);
        QFETCH(int, chroma);
        // Default options with only the quality and subsampling of the row.
        Options options;
        options.jpegQuality = quality;
        options.chroma = ChromaSampling(chroma);

        const QString folder = pictureFolder({"a.png"});
        const QString source = folder + "/a.png";
        const BatchResult result = runBatch(withPaths(arguments) << "--quiet" << source);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // Every row makes a JPEG, so the output is always a.jpg.
        const QByteArray output = fileBytes(folder + "/converted/a.jpg");
        QVERIFY(!output.isEmpty());
        QCOMPARE(output, expectedOutput(source, folder + "/expected", expected, QString(), options));
    }

    void usageErrorsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");

        // With no arguments at all, the missing source is the reported error.
        QTest::newRow("no source") << QStringList{} << english << "missing SOURCE";
        QTest::newRow("no source, Chinese") << QStringList{} << chinese << "缺少 SOURCE";
        QTest::newRow("two sources") << QStringList{"@dir", "other"} << english << "unexpected argument other";
        QTest::newRow("source missing") << QStringList{"@dir/none"} << english << "cannot find";
        QTest::newRow("unknown option") << QStringList{"--sharpen", "@dir"} << english << "unknown option --sharpen";
        // An option at the end with no value following it.
        QTest::newRow("value missing") << QStringList{"@dir", "--jobs"} << english << "option --jobs needs a value";
        QTest::newRow("not a number") << QStringList{"--red", "ten", "@dir"} << english
                                      << "--red: \"ten\" is not a whole number";
        QTest::newRow("adjustment above") << QStringList{"--blue", "51", "@dir"} << english
                                          << "--blue: 51 is outside -50 ... 50";
        QTest::newRow("adjustment below, Chinese") << QStringList{"--brightness", "-51", "@dir"} << chinese
                                                   << "--brightness：-51 超出范围 -50 … 50";
        QTest::newRow("font size") << QStringList{"--font-size", "73", "@dir"} << english << "--font-size: 73";
        QTest::newRow("opacity") << QStringList{"--opacity", "-1", "@dir"} << english << "--opacity: -1";
        QTest::newRow("jobs") << QStringList{"--jobs", "0", "@dir"} << english << "--jobs: 0";
        QTest::newRow("memory") << QStringList{"--memory", "0", "@dir"} << english << "--memory: 0 is outside 1";
        QTest::newRow("limit zero") << QStringList{"--limit", "0", "@dir"} << english << "--limit: 0 is outside 1";
        QTest::newRow("list and SOURCE") << QStringList{"--from", "@dir/a.jpg", "@dir"} << english
                                         << "SOURCE cannot be used with --from";
        QTest::newRow("list and tree") << QStringList{"--recursive", "--from", "-"} << english
                                       << "--recursive cannot be used with --from";
        // -0 only makes sense with --from.
        QTest::newRow("NUL without a list") << QStringList{"-0", "@dir"} << chinese << "-0 需要 --from";
        QTest::newRow("list missing") << QStringList{"--from", "@dir/none.txt"} << english
                                      << "cannot read the list @dir/none.txt: ";
        // An output folder that is the source folder itself is refused.
        QTest::newRow("output into the folder read") << QStringList{"--output", "@dir/.", "@dir"} << english
                                                     << "--output: @dir/. lies among the folders the pictures are read from";
        // With --recursive, a folder inside the source tree counts as among the folders read.
        QTest::newRow("output into the tree read") << QStringList{"--recursive", "--output", "@dir/out/new", "@dir"}
                                                   << english << "--output: @dir/out/new lies among the folders";
        QTest::newRow("limit not a number") << QStringList{"--limit=all", "@dir"} << english
                                            << "--limit: \"all\" is not a whole number";
        // A zero side is rejected as not WIDTHxHEIGHT, the same message as a malformed size.
        QTest::newRow("zero size") << QStringList{"--size", "0x120", "@dir"} << english
                                   << "--size: \"0x120\" is not WIDTHxHEIGHT";
        QTest::newRow("one side") << QStringList{"--size", "160", "@dir"} << english << "--size: \"160\"";
        QTest::newRow("colour") << QStringList{"--color", "#12345", "@dir"} << english
                                << "--color: \"#12345\" is not a colour";
        QTest::newRow("placement") << QStringList{"--placement", "top-right", "@dir"} << english
                                   << "--placement: unknown value \"top-right\"; use one of: top-left, center";
        QTest::newRow("text height below") << QStringList{"--text-height", "0.4", "@dir"} << english
                                           << "--text-height: 0.4 is outside 0.5 ... 50";
        QTest::newRow("text height not a number") << QStringList{"--text-height", "big", "@dir"} << english
                                                  << "--text-height: \"big\" is not a number";
        QTest::newRow("position") << QStringList{"--position", "middle", "@dir"} << english
                                  << "--position: unknown value \"middle\"; use one of: top-left, top, top-right, left";
        QTest::newRow("three margins") << QStringList{"--margin", "1,2,3", "@dir"} << english
                                       << "--margin: \"1,2,3\" is not a number";
        QTest::newRow("margin above, Chinese") << QStringList{"--margin", "1,60", "@dir"} << chinese
                                               << "--margin：60 超出范围 0 … 50";
        QTest::newRow("rotation") << QStringList{"--rotate", "181", "@dir"} << english
                                  << "--rotate: 181 is outside -180 ... 180";
        QTest::newRow("rotation not finite") << QStringList{"--rotate", "nan", "@dir"} << english
                                             << "--rotate: \"nan\" is not a number";
        QTest::newRow("tile spacing") << QStringList{"--tile-spacing", "-1", "@dir"} << english
                                      << "--tile-spacing: -1 is outside 0 ... 500";
        QTest::newRow("type") << QStringList{"--type", "jpeg", "@dir"} << english
                              << "--type: unknown value \"jpeg\"";
        // 1024 single-byte characters, one more than the 1023 bytes allowed.
        QTest::newRow("text too long") << QStringList{"--text", QString(1024, u'x'), "@dir"} << english
                                       << "--text: the text is longer than 1023 bytes";
        // A close face name gets suggestions; a name with no close match gets the message alone.
        QTest::newRow("font with close matches") << QStringList{"--font", "DejaVu Sanz", "@dir"} << english
                                                 << "unknown font face \"DejaVu Sanz\". Close matches: DejaVu Sans";
        QTest::newRow("font without") << QStringList{"--font", "Qqqqqqqq", "@dir"} << english
                                      << "unknown font face \"Qqqqqqqq\".";
        QTest::newRow("settings file missing") << QStringList{"--settings", "@dir/none.dat", "@dir"} << english
                                               << "cannot read the settings file";
        QTest::newRow("settings file out of range") << QStringList{"--settings", "@outOfRange", "@dir"} << english
                                                    << "outOfRange.dat: --red: 80 is outside -50 ... 50";
        QTest::newRow("settings file empty") << QStringList{"--settings", "@empty", "@dir"} << english
                                             << "empty.dat is empty, not a settings record";
        // The message gives both the file's size and a record's size: 3000 against 3120.
        QTest::newRow("settings file cut short") << QStringList{"--settings", "@cut", "@dir"} << english
                                                 << "cut.dat is not a settings record: it holds 3000 bytes, a record exactly 3120";
        QTest::newRow("settings file too long") << QStringList{"--settings", "@longer", "@dir"} << english
                                                << "longer.dat is not a settings record: it holds 3121 bytes";
        QTest::newRow("picture for a settings file") << QStringList{"--settings", "@picture", "@dir"} << chinese
                                                     << "picture.dat 不是设置记录";
        QTest::newRow("outline width") << QStringList{"--outline-width", "60", "@dir"} << english
                                       << "--outline-width: 60 is outside 0.5 ... 50";
        QTest::newRow("box colour") << QStringList{"--box-color", "white", "@dir"} << english
                                    << "--box-color: \"white\" is not a colour";
        QTest::newRow("shadow opacity") << QStringList{"--shadow-opacity", "101", "@dir"} << english
                                        << "--shadow-opacity: 101 is outside 0 ... 100";
        QTest::newRow("logo side") << QStringList{"--logo-text", "sideways", "@dir"} << english
                                   << "--logo-text: unknown value \"sideways\"; use one of: right, left, above, below, none";
        QTest::newRow("logo missing") << QStringList{"--logo", "@dir/none.png", "@dir"} << english
                                      << "The logo @dir/none.png cannot be used: cannot be read: ";
        // A settings record is not a picture, so it cannot be used as a logo.
        QTest::newRow("logo not a picture, Chinese") << QStringList{"--logo", "@custom", "@dir"} << chinese
                                                     << "无法使用标志图片 ";
        QTest::newRow("quality") << QStringList{"--quality", "0", "@dir"} << english << "--quality: 0 is outside 1 ... 100";
        QTest::newRow("subsampling") << QStringList{"--subsampling", "422", "@dir"} << english
                                     << "--subsampling: unknown value \"422\"; use one of: 444, 420";
        QTest::newRow("metadata, Chinese") << QStringList{"--metadata", "all", "@dir"} << chinese
                                           << "--metadata：未知取值 \"all\"，可选：keep, no-location, none";
        QTest::newRow("preset missing") << QStringList{"--preset", "@dir/none.preset", "@dir"} << english
                                        << "cannot read the preset file";
        // The message names the preset file, the section and the value.
        QTest::newRow("preset value") << QStringList{"--preset", "@badPreset", "@dir"} << english
                                      << "badPreset.dat: [output] chroma-subsampling: \"422\" is not valid; use 444, 420";
        QTest::newRow("settings text without its end") << QStringList{"--settings", "@endless", "@dir"} << english
                                                       << "endless.dat: --text: the text does not end within its 1024 bytes";
    }

    void usageErrorsWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, language);
        QFETCH(QString, message);

        const QString folder = pictureFolder({"a.jpg"});
        // "@dir" is replaced here, before withPaths, because it is not one of the fixture names
        // placeholders knows.
        arguments.replaceInStrings("@dir", folder);
        message.replace("@dir", folder);
        const BatchResult result = runBatch(withPaths(arguments), language);
        // Status 2 is the usage error; the conversion does not start.
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // Only the source picture is left: no converted folder was made.
        QCOMPARE(filesIn(folder), QStringList{"a.jpg"});
    }

    // The window's source field holds 1023 bytes; a command line has no such limit.
    void absoluteSourceLongerThanTheWindowsField()
    {
        // Appends 41-byte steps ("/" and 40 characters) until the path is over 1100 bytes, past
        // the field's 1023.
        QString folder = path(QStringLiteral("long"));
        while (folder.toUtf8().size() <= 1100)
            folder += QStringLiteral("/a-folder-with-a-name-of-forty-bytes-0123");
        QVERIFY(QDir().mkpath(folder));
        writePicture(folder + "/a.png", {64, 48});

        const BatchResult result = runBatch({"--quiet", folder});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // The output folder is made inside that long path and holds the picture.
        QCOMPARE(filesIn(folder + "/converted"), QStringList{"a.png"});
    }

    void existingOutputFolderIsLeftAloneWithoutOverwrite()
    {
        const QString folder = pictureFolder({"a.jpg", "b.png"});
        // The output folder exists already with an older a.jpg in it.
        QDir().mkpath(folder + "/converted");
        QFile earlier(folder + "/converted/a.jpg");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();

        // Standard input is a pipe here, so the command cannot ask and refuses with status 3.
        const BatchResult refused = runBatch({folder});
        QCOMPARE(refused.status, 3);
        QVERIFY2(refused.err.contains("standard input is not a terminal"), qPrintable(refused.err));
        QVERIFY(refused.err.contains("--overwrite"));
        // The refusal writes nothing: the older file keeps its name and bytes.
        QCOMPARE(filesIn(folder + "/converted"), QStringList{"a.jpg"});
        QCOMPARE(fileBytes(folder + "/converted/a.jpg"), QByteArray("earlier"));

        // With --overwrite the same folder converts: a.jpg is replaced and b.png added.
        const BatchResult overwritten = runBatch({"--overwrite", "--quiet", folder});
        QCOMPARE(overwritten.status, 0);
        QCOMPARE(filesIn(folder + "/converted"), (QStringList{"a.jpg", "b.png"}));
        QVERIFY(fileBytes(folder + "/converted/a.jpg") != "earlier");
    }

    void overwriteQuestionOnTerminal_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("outputs");
        // "y" converts a.jpg and leaves old.txt there; overwriting does not clear the folder.
        QTest::newRow("yes") << QByteArray("y\n") << 0 << QStringList{"a.jpg", "old.txt"};
        QTest::newRow("no") << QByteArray("n\n") << 3 << QStringList{"old.txt"};
        // A bare Enter is taken as no, the same as "n".
        QTest::newRow("just enter") << QByteArray("\n") << 3 << QStringList{"old.txt"};
    }

    void overwriteQuestionOnTerminal()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QStringList, outputs);

        const QString folder = pictureFolder({"a.jpg"});
        QDir().mkpath(folder + "/converted");
        // The output folder exists with a file in it before the run; old.txt stays in every row.
        QFile(folder + "/converted/old.txt").open(QIODevice::WriteOnly);

        const BatchResult result = runBatchOnTerminal({"--quiet", folder}, answer);
        QCOMPARE(result.status, status);
        // The question goes to standard error and starts with the output folder's path.
        QVERIFY2(result.err.startsWith(folder + "/converted Destination dir already exists, do you want to overwrite them"),
                 qPrintable(result.err));
        QCOMPARE(filesIn(folder + "/converted"), outputs);
    }

    void outputFolderThatCannotBeMade()
    {
        const QString folder = pictureFolder({"a.jpg"});
        // A plain file named converted stands where the output folder has to be made.
        QFile blocker(folder + "/converted");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const BatchResult result = runBatch({"--overwrite", folder});
        // Status 1: the run was allowed but failed, unlike the usage (2) and refusal (3) codes.
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("Cannot create destination dir " + folder + "/converted"), qPrintable(result.err));
        // The blocking file stays and nothing else is written.
        QCOMPARE(filesIn(folder), (QStringList{"a.jpg", "converted"}));
    }

    void folderWithoutPicturesWritesNothing()
    {
        const QString folder = pictureFolder({});
        // A file that is not a picture, so the folder holds no pictures.
        QFile(folder + "/notes.txt").open(QIODevice::WriteOnly);

        const BatchResult result = runBatch({folder});
        // Finding nothing is not a failure: status 0, one line of error output, and no folder
        // made.
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, "No pictures found in " + folder + "\n");
        QCOMPARE(filesIn(folder), QStringList{"notes.txt"});
    }

    void corruptPictureFailsAloneAndIsNamed()
    {
        const QString folder = pictureFolder({"a.jpg", "c.png"});
        QFile corrupt(folder + "/b.jpg");
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        // The first 20 bytes of a real JPEG followed by 300 bytes of 0x55, a file that starts like
        // a JPEG but cannot be decoded.
        corrupt.write(fileBytes(folder + "/a.jpg").left(20) + QByteArray(300, '\x55'));
        corrupt.close();

        const BatchResult result = runBatch({"--quiet", folder});
        // One failed picture makes the run's status 1, while the others still convert.
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        // With --quiet, the only line on standard error is the failure, and it names the file.
        const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(folder + "/b.jpg: "), qPrintable(lines[0]));
        QCOMPARE(filesIn(folder + "/converted"), (QStringList{"a.jpg", "c.png"}));
    }

    // The picture is written; the batch command's line for it, and the
    // window's status line and completion details, say what it lacks.
    void damagedMetadataIsReported()
    {
        // Two copies of the same folder: one for the batch command, one for the worker.
        const QString byBatch = pictureFolder({"a.jpg"});
        const QString byWorker = pictureFolder({"a.jpg"});
        for (const QString& folder : {byBatch, byWorker}) {
            QFile damaged(folder + "/b.jpg");
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            // A JPEG with a damaged EXIF directory, from the metadata fixture.
            damaged.write(camera::damagedPhoto(camera::Damage::ExifDirectory));
        }

        // --json writes one JSON object per line on standard output.
        const BatchResult result = runBatch({"--quiet", "--json", byBatch});
        // Losing the metadata is not a failure: status 0, yet one line on standard error.
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err.count(u'\n'), 1);
        QVERIFY2(result.err.startsWith(byBatch + "/b.jpg: saved without its metadata: "), qPrintable(result.err));
        QString reason;
        // Each line is parsed on its own; the reason of the line whose source ends in b.jpg is
        // kept.
        for (const QString& line : result.out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject picture = QJsonDocument::fromJson(line.toUtf8()).object();
            if (picture.value("source").toString().endsWith("/b.jpg"))
                reason = picture.value("reason").toString();
        }
        QVERIFY2(reason.startsWith("saved without its metadata: "), qPrintable(result.out));
        // b.jpg is still written, next to a.jpg.
        QCOMPARE(filesIn(byBatch + "/converted"), (QStringList{"a.jpg", "b.jpg"}));

        RecordingHost host;  // declines every question
        // The worker reads the "unchanged" record, so formats are kept as in the batch's output.
        QVERIFY(convertWithWorker(placeholders("@unchanged"), byWorker, host));
        const CallLog calls = host.calls();
        // The status texts joined together carry the count of pictures saved without metadata, 1
        // of 2.
        QVERIFY2(textsOf(calls, HostCall::Status).join(u'\n').contains("Saved without metadata: 1/2"),
                 qPrintable(textsOf(calls, HostCall::Status).join(u'\n')));
        // The first question the host was asked carries the details; the host declines it.
        const auto question = std::find_if(calls.begin(), calls.end(),
                                           [](const HostCall& call) { return call.kind == HostCall::Question; });
        QVERIFY(question != calls.end());
        QVERIFY2(question->details.startsWith("b.jpg: saved without its metadata: "), qPrintable(question->details));
        QCOMPARE(filesIn(byWorker + "/converted"), (QStringList{"a.jpg", "b.jpg"}));
    }

    // Names the folder search lists are converted too, in the format their extension names.
    void everyListedNameConverts_data()
    {
        QTest::addColumn<QStringList>("pictures");
        // An empty value converts the whole folder; a name converts only that file.
        QTest::addColumn<QString>("selected");   // empty: the whole folder
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QByteArrayList>("formats");
        // A file named only ".jpg" and one ending ".jpeg" both come out as PNG: ".png", "a.png"
        // and "b.png".
        QTest::newRow("only an extension, as png") << QStringList{".jpg", "a.jpg", "b.jpeg"} << "" << "png"
            << QStringList{".png", "a.png", "b.png"} << QByteArrayList{"png", "png", "png"};
        // With "unchanged", the name ".jpg" is kept, and the content stays JPEG.
        QTest::newRow("only an extension, unchanged") << QStringList{".jpg", "a.png"} << "" << "unchanged"
            << QStringList{".jpg", "a.png"} << QByteArrayList{"jpeg", "png"};
        // The case of the extension and the "tif" or "tiff" spelling are kept when the format is
        // unchanged.
        QTest::newRow("folder of tif, unchanged") << QStringList{"a.tif", "b.TIF", "c.tiff"} << "" << "unchanged"
            << QStringList{"a.tif", "b.TIF", "c.tiff"} << QByteArrayList{"tiff", "tiff", "tiff"};
        QTest::newRow("folder of tif, as jpg") << QStringList{"a.tif", "b.TIF"} << "" << "jpg"
            << QStringList{"a.jpg", "b.jpg"} << QByteArrayList{"jpeg", "jpeg"};
        // Naming a single file converts only that one.
        QTest::newRow("one tif chosen") << QStringList{"a.tif", "b.tif"} << "b.tif" << "unchanged"
            << QStringList{"b.tif"} << QByteArrayList{"tiff"};
    }

    void everyListedNameConverts()
    {
        QFETCH(QStringList, pictures);
        QFETCH(QString, selected);
        QFETCH(QString, type);
        QFETCH(QStringList, outputs);
        QFETCH(QByteArrayList, formats);
        const QString folder = pictureFolder(pictures);

        // The source is either the folder or one file inside it.
        const BatchResult result = runBatch({"--quiet", "--type", type, selected.isEmpty() ? folder : folder + u'/' + selected});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QCOMPARE(filesIn(folder + "/converted"), outputs);
        for (qsizetype index = 0; index < outputs.size(); ++index)
            QCOMPARE(QImageReader::imageFormat(folder + "/converted/" + outputs[index]), formats[index]);
    }

    void stopBySignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("name");
        // The status under test is 128 plus the signal: 130 for SIGINT and 143 for SIGTERM.
        QTest::newRow("Ctrl-C") << SIGINT << "SIGINT";
        QTest::newRow("SIGTERM") << SIGTERM << "SIGTERM";
    }

    // Stopped once its first picture is done: the pictures in hand are
    // finished, the others are counted as not started, and the status
    // tells a stop from a failure.
    void stopBySignal()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, name);
        const QString folder = pictureFolder({});
        // Twelve large pictures, converted by one job, so the run lasts long enough to be stopped
        // after its first picture.
        const int total = 12;
        for (int index = 0; index < total; ++index)
            writePicture(folder + QStringLiteral("/p%1.jpg").arg(index, 2, 10, QChar(u'0')), {1200, 900});

        QProcess process;
        // No --quiet: the progress lines on standard error tell when the first picture is done.
        startBatch(process, {"--jobs", "1", folder});
        process.setReadChannel(QProcess::StandardError);
        QByteArray progress;
        // Reads until a "[1/" progress line has arrived; waitForReadyRead returns false if the
        // process ends first, which ends the loop.
        while (!progress.contains("[1/") && process.waitForReadyRead(-1))
            progress += process.readAllStandardError();
        // The signal is sent to the child's process id; 0 means it was delivered.
        QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
        QVERIFY(process.waitForFinished(-1));
        progress += process.readAllStandardError();

        // A normal exit with status 128 plus the signal shows the command caught the signal,
        // finished, and exited by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signalNumber);
        const int converted = int(filesIn(folder + "/converted").size());
        // At least one picture was left unconverted, so the stop took effect.
        QVERIFY(converted < total);
        // The summary counts the converted outputs and no failures; pictures not started are not
        // counted as failed.
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 QStringLiteral("Converted %1 of %2, failed 0. Output folder: %3/converted\n").arg(converted).arg(total).arg(folder));
        // The last line of standard error names the signal and the count of pictures not started,
        // total minus converted.
        QVERIFY2(progress.endsWith(QStringLiteral("Stopped by %1: %2 of %3 pictures not started.\n")
                                       .arg(name).arg(total - converted).arg(total).toUtf8()),
                 progress.constData());
    }

    void limitOfPicturesPerFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("converted");
        QTest::addColumn<QString>("summary");
        // Without --limit all 120 pictures convert.
        QTest::newRow("every picture by default") << QStringList{} << english << 120
                                                  << "Converted 120 of 120, failed 0. Output folder: %1\n";
        // A limit of 100 converts 100 and a second summary line counts the 20 left out.
        QTest::newRow("the window's hundred") << QStringList{"--limit", "100"} << english << 100
            << "Converted 100 of 100, failed 0. Output folder: %1\nLeft out by --limit 100: 20 more pictures.\n";
        QTest::newRow("the window's hundred, Chinese") << QStringList{"--limit=100"} << chinese << 100
            << "已转换 100 个（共 100 个），失败 0 个。输出目录：%1\n另有 20 张图片因 --limit 100 未转换。\n";
        // A limit above the count leaves nothing out, so no second line is printed.
        QTest::newRow("a limit above the count") << QStringList{"--limit", "500"} << english << 120
                                                 << "Converted 120 of 120, failed 0. Output folder: %1\n";
    }

    // A folder of more pictures than the window takes: all of them, unless
    // a limit is asked for, and then the summary says what was left out.
    void limitOfPicturesPerFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, language);
        QFETCH(int, converted);
        QFETCH(QString, summary);
        // The 120 small pictures are made once and reused by the later rows; only the output
        // folder is removed per row.
        const QString folder = path(QStringLiteral("limit"));
        if (!QDir(folder).exists()) {
            QDir().mkpath(folder);
            for (int index = 0; index < 120; ++index)
                writePicture(folder + QStringLiteral("/p%1.jpg").arg(index, 3, 10, QChar(u'0')), {16, 12});
        }
        QDir(folder + "/converted").removeRecursively();

        // The fetched list is a copy, so appending to it does not change the data table.
        const BatchResult result = runBatch(arguments << "--jobs" << "2" << folder, language);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, summary.arg(folder + "/converted"));
        const QStringList outputs = filesIn(folder + "/converted");
        QCOMPARE(outputs.size(), converted);
        // The last output is p099 under a limit of 100: the limit keeps the first pictures in name
        // order.
        QCOMPARE(outputs.last(), QStringLiteral("p%1.jpg").arg(converted - 1, 3, 10, QChar(u'0')));
    }

    void helpFollowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("English") << english << "Usage: lumo-batch [OPTIONS] SOURCE\n";
        QTest::newRow("Chinese") << chinese << "用法：lumo-batch [选项] SOURCE\n";
    }

    void helpFollowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, firstLine);
        // Help goes to standard output with status 0, in the language of the locale.
        const BatchResult result = runBatch({"--help"}, language);
        QCOMPARE(result.status, 0);
        QVERIFY2(result.out.startsWith(firstLine), qPrintable(result.out));
        // Both options share one line of help, with two spaces in front.
        QVERIFY(result.out.contains("  --help, --version\n"));
        QCOMPARE(result.err, QString());
    }

    void helpNamesEveryOption_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << english;
        QTest::newRow("Chinese") << chinese;
    }

    // Each option starts a line of the help, or follows another on it.
    void helpNamesEveryOption()
    {
        QFETCH(QString, language);
        const BatchResult result = runBatch({"--help"}, language);
        QCOMPARE(result.status, 0);
        for (const char* option : {"--size", "--red", "--green", "--blue", "--brightness", "--text", "--font",
                                   "--font-size", "--color", "--opacity", "--placement", "--position", "--text-height",
                                   "--margin", "--rotate", "--tile", "--tile-spacing", "--type", "--settings",
                                   "--preset", "--metadata", "--quality", "--subsampling",
                                   "--overwrite", "--limit", "--recursive", "--output", "--from", "-0",
                                   "--skip-existing", "--dry-run", "--json", "--jobs", "--memory", "--quiet",
                                   "--no-wait", "--help", "--version", "--outline", "--outline-color",
                                   "--outline-width", "--shadow", "--shadow-color", "--shadow-opacity", "--shadow-right",
                                   "--shadow-down", "--shadow-blur", "--box", "--box-color", "--box-opacity",
                                   "--box-padding", "--logo", "--logo-size", "--logo-opacity", "--logo-text"}) {
            // A line starting with two spaces, then optionally other options ending in ", ", then
            // the option followed by a space, comma or newline; for "  --help, --version\n",
            // --help matches by the comma after it and --version by the prefix group.
            const QRegularExpression line(QStringLiteral("^  (\\S.*, )?") + QRegularExpression::escape(QLatin1String(option))
                                              + QStringLiteral("[ ,\n]"),
                                          QRegularExpression::MultilineOption);
            // The failing option is printed with the message.
            QVERIFY2(line.match(result.out).hasMatch(), option);
        }
    }

    void progressAndSummaryFollowLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("summary");
        QTest::newRow("English") << english << "Converted 2 of 2, failed 0. Output folder: %1\n";
        QTest::newRow("Chinese") << chinese << "已转换 2 个（共 2 个），失败 0 个。输出目录：%1\n";
    }

    // Not on a terminal: one line per picture, in the order they finish.
    void progressAndSummaryFollowLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, summary);

        // Two pictures of different formats, named out of alphabetical order.
        const QString folder = pictureFolder({"b.png", "a.jpg"});
        // Without --quiet, progress goes to standard error and the summary to standard output.
        const BatchResult result = runBatch({folder}, language);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, summary.arg(folder + "/converted"));
        QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
        // Pictures may finish in either order, so the lines are sorted before "[1/2]" and "[2/2]"
        // are checked.
        lines.sort();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith("[1/2] " + folder + "/"), qPrintable(lines[0]));
        // Each progress line starts with its count and a path inside the folder.
        QVERIFY2(lines[1].startsWith("[2/2] " + folder + "/"), qPrintable(lines[1]));
    }
};

// Creates the application the tests need and runs every slot of BatchTest, with each data row as a
// separate run.
QTEST_MAIN(BatchTest)
#include "tst_batch.moc"
