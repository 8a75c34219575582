#include "imaging/ExifFields.h"
#include "imaging/PictureText.h"
#include "imaging/SourceFile.h"
#include "imaging/TextFields.h"
#include "settings/WatermarkText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// A value for every field, so each row has one known result; a counter of 7 shows width as zero
// padding.
TextFieldValues everyValue()
{
    TextFieldValues values;
    values.fileName = QStringLiteral("IMG_0042");
    values.date = QDateTime(QDate(2023, 7, 14), QTime(9, 5, 3));
    values.camera = QStringLiteral("Canon EOS R5");
    values.lens = QStringLiteral("RF24-105mm F4 L IS USM");
    values.artist = QStringLiteral("Jane Doe");
    values.copyright = QStringLiteral("© Jane Doe");
    values.counter = 7;
    return values;
}

QString fixture(const char* name)
{
    // LUMO_TEST_DATA_DIR must be a string literal from the build, since it is joined to the next
    // literal at compile time.
    return QStringLiteral(LUMO_TEST_DATA_DIR "/fields/") + QLatin1String(name);
}

// The file's bytes and times as the conversion reads them.
PictureFacts factsOf(const QString& path, int number)
{
    const std::string sourcePath = path.toStdString();
    const SourceFile file = readSourceFile(sourcePath);
    // The order is path, counter number, file bytes, modification time; the tests build the same
    // aggregate directly with empty bytes and 0.
    return {sourcePath, number, file.bytes, file.version.modifiedNs};
}

bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    // Each step must succeed, and the flush comes before setting the time, so that no buffered
    // write left for close can move the modification time afterwards.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// The JPEG fixture with its EXIF block's byte order damaged, so that no
// EXIF value can be read from it.
QByteArray damagedExif()
{
    QFile file(fixture("fields.jpg"));
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const qsizetype tiff = bytes.indexOf(QByteArrayLiteral("Exif\0\0"));
    // The two bytes after the "Exif" marker and its two zero bytes begin the TIFF header with its
    // byte-order mark, and "XX" is neither order. Without the marker, the empty result fails the
    // test's non-empty check.
    return tiff < 0 ? QByteArray() : bytes.replace(tiff + 6, 2, "XX");
}

} // namespace

class TestTextFields : public QObject {
    Q_OBJECT

private slots:
    void filling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QStringList>("unknown");

