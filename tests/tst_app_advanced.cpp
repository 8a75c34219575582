// The advanced dialog: its texts in both languages, its changes reaching the
// preview and the conversion, the options file kept between runs, and
// presets saved and loaded in the window and applied by lumo-batch.
#include "AppWindowFixture.h"
#include "EveryOption.h"
#include "app/AdvancedDialog.h"
#include "app/StandardDialogs.h"
#include "imaging/LogoPicture.h"
#include "settings/Preset.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"
#include "settings/WatermarkText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using OptionsEdit = std::function<void(Options&)>;
// Lets QTest data columns and QFETCH carry an options edit, so that each row of
// watermarkControlsReachThePreview can bring its own change to the expected options.
Q_DECLARE_METATYPE(OptionsEdit)

namespace {

// Gives an empty array when the file cannot be opened, so a missing output compares unequal to a
// real one and gives samplingFactors nothing to find.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// (h << 4) | v of each component of a baseline JPEG's frame header.
QList<int> samplingFactors(const QByteArray& jpeg)
{
    // FF C0 is the baseline frame (SOF0) marker. After it come a two-byte length, one byte of
    // precision, two bytes each of height and width, the component count at offset 9, and then
    // three bytes per component: id, sampling, quantisation table. The sampling byte of component
    // c therefore stands at frame + 11 + 3c.
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    QList<int> factors;
    // Without a marker, or without the byte at offset 9, the list stays empty and no comparison
    // with expected factors can pass.
    if (frame < 0 || frame + 10 > jpeg.size())
        return factors;
    const int components = quint8(jpeg[frame + 9]);
    // Stops at the stated count or at the end of the data, whichever comes first. For 4:2:0 output
    // this yields 0x22 for luma (2 across, 2 down) and 0x11 for each chroma component.
    for (int component = 0; component < components && frame + 11 + component * 3 < jpeg.size(); ++component)
        factors << quint8(jpeg[frame + 11 + component * 3]);
    return factors;
}

// In alphabetical order: the groups stand on pages of tabs.
QStringList groupTitles(const QWidget& dialog)
{
    QStringList titles;
    // Searches the whole tree, so groups on pages that are not shown count too.
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        titles << box->title();
    titles.sort();
    return titles;
}

// Sorts a copy, so expected lists can be written in reading order and still compare equal to
// groupTitles.
QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

QStringList pageTitles(const QWidget& dialog)
{
    // Takes the last match, because after a language switch the old tab widget can still be a
    // child until it is deleted; with no match the loop never runs and the list is empty.
    const QList<QTabWidget*> all = dialog.findChildren<QTabWidget*>(QStringLiteral("pages"));
    QStringList titles;
    for (int page = 0; !all.isEmpty() && page < all.last()->count(); ++page)
        titles << all.last()->tabText(page);
    return titles;
}

// The names of the labels and buttons the dialog shows without a text.
QStringList textlessControls(const QWidget& dialog)
{
    QStringList textless;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Hidden labels are skipped: message lines such as the refusal or the unknown fields line
        // are empty until they show.
        if (!label->isHidden() && label->text().isEmpty())
            textless << label->objectName();
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // Buttons whose grandparent is a tab widget, that is those inside its tab bar, are not
        // counted.
        if (button->text().isEmpty() && !qobject_cast<const QTabWidget*>(button->parentWidget()->parentWidget()))
            textless << button->objectName();
    }
    for (const QComboBox* list : dialog.findChildren<QComboBox*>()) {
        for (int item = 0; item < list->count(); ++item) {
            // A list's name is added once per empty item, so a name can repeat; the tests only
            // compare with an empty list.
            if (list->itemText(item).isEmpty())
                textless << list->objectName();
        }
    }
    return textless;
}

// Shows the page that holds control.
void showPageOf(QWidget* control)
{
    // Walks every ancestor, so each tab widget on the way turns to the page that holds the
    // control, nested ones included.
    for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
            for (int page = 0; page < pages->count(); ++page) {
                if (pages->widget(page)->isAncestorOf(control))
                    pages->setCurrentIndex(page);
            }
        }
    }
}

