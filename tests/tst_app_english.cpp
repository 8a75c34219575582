// The window on a system whose language is not Chinese: it turns English as
// soon as it is up, and the language button switches back and forth.

#include "AppWindowFixture.h"

#include "app/Language.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QComboBox>
#include <QLocale>
#include <QPushButton>

#include <optional>

namespace {

// Collects the list's item texts in their order, so comparing with a QStringList checks the order
// as well as the items; a list with no items gives an empty QStringList.
QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

} // namespace

// Each test function works on a fresh AppWindowFixture: QtTest calls init before and cleanup after
// every function, and the optional lets cleanup destroy the fixture between them.
class EnglishTest : public QObject {
    Q_OBJECT

    std::optional<AppWindowFixture> fixture;

    // The English title can arrive after start returns, so QTRY_COMPARE polls until it shows or
    // the wait times out; tests call this before reading any control so the texts they read are
    // English.
    void startInEnglish()
    {
        fixture->start();
        QTRY_COMPARE(fixture->window().windowTitle(), QStringLiteral("Lumo Watermark"));
    }

private slots:
    void init() { fixture.emplace(); }
    void cleanup() { fixture.reset(); }

    // Every Chinese row, whatever its region, expects true; English, German, Japanese and the C
    // locale expect false, so the answer must rest on the language and not on the country.
    void chineseOfAnyRegionKeepsChinese_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("chinese");
        for (const char* name : {"zh_CN", "zh_TW", "zh_HK", "zh_SG", "zh_MO"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        for (const char* name : {"en_US", "en_GB", "de_DE", "ja_JP", "C"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    void chineseOfAnyRegionKeepsChinese()
    {
        QFETCH(QString, locale);
        QFETCH(bool, chinese);
        QCOMPARE(keepsChinese(QLocale(locale)), chinese);
    }

    // The language button names the language it switches to, so in English it shows the Chinese
    // name; the picture count in the status line comes after the title, so its check polls.
    void opensInEnglish()
    {
        startInEnglish();
        QCOMPARE(fixture->textOf(idLanguage), QStringLiteral("中文"));
        QCOMPARE(fixture->textOf(idConvert), QStringLiteral("Convert"));
        QCOMPARE(fixture->textOf(idOpen), QStringLiteral("Open"));
        const auto* placements = fixture->control<QComboBox>(idPlacement);
        QCOMPARE(itemsOf(placements),
                 QStringList({"Bottom Right", "Top Left", "Center", "Bottom Center"}));
        QCOMPARE(placements->currentText(), QStringLiteral("Bottom Right"));
        const auto* outputTypes = fixture->control<QComboBox>(idOutputType);
        QCOMPARE(itemsOf(outputTypes), QStringList({"Unchanged", "jpg", "gif", "png", "bmp", "tiff"}));
        QCOMPARE(outputTypes->currentText(), QStringLiteral("Unchanged"));
        QTRY_COMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Lumo Watermark"));
        // Checks the stored setting as well as the list, so the English default must reach the
        // shared settings and not only the visible item.
        QCOMPARE(settingsText(settingsSnapshot().outputType), std::string_view("Unchanged"));
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), QStringLiteral("1 Ongoing picture"));
    }

    // Item index and alignment differ: the first English item, Bottom Right, stores 3 and each
    // later item stores its index minus one, e.g. Center at index 2 stores 1.
    void placementChoiceSetsAlignment_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("alignment");
        QTest::newRow("centre") << QStringLiteral("Center") << 1;
        QTest::newRow("top left") << QStringLiteral("Top Left") << 0;
        QTest::newRow("bottom centre") << QStringLiteral("Bottom Center") << 2;
        QTest::newRow("bottom right") << QStringLiteral("Bottom Right") << 3;
    }

    void placementChoiceSetsAlignment()
    {
        QFETCH(QString, item);
        QFETCH(int, alignment);
        startInEnglish();
        auto* list = fixture->control<QComboBox>(idPlacement);
        QTest::keyClick(list, Qt::Key_End);  // away from the default first
        // Walks up from the last item until the wanted text is current; for Bottom Center no step
        // is needed, but End has already moved the selection, so every row goes through a change
        // of item.
        while (list->currentText() != item)
            QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(settingsSnapshot().alignment, alignment);
    }

    // Each switch resets the settings to the defaults of the language it shows.
    void twoSwitchesReturnToEnglish()
    {
        startInEnglish();
        QPushButton* language = fixture->control<QPushButton>(idLanguage);
        // The first press shows Chinese and the second English again; each entry holds the title,
        // button text and status expected after that press.
        const struct {
            const char* title;
            const char* button;
            const char* status;
        } expected[] = {{"Lumo水印精灵", "English", "1 个待转换图片"}, {"Lumo Watermark", "中文", "1 Ongoing picture"}};
        for (const auto& shown : expected) {
            // The text and both sizes are changed before each press, so the checks after it pass
            // only if the switch reset them: 160 by 120, and the shown language's title as the
            // watermark text.
            fixture->lineEdit(idWatermarkText)->setText(QStringLiteral("changed"));
            updateSettings([](Settings& settings) {
                settings.destWidth = 33;
                settings.destHeight = 44;
            });
            QTest::mouseClick(language, Qt::LeftButton);
            QCOMPARE(fixture->window().windowTitle(), QString::fromUtf8(shown.title));
            QCOMPARE(language->text(), QString::fromUtf8(shown.button));
            QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QString::fromUtf8(shown.title));
            QCOMPARE(fixture->lineEdit(idWidth)->text(), QStringLiteral("160"));
            QCOMPARE(fixture->lineEdit(idHeight)->text(), QStringLiteral("120"));
            QCOMPARE(fixture->lineEdit(idStatus)->text(), QString::fromUtf8(shown.status));
            // uiText is read after the press, so the button must match the text table of whichever
            // language is now shown.
            QCOMPARE(fixture->textOf(idConvert), uiText(textConvert));
        }
        // After the last press the status must read English once any later update has landed.
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), QStringLiteral("1 Ongoing picture"));
    }
};

LUMO_APP_TEST_MAIN(EnglishTest, "en_US.UTF-8")

#include "tst_app_english.moc"
