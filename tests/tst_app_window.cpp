// The window as a Chinese-speaking user meets it: start-up, the controls and
// their settings, the choosers, a conversion and closing.

#include "AppWindowFixture.h"

#include "app/ColourSwatch.h"
#include "app/HelpPage.h"
#include "app/OutputTypeList.h"
#include "app/WindowPlacement.h"
#include "job/JobControl.h"
#include "settings/SettingsFile.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QListWidget>
#include <QMimeData>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTreeView>

#include <sys/stat.h>

#include <cstring>
#include <optional>

namespace {

// Gives an empty array when the file cannot be opened, so two unreadable files compare equal.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the source path from a snapshot of the shared settings, converting the stored text through
// std::string into a QString.
QString sourcePathSetting()
{
    const Settings settings = settingsSnapshot();
    return QString::fromStdString(std::string(settingsText(settings.sourcePath)));
}

// Turns each path into a file URL and delivers a single copy drop carrying all of them at 100,100
// in the window.
void dropPaths(QWidget& window, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application routes drops only during a drag.
    static_cast<QObject&>(window).event(&drop);
}

// Presses Ok when confirm is true and Cancel otherwise, through the dialog's button box, so the
// modal ends as a user would end it.
void clickOk(QWidget* dialog, bool confirm)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
}

// A failed open records a failure and returns from this helper only; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The source chooser's parts.
struct Chooser {
    // Finds the parts by their object names tree, location and message; the model is the tree's
    // own model taken as a QFileSystemModel.
    explicit Chooser(QWidget* chooser)
        : dialog(chooser), tree(chooser->findChild<QTreeView*>("tree")),
          model(qobject_cast<QFileSystemModel*>(tree->model())),
          location(chooser->findChild<QLineEdit*>("location")), message(chooser->findChild<QLabel*>("message"))
    {
    }
    QString currentPath() const { return model->filePath(tree->currentIndex()); }
    // The item at the top left of the tree's viewport, so comparing it before and after an event
    // shows whether the view scrolled.
    QString topPath() const { return model->filePath(tree->indexAt(QPoint(0, 0))); }
    // Selecting all first makes the typed text replace what the field held; Return then submits
    // it.
    void enterLocation(const QString& text)
    {
        location->setFocus();
        location->selectAll();
        QTest::keyClicks(location, text);
        QTest::keyClick(location, Qt::Key_Return);
    }

    QWidget* dialog;
    QTreeView* tree;
    QFileSystemModel* model;
    QLineEdit* location;
    QLabel* message;
};

// A message box of the window that is up and names path; null when none
// comes.
QMessageBox* visibleMessage(QWidget& window, const QString& path)
{
    QMessageBox* found = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
            if (box->isVisible() && box->text().contains(path))
                found = box;
        }
        return found != nullptr;
    });
    return shown ? found : nullptr;
}

// Sets HOME for as long as it lives.
class HomeFolder {
public:
    // Keeps the old HOME value and sets the given folder in its place; the destructor restores the
    // old value, so the change lasts only as long as the object.
    explicit HomeFolder(const QString& path) : previous_(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(path)); }
    ~HomeFolder() { qputenv("HOME", previous_); }

private:
    QByteArray previous_;
};

} // namespace

// Records the web pages the window asks the desktop to open.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    // The file URLs in the order the window asked to open them.
    QList<QUrl> opened;
public slots:
    // Registered through QDesktopServices::setUrlHandler, so a request to open a URL of that
    // scheme calls this slot instead of reaching the desktop.
    void open(const QUrl& url) { opened << url; }
};

class WindowTest : public QObject {
    Q_OBJECT

    std::optional<AppWindowFixture> fixture;

private slots:
    // QtTest runs init and cleanup around every test function, so each starts from a fresh
    // fixture, destroyed before the next.
    void init() { fixture.emplace(); }
    void cleanup() { fixture.reset(); }