// Works a control of the dialog as the user would: a button is clicked, a
// box and a list take the input as their value or item, a text field the
// input as its text.
void operate(QWidget* control, const QVariant& input)
{
    // The page goes to front first, so the control is on the shown page, as a user would see it.
    showPageOf(control);
    // The casts are tried from most to least specific. An invalid input reaches a spin box as 0
    // and a list as index 0, so button rows pass an empty QVariant and rely on the last branch.
    if (auto* decimal = qobject_cast<QDoubleSpinBox*>(control))
        decimal->setValue(input.toDouble());
    else if (auto* whole = qobject_cast<QSpinBox*>(control))
        whole->setValue(input.toInt());
    else if (auto* list = qobject_cast<QComboBox*>(control))
        list->setCurrentIndex(input.toInt());
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        edit->setPlainText(input.toString());
    else if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(input.toString());
        // setText alone does not emit editingFinished, which a user's Return or leaving the field
        // would; the dialog is made to see the edit as finished.
        emit line->editingFinished();
    } else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// On its indicator: a radio button takes clicks on its indicator and text only.
void clickRadio(QRadioButton* button)
{
    // QTest clicks the centre by default, which on a wide radio button can fall past its text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Counts the paints of a window, which the preview's arrival causes.
class PaintCounter : public QObject {
public:
    // Counts every paint of the watched window, not only the preview's, so callers wait until
    // earlier paints are done before installing it.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returns false so the paint still reaches the window.
        return false;
    }
};

