// lumo-batch fills the watermark text's fields per picture: each output is
// the picture converted with its own filled text, and a picture's number
// does not depend on how the pictures were split over runs.
#include "imaging/PicturePipeline.h"
#include "imaging/WatermarkFace.h"
#include "job/OutputNaming.h"
#include "settings/Settings.h"
#include "settings/SharedSettings.h"
#include "settings/WatermarkText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct BatchResult {
    int status = -1;
    QString err;
};

BatchResult runBatch(const QStringList& arguments, const QString& workingFolder = {}, const QByteArray& input = {})
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMO_BATCH_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What lumo-batch is told besides the text: outputs large enough, and
// text opaque and small enough, that every character shows.
const QStringList visibleText{"--quiet", "--size", "320x240", "--opacity", "255", "--font-size", "8"};

// The text as the dialog or --text stores it, line breaks and all.
Settings visibleTextSettings(const QString& text, Options& options)
{
    Settings settings{};
    applyDefaults(settings, "/");
    settings.sameAsSource = 0;
    settings.destWidth = 320;
    settings.destHeight = 240;
    settings.textAlpha = 255;
    settings.fontSize = 8;
    storeWatermarkText(text, settings, options);
    return settings;
}

// The picture converted in this process with text taken literally.
QByteArray convertedWithText(const QString& source, const QString& text, const QString& scratch)
{
    const OutputName name = makeOutputPath(source.toStdString(), OutputType{{}, true});
    const std::string output = (scratch + QStringLiteral("/expected")).toStdString();
    Options options;
    const Settings settings = visibleTextSettings(text, options);
    const PictureOutcome outcome = convertPicture(source.toStdString(), output, name.formatName, settings,
                                                  resolveWatermarkFace({}), options);
    return outcome.failed() ? QByteArray() : fileBytes(QString::fromStdString(output));
}

QString modificationDate(const QString& path, const char* format)
{
    return QFileInfo(path).lastModified().toString(QLatin1String(format));
}

} // namespace

class BatchFieldsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString folder;   // fields.jpg (with EXIF data), a.png and b.png, in this order

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        folder = dir.filePath(QStringLiteral("pictures"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(QStringLiteral(LUMO_TEST_DATA_DIR "/fields/fields.jpg"), folder + "/fields.jpg"));
        for (const char* name : {"a.png", "b.png"}) {
            QImage picture(160, 120, QImage::Format_RGB32);
            picture.fill(name[0] == 'a' ? Qt::darkCyan : Qt::darkYellow);
            QVERIFY(picture.save(folder + u'/' + QLatin1String(name)));
        }
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("scratch"))));
    }

    void fieldsFilledPerPicture_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("filled");   // for fields.jpg, a.png, b.png

        const QString a = folder + "/a.png";
        const QString b = folder + "/b.png";
        QTest::newRow("file name and counter") << "{filename} #{counter}"
                                               << QStringList{"fields #1", "a #2", "b #3"};
        QTest::newRow("counter width") << "{counter:3}" << QStringList{"001", "002", "003"};
        QTest::newRow("EXIF fields, empty without EXIF")
            << "[{camera}|{lens}|{artist}|{copyright}]"
            << QStringList{"[Canon EOS R5|RF24-105mm F4 L IS USM|Jane Doe|© Jane Doe]", "[|||]", "[|||]"};
        QTest::newRow("date taken, else the file's")
            << "{date:dd.MM.yyyy HH:mm} {year}"
            << QStringList{"14.07.2023 09:05 2023", modificationDate(a, "dd.MM.yyyy HH:mm yyyy"),
                           modificationDate(b, "dd.MM.yyyy HH:mm yyyy")};
        QTest::newRow("lines") << "{filename}\n{counter:2}" << QStringList{"fields\n01", "a\n02", "b\n03"};
        QTest::newRow("braces and unknown fields kept") << "{{{filename}} {nofield}"
                                                        << QStringList{"{fields} {nofield}", "{a} {nofield}",
                                                                       "{b} {nofield}"};
    }

    // Each output is its picture converted with its own filled text, and
    // not with the text as written.
    void fieldsFilledPerPicture()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, filled);
        const QString output = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const BatchResult result = runBatch(QStringList(visibleText) << "--text" << text << "--output" << output << folder);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);

        const QString scratch = dir.filePath(QStringLiteral("scratch"));
        const QStringList pictures{"fields.jpg", "a.png", "b.png"};
        for (int index = 0; index < pictures.size(); ++index) {
            const QString source = folder + u'/' + pictures[index];
            const QByteArray converted = fileBytes(output + u'/' + pictures[index]);
            QVERIFY2(!converted.isEmpty(), qPrintable(pictures[index]));
            QVERIFY2(converted == convertedWithText(source, filled[index], scratch), qPrintable(pictures[index]));
            const QString asWritten = QString(text).replace(u'{', QStringLiteral("{{"));
            QVERIFY2(converted != convertedWithText(source, asWritten, scratch), qPrintable(pictures[index]));
        }
    }

    // A picture converted from a list that names it alone, as one run of a
    // library spread over several, shows the number the whole folder's run
    // gives it.
    void numberIndependentOfHowPicturesAreSplit()
    {
        const QString whole = dir.filePath(QStringLiteral("whole"));
        const QString listed = dir.filePath(QStringLiteral("listed"));
        const QStringList arguments = QStringList(visibleText) << "--text" << "#{counter}";
        QCOMPARE(runBatch(QStringList(arguments) << "--output" << whole << folder).status, 0);
        QCOMPARE(runBatch(QStringList(arguments) << "--output" << listed << "--from" << "-", folder, "b.png\n").status, 0);

        const QByteArray fromList = fileBytes(listed + "/b.png");
        QVERIFY(!fromList.isEmpty());
        QVERIFY(fromList == fileBytes(whole + "/b.png"));
        QVERIFY(fromList == convertedWithText(folder + "/b.png", QStringLiteral("#3"), dir.filePath("scratch")));
    }
};

QTEST_MAIN(BatchFieldsTest)
#include "tst_batch_fields.moc"
