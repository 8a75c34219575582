/*
 * Unit tests, run without a GUI, for the settings record: the defaults from applyDefaults and from
 * loadSettings on a missing file, saving as a 3120-byte image of the record and loading it back,
 * partial loads from short files, keeping the old file when a save fails, byte-bounded text
 * storage, and the two-language UI text table. The global uiEnglish picks the language of defaults
 * and table texts. init resets it before every test so that one test's language cannot leak into
 * the next. All tests share one temporary directory and keep apart by using their own file names.
 */
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/UiText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

class SettingsTest : public QObject {
    Q_OBJECT

private:
    // One directory for the whole test object, removed with it, so files written by earlier slots
    // are still present in later ones.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // On failure, QVERIFY and QCOMPARE return from this helper only, so the calling test records
    // the failure and carries on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    // uiEnglish is global state read by applyDefaults and uiText; zero selects the Chinese texts.
    void init() { uiEnglish = 0; }

    void missingFileGivesDefaults()
    {
        Settings settings{};
        // A missing file makes loadSettings return false but still fill the record with defaults,
        // with the source path built from the given folder: /photos plus /Demo.jpg.
        QVERIFY(!loadSettings(settings, "/photos", path("none.dat")));
        QCOMPARE(settings.refreshPending, 1);
        QCOMPARE(settings.destWidth, 160);
        QCOMPARE(settings.destHeight, 120);
        // OR-ing the four adjustments gives zero only when every one of them is zero.
        QCOMPARE(settings.redAdjust | settings.greenAdjust | settings.blueAdjust | settings.brightnessAdjust, 0);
        QCOMPARE(settings.textAlpha, 100);
        QCOMPARE(settings.fontSize, 20);
        QCOMPARE(settings.sameAsSource, 1);
        QCOMPARE(settings.alignment, 3);
        QCOMPARE(settingsText(settings.outputType), std::string_view("保持不变"));
        QCOMPARE(settingsText(settings.watermarkText), std::string_view("Lumo水印精灵"));
        QCOMPARE(settingsText(settings.sourcePath), std::string_view("/photos/Demo.jpg"));
        QCOMPARE(settings.textColor, 0u);
    }

    void defaultsFollowLanguageAndKeepColourAndReserved()
    {
        Settings settings{};
        settings.textColor = 0x000000FF;
        settings.reserved[1] = 7;
        settings.destWidth = 999;
        uiEnglish = 1;
        // applyDefaults resets defaulted fields such as destWidth (999 back to 160) but leaves
        // textColor and reserved as they were.
        applyDefaults(settings, "/");
        QCOMPARE(settings.textColor, 0x000000FFu);
        QCOMPARE(settings.reserved[1], 7);
        QCOMPARE(settings.destWidth, 160);
        QCOMPARE(settingsText(settings.outputType), std::string_view("Unchanged"));
        QCOMPARE(settingsText(settings.watermarkText), std::string_view("Lumo Watermark"));
        // A root folder gives /Demo.jpg, so the join does not double the separator.
        QCOMPARE(settingsText(settings.sourcePath), std::string_view("/Demo.jpg"));
    }

    void savedFileIsTheRecordImage()
    {
        Settings settings{};
        applyDefaults(settings, "/x");
        settings.textColor = 0x00336699;
        QVERIFY(saveSettings(settings, path("settings.dat")));
        QFile file(path("settings.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 3120);
        QCOMPARE(quint8(bytes[3116]), quint8(0x99));  // red in the low byte
        QCOMPARE(quint8(bytes[3117]), quint8(0x66));
        QCOMPARE(quint8(bytes[3118]), quint8(0x33));
        // destWidth's 160 sits at offset 4, with its low byte first.
        QCOMPARE(quint8(bytes[4]), quint8(160));

        Settings loaded{};
        // Loading with another folder still matches byte for byte, so a found file's source path
        // is not replaced by that folder's default.
        QVERIFY(loadSettings(loaded, "/elsewhere", path("settings.dat")));
        QCOMPARE(std::memcmp(&loaded, &settings, sizeof(Settings)), 0);
        // The directory is shared and slots run in declaration order, so this count of one holds
        // only while earlier tests leave no file in it.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).size() == 1);  // no temporary left
    }

    void shortFileReplacesOnlyItsBytes()
    {
        Settings settings{};
        settings.textColor = 0x00123456;
        settings.destHeight = 77;
        writeFile(path("short.dat"), QByteArray("\x01\x00\x00\x00\x2C\x01\x00\x00\x05\x00", 10));
        // Only the file's ten bytes are copied over the record, and a short file still counts as a
        // successful load: destWidth becomes 300, while textColor keeps its value.
        QVERIFY(loadSettings(settings, "/", path("short.dat")));
        QCOMPARE(settings.destWidth, 300);
        QCOMPARE(quint8(settings.destHeight & 0xFF), quint8(5));  // bytes 8 and 9 from the file
        // The two high bytes still hold those of 77, which are zero, so the load did not clear the
        // rest of the field.
        QCOMPARE(settings.destHeight & ~0xFFFF, 77 & ~0xFFFF);
        QCOMPARE(settings.textColor, 0x00123456u);
    }

    void failedSaveKeepsTheOldFile()
    {
        Settings first{};
        applyDefaults(first, "/one");
        QVERIFY(saveSettings(first, path("keep.dat")));
        Settings second = first;
        second.destWidth = 5;
        // A save into a folder that does not exist fails and reports it.
        QVERIFY(!saveSettings(second, path("missing/keep.dat")));
        Settings loaded{};
        QVERIFY(loadSettings(loaded, "/", path("keep.dat")));
        // keep.dat still holds the first record, because the failed save left it untouched.
        QCOMPARE(loaded.destWidth, 160);
    }

    void textStoreCutsOnCharacterBoundary()
    {
        Settings settings{};
        std::string text(1022, 'a');
        text += "水";  // three bytes, only two of them would fit
        // 1022 ASCII bytes plus a three-byte character do not fit, so the store keeps only the
        // 1022 bytes before the character and returns false.
        QVERIFY(!storeSettingsText(settings.watermarkText, text));
        QCOMPARE(settingsText(settings.watermarkText).size(), std::size_t(1022));
        // A later store that fits replaces the whole text and returns true.
        QVERIFY(storeSettingsText(settings.watermarkText, "short"));
        QCOMPARE(settingsText(settings.watermarkText), std::string_view("short"));
    }

    void textTable_data()
    {
        QTest::addColumn<TextId>("index");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("title") << textProgramName << "Lumo水印精灵" << "Lumo Watermark";
        QTest::newRow("convert") << textConvert << "开始转换" << "Convert";
        // textOtherLanguage holds the name of the language one would switch to, so each language
        // shows the other's name.
        QTest::newRow("language") << textOtherLanguage << "English" << "中文";
        QTest::newRow("help") << textHelpPage << "watermark.htm" << "en_watermark.htm";
    }

    void textTable()
    {
        QFETCH(TextId, index);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        uiEnglish = 0;
        QCOMPARE(uiText(index), chinese);
        uiEnglish = 1;
        QCOMPARE(uiText(index), english);
    }

    void tableIsNumberedByPosition()
    {
        // Entry i must carry index i, for each of the at least 43 entries.
        QVERIFY(uiTextCount >= 43);
        for (int i = 0; i < uiTextCount; ++i)
            QCOMPARE(UiText[i].index, i);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