// Answers the next file chooser with path.
void chooseFileNext(const QString& path)
{
    // onNextModalDialog answers the next modal dialog; any dialog that is not a file chooser ends
    // the whole test run.
    onNextModalDialog([path](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (!chooser)
            qFatal("the next dialog is not a file chooser");
        chooser->selectFile(path);
        // The chooser is accepted through its slot, as if its Open button had been pressed.
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

// Notes the text of the message box that comes up next and closes it.
void readNextMessage(QString& text)
{
    // Polls every 50 ms, rescheduling itself until a message box is the active modal widget. The
    // caller reads text as soon as the click that brings up the box returns, and the reference
    // must outlive the box.
    QTimer::singleShot(50, qApp, [&text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            readNextMessage(text);
            return;
        }
        text = box->text();
        // Ok closes the box and returns control to the code that opened it.
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

// Each test gets a fresh fixture: init builds one and cleanup destroys it, so folders, options
// files and windows never carry over.
class AdvancedDialogTest : public QObject {
    Q_OBJECT

    std::optional<AppWindowFixture> fixture;

    // Returns null when the click made no dialog or it never became exposed; callers QVERIFY the
    // result.
    AdvancedDialog* openDialog()
    {
        QTest::mouseClick(fixture->control<QPushButton>(idAdvanced), Qt::LeftButton);
        auto* dialog = fixture->window().findChild<AdvancedDialog*>();
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    template <class T>
    T* inDialog(const char* name)
    {
        // Looks the dialog up on every call, so controls are found in the dialog as rebuilt after
        // a language switch; null when nothing has that name.
        QList<T*> found = fixture->window().findChild<AdvancedDialog*>()->findChildren<T*>(QLatin1String(name));
        // A rebuilt dialog's old groups go at the next event loop turn.
        return found.isEmpty() ? nullptr : found.last();
    }

    // Converts the demo picture in the window, declining to open the folder.
    QByteArray convertInWindow()
    {
        // Start leads to the completion question; No declines opening the folder. Without the
        // question, or without the written file, the result is empty.
        QTest::mouseClick(fixture->control<QPushButton>(idConvert), Qt::LeftButton);
        QMessageBox* question = fixture->waitForQuestion();
        if (!question)
            return {};
        question->button(QMessageBox::No)->click();
        return fileBytes(fixture->path("converted/Demo.jpg"));
    }

    // Converts a copy of the demo picture with lumo-batch and the preset.
    QByteArray convertWithBatch(const QString& preset)
    {
        // The copy goes into its own batch folder, so lumo-batch writes batch/converted and cannot
        // meet the window's converted folder.
        const QString batch = QStringLiteral(LUMO_BINARY_DIR "/cli/lumo-batch");
        if (!QDir(fixture->folder()).mkpath("batch") || !QFile::copy(fixture->path("Demo.jpg"), fixture->path("batch/Demo.jpg")))
            return {};
        QProcess run;
        run.start(batch, {QStringLiteral("--quiet"), QStringLiteral("--preset"), preset, fixture->path("batch")});
        // Any failure, including a run longer than 60 s, gives an empty array, which then differs
        // from the window's non-empty bytes.
        if (!run.waitForFinished(60000) || run.exitCode() != 0)
            return {};
        return fileBytes(fixture->path("batch/converted/Demo.jpg"));
    }

private slots:
    void init() { fixture.emplace(); }
    void cleanup() { fixture.reset(); }

    // The button stands in free space of the window, after every other
    // control in tab order.
    void buttonInFreeSpaceLastInTabOrder()
    {
        fixture->start();
        MainDialog& window = fixture->window();
        QPushButton* advanced = fixture->control<QPushButton>(idAdvanced);
        // The Chinese text follows from the zh_CN locale the test program runs in.
        QCOMPARE(advanced->text(), QStringLiteral("高级设置…"));
        QVERIFY(window.rect().contains(advanced->geometry()));
        QWidget* lastStop = nullptr;
        // Every template control is checked for overlap except group boxes, which frame other
        // controls; the output settings box is checked on its own below. The last tab-focusable
        // one in template order is taken as the last stop.
        for (const ControlTemplate& entry : dialogTemplate()) {
            QWidget* widget = findControl(window, entry.id);
            if (entry.kind != ControlKind::GroupBox)
                QVERIFY2(!widget->geometry().intersects(advanced->geometry()), qPrintable(QString::number(entry.id)));
            if (widget->focusPolicy() & Qt::TabFocus)
                lastStop = widget;
        }
        QVERIFY(!findControl(window, idOutputSettingsBox)->geometry().intersects(advanced->geometry()));
        // Skips widgets that take no tab focus; the first one that does must be the advanced
        // button.
        QWidget* next = lastStop->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, advanced);
    }

    // Built in the interface language, and again in the other one on a switch,
    // showing the options as they are.
    void textsInBothLanguages()
    {
        fixture->start();
        AdvancedDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("高级设置"));
        // Retried, because groups can still be appearing or going while the dialog settles.
        QTRY_COMPARE(groupTitles(*dialog),
                     sorted({QStringLiteral("元数据（EXIF、XMP、IPTC）"), QStringLiteral("JPEG 输出"), QStringLiteral("大小与位置"),
                             QStringLiteral("水印文字"), QStringLiteral("样式"), QStringLiteral("标志图片"), QStringLiteral("预设")}));
        QCOMPARE(pageTitles(*dialog), (QStringList{QStringLiteral("输出"), QStringLiteral("大小与位置"), QStringLiteral("文字"),
                                                  QStringLiteral("样式"), QStringLiteral("标志图片")}));
        QCOMPARE(textlessControls(*dialog), QStringList());
        // Page 3 is Style, as the page titles show; the controls looked up next are found whatever
        // page is shown.
        inDialog<QTabWidget>("pages")->setCurrentIndex(3);
        QCOMPARE(inDialog<QRadioButton>("metadata-no-location")->text(), QStringLiteral("保留，但去掉位置（GPS）"));
        QCOMPARE(inDialog<QPushButton>("save-preset")->text(), QStringLiteral("保存预设…"));
        QVERIFY(inDialog<QRadioButton>("metadata-keep")->isChecked());
        QVERIFY(inDialog<QRadioButton>("chroma-444")->isChecked());
        // Changed before the switch, so the rebuilt dialog must show 77, not the stored default.
        inDialog<QSpinBox>("jpeg-quality")->setValue(77);

        QTest::mouseClick(fixture->control<QPushButton>(idLanguage), Qt::LeftButton);
        QCOMPARE(fixture->textOf(idAdvanced), QStringLiteral("Advanced…"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Advanced settings"));
        QCOMPARE(inDialog<QRadioButton>("metadata-no-location")->text(), QStringLiteral("Keep all but the location (GPS)"));
        QCOMPARE(inDialog<QRadioButton>("chroma-420")->text(), QStringLiteral("4:2:0 (smaller files, softer colour edges)"));
        QCOMPARE(inDialog<QPushButton>("load-preset")->text(), QStringLiteral("Load preset…"));
        QCOMPARE(inDialog<QSpinBox>("jpeg-quality")->value(), 77);
        // Retried until the old groups of the dialog built before the switch are deleted.
        QTRY_COMPARE(groupTitles(*dialog),
                     sorted({QStringLiteral("Metadata (EXIF, XMP, IPTC)"), QStringLiteral("JPEG output"),
                             QStringLiteral("Size and place"), QStringLiteral("Watermark Text"), QStringLiteral("Style"),
                             QStringLiteral("Logo"), QStringLiteral("Presets")}));
        QCOMPARE(pageTitles(*dialog), (QStringList{QStringLiteral("Output"), QStringLiteral("Size and place"),
                                                  QStringLiteral("Text"), QStringLiteral("Style"), QStringLiteral("Logo")}));
        QCOMPARE(textlessControls(*dialog), QStringList());
        QCOMPARE(inDialog<QTabWidget>("pages")->currentIndex(), 3);   // the page shown stays
        QCOMPARE(inDialog<QCheckBox>("outline")->text(), QStringLiteral("Outline"));
    }

    // Each control stores its option and asks for a preview, which repaints the window.
    void changeReachesThePreview_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("metadata");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("chroma");
        // Each row names a control and the three options expected after it: Keep, 100 and Full
        // stand for the values the rows assume as defaults, and only the control's own option
        // differs.
        QTest::newRow("no location") << "metadata-no-location" << int(MetadataChoice::NoLocation) << 100 << int(ChromaSampling::Full);
        QTest::newRow("no metadata") << "metadata-none" << int(MetadataChoice::None) << 100 << int(ChromaSampling::Full);
        // The spin box row is set to the quality column's value; the radio rows click the button.
        QTest::newRow("quality") << "jpeg-quality" << int(MetadataChoice::Keep) << 42 << int(ChromaSampling::Full);
        QTest::newRow("4:2:0") << "chroma-420" << int(MetadataChoice::Keep) << 100 << int(ChromaSampling::Half);
    }

    void changeReachesThePreview()
    {
        QFETCH(QString, control);
        QFETCH(int, metadata);
        QFETCH(int, quality);
        QFETCH(int, chroma);
        fixture->start();
        QVERIFY(openDialog());
        // Lets the paints of the first preview pass, so the counter only sees paints caused by the
        // change.
        QTest::qWait(300);   // the first preview has been painted
        PaintCounter counter;
        fixture->window().installEventFilter(&counter);
        if (auto* box = inDialog<QSpinBox>(qPrintable(control)))
            box->setValue(quality);
        else
            clickRadio(inDialog<QRadioButton>(qPrintable(control)));
        // Read right after the control changes: the option is stored at once, not when the preview
        // arrives.
        const Options options = optionsSnapshot();
        QCOMPARE(int(options.metadata), metadata);
        QCOMPARE(options.jpegQuality, quality);
        QCOMPARE(int(options.chroma), chroma);
        // Retried until the preview arrives and repaints the window.
        QTRY_VERIFY(counter.paints > 0);
        // Removed before the counter goes out of scope.
        fixture->window().removeEventFilter(&counter);
    }

    // The window's conversion writes JPEG as the dialog says.
    void conversionUsesTheOptions()
    {
        fixture->start();
        QVERIFY(openDialog());
        clickRadio(inDialog<QRadioButton>("chroma-420"));
        QTest::mouseClick(fixture->control<QPushButton>(idConvert), Qt::LeftButton);
        QMessageBox* question = fixture->waitForQuestion();
        QVERIFY(question);
        question->button(QMessageBox::No)->click();
        // 0x22 for luma and 0x11 for both chroma components is 4:2:0 sampling, as chosen in the
        // dialog.
        QCOMPARE(samplingFactors(fileBytes(fixture->path("converted/Demo.jpg"))), (QList<int>{0x22, 0x11, 0x11}));
    }

    // Read at start, written on close, other lines kept.
    void optionsPersistAcrossRuns()
    {
        // A comment line and an unknown section are included, so the file written on close must
        // keep lines it does not read.
        QVERIFY(writeFile(fixture->path("options.ini"), "# mine\n[output]\njpeg-quality = 64\n[later]\nkey = 1\n"));
        fixture->start();
        QCOMPARE(optionsSnapshot().jpegQuality, 64);
        QVERIFY(openDialog());
        QCOMPARE(inDialog<QSpinBox>("jpeg-quality")->value(), 64);
        clickRadio(inDialog<QRadioButton>("metadata-none"));
        fixture->window().close();
        const QByteArray saved = fileBytes(fixture->path("options.ini"));
        // Lines are compared whole, spacing around " = " included.
        for (const char* line : {"# mine", "jpeg-quality = 64", "metadata = none", "[later]", "key = 1"})
            QVERIFY2(saved.split('\n').contains(line), line);
    }

    // A preset loaded in the dialog sets the window's controls and the
    // options; one it cannot take is named and changes nothing.
    void loadedPresetSetsTheWindow()
    {
        fixture->start();
        QVERIFY(openDialog());
        const QString good = fixture->path("good.preset");
        // Opacity goes to the transparency slider, a fixed size turns off the same-as-source box,
        // and center becomes the centre placement.
        QVERIFY(writeFile(good, "[window]\ntext = Anna 2024\nopacity = 200\nsize = 320x240\nplacement = center\n"
                                "[output]\njpeg-quality = 90\nchroma-subsampling = 420\n"));
        chooseFileNext(good);
        QTest::mouseClick(inDialog<QPushButton>("load-preset"), Qt::LeftButton);
        // Retried: the chooser is answered only once the click opens it, and the preset applies
        // after that.
        QTRY_COMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Anna 2024"));
        QCOMPARE(fixture->control<QSlider>(idTransparency)->value(), 200);
        QCOMPARE(fixture->lineEdit(idWidth)->text(), QStringLiteral("320"));
        QVERIFY(!fixture->control<QCheckBox>(idSameAsSource)->isChecked());
        QCOMPARE(settingsSnapshot().alignment, int(placementCentre));
        QTRY_COMPARE(inDialog<QSpinBox>("jpeg-quality")->value(), 90);
        QVERIFY(inDialog<QRadioButton>("chroma-420")->isChecked());

        const QString bad = fixture->path("bad.preset");
        // Opacity 300 is refused, and the text in the same file must not apply either: the whole
        // preset is refused, as the two checks after the warning show.
        QVERIFY(writeFile(bad, "[window]\ntext = other\nopacity = 300\n"));
        chooseFileNext(bad);
        QString warning;
        readNextMessage(warning);
        QTest::mouseClick(inDialog<QPushButton>("load-preset"), Qt::LeftButton);
        // The warning names the section and key it could not take.
        QVERIFY2(warning.contains(QStringLiteral("[window] opacity")), qPrintable(warning));
        QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Anna 2024"));
        QCOMPARE(settingsSnapshot().textAlpha, 200);
    }

    // The window's choices saved as a preset give lumo-batch the window's bytes.
    void savedPresetGivesBatchTheWindowsBytes()
    {
        fixture->start();
        fixture->lineEdit(idWatermarkText)->setText(QStringLiteral("© Anna"));
        // Toggles the same-as-source box, so the width and height typed next decide the output
        // size.
        QTest::mouseClick(fixture->control<QCheckBox>(idSameAsSource), Qt::LeftButton);
        fixture->lineEdit(idWidth)->setText(QStringLiteral("300"));
        fixture->lineEdit(idHeight)->setText(QStringLiteral("200"));
        // End takes the red slider to its maximum; PageUp moves the transparency slider by one
        // page step.
        QTest::keyClick(fixture->control<QSlider>(idRed), Qt::Key_End);
        QTest::keyClick(fixture->control<QSlider>(idTransparency), Qt::Key_PageUp);
        QVERIFY(openDialog());
        inDialog<QSpinBox>("jpeg-quality")->setValue(85);
        clickRadio(inDialog<QRadioButton>("chroma-420"));
        clickRadio(inDialog<QRadioButton>("metadata-none"));
        const QString preset = fixture->path("mine.preset");
        chooseFileNext(preset);
        QTest::mouseClick(inDialog<QPushButton>("save-preset"), Qt::LeftButton);
        // Retried, because the file is written only after the chooser has been answered.
        QTRY_VERIFY(QFile::exists(preset));

        const QByteArray fromWindow = convertInWindow();
        QVERIFY(!fromWindow.isEmpty());
        // The batch output must match the window's output byte for byte.
        QCOMPARE(convertWithBatch(preset), fromWindow);
        QCOMPARE(samplingFactors(fromWindow), (QList<int>{0x22, 0x11, 0x11}));
    }

    // Each control of the watermark's pages stores its option, and nothing
    // else, and asks for a preview, which repaints the window. The options
    // start with a relative size, so that its value box takes input.
    void watermarkControlsReachThePreview_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<OptionsEdit>("edit");
        // An invalid QVariant marks a row whose control is clicked.
        const QVariant click;
        // The colour rows choose item 9 of the colour list, so the expected colour is that item's
        // value.
        const std::uint32_t red = basicColour(9).rgb;
        // The test starts with a text height of 8, so clicking the relative-size box turns it off
        // and stores 0.
        QTest::newRow("relative size off") << "relative-size" << click << OptionsEdit([](Options& o) { o.textHeight = 0; });
        QTest::newRow("text height") << "text-height" << QVariant(12.5) << OptionsEdit([](Options& o) { o.textHeight = 12.5; });
        QTest::newRow("margin across") << "margin-x" << QVariant(3.5) << OptionsEdit([](Options& o) { o.marginX = 3.5; });
        QTest::newRow("margin down") << "margin-y" << QVariant(7.0) << OptionsEdit([](Options& o) { o.marginY = 7; });
        QTest::newRow("rotation") << "rotation" << QVariant(-30.0) << OptionsEdit([](Options& o) { o.rotation = -30; });
        QTest::newRow("tile") << "tile" << click << OptionsEdit([](Options& o) { o.tile = true; });
        QTest::newRow("tile spacing") << "tile-spacing" << QVariant(120.0) << OptionsEdit([](Options& o) { o.tileSpacing = 120; });
        QTest::newRow("outline") << "outline" << click << OptionsEdit([](Options& o) { o.style.outline.on = true; });
        QTest::newRow("outline colour") << "outline-color" << QVariant(9) << OptionsEdit([red](Options& o) { o.style.outline.color = red; });
        QTest::newRow("outline width") << "outline-width" << QVariant(12.0) << OptionsEdit([](Options& o) { o.style.outline.width = 12; });
        QTest::newRow("shadow") << "shadow" << click << OptionsEdit([](Options& o) { o.style.shadow.on = true; });
        QTest::newRow("shadow colour") << "shadow-color" << QVariant(9) << OptionsEdit([red](Options& o) { o.style.shadow.color = red; });
        QTest::newRow("shadow opacity") << "shadow-opacity" << QVariant(30) << OptionsEdit([](Options& o) { o.style.shadow.opacity = 30; });
        QTest::newRow("shadow right") << "shadow-offset-x" << QVariant(-5.0) << OptionsEdit([](Options& o) { o.style.shadow.offsetX = -5; });
        QTest::newRow("shadow down") << "shadow-offset-y" << QVariant(9.0) << OptionsEdit([](Options& o) { o.style.shadow.offsetY = 9; });
        QTest::newRow("shadow blur") << "shadow-blur" << QVariant(0.0) << OptionsEdit([](Options& o) { o.style.shadow.blur = 0; });
        QTest::newRow("box") << "box" << click << OptionsEdit([](Options& o) { o.style.box.on = true; });
        QTest::newRow("box colour") << "box-color" << QVariant(9) << OptionsEdit([red](Options& o) { o.style.box.color = red; });
        QTest::newRow("box opacity") << "box-opacity" << QVariant(80) << OptionsEdit([](Options& o) { o.style.box.opacity = 80; });
        QTest::newRow("box padding") << "box-padding" << QVariant(40.0) << OptionsEdit([](Options& o) { o.style.box.padding = 40; });
        QTest::newRow("logo size") << "logo-size" << QVariant(22.5) << OptionsEdit([](Options& o) { o.logo.size = 22.5; });
        QTest::newRow("logo opacity") << "logo-opacity" << QVariant(70) << OptionsEdit([](Options& o) { o.logo.opacity = 70; });
        QTest::newRow("text above the logo") << "logo-text" << QVariant(2) << OptionsEdit([](Options& o) { o.logo.textSide = LogoTextSide::Above; });
        // The test starts with a logo path, so choosing no logo clears it.
        QTest::newRow("no logo") << "logo-none" << click << OptionsEdit([](Options& o) { o.logo.path.clear(); });
        QTest::newRow("text lines") << "watermark-text" << QVariant(QStringLiteral("Anna\n2024"))
                                    << OptionsEdit([](Options& o) { o.textLines = QStringLiteral("Anna\n2024"); });
    }

    void watermarkControlsReachThePreview()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, input);
        QFETCH(OptionsEdit, edit);
        fixture->start();
        // Set before the dialog opens, so it is built with a relative size and a logo, and the
        // controls that depend on them take input.
        updateOptions([](Options& options) {
            options.textHeight = 8;
            options.logo.path = QStringLiteral("logo.png");
        });
        QVERIFY(openDialog());
        QTest::qWait(300);   // the first preview has been painted
        // Only the row's edit is applied to the snapshot; comparing the whole options then shows
        // that the control changed nothing else.
        Options expected = optionsSnapshot();
        edit(expected);
        PaintCounter counter;
        fixture->window().installEventFilter(&counter);
        auto* widget = inDialog<QWidget>(qPrintable(control));
        QVERIFY(widget);
        operate(widget, input);
        QVERIFY(optionsSnapshot() == expected);
        QTRY_VERIFY(counter.paints > 0);
        fixture->window().removeEventFilter(&counter);
    }

    // The preview shows an option at once, without a Start.
    void previewShowsTheOptionWithoutStart()
    {
        fixture->start();
        QVERIFY(openDialog());
        QTest::qWait(300);
        // Taken after the first preview has been painted, so only the change can alter the
        // picture.
        const QImage before = fixture->window().grab().toImage();
        operate(inDialog<QWidget>("box"), QVariant());
        QTRY_VERIFY(fixture->window().grab().toImage() != before);
        // Showing the option must not run a conversion, which would create the converted folder.
        QVERIFY(!QDir(fixture->path("converted")).exists());
    }

    // A cell of the dialog's grid that the main window's list names is
    // chosen there too, one it does not name leaves the list without an item;
    // a choice in the list then replaces the cell and shows in the grid.
    void cellsAndTheMainList_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("listed");   // the list's item, -1 for none
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("alignment");   // the record's, which a cell it does not name leaves alone
        // Cells the main list does not name show no item there and leave the record's alignment at
        // its bottom-right default.
        QTest::newRow("top") << "top" << -1 << int(MarkPlace::Top) << int(placementBottomRight);
        QTest::newRow("bottom left") << "bottom-left" << -1 << int(MarkPlace::BottomLeft) << int(placementBottomRight);
        // A cell the list names sets the record's alignment, and the place becomes Record, so that
        // alignment decides.
        QTest::newRow("top left") << "top-left" << 1 << int(MarkPlace::Record) << int(placementTopLeft);
        QTest::newRow("bottom") << "bottom" << 3 << int(MarkPlace::Record) << int(placementBottomCentre);
    }

    void cellsAndTheMainList()
    {
        QFETCH(QString, cell);
        QFETCH(int, listed);
        QFETCH(int, place);
        QFETCH(int, alignment);
        fixture->start();
        QVERIFY(openDialog());
        auto* list = fixture->control<QComboBox>(idPlacement);
        // Clicks the grid's cell for this row.
        operate(inDialog<QToolButton>(qPrintable(QStringLiteral("position-") + cell)), QVariant());
        QCOMPARE(int(optionsSnapshot().place), place);
        QCOMPARE(settingsSnapshot().alignment, alignment);
        QCOMPARE(list->currentIndex(), listed);

        list->setFocus();
        // Home selects the list's first item, which brings the place back to Record with a
        // bottom-right alignment.
        QTest::keyClick(list, Qt::Key_Home);   // the list's first item: bottom right
        QCOMPARE(optionsSnapshot().place, MarkPlace::Record);
        QCOMPARE(settingsSnapshot().alignment, int(placementBottomRight));
        // Retried, because the grid can follow the list's choice only later.
        QTRY_VERIFY(inDialog<QToolButton>("position-bottom-right")->isChecked());
        QVERIFY(!inDialog<QToolButton>(qPrintable(QStringLiteral("position-") + cell))->isChecked());
    }

    // The text page keeps the lines; the main window's field shows their
    // one-line form, and its own edit shows on the page. A text too long
    // for the record is refused, said so, and nothing changes.
    void textPageAndTheMainField()
    {
        fixture->start();
        QVERIFY(openDialog());
        auto* text = inDialog<QPlainTextEdit>("watermark-text");
        // The page starts with the main field's text.
        QCOMPARE(text->toPlainText(), fixture->lineEdit(idWatermarkText)->text());
        operate(text, QStringLiteral("© Anna\n{year}"));
        // The main field shows the lines joined by a space, while the stored text keeps the line
        // break.
        QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("© Anna {year}"));
        QCOMPARE(watermarkText(settingsSnapshot(), optionsSnapshot()), QStringLiteral("© Anna\n{year}"));

        // An edit in the main field rewrites the page too.
        fixture->lineEdit(idWatermarkText)->setText(QStringLiteral("Bob"));
        QCOMPARE(text->toPlainText(), QStringLiteral("Bob"));
        QCOMPARE(watermarkText(settingsSnapshot(), optionsSnapshot()), QStringLiteral("Bob"));

        auto* refusal = inDialog<QLabel>("text-refused");
        QVERIFY(refusal->isHidden());
        // A text as long as the record's capacity, in single-byte characters, does not fit: it is
        // refused, the refusal line shows, and both the stored text and the main field keep "Bob".
        operate(text, QString(settingsTextCapacity, u'x'));
        QVERIFY(!refusal->isHidden());
        QCOMPARE(refusal->text(), QStringLiteral("水印文字：文字超过 1023 字节"));
        QCOMPARE(watermarkText(settingsSnapshot(), optionsSnapshot()), QStringLiteral("Bob"));
        QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Bob"));
        // Once a fitting text arrives, the refusal hides and the text applies.
        operate(text, QStringLiteral("Bob\nfits"));
        QVERIFY(refusal->isHidden());
        QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Bob fits"));
    }

    // Fields the text holds that are no field are named below the list of fields.
    void unknownFieldsAreFlagged_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("flagged");   // empty: no line shown
        // All of these are known fields, including the {{ escape, so no line shows.
        QTest::newRow("known fields") << "{filename} {date:yyyy} {counter:3} {{x}" << "";
        // {date} is known; the unknown ones are listed in the order they appear.
        QTest::newRow("unknown ones") << "{foo}\n{date} {Bar}" << "未知字段：{foo}, {Bar}";
        // A brace that is never closed is flagged with the rest of the text after it.
        QTest::newRow("left open") << "© {year" << "未知字段：{year";
    }

    void unknownFieldsAreFlagged()
    {
        QFETCH(QString, typed);
        QFETCH(QString, flagged);
        fixture->start();
        QVERIFY(openDialog());
        operate(inDialog<QPlainTextEdit>("watermark-text"), typed);
        auto* line = inDialog<QLabel>("unknown-fields");
        QCOMPARE(line->isHidden(), flagged.isEmpty());
        if (!flagged.isEmpty())
            QCOMPARE(line->text(), flagged);
        // The list of fields shows the counter's form whatever is typed.
        QVERIFY(inDialog<QLabel>("text-fields")->text().contains(QStringLiteral("{counter:")));
    }

    // A logo that cannot be read is said so on its page; a chosen one that
    // can clears the message.
    void unreadableLogoIsSaidSo()
    {
        // The broken file holds text, not an image; the good one is a valid transparent 16×8 PNG.
        QVERIFY(writeFile(fixture->path("broken.png"), "not a picture"));
        QImage logo(16, 8, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QVERIFY(logo.save(fixture->path("good.png")));
        fixture->start();
        QVERIFY(openDialog());
        auto* problem = inDialog<QLabel>("logo-problem");
        QVERIFY(problem->isHidden());
        const QString broken = fixture->path("broken.png");
        // A typed path is stored even when it cannot be read; the page then shows the same message
        // unusableLogo gives for it.
        operate(inDialog<QLineEdit>("logo-file"), broken);
        QCOMPARE(optionsSnapshot().logo.path, broken);
        QVERIFY(!problem->isHidden());
        QCOMPARE(problem->text(), unusableLogo(optionsSnapshot().logo));
        QVERIFY2(problem->text().contains(broken), qPrintable(problem->text()));

        chooseFileNext(fixture->path("good.png"));
        // The choose button goes through the file chooser answered above; the field and the option
        // follow, and the message hides.
        operate(inDialog<QPushButton>("logo-choose"), QVariant());
        QTRY_COMPARE(optionsSnapshot().logo.path, fixture->path("good.png"));
        QCOMPARE(inDialog<QLineEdit>("logo-file")->text(), fixture->path("good.png"));
        QVERIFY(problem->isHidden());
    }

    // A preset that changes every option, loaded in the window, gives the
    // window and lumo-batch the same bytes, and the window saves it back
    // as it was loaded.
    void everyOptionGivesBatchTheWindowsBytes()
    {
        fixture->start();
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        // The right half gets a half-transparent red, so the logo leaves visible pixels in the
        // output.
        QPainter(&logo).fillRect(20, 0, 20, 20, QColor(200, 30, 30, 160));
        QVERIFY(logo.save(fixture->path("logo.png")));
        PresetChoices chosen;
        chosen.settings = settingsSnapshot();
        // Overwritten: storeWatermarkText then fills the record from the options' lines.
        storeSettingsText(chosen.settings.watermarkText, "ignored: the lines decide");
        // A fixed 400×300 output, so both programs scale the same way.
        chosen.settings.sameAsSource = 0;
        chosen.settings.destWidth = 400;
        chosen.settings.destHeight = 300;
        chosen.options = everyOptionChanged(fixture->path("logo.png"));
        // Stores the lines into both the record and the options, as the window would.
        storeWatermarkText(chosen.options.textLines, chosen.settings, chosen.options);
        const QString preset = fixture->path("every.preset");
        // The preset is written straight from the choices, without the dialog, so loading it tests
        // every key being read.
        QVERIFY(writeFile(preset, presetText(chosen)));

        QVERIFY(openDialog());
        chooseFileNext(preset);
        QTest::mouseClick(inDialog<QPushButton>("load-preset"), Qt::LeftButton);
        // Retried until the loaded options equal the written ones in every field.
        QTRY_COMPARE(optionsSnapshot(), chosen.options);
        const QByteArray fromWindow = convertInWindow();
        QVERIFY(!fromWindow.isEmpty());
        QCOMPARE(convertWithBatch(preset), fromWindow);

        const QString saved = fixture->path("saved.preset");
        chooseFileNext(saved);
        QTest::mouseClick(inDialog<QPushButton>("save-preset"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(saved));
        PresetChoices reloaded;
        // applyPreset gives an empty message on success; the reloaded choices must equal those the
        // preset was written from, so every key written was also read back.
        QCOMPARE(applyPreset(fileBytes(saved), saved, reloaded), QString());
        QCOMPARE(reloaded.options, chosen.options);
        QCOMPARE(QByteArray(reloaded.settings.watermarkText), QByteArray(chosen.settings.watermarkText));
    }
};

// Runs under a Chinese locale, so the window starts in Chinese, as the Chinese texts checked above
// expect.
LUMO_APP_TEST_MAIN(AdvancedDialogTest, "zh_CN.UTF-8")
#include "tst_app_advanced.moc"
