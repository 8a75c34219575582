/*
 * Checks the options file end to end. loadOptions reads INI text over the defaults, skipping
 * damaged lines, unknown values and out-of-range numbers one option at a time. saveOptions must
 * round-trip every option and rewrite the file in place, keeping any line that is not an option's.
 * IniText must carry any value on one line. init() removes the file before every test function and
 * data row, so each case starts with no file unless it writes one.
 */
#include "EveryOption.h"
#include "settings/IniText.h"
#include "settings/OptionsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Options)

namespace {

// Sets only the three output fields and leaves every other option at its default, so a row's
// expected value differs from Options() in just those fields.
Options options(MetadataChoice metadata, int quality, ChromaSampling chroma)
{
    Options chosen;
    chosen.metadata = metadata;
    chosen.jpegQuality = quality;
    chosen.chroma = chroma;
    return chosen;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// There is no Truncate flag because init() has already removed the file, so each write starts from
// an empty file.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Every case uses the one path options.ini inside a temporary directory that lives as long as the
// test object.
class OptionsFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path() const { return dir.filePath(QStringLiteral("options.ini")); }

private slots:
    // QTest calls init before each data row as well, so a "missing" row really has no file.
    void init() { QFile::remove(path()); }

    // A null text: no file at all.
    void readAtStart_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Options>("expected");
        const Options defaults;
        QTest::newRow("missing") << QByteArray() << defaults;
        QTest::newRow("empty") << QByteArray("") << defaults;
        // The length 22 is given explicitly because the embedded zero bytes would otherwise cut
        // the array short at the first one.
        QTest::newRow("damaged: binary") << QByteArray("\x00\xff\xfe\x01[output]\x00jpeg-quality", 22) << defaults;
        QTest::newRow("damaged: not key lines") << QByteArray("options\n[output\njpeg-quality 50\n") << defaults;
        // The value 420 reads as ChromaSampling::Half. Together with the rows below this shows the
        // defaults are Keep, 100 and Full.
        QTest::newRow("all set") << QByteArray("[output]\nmetadata = none\njpeg-quality = 85\nchroma-subsampling = 420\n")
                                 << options(MetadataChoice::None, 85, ChromaSampling::Half);
        // Group names, keys and values are trimmed and matched without regard to case, and CRLF
        // endings are accepted. Chroma is absent here, so it stays Full.
        QTest::newRow("spaces, case, CRLF, no final line break")
            << QByteArray("  [ output ]  \r\n  metadata=No-Location\r\njpeg-quality=  1  ")
            << options(MetadataChoice::NoLocation, 1, ChromaSampling::Full);
        // Only the bad quality is dropped: it stays at the default 100 while the chroma on the
        // next line is still read.
        QTest::newRow("quality 0 out of range") << QByteArray("[output]\njpeg-quality = 0\nchroma-subsampling = 420\n")
                                                << options(MetadataChoice::Keep, 100, ChromaSampling::Half);
        QTest::newRow("quality 101 out of range") << QByteArray("[output]\njpeg-quality = 101\nmetadata = none\n")
                                                  << options(MetadataChoice::None, 100, ChromaSampling::Full);
        QTest::newRow("quality not a number") << QByteArray("[output]\njpeg-quality = 9x\n") << defaults;
        // A number too large for int is rejected outright; it is not wrapped into the 1 to 100
        // range.
        QTest::newRow("quality beyond int") << QByteArray("[output]\njpeg-quality = 99999999999\n") << defaults;
        // Unknown words leave metadata at Keep and chroma at Full, while the valid quality of 70
        // in the same group is still taken.
        QTest::newRow("unknown choices") << QByteArray("[output]\nmetadata = some\nchroma-subsampling = 422\njpeg-quality = 70\n")
                                         << options(MetadataChoice::Keep, 70, ChromaSampling::Full);
        // A key before any group, or one in another group, is ignored even when the key name
        // matches.
        QTest::newRow("keys of another group") << QByteArray("jpeg-quality = 50\n[other]\nmetadata = none\n") << defaults;
        QTest::newRow("commented out") << QByteArray("[output]\n# jpeg-quality = 50\n; metadata = none\n") << defaults;
        // When a key appears twice, the later line wins: 60 rather than 50, even across a repeated
        // [output] group.
        QTest::newRow("the last of two lines") << QByteArray("[output]\njpeg-quality = 50\n[output]\njpeg-quality = 60\n")
                                               << options(MetadataChoice::Keep, 60, ChromaSampling::Full);
    }

    void readAtStart()
    {
        QFETCH(QByteArray, text);
        QFETCH(Options, expected);
        if (!text.isNull())
            QVERIFY(writeBytes(path(), text));
        // A missing, empty or unreadable file yields plain defaults rather than a failure.
        QCOMPARE(loadOptions(path()), expected);
    }