    // The window is centred on the reference and kept inside the work area: (1024-806)/2 gives 109
    // and (768-605)/2 gives 81; a window larger than the work area goes to 0,0; centred on 600,500
    // sized 1024x768 a 400x300 window would start at 912,734 and is pulled back to 1024-400=624
    // and 728-300=428.
    void centredPosition_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("reference");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("task bar below") << QSize(806, 605) << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 728)
                                        << QPoint(109, 81);
        QTest::newRow("larger than the work area") << QSize(806, 605) << QRect(0, 0, 800, 600)
                                                   << QRect(0, 0, 800, 570) << QPoint(0, 0);
        QTest::newRow("past the right and bottom edges") << QSize(400, 300) << QRect(600, 500, 1024, 768)
                                                          << QRect(0, 0, 1024, 728) << QPoint(624, 428);
    }

    void centredPosition()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, reference);
        QFETCH(QRect, workArea);
        QFETCH(QPoint, expected);
        QCOMPARE(::centredPosition(window, reference, workArea), expected);
    }

    // Stored names match items ignoring case and as a leading part, so TIFF gives 5 and j gives
    // jpg at 1; a name no item starts with gives -1.
    void outputTypeItem_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("unchanged") << QStringLiteral("保持不变") << 0;
        QTest::newRow("exact") << QStringLiteral("png") << 3;
        QTest::newRow("other case") << QStringLiteral("TIFF") << 5;
        QTest::newRow("prefix") << QStringLiteral("j") << 1;
        QTest::newRow("unknown") << QStringLiteral("webp") << -1;
    }

    void outputTypeItem()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        const QStringList items{QStringLiteral("保持不变"), "jpg", "gif", "png", "bmp", "tiff"};
        QCOMPARE(::outputTypeItem(items, stored), expected);
    }

    // The demo picture is copied from the resources into the empty folder and becomes the source,
    // named from the current directory.
    void startInEmptyFolder()
    {
        fixture->start();
        QCOMPARE(fileBytes(fixture->path("Demo.jpg")), fileBytes(":/lumo/Demo.jpg"));
        // Without this a resource that could not be read would match a missing copy, as fileBytes
        // gives empty for both.
        QVERIFY(!fileBytes(":/lumo/Demo.jpg").isEmpty());
        QCOMPARE(fixture->lineEdit(idSourcePath)->text(), QDir::currentPath() + "/Demo.jpg");
        QCOMPARE(fixture->window().windowTitle(), QStringLiteral("Lumo水印精灵"));
        QCOMPARE(fixture->textOf(idLanguage), QStringLiteral("English"));
        QCOMPARE(fixture->textOf(idConvert), QStringLiteral("开始转换"));
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), QStringLiteral("1 个待转换图片"));
    }

    // The file is written before start, so the start-up finds a Demo.jpg already in place; its
    // bytes must stay as written while the source still points at it.
    void existingDemoPictureIsKept()
    {
        QFile demo(fixture->path("Demo.jpg"));
        QVERIFY(demo.open(QIODevice::WriteOnly));
        demo.write("not a picture of ours");
        demo.close();
        fixture->start();
        QCOMPARE(fileBytes(fixture->path("Demo.jpg")), QByteArray("not a picture of ours"));
        QCOMPARE(fixture->lineEdit(idSourcePath)->text(), QDir::currentPath() + "/Demo.jpg");
    }

    // A saved settings file whose width, colour and text differ from the defaults: after start
    // only the text colour is kept, width and text return to the defaults, and the source is still
    // the demo picture.
    void storedSettingsGiveDefaultsButTheColour()
    {
        Settings stored{};
        applyDefaults(stored, "/elsewhere");
        stored.destWidth = 999;
        stored.textColor = 0x000000FF;
        storeSettingsText(stored.watermarkText, "old text");
        QVERIFY(saveSettings(stored, fixture->path("settings.dat")));
        fixture->start();
        const Settings settings = settingsSnapshot();
        QCOMPARE(settings.destWidth, 160);
        QCOMPARE(settings.textColor, 0x000000FFu);
        QCOMPARE(fixture->lineEdit(idWidth)->text(), QStringLiteral("160"));
        QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Lumo水印精灵"));
        QCOMPARE(fixture->lineEdit(idSourcePath)->text(), QDir::currentPath() + "/Demo.jpg");
        const QImage shown = fixture->window().grab().toImage();
        // A point inside the colour swatch: the stored 0x000000FF must be drawn as pure red.
        QCOMPARE(shown.pixelColor(swatchLeft + 25, swatchTop + 15), QColor(Qt::red));
    }

    // Each template entry's unit rectangle times two gives the control's pixel position and width,
    // e.g. units at 10,5 put it at 20,10; the window keeps a fixed 800 by 576 size with no
    // maximize button.
    void controlsFollowTheTemplate()
    {
        fixture->start();
        MainDialog& window = fixture->window();
        QCOMPARE(window.size(), QSize(800, 576));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QList<QWidget*> tabStops;
        for (const ControlTemplate& entry : dialogTemplate()) {
            QWidget* widget = findControl(window, entry.id);
            QVERIFY2(widget, qPrintable(QString::number(entry.id)));
            QCOMPARE(widget->pos(), entry.units.topLeft() * 2);
            QCOMPARE(widget->width(), entry.units.width() * 2);
            if (widget->focusPolicy() & Qt::TabFocus)
                tabStops << widget;
        }
        // Exactly 21 template controls take tab focus; the loop then checks that tabbing from
        // each, skipping widgets without tab focus, reaches the next one in template order.
        QCOMPARE(tabStops.size(), 21);
        for (qsizetype i = 0; i + 1 < tabStops.size(); ++i) {
            QWidget* next = tabStops[i]->nextInFocusChain();
            while (!(next->focusPolicy() & Qt::TabFocus))
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), tabStops[i + 1]->objectName());
        }
    }

    // The Chinese list starts at its first item and Down pressed item times reaches the row's
    // entry; alignment follows the same order as in English, 3 for the first item and the index
    // minus one after it.
    void placementChoiceSetsAlignment_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::newRow("top left") << 1 << QStringLiteral("左上角") << 0;
        QTest::newRow("centre") << 2 << QStringLiteral("正中间") << 1;
        QTest::newRow("bottom centre") << 3 << QStringLiteral("正下方") << 2;
    }

    void placementChoiceSetsAlignment()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        fixture->start();
        auto* list = fixture->control<QComboBox>(idPlacement);
        QCOMPARE(list->currentText(), QStringLiteral("右下角"));
        for (int step = 0; step < item; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentText(), text);
        QCOMPARE(settingsSnapshot().alignment, alignment);
        // Home returns to the first item, so the alignment must be 3 again.
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(settingsSnapshot().alignment, 3);
    }

    void outputTypeChoiceIsStored()
    {
        fixture->start();
        auto* list = fixture->control<QComboBox>(idOutputType);
        // End selects the last item, so the stored output type must be tiff, spelt as the item.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(settingsText(settingsSnapshot().outputType), std::string_view("tiff"));
    }

    // Text is read as a whole signed number: a plus sign is accepted, while letters, trailing
    // letters, an empty field and a value beyond int all store 0.
    void typedSizeIsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("number") << QStringLiteral("640") << 640;
        QTest::newRow("negative") << QStringLiteral("-5") << -5;
        QTest::newRow("plus sign") << QStringLiteral("+7") << 7;
        QTest::newRow("letters") << QStringLiteral("abc") << 0;
        QTest::newRow("trailing letters") << QStringLiteral("12px") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("out of range") << QStringLiteral("99999999999") << 0;
    }

    void typedSizeIsStored()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        fixture->start();
        // Clearing same-as-source enables the edits; both get the same typed text, so both stored
        // sizes must equal the row's value.
        QTest::mouseClick(fixture->control<QCheckBox>(idSameAsSource), Qt::LeftButton);
        for (ControlId id : {idWidth, idHeight}) {
            QLineEdit* edit = fixture->lineEdit(id);
            QVERIFY(edit->isEnabled());
            // Select all and Delete empty the edit, so the typed text becomes its whole content.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed);
        }
        const Settings settings = settingsSnapshot();
        QCOMPARE(settings.destWidth, stored);
        QCOMPARE(settings.destHeight, stored);
    }

    // Same-as-source starts checked with the size edits disabled; each click stores 0 or 1 and
    // enables or disables both edits together.
    void sameSizeBoxTogglesTheEdits()
    {
        fixture->start();
        auto* box = fixture->control<QCheckBox>(idSameAsSource);
        QVERIFY(box->isChecked());
        QVERIFY(!fixture->lineEdit(idWidth)->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(settingsSnapshot().sameAsSource, 0);
        QVERIFY(fixture->lineEdit(idWidth)->isEnabled() && fixture->lineEdit(idHeight)->isEnabled());
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(settingsSnapshot().sameAsSource, 1);
        QVERIFY(!fixture->lineEdit(idWidth)->isEnabled() && !fixture->lineEdit(idHeight)->isEnabled());
    }

    // Right moves the red trackbar one step, End takes it to its top, 50, and Home takes the font
    // size trackbar to its bottom, 8.
    void trackbarsStoreTheirPositions()
    {
        fixture->start();
        auto* red = fixture->control<QSlider>(idRed);
        QTest::keyClick(red, Qt::Key_Right);
        QCOMPARE(settingsSnapshot().redAdjust, 1);
        QTest::keyClick(red, Qt::Key_End);
        QCOMPARE(settingsSnapshot().redAdjust, 50);
        auto* size = fixture->control<QSlider>(idFontSize);
        QTest::keyClick(size, Qt::Key_Home);
        QCOMPARE(settingsSnapshot().fontSize, 8);
    }

    // The destination box follows a keyboard change of a trackbar.
    void keyboardChangeEndsInPreview()
    {
        fixture->start();
        // Inside the destination box, whose interior spans columns 440 to 759 and rows 290 to 529.
        const QPoint inDestination(600, 300);
        // Waits until the first render covers the white box before taking the colour to compare
        // with.
        QTRY_VERIFY(fixture->window().grab().toImage().pixelColor(inDestination) != QColor(Qt::white));
        const QColor before = fixture->window().grab().toImage().pixelColor(inDestination);
        QTest::keyClick(fixture->control<QSlider>(idBlue), Qt::Key_End);
        // Raising the blue trackbar to its end must lift the point's blue by more than 40 once the
        // next render is shown.
        QTRY_VERIFY(fixture->window().grab().toImage().pixelColor(inDestination).blue() > before.blue() + 40);
    }

    // After a trackbar and the text are changed, the defaults button must put red back to 0 in the
    // settings and on the trackbar and restore the default watermark text.
    void defaultsButtonRestoresSettings()
    {
        fixture->start();
        QTest::keyClick(fixture->control<QSlider>(idRed), Qt::Key_End);
        fixture->lineEdit(idWatermarkText)->setText(QStringLiteral("另一段文字"));
        QTest::mouseClick(fixture->control<QPushButton>(idDefaults), Qt::LeftButton);
        QCOMPARE(settingsSnapshot().redAdjust, 0);
        QTRY_COMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Lumo水印精灵"));
        QCOMPARE(fixture->control<QSlider>(idRed)->value(), 0);
    }

    // The first click starts a job and the button offers to stop; the second stops it, clearing
    // jobRunning and setting stopRequested.
    void startThenStop()
    {
        fixture->start();
        QPushButton* button = fixture->control<QPushButton>(idConvert);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("停止"));
        QCOMPARE(jobControl().jobRunning.load(), 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("开始"));
        QCOMPARE(jobControl().jobRunning.load(), 0);
        QCOMPARE(jobControl().stopRequested.load(), 1);
    }

    // With nothing to convert the worker ends the conversion at once, maybe
    // before the press that asked for it is over; after every pass the button
    // and the state behind it agree, so the next press starts again.
    void pressAfterAnImmediateEndStartsAgain_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("nothing to convert") << false;
        QTest::newRow("folder cannot be made") << true;
    }

    void pressAfterAnImmediateEndStartsAgain()
    {
        QFETCH(bool, blocked);
        fixture->start();
        // The dropped folder becomes the source: left empty it holds nothing to convert; in the
        // blocked row it holds one picture while a plain file named converted takes the place of
        // the output folder.
        const QString source = fixture->path("source");
        QVERIFY(QDir(fixture->folder()).mkdir("source"));
        if (blocked) {
            QVERIFY(QFile::copy(fixture->path("Demo.jpg"), source + "/a.jpg"));
            QFile blocker(source + "/converted");  // a file where the folder should go
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        dropPaths(fixture->window(), {source});
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), blocked ? QStringLiteral("1 个待转换图片") : QStringLiteral("0 个待转换图片"));
        QPushButton* button = fixture->control<QPushButton>(idConvert);
        // A hundred presses give the early end many chances to land before a press is fully
        // handled; each must leave the button showing Start and jobRunning at 0.
        for (int press = 0; press < 100; ++press) {
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_COMPARE(button->text(), QStringLiteral("Start"));
            QCOMPARE(jobControl().jobRunning.load(), 0);
        }
    }

    // Converting the demo picture ends with the completion question; answering No leaves the
    // folder unopened, and the picture must be in converted beside it.
    void conversionWritesConvertedFolder()
    {
        fixture->start();
        QTest::mouseClick(fixture->control<QPushButton>(idConvert), Qt::LeftButton);
        QMessageBox* question = fixture->waitForQuestion();
        QVERIFY(question);
        QVERIFY(question->text().startsWith(uiText(textGoToOutputQuestion)));
        QCOMPARE(question->windowTitle(), uiText(textConvertComplete));
        question->button(QMessageBox::No)->click();
        QTRY_COMPARE(fixture->textOf(idConvert), QStringLiteral("Start"));
        QVERIFY(QFileInfo(fixture->path("converted/Demo.jpg")).isFile());
        QCOMPARE(jobControl().jobRunning.load(), 0);
    }

    // Which pictures failed and why: the details of the completion question,
    // in the window's language, and the status line's tooltip until the next
    // conversion starts.
    void failedPicturesAreListed()
    {
        fixture->start();
        const QString source = fixture->path("source");
        QVERIFY(QDir(fixture->folder()).mkdir("source"));
        QVERIFY(QFile::copy(fixture->path("Demo.jpg"), source + "/a.jpg"));
        // The name holds angle brackets: the plain-text question must show them as they are, while
        // the status tooltip holds them as entities.
        QFile damaged(source + "/b<i>.jpg");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture at all");
        damaged.close();
        dropPaths(fixture->window(), {source});
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), QStringLiteral("2 个待转换图片"));
        QPushButton* start = fixture->control<QPushButton>(idConvert);
        QTest::mouseClick(start, Qt::LeftButton);

        QMessageBox* question = fixture->waitForQuestion();
        QVERIFY(question);
        // The question names the output folder, then on a new line the failed label with 1 of 2
        // pictures failing.
        QCOMPARE(question->text(), uiText(textGoToOutputQuestion) + ' ' + source + "/converted\n" + uiText(textFailedPictures) + " 1/2");
        QCOMPARE(question->textFormat(), Qt::PlainText);
        QVERIFY2(question->detailedText().startsWith(QStringLiteral("b<i>.jpg: 不是图片: ")),
                 qPrintable(question->detailedText()));
        // One failure gives a single line of details.
        QVERIFY(!question->detailedText().contains('\n'));
        QAbstractButton* details = nullptr;
        // The details button is the one with the action role; clicking it switches its text from
        // show to hide.
        for (QAbstractButton* button : question->buttons()) {
            if (question->buttonRole(button) == QMessageBox::ActionRole)
                details = button;
        }
        QVERIFY(details);
        QCOMPARE(details->text(), QStringLiteral("显示详细信息..."));
        details->click();
        QTRY_COMPARE(details->text(), QStringLiteral("隐藏详细信息..."));
        QLineEdit* status = fixture->lineEdit(idStatus);
        QVERIFY2(status->toolTip().contains(QStringLiteral("b&lt;i&gt;.jpg: 不是图片: ")), qPrintable(status->toolTip()));
        question->button(QMessageBox::No)->click();
        QTRY_COMPARE(fixture->textOf(idConvert), QStringLiteral("Start"));
        // The tooltip outlives the question.
        QVERIFY(!status->toolTip().isEmpty());

        // Starting again clears the tooltip at once, and the second pass, with no new failure
        // listed, has no details.
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(status->toolTip(), QString());
        question = fixture->waitForQuestion();  // the folder is there now
        QVERIFY(question);
        QCOMPARE(question->detailedText(), QString());
        question->button(QMessageBox::No)->click();
    }

    // Keys behind the worker's question do nothing; closing in the middle of
    // it answers it No instead of waiting for an answer nobody can give.
    void closingWhileAskedEndsTheWorker()
    {
        fixture->start();
        QTest::mouseClick(fixture->control<QPushButton>(idConvert), Qt::LeftButton);
        QVERIFY(fixture->waitForQuestion());
        // Escape while the question is up must leave the window open; closing then must still end
        // the worker and save the settings file.
        QTest::keyClick(&fixture->window(), Qt::Key_Escape);
        QVERIFY(fixture->window().isVisible());
        fixture->window().close();
        QVERIFY(QFileInfo(fixture->path("settings.dat")).exists());
    }

    void closingSavesSettings_data()
    {
        // The close box row uses key 0 and a default ControlId that is never used; the others
        // press a key in a control: Escape or Return in the text edit, Enter in the placement
        // list.
        QTest::addColumn<ControlId>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("close box") << ControlId{} << 0;  // no key, so no focus
        QTest::newRow("escape") << idWatermarkText << int(Qt::Key_Escape);
        QTest::newRow("enter in an edit") << idWatermarkText << int(Qt::Key_Return);
        QTest::newRow("enter in a list") << idPlacement << int(Qt::Key_Enter);
    }

    void closingSavesSettings()
    {
        QFETCH(ControlId, focus);
        QFETCH(int, key);
        fixture->start();
        MainDialog& window = fixture->window();
        // PageUp moves green away from 0, so a saved 0 cannot pass by chance.
        QTest::keyClick(fixture->control<QSlider>(idGreen), Qt::Key_PageUp);
        if (key == 0) {
            window.close();
        } else {
            QTest::keyClick(findControl(window, focus), Qt::Key(key));
        }
        QVERIFY(!window.isVisible());
        const QByteArray saved = fileBytes(fixture->path("settings.dat"));
        // The file is 3120 bytes; its start is copied straight into a Settings, so the saved green
        // must match the trackbar byte for byte.
        QCOMPARE(saved.size(), qsizetype(3120));
        Settings settings{};
        std::memcpy(&settings, saved.constData(), sizeof settings);
        QCOMPARE(settings.greenAdjust, fixture->control<QSlider>(idGreen)->value());
        QVERIFY(settings.greenAdjust != 0);
    }

    // Return on a focused button presses it instead of closing the window: the window stays and
    // turns English.
    void enterOnAButtonPressesIt()
    {
        fixture->start();
        QPushButton* language = fixture->control<QPushButton>(idLanguage);
        QTest::keyClick(language, Qt::Key_Return);
        QVERIFY(fixture->window().isVisible());
        QCOMPARE(fixture->window().windowTitle(), QStringLiteral("Lumo Watermark"));
    }

    // The help pages come with the program: the page of the interface
    // language, from beside the program, by the button and by F1.
    void helpOpensThePageOfTheLanguage()
    {
        PageRecorder recorder;
        // File URLs go to the recorder, so no page really opens.
        QDesktopServices::setUrlHandler("file", &recorder, "open");
        fixture->start();
        QTest::mouseClick(fixture->control<QPushButton>(idHelp), Qt::LeftButton);
        // The language switches between the two help requests, so the F1 request must give the
        // English page.
        QTest::mouseClick(fixture->control<QPushButton>(idLanguage), Qt::LeftButton);
        fixture->window().activateWindow();
        // F1 reaches the window only while it is active; the result is checked after the handler
        // is removed.
        const bool active = QTest::qWaitForWindowActive(&fixture->window());
        QTest::keyClick(fixture->control<QPushButton>(idLanguage), Qt::Key_F1);
        // Removed before any QVERIFY, so an early return cannot leave the handler pointing at the
        // local recorder after it is destroyed.
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY(active);
        const QString pages = QCoreApplication::applicationDirPath() + "/doc/";
        QCOMPARE(recorder.opened, (QList<QUrl>{QUrl::fromLocalFile(pages + "watermark.htm"),
                                               QUrl::fromLocalFile(pages + "en_watermark.htm")}));
        // The pages beside the program must equal those in the source tree's docs folder.
        for (const char* page : {"watermark.htm", "en_watermark.htm"})
            QCOMPARE(fileBytes(pages + page), fileBytes(QStringLiteral(LUMO_SOURCE_DIR "/docs/") + page));
    }

    // Beside the program in a build; under the prefix once installed.
    void helpPageIsFound_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("found");
        // Under a temporary prefix: doc beside bin is found before share/lumo-watermark/doc, so
        // with both present the built copy wins; a page directly in bin is not found.
        const QString built = "bin/doc/en_watermark.htm";
        const QString installed = "share/lumo-watermark/doc/en_watermark.htm";
        QTest::newRow("built") << QStringList{built} << built;
        QTest::newRow("installed") << QStringList{installed} << installed;
        QTest::newRow("both") << QStringList{installed, built} << built;
        QTest::newRow("neither") << QStringList{"bin/en_watermark.htm"} << QString();
    }

    void helpPageIsFound()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        QTemporaryDir prefix;
        for (const QString& file : present) {
            // Makes the page's folders before writing it.
            QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(file).path()));
            writeFile(prefix.filePath(file), "<html></html>");
        }
        // findHelpPage is given the bin folder; an empty expectation means no path is found.
        QCOMPARE(findHelpPage(prefix.filePath("bin"), "en_watermark.htm"),
                 found.isEmpty() ? QString() : prefix.filePath(found));
    }

    // Where the desktop has no program for a page or a folder, the user is
    // told which path it could not open.
    void desktopWithoutProgramSaysSo()
    {
        fixture->start();
        QTest::mouseClick(fixture->control<QPushButton>(idHelp), Qt::LeftButton);
        // The test expects no program for file URLs here, so the help button must bring a message
        // naming the page, with an Ok button.
        const QString page = QCoreApplication::applicationDirPath() + "/doc/watermark.htm";
        QMessageBox* told = visibleMessage(fixture->window(), page);
        QVERIFY(told);
        QCOMPARE(told->text(), QStringLiteral("桌面无法打开 %1：没有可以打开它的程序（例如网页浏览器或文件管理器）。").arg(page));
        QCOMPARE(told->button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        told->button(QMessageBox::Ok)->click();

        QTest::mouseClick(fixture->control<QPushButton>(idConvert), Qt::LeftButton);
        QMessageBox* question = fixture->waitForQuestion();
        QVERIFY(question);
        // Yes asks to open the output folder, which fails the same way and names the folder.
        question->button(QMessageBox::Yes)->click();
        told = visibleMessage(fixture->window(), fixture->path("converted"));
        QVERIFY(told);
        QCOMPARE(told->text(), uiText(textDesktopCannotOpen).arg(QDir::currentPath() + "/converted"));
        told->button(QMessageBox::Ok)->click();
    }

    // A size beyond the trackbar's range is stored as the trackbar shows it,
    // also when the trackbar is already at that end and does not move.
    void fontChooserSetsFaceSizeAndColour_data()
    {
        // A size with a fraction is cut to 10; 100 is stored as the trackbar's top, 72. The last
        // two rows first put the trackbar at an end, so the chooser opens at that size and the
        // trackbar does not move.
        QTest::addColumn<int>("startKey");
        QTest::addColumn<QString>("openedAt");
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("trackbar");
        QTest::newRow("half point cut") << 0 << QStringLiteral("20") << QStringLiteral("10.5") << 10 << 10;
        QTest::newRow("beyond the trackbar") << 0 << QStringLiteral("20") << QStringLiteral("100") << 72 << 72;
        QTest::newRow("beyond the trackbar at its top") << int(Qt::Key_End) << QStringLiteral("72")
                                                        << QStringLiteral("100") << 72 << 72;
        QTest::newRow("below the trackbar at its bottom") << int(Qt::Key_Home) << QStringLiteral("8")
                                                          << QStringLiteral("4") << 8 << 8;
    }

    void fontChooserSetsFaceSizeAndColour()
    {
        QFETCH(int, startKey);
        QFETCH(QString, openedAt);
        QFETCH(QString, size);
        QFETCH(int, fontSize);
        QFETCH(int, trackbar);
        fixture->start();
        if (startKey)
            QTest::keyClick(fixture->control<QSlider>(idFontSize), Qt::Key(startKey));
        QString openedAtSize;
        // Records the size the chooser opens at, picks DejaVu Sans, types the size, picks the
        // colour at index 9 and confirms.
        onNextModalDialog([&](QWidget* chooser) {
            auto* sizes = chooser->findChild<QComboBox*>("size");
            openedAtSize = sizes->currentText();
            auto* faces = chooser->findChild<QListWidget*>("face");
            faces->setCurrentItem(faces->findItems("DejaVu Sans", Qt::MatchExactly).value(0));
            sizes->setEditText(size);
            chooser->findChild<QComboBox*>("colour")->setCurrentIndex(9);  // red
            clickOk(chooser, true);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idChooseFont), Qt::LeftButton);
        QCOMPARE(openedAtSize, openedAt);
        QCOMPARE(fixture->lineEdit(idFontFace)->text(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(fontStateSnapshot().fontFaceName, std::string("DejaVu Sans"));
        QVERIFY(fontStateSnapshot().chooserOpened);
        QCOMPARE(fixture->control<QSlider>(idFontSize)->value(), trackbar);
        const Settings settings = settingsSnapshot();
        QCOMPARE(settings.fontSize, fontSize);
        // The chooser's red is stored as 0x000000FF.
        QCOMPARE(settings.textColor, 0x000000FFu);
    }

    // The chooser opens at the face in use, which the list may show under the
    // name of the user's language; cancelling changes no setting.
    void cancelledFontChooserKeepsSettings()
    {
        fixture->start();
        // The face in use becomes a Chinese font and chooserOpened is cleared, so the check
        // afterwards shows the chooser set it.
        updateFontState([](FontState& state) {
            state.chooserOpened = false;
            state.fontFaceName = "WenQuanYi Zen Hei";
        });
        updateSettings([](Settings& settings) { settings.textColor = 0x00FF0000; });  // blue
        const Settings before = settingsSnapshot();
        QString openedAtFace;
        QString openedAtColour;
        onNextModalDialog([&](QWidget* chooser) {
            const QList<QListWidgetItem*> selected = chooser->findChild<QListWidget*>("face")->selectedItems();
            openedAtFace = selected.isEmpty() ? QString() : selected.first()->text();
            openedAtColour = chooser->findChild<QComboBox*>("colour")->currentText();
            chooser->findChild<QComboBox*>("size")->setEditText("30");
            clickOk(chooser, false);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idChooseFont), Qt::LeftButton);
        // QFontInfo gives the family the font resolves to, which is the name the list shows.
        QCOMPARE(openedAtFace, QFontInfo(QFont("WenQuanYi Zen Hei")).family());
        QCOMPARE(openedAtColour, QStringLiteral("蓝色"));
        const Settings after = settingsSnapshot();
        // Cancel must drop the typed 30 and keep the blue; chooserOpened ends true though the
        // chooser was cancelled.
        QCOMPARE(after.fontSize, before.fontSize);
        QCOMPARE(after.textColor, before.textColor);
        QVERIFY(fontStateSnapshot().chooserOpened);
    }

    // A refresh shows a negative size as it is, so reading it back keeps it.
    void refreshKeepsNegativeSize()
    {
        fixture->start();
        QTest::mouseClick(fixture->control<QCheckBox>(idSameAsSource), Qt::LeftButton);
        QLineEdit* width = fixture->lineEdit(idWidth);
        // selectAll then keyClicks replaces the width with -5.
        width->selectAll();
        QTest::keyClicks(width, "-5");
        onNextModalDialog([](QWidget* chooser) { clickOk(chooser, false); });
        QTest::mouseClick(fixture->control<QPushButton>(idChooseFont), Qt::LeftButton);  // refreshes afterwards
        // The controls are refreshed from the settings after the chooser closes, and -5 must come
        // back as typed, not cut to 0 or made positive.
        QCOMPARE(width->text(), QStringLiteral("-5"));
        QCOMPARE(settingsSnapshot().destWidth, -5);
    }

    void sourceChooserSetsTheSource()
    {
        fixture->start();
        QVERIFY(QDir(fixture->folder()).mkdir("photos"));
        const QString photos = fixture->path("photos");
        onNextModalDialog([&](QWidget* chooser) {
            auto* tree = chooser->findChild<QTreeView*>("tree");
            auto* model = qobject_cast<QFileSystemModel*>(tree->model());
            // Selecting the photos folder and confirming makes it the source; the empty folder
            // lists 0 pictures.
            tree->setCurrentIndex(model->index(photos));
            clickOk(chooser, true);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        QCOMPARE(sourcePathSetting(), photos);
        QCOMPARE(fixture->lineEdit(idSourcePath)->text(), photos);
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), QStringLiteral("0 个待转换图片"));

        // Cancel leaves the source as it was.
        onNextModalDialog([](QWidget* chooser) { clickOk(chooser, false); });
        QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        QCOMPARE(sourcePathSetting(), photos);
    }

    // The chooser opens at the source; the folders it reads in the background
    // do not pull the user back once they have moved on.
    void sourceChooserStartsAtTheSource()
    {
        fixture->start();
        const QString demo = fixture->path("Demo.jpg");
        QString openedAt;
        onNextModalDialog([&](QWidget* chooser) {
            auto* tree = chooser->findChild<QTreeView*>("tree");
            auto* model = qobject_cast<QFileSystemModel*>(tree->model());
            // The chooser must open with the demo picture current.
            openedAt = model->filePath(tree->currentIndex());
            // Left moves to the parent folder; the layout change must not put Demo.jpg back as
            // current, so the folder is what gets taken.
            QTest::keyClick(tree, Qt::Key_Left);
            emit model->layoutChanged();  // as when a folder's sorted listing arrives
            clickOk(chooser, true);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        QCOMPARE(openedAt, demo);
        QCOMPARE(sourcePathSetting(), fixture->folder());
    }

    // The user scrolls away from the source: neither a folder's listing that
    // comes late nor a file that arrives above the view moves what they see
    // or the item they picked.
    void sourceChooserStaysWhereTheUserScrolled()
    {
        const QByteArray picture = fileBytes(":/lumo/Demo.jpg");
        // Forty a- and forty x- pictures, numbered 00 to 39, give 81 entries with Demo.jpg, enough
        // to scroll.
        for (int number = 0; number < 40; ++number) {
            for (const char* prefix : {"a", "x"})
                writeFile(fixture->path(QStringLiteral("%1%2.jpg").arg(prefix).arg(number, 2, 10, QChar('0'))), picture);
        }
        fixture->start();
        const QString folder = QDir::currentPath();
        bool listed = false;
        bool arrived = false;
        QString openedAt;
        QString topAfterListing;
        QString topAfterArrival;
        QString scrolledTop;
        QString picked;
        // Records only: the chooser is closed whatever happens.
        onNextModalDialog([&](QWidget* dialog) {
            Chooser chooser(dialog);
            const QModelIndex folderIndex = chooser.model->index(folder);
            // Waits until all 81 entries are listed.
            listed = QTest::qWaitFor([&] { return chooser.model->rowCount(folderIndex) >= 81; });
            QTest::qWait(200);  // the listing sorted
            openedAt = chooser.currentPath();

            // One wheel notch of 120 toward the top, sent three times to the viewport; afterwards
            // an a-picture must be at the top.
            QWheelEvent wheel(QPointF(50, 50), chooser.tree->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            for (int notch = 0; notch < 3; ++notch)
                QApplication::sendEvent(chooser.tree->viewport(), &wheel);
            scrolledTop = chooser.topPath();
            // A late listing signal and a layout change must leave the top item where the user
            // scrolled.
            emit chooser.model->directoryLoaded(folder);  // as a listing read late
            emit chooser.model->layoutChanged();
            topAfterListing = chooser.topPath();

            const QModelIndex target = chooser.model->index(folder + "/a30.jpg");
            // Clicks the centre of a30.jpg's row, so the pick comes from the mouse.
            QTest::mouseClick(chooser.tree->viewport(), Qt::LeftButton, {},
                              chooser.tree->visualRect(target).center());
            picked = chooser.currentPath();
            // The wait for 82 entries shows the model saw the new file before the top is read.
            writeFile(folder + "/0.jpg", picture);  // sorts above everything shown
            arrived = QTest::qWaitFor([&] { return chooser.model->rowCount(folderIndex) >= 82; });
            QTest::qWait(200);
            topAfterArrival = chooser.topPath();
            clickOk(dialog, true);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        QVERIFY(listed && arrived);
        QCOMPARE(openedAt, folder + "/Demo.jpg");
        QVERIFY2(scrolledTop.startsWith(folder + "/a"), qPrintable(scrolledTop));
        QCOMPARE(topAfterListing, scrolledTop);
        QCOMPARE(picked, folder + "/a30.jpg");
        QCOMPARE(topAfterArrival, scrolledTop);
        // The clicked picture becomes the source.
        QCOMPARE(sourcePathSetting(), picked);
    }

    // A path typed or pasted into the location field: Enter selects it in
    // the tree, Enter again takes it; a path that is not there is told.
    void sourceChooserTakesATypedLocation()
    {
        fixture->start();
        QVERIFY(QDir(fixture->folder()).mkdir("photos"));
        const QString photos = QDir::currentPath() + "/photos";
        QString missingMessage;
        QString selected;
        bool stayedOpen = false;
        QString shownLocation;
        onNextModalDialog([&](QWidget* dialog) {
            Chooser chooser(dialog);
            // A path that does not exist leaves the chooser open with a message naming it.
            chooser.enterLocation(photos + "/missing");
            stayedOpen = dialog->isVisible();
            missingMessage = chooser.message->isVisibleTo(dialog) ? chooser.message->text() : QString();
            // A file URL with a trailing space is turned into the plain path, selected in the tree
            // and shown in the field, with the message hidden.
            chooser.enterLocation(QUrl::fromLocalFile(photos).toString() + ' ');  // pasted from a file manager
            stayedOpen = stayedOpen && dialog->isVisible() && !chooser.message->isVisibleTo(dialog);
            selected = chooser.currentPath();
            shownLocation = chooser.location->text();
            // A second Return takes the selected path; if the chooser still shows, Cancel ends it
            // so the modal returns.
            QTest::keyClick(chooser.location, Qt::Key_Return);
            if (dialog->isVisible())
                clickOk(dialog, false);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        QVERIFY(stayedOpen);
        QCOMPARE(missingMessage, QStringLiteral("没有这个文件或目录：") + photos + "/missing");
        QCOMPARE(selected, photos);
        QCOMPARE(shownLocation, photos);
        QCOMPARE(sourcePathSetting(), photos);
    }

    void sourceChooserStartsAtHomeOrPictures()
    {
        fixture->start();
        const QString home = QDir::currentPath() + "/home";
        QVERIFY(QDir().mkpath(home + "/Pictures"));
        // HOME points into the test folder only until the test ends.
        HomeFolder homeFolder(home);
        QString atHome;
        bool picturesAtTop = false;
        onNextModalDialog([&](QWidget* dialog) {
            Chooser chooser(dialog);
            // The home button must make the home folder current and the pictures button must bring
            // home/Pictures to the top of the view.
            QTest::mouseClick(dialog->findChild<QPushButton*>("home"), Qt::LeftButton);
            atHome = chooser.currentPath();
            QTest::mouseClick(dialog->findChild<QPushButton*>("pictures"), Qt::LeftButton);
            picturesAtTop = QTest::qWaitFor([&] { return chooser.topPath() == home + "/Pictures"; });
            clickOk(dialog, true);
        });
        QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        QCOMPARE(atHome, home);
        QVERIFY(picturesAtTop);
        QCOMPARE(sourcePathSetting(), home + "/Pictures");
    }

    // Something that gives no picture is refused with a word in the status
    // line, from the chooser and dropped alike; the source and its preview
    // stay. A picture that only turns out damaged later is taken.
    void sourceThatIsNoPictureIsRefused_data()
    {
        // The text file and the cut picture are chosen in the chooser, the empty file and the pipe
        // are dropped; only the picture cut short is taken.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("text file") << "text" << false << false;
        QTest::newRow("empty file") << "empty" << true << false;
        QTest::newRow("pipe") << "fifo" << true << false;
        QTest::newRow("picture cut short") << "cut" << false << true;
    }

    void sourceThatIsNoPictureIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dropped);
        QFETCH(bool, adopted);
        fixture->start();
        // The start-up listing must not land after the refusal and replace it.
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), QStringLiteral("1 个待转换图片"));
        const QString path = QDir::currentPath() + "/chosen.jpg";
        if (kind == "text")
            writeFile(path, "cmake_minimum_required(VERSION 3.25)\n");
        else if (kind == "empty")
            writeFile(path, {});
        else if (kind == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            writeFile(path, fileBytes("Demo.jpg").left(3000));
        const QString before = sourcePathSetting();
        // Stays true for drops, which need no listing.
        bool listed = true;
        if (dropped) {
            dropPaths(fixture->window(), {path});
        } else {
            onNextModalDialog([&](QWidget* dialog) {
                Chooser chooser(dialog);
                // Waits until the model lists the new file before selecting it.
                listed = QTest::qWaitFor([&] { return chooser.model->index(path).isValid(); });
                chooser.tree->setCurrentIndex(chooser.model->index(path));
                clickOk(dialog, true);
            });
            QTest::mouseClick(fixture->control<QPushButton>(idOpen), Qt::LeftButton);
        }
        QVERIFY(listed);
        QCOMPARE(sourcePathSetting(), adopted ? path : before);
        QCOMPARE(fixture->lineEdit(idSourcePath)->text(), adopted ? path : before);
        // A refused path keeps the old source, and the status names the refused path.
        const QString status = adopted ? QStringLiteral("1 个待转换图片")
                                       : QStringLiteral("不是可以转换的图片，也不是目录： ") + path;
        QTRY_COMPARE(fixture->lineEdit(idStatus)->text(), status);
        QTest::qWait(100);  // no listing comes after to replace it
        QCOMPARE(fixture->lineEdit(idStatus)->text(), status);
    }

    void droppedPathBecomesTheSource_data()
    {
        // A name of 1100 characters is too long to be stored in the settings, so that drop is
        // refused and the status says so with the path.
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("adopted");
        QTest::newRow("first of three") << 8 << true;
        QTest::newRow("too long for the settings") << 1100 << false;
    }

    void droppedPathBecomesTheSource()
    {
        QFETCH(int, nameLength);
        QFETCH(bool, adopted);
        fixture->start();
        // Only the first dropped path matters; b.jpg and c.jpg are never created.
        const QString first = fixture->folder() + '/' + QString(nameLength, 'a');
        const QString before = sourcePathSetting();
        dropPaths(fixture->window(), {first, fixture->path("b.jpg"), fixture->path("c.jpg")});
        QCOMPARE(sourcePathSetting(), adopted ? first : before);
        QCOMPARE(fixture->lineEdit(idSourcePath)->text(), adopted ? first : before);
        if (!adopted)
            QCOMPARE(fixture->lineEdit(idStatus)->text(), uiText(textPathTooLong) + ' ' + first);
    }
};

// Runs WindowTest with the zh_CN.UTF-8 locale name, as the English test runs with en_US.UTF-8.
LUMO_APP_TEST_MAIN(WindowTest, "zh_CN.UTF-8")

#include "tst_app_window.moc"
