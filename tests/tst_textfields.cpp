#include "imaging/TextFields.h"

#include <QTest>

namespace {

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

} // namespace

class TestTextFields : public QObject {
    Q_OBJECT

private slots:
    void filling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filled");
        QTest::addColumn<QStringList>("unknown");

        const QStringList none;
        QTest::newRow("no field") << "Lumo } text" << "Lumo } text" << none;
        QTest::newRow("every field") << "{filename} {date} {year} {camera} {lens} {artist} {copyright} {counter}"
                                     << "IMG_0042 2023-07-14 2023 Canon EOS R5 RF24-105mm F4 L IS USM Jane Doe © Jane Doe 7"
                                     << none;
        QTest::newRow("date format") << "{date:dd.MM.yyyy HH:mm:ss}" << "14.07.2023 09:05:03" << none;
        QTest::newRow("date names in English") << "{date:d MMMM yyyy, dddd}" << "14 July 2023, Friday" << none;
        QTest::newRow("date format quoted text") << "{date:'day' d}" << "day 14" << none;
        QTest::newRow("counter width 1") << "{counter:1}" << "7" << none;
        QTest::newRow("counter width 4") << "#{counter:4}" << "#0007" << none;
        QTest::newRow("counter width 9") << "{counter:9}" << "000000007" << none;
        QTest::newRow("literal braces") << "{{filename}} {{{filename}}" << "{filename}} {IMG_0042}" << none;
        QTest::newRow("unknown name") << "a {fielname} b" << "a {fielname} b" << QStringList{"{fielname}"};
        QTest::newRow("names are exact") << "{FileName}" << "{FileName}" << QStringList{"{FileName}"};
        QTest::newRow("unknown listed once") << "{x}{x}{y}" << "{x}{x}{y}" << QStringList{"{x}", "{y}"};
        QTest::newRow("argument on a plain field") << "{year:2}" << "{year:2}" << QStringList{"{year:2}"};
        QTest::newRow("empty date format") << "{date:}" << "{date:}" << QStringList{"{date:}"};
        QTest::newRow("counter width 0") << "{counter:0}" << "{counter:0}" << QStringList{"{counter:0}"};
        QTest::newRow("counter width 10") << "{counter:10}" << "{counter:10}" << QStringList{"{counter:10}"};
        QTest::newRow("counter width not a number") << "{counter:x}" << "{counter:x}" << QStringList{"{counter:x}"};
        QTest::newRow("empty braces") << "{}" << "{}" << QStringList{"{}"};
        QTest::newRow("brace left open") << "{filename} {date" << "IMG_0042 {date" << QStringList{"{date"};
        QTest::newRow("lone open brace at the end") << "x{" << "x{" << QStringList{"{"};
        QTest::newRow("over lines") << "{filename}\n{counter:3}" << "IMG_0042\n007" << none;
    }

    void filling()
    {
        QFETCH(QString, text);
        QFETCH(QString, filled);
        QFETCH(QStringList, unknown);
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
        QCOMPARE(fillFields(text, TextFieldValues{}), QStringLiteral("[]"));
    }

    void fieldsUsedNamesOnlyRealFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exif");
        QTest::addColumn<bool>("counter");
        QTest::addColumn<bool>("fileName");
        QTest::newRow("none") << "plain" << false << false << false;
        QTest::newRow("escaped") << "{{counter}} {{year}}" << false << false << false;
        QTest::newRow("unknown") << "{counter:0} {camera:x}" << false << false << false;
        QTest::newRow("file name and counter") << "{filename} {counter:2}" << false << true << true;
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
        QCOMPARE(used.empty(), !exif && !counter && !fileName);
    }
};

QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_textfields.moc"