    // The watermark's keys: each read over the defaults, and a value out of
    // its range leaving its option alone.
    void readsTheMarkKeys_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<Options>("expected");
        // The value 2.54 is expected to read back as 2.5. LEFT and Yes are accepted regardless of
        // case, and -45 lies within the rotation range.
        Options sized;
        sized.textHeight = 2.5;
        sized.place = MarkPlace::Left;
        sized.rotation = -45;
        sized.tile = true;
        QTest::newRow("size and place") << QByteArray("[mark]\ntext-height = 2.54\nplace = LEFT\nrotation = -45\ntile = Yes\n")
                                        << sized;
        // A text height of 0 leaves the options equal to the defaults.
        QTest::newRow("relative size off") << QByteArray("[mark]\ntext-height = 0\n") << Options();
        // Each of these is rejected one by one: height 0.4, place bottom, rotation 181, tile
        // written as 1 rather than a yes word, and a negative margin-x.
        QTest::newRow("out of range and unknown") << QByteArray("[mark]\ntext-height = 0.4\nplace = bottom\nrotation = 181\n"
                                                            "tile = 1\nmargin-x = -1\n")
                                                  << Options();
        // Hex colours are read case-insensitively into 0xABCDEF. The quoted file name keeps its
        // leading space, while shadow-color red and logo size 0.5 leave their options unchanged.
        Options styled;
        styled.style.outline = {true, 0xABCDEF, 6};
        styled.style.box.opacity = 0;
        styled.logo.textSide = LogoTextSide::None;
        styled.logo.path = QStringLiteral(" my logo.svg");
        QTest::newRow("style and logo")
            << QByteArray("[style]\noutline = yes\noutline-color = #abcdef\nbox-opacity = 0\nshadow-color = red\n"
                          "[logo]\ntext-side = none\nfile = \" my logo.svg\"\nsize = 0.5\n")
            << styled;
        Options lines;
        lines.textLines = QStringLiteral("one\ntwo");
        // The two characters \n in the file become a real line break in textLines.
        QTest::newRow("lines") << QByteArray("[mark]\nlines = one\\ntwo\n") << lines;
    }

    void readsTheMarkKeys()
    {
        QFETCH(QByteArray, text);
        QFETCH(Options, expected);
        QVERIFY(writeBytes(path(), text));
        QCOMPARE(loadOptions(path()), expected);
    }

    // Every option, changed from its default, comes back from the file.
    void everyOptionRoundTrips()
    {
        // everyOptionChanged gives every option a value other than its default, so a field that is
        // not written or not read makes the comparison fail.
        const Options chosen = everyOptionChanged(QStringLiteral("/logos/mark.svg"));
        QVERIFY(saveOptions(chosen, path()));
        QCOMPARE(loadOptions(path()), chosen);
    }

    // The file after a rewrite holds every line it held that is not an
    // option's, and the options read back as written.
    void rewriteKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArrayList>("kept");
        QTest::newRow("missing") << QByteArray() << QByteArrayList{};
        QTest::newRow("unknown keys, groups and comments")
            << QByteArray("# written by hand\n[output]\nfuture-key = 1\njpeg-quality = 50\n\n[later]\nfile = a b.png\n")
            << QByteArrayList{"# written by hand", "future-key = 1", "[later]", "file = a b.png"};
        // The quality line with abc is an option's line, so it is replaced; the undecodable line
        // and the line without '=' are kept as they are.
        QTest::newRow("damaged lines") << QByteArray("\xff\xfe garbage\n[output]\njpeg-quality = abc\nno equals sign\n")
                                       << QByteArrayList{"\xff\xfe garbage", "no equals sign"};
        QTest::newRow("other group only") << QByteArray("[tiling]\non = yes") << QByteArrayList{"[tiling]", "on = yes"};
    }

    void rewriteKeepsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArrayList, kept);
        if (!before.isNull())
            QVERIFY(writeBytes(path(), before));
        const Options chosen = options(MetadataChoice::NoLocation, 90, ChromaSampling::Half);
        QVERIFY(saveOptions(chosen, path()));

        const QByteArray after = fileBytes(path());
        const QByteArrayList lines = after.split('\n');
        for (const QByteArray& line : kept)
            QVERIFY2(lines.contains(line), line.constData());
        // Exactly one jpeg-quality shows that the old line was replaced in place, not joined by a
        // second one.
        QCOMPARE(after.count("jpeg-quality"), 1);
        QVERIFY(lines.contains("jpeg-quality = 90"));
        QCOMPARE(loadOptions(path()), chosen);
        // No temporary or backup file is left beside the options file after saving.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("options.ini")});
        // A second rewrite changes nothing.
        QVERIFY(saveOptions(chosen, path()));
        // Saving the same options again gives identical bytes, so a rewrite of an already written
        // file is stable.
        QCOMPARE(fileBytes(path()), after);
    }

    // Texts come back as they were set, whatever they hold.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("Lumo水印精灵");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces at both ends") << QStringLiteral("  two  ");
        QTest::newRow("quotes") << QStringLiteral("\"quoted\"");
        QTest::newRow("one quote") << QStringLiteral("\"");
        QTest::newRow("backslashes and breaks") << QStringLiteral("a\\nb\nc\\\r\td\\");
        QTest::newRow("comment and group signs") << QStringLiteral("# [x] = ; y");
    }

    void valuesRoundTrip()
    {
        QFETCH(QString, value);
        // One value is set in an existing group and one in a new group, which is appended at the
        // end.
        IniText ini = IniText::parse("[window]\nother = 1\n");
        ini.setValue(QStringLiteral("window"), QStringLiteral("text"), value);
        ini.setValue(QStringLiteral("new"), QStringLiteral("text"), value);
        const QByteArray bytes = ini.bytes();
        // The six breaks are [window], other, text, a blank line, [new] and text. A value with raw
        // \n or \r in it would add more, so it must be escaped.
        QCOMPARE(bytes.count('\n'), 6);   // every value on one line; a blank line before the new group
        const IniText read = IniText::parse(bytes);
        QCOMPARE(read.value(QStringLiteral("window"), QStringLiteral("text")), std::optional<QString>(value));
        QCOMPARE(read.value(QStringLiteral("new"), QStringLiteral("text")), std::optional<QString>(value));
        // Setting a second key leaves the existing key other = 1 readable as before.
        QCOMPARE(read.value(QStringLiteral("window"), QStringLiteral("other")), std::optional<QString>(QStringLiteral("1")));
    }
};

// Unlike the metadata test this uses GUILESS_MAIN, so it runs with only a core application.
QTEST_GUILESS_MAIN(OptionsFileTest)
#include "tst_optionsfile.moc"