        // Rows expecting no unknown fields share this empty list.
        const QStringList none;
        // A lone closing brace is plain text and is not reported.
        QTest::newRow("no field") << "Lumo } text" << "Lumo } text" << none;
        QTest::newRow("every field") << "{filename} {date} {year} {camera} {lens} {artist} {copyright} {counter}"
                                     << "IMG_0042 2023-07-14 2023 Canon EOS R5 RF24-105mm F4 L IS USM Jane Doe © Jane Doe 7"
                                     << none;
        // The text after the colon is a Qt date format; the next rows show English month and day
        // names and quoted literal text.
        QTest::newRow("date format") << "{date:dd.MM.yyyy HH:mm:ss}" << "14.07.2023 09:05:03" << none;
        QTest::newRow("date names in English") << "{date:d MMMM yyyy, dddd}" << "14 July 2023, Friday" << none;
        QTest::newRow("date format quoted text") << "{date:'day' d}" << "day 14" << none;
        // Widths 1 through 9 pad the counter with zeros, and widths 0, 10 or non-numbers make the
        // field unknown and leave it as typed.
        QTest::newRow("counter width 1") << "{counter:1}" << "7" << none;
        QTest::newRow("counter width 4") << "#{counter:4}" << "#0007" << none;
        QTest::newRow("counter width 9") << "{counter:9}" << "000000007" << none;
        // Only a doubled opening brace is an escape: "{{filename}}" gives "{filename}}", and
        // "{{{filename}}" gives "{" then the filled field then the "}".
        QTest::newRow("literal braces") << "{{filename}} {{{filename}}" << "{filename}} {IMG_0042}" << none;
        // An unknown or malformed field stays as typed and is listed once, with its braces, in
        // order of first appearance.
        QTest::newRow("unknown name") << "a {fielname} b" << "a {fielname} b" << QStringList{"{fielname}"};
        QTest::newRow("names are exact") << "{FileName}" << "{FileName}" << QStringList{"{FileName}"};
        QTest::newRow("unknown listed once") << "{x}{x}{y}" << "{x}{x}{y}" << QStringList{"{x}", "{y}"};
        // Only date and counter take an argument, so {year:2} is unknown.
        QTest::newRow("argument on a plain field") << "{year:2}" << "{year:2}" << QStringList{"{year:2}"};
        QTest::newRow("empty date format") << "{date:}" << "{date:}" << QStringList{"{date:}"};
        QTest::newRow("counter width 0") << "{counter:0}" << "{counter:0}" << QStringList{"{counter:0}"};
        QTest::newRow("counter width 10") << "{counter:10}" << "{counter:10}" << QStringList{"{counter:10}"};
        QTest::newRow("counter width not a number") << "{counter:x}" << "{counter:x}" << QStringList{"{counter:x}"};
        QTest::newRow("empty braces") << "{}" << "{}" << QStringList{"{}"};
        // A field never closed is reported from its brace to the end of the text, and earlier
        // fields are still filled.
        QTest::newRow("brace left open") << "{filename} {date" << "IMG_0042 {date" << QStringList{"{date"};
        QTest::newRow("lone open brace at the end") << "x{" << "x{" << QStringList{"{"};
        QTest::newRow("over lines") << "{filename}\n{counter:3}" << "IMG_0042\n007" << none;
    }

    void filling()
    {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        QFETCH(QStringList, unknown);
        // The same text goes through both calls, so what is left unfilled must match what is
        // listed as unknown.
        QCOMPARE(fillFields(text, everyValue()), filled);
        QCOMPARE(unknownFields(text), unknown);
    }

    // A field whose value is missing becomes empty; its neighbours stay.
    void missingValuesBecomeEmpty_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("filename") << "[{filename}]";
        QTest::newRow("date") << "[{date}]";
        QTest::newRow("date format") << "[{date:yyyy}]";
        QTest::newRow("year") << "[{year}]";
        QTest::newRow("camera") << "[{camera}]";
        QTest::newRow("lens") << "[{lens}]";
        QTest::newRow("artist") << "[{artist}]";
        QTest::newRow("copyright") << "[{copyright}]";
        QTest::newRow("counter") << "[{counter}]";
        QTest::newRow("counter width") << "[{counter:3}]";
    }

    void missingValuesBecomeEmpty()
    {
        QFETCH(QString, text);
        // Default TextFieldValues hold nothing, so every field, the counter and formatted ones
        // included, becomes empty.
        QCOMPARE(fillFields(text, TextFieldValues{}), QStringLiteral("[]"));
    }

    void fieldsUsedNamesOnlyRealFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exif");
        QTest::addColumn<bool>("counter");
        QTest::addColumn<bool>("fileName");
        QTest::newRow("none") << "plain" << false << false << false;
        // Escaped and invalid fields count as unused, so they trigger no EXIF read.
        QTest::newRow("escaped") << "{{counter}} {{year}}" << false << false << false;
        QTest::newRow("unknown") << "{counter:0} {camera:x}" << false << false << false;
        QTest::newRow("file name and counter") << "{filename} {counter:2}" << false << true << true;
        // {year} needs EXIF because it comes from the date, while file name and counter do not.
        QTest::newRow("year needs the date") << "{year}" << true << false << false;
        QTest::newRow("lens") << "{lens}" << true << false << false;
    }

    void fieldsUsedNamesOnlyRealFields()
    {
        QFETCH(QString, text);
        QFETCH(bool, exif);
        QFETCH(bool, counter);
        QFETCH(bool, fileName);
        const TextFieldSet used = fieldsUsed(text);
        QCOMPARE(used.needsExif(), exif);
        QCOMPARE(used.has(TextField::Counter), counter);
        QCOMPARE(used.has(TextField::FileName), fileName);
        // empty() holds exactly when none of the three needs is set.
        QCOMPARE(used.empty(), !exif && !counter && !fileName);
    }

    // Every field from pictures whose EXIF data is known (see tests/data/fields).
    void fieldsFromPictures_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        // Both fixtures carry the same data, so the same rows are added for each, named by picture
        // and field.
        for (const char* picture : {"fields.jpg", "fields.png"}) {
            // row names the row and supplies the picture path; the caller appends the text and the
            // filled result.
            const auto row = [picture](const char* name) -> QTestData& {
                return QTest::addRow("%s %s", picture, name) << fixture(picture);
            };
            // {filename} gives the name without folder or extension.
            row("filename") << "{filename}" << "fields";
            row("date") << "{date}" << "2023-07-14";
            row("date format") << "{date:yyyy/MM/dd HH:mm:ss}" << "2023/07/14 09:05:03";
            row("year") << "{year}" << "2023";
            row("camera") << "{camera}" << "Canon EOS R5";
            row("lens") << "{lens}" << "RF24-105mm F4 L IS USM";
            row("artist") << "{artist}" << "Jane Doe";
            row("copyright") << "{copyright}" << "© Jane Doe";
            row("counter") << "{counter}" << "7";
            row("counter width") << "{counter:3}" << "007";
            row("all at once") << "{{{filename}} {camera}, {lens}\n{artist} {year}"
                               << "{fields} Canon EOS R5, RF24-105mm F4 L IS USM\nJane Doe 2023";
        }
    }

    void fieldsFromPictures()
    {
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(QString, filled);
        // Counter 7 gives "7" and, with width 3, "007".
        PictureFacts facts = factsOf(picture, 7);
        QVERIFY(!facts.file.isEmpty());
        QCOMPARE(pictureText(text, facts), filled);

        // A preview holds no file bytes: they are read when a field needs them.
        facts.file = QByteArray();
        QCOMPARE(pictureText(text, facts), filled);
    }

    // Without a date in the EXIF data, the file's modification time, in
    // the local time zone, stands in; the other EXIF fields stay empty.
    void dateFallsBackToModificationTime_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A PNG with no EXIF data at all.
        QFile plain(QStringLiteral(LUMO_TEST_DATA_DIR "/pngsuite/basn2c08.png"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QTest::newRow("no EXIF data") << plain.readAll();
        QTest::newRow("damaged EXIF data") << damagedExif();
        // Bytes that are no picture fall back in the same way.
        QTest::newRow("not a picture") << QByteArray("not a picture at all");
    }

    void dateFallsBackToModificationTime()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QTemporaryDir dir;
        // The stem keeps "holiday.2021", since only the last extension is dropped.
        const QString path = dir.filePath(QStringLiteral("holiday.2021.png"));
        // The time is set in local time, the zone in which the fallback date is shown.
        QVERIFY(writeFile(path, bytes, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime)));

        const QString text = QStringLiteral("{filename}|{date:yyyy-MM-dd HH:mm:ss}|{year}|{camera}{lens}{artist}{copyright}|");
        const QString filled = QStringLiteral("holiday.2021|2021-03-04 05:06:07|2021||");
        QCOMPARE(pictureText(text, factsOf(path, 0)), filled);
        // With no bytes and a zero time supplied, the same text shows that both are found from the
        // path.
        QCOMPARE(pictureText(text, {path.toStdString(), 0, {}, 0}), filled);
    }

    void dateOfAMissingFileIsEmpty()
    {
        // A missing file has neither EXIF data nor a modification time, so date and year are
        // empty.
        QCOMPARE(pictureText(QStringLiteral("[{date}{year}]"), {"/no/such/picture.jpg", 0, {}, 0}), QStringLiteral("[]"));
    }

    void fileNameStems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("stem");
        QTest::newRow("plain") << "/a/IMG_0042.JPG" << "IMG_0042";
        // Only the last dot of the name starts the extension, and dots in folder names are
        // ignored.
        QTest::newRow("dots in the name") << "/a/b.c/trip.day.1.jpg" << "trip.day.1";
        QTest::newRow("no extension") << "/a/picture" << "picture";
        QTest::newRow("relative") << "photo.png" << "photo";
        // A name that is only an extension gives an empty stem.
        QTest::newRow("only an extension") << "/a/.jpg" << "";
    }

    void fileNameStems()
    {
        QFETCH(QString, path);
        QFETCH(QString, stem);
        QCOMPARE(fileNameStem(path.toStdString()), stem);
    }

    // The dialog's text with line breaks: the record keeps its one-line
    // form, which the main window shows, and the lines are what is drawn.
    void textWithLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("drawn");
        // The record replaces each break with a space, and lines stays empty for one-line text;
        // drawn is what watermarkText returns.
        QTest::newRow("one line") << "Lumo {filename}" << "Lumo {filename}" << "" << "Lumo {filename}";
        QTest::newRow("two lines") << "{filename}\n© {year}" << "{filename} © {year}" << "{filename}\n© {year}"
                                   << "{filename}\n© {year}";
        // CR LF counts as one break, and a lone CR counts as one, so "a\rb\n" gives "a b " with a
        // trailing space.
        QTest::newRow("CR LF") << "a\r\nb" << "a b" << "a\nb" << "a\nb";
        QTest::newRow("CR") << "a\rb\n" << "a b " << "a\nb\n" << "a\nb\n";
        QTest::newRow("empty") << "" << "" << "" << "";
    }

    void textWithLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, record);
        QFETCH(QString, lines);
        QFETCH(QString, drawn);
        Settings settings{};
        Options options;
        // Stale lines that a one-line text must clear.
        options.textLines = QStringLiteral("left over\nfrom before");
        QVERIFY(storeWatermarkText(typed, settings, options));
        QCOMPARE(QString::fromUtf8(settingsText(settings.watermarkText)), record);
        QCOMPARE(options.textLines, lines);
        QCOMPARE(watermarkText(settings, options), drawn);
    }

    // An edit of the record's text alone (the main window's field, a
    // settings file, --text) makes it the watermark; the lines come back
    // only with their one-line form.
    void recordTextEditedElsewhereWins()
    {
        Settings settings{};
        Options options;
        QVERIFY(storeWatermarkText(QStringLiteral("first\nsecond"), settings, options));
        QVERIFY(storeSettingsText(settings.watermarkText, "first second!"));
        QCOMPARE(watermarkText(settings, options), QStringLiteral("first second!"));
        QVERIFY(storeSettingsText(settings.watermarkText, "first second"));
        QCOMPARE(watermarkText(settings, options), QStringLiteral("first\nsecond"));
    }

    void textTooLongForTheRecordIsRefused()
    {
        Settings settings{};
        Options options;
        QVERIFY(storeWatermarkText(QStringLiteral("kept"), settings, options));
        // Two halves of the capacity plus a break give a one-line form of at least
        // settingsTextCapacity bytes, which is refused, while capacity − 1 bytes is stored.
        QVERIFY(!storeWatermarkText(QString(int(settingsTextCapacity) / 2, u'x') + u'\n' + QString(int(settingsTextCapacity) / 2, u'y'),
                                    settings, options));
        // A refused text leaves the record and the lines as they were.
        QCOMPARE(watermarkText(settings, options), QStringLiteral("kept"));
        QVERIFY(storeWatermarkText(QString(int(settingsTextCapacity) - 1, u'z'), settings, options));
    }

    // What the drawing of one picture is given: the same record when there
    // is nothing to fill, else the text as drawn on that picture.
    void settingsForOnePicture_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("drawn");   // empty: the record as it is
        // "Lu\nmo" joins to "Lu mo", not "Lumo", so those lines are stale and the record is used;
        // fields take stem IMG_1 and counter 3, and {counter:2} gives "03".
        QTest::newRow("no field") << "Lumo } Watermark" << "" << "";
        QTest::newRow("stale lines") << "Lumo" << "Lu\nmo" << "";
        QTest::newRow("field") << "{filename} {counter:2}" << "" << "IMG_1 03";
        QTest::newRow("lines") << "a b" << "a\nb" << "a\nb";
        // Lines are filled too, and an escaped "{{" becomes "{".
        QTest::newRow("lines with fields") << "{counter} {{" << "{counter}\n{{" << "3\n{";
    }

    void settingsForOnePicture()
    {
        QFETCH(QString, record);
        QFETCH(QString, lines);
        QFETCH(QString, drawn);
        Settings settings{};
        settings.fontSize = 33;
        QVERIFY(storeSettingsText(settings.watermarkText, record.toStdString()));
        Options options;
        options.textLines = lines;

        // Only the text may differ; memcmp over the whole record checks that every other byte,
        // fontSize 33 included, is passed through.
        Settings expected = settings;
        if (!drawn.isEmpty())
            QVERIFY(storeSettingsText(expected.watermarkText, drawn.toStdString()));
        const Settings given = settingsForPicture(settings, options, {"/pictures/IMG_1.jpg", 3, {}, 0});
        QVERIFY(std::memcmp(&given, &expected, sizeof(Settings)) == 0);
    }

    void cameraNames_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("camera");
        // The make goes before the model unless the model already has the make's first word,
        // compared without regard to case; an empty part is dropped together with its space.
        QTest::newRow("model names the make") << "Canon" << "Canon EOS R5" << "Canon EOS R5";
        QTest::newRow("make's first word in the model") << "NIKON CORPORATION" << "NIKON D750" << "NIKON D750";
        QTest::newRow("case ignored") << "SONY" << "Sony A7" << "Sony A7";
        QTest::newRow("model alone") << "FUJIFILM" << "X-T3" << "FUJIFILM X-T3";
        QTest::newRow("no make") << "" << "X-T3" << "X-T3";
        QTest::newRow("no model") << "FUJIFILM" << "" << "FUJIFILM";
        QTest::newRow("neither") << "" << "" << "";
    }

    void cameraNames()
    {
        QFETCH(QString, make);
        QFETCH(QString, model);
        QFETCH(QString, camera);
        QCOMPARE(cameraName(make, model), camera);
    }
};

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_textfields.moc"
