// The advanced dialog: its texts in both languages, its changes reaching the
// preview and the conversion, the options file kept between runs, and
// presets saved and loaded in the window and applied by lumo-batch.
#include "AppWindowFixture.h"
#include "app/AdvancedDialog.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// (h << 4) | v of each component of a baseline JPEG's frame header.
QList<int> samplingFactors(const QByteArray& jpeg)
{
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    QList<int> factors;
    if (frame < 0 || frame + 10 > jpeg.size())
        return factors;
    const int components = quint8(jpeg[frame + 9]);
    for (int component = 0; component < components && frame + 11 + component * 3 < jpeg.size(); ++component)
        factors << quint8(jpeg[frame + 11 + component * 3]);
    return factors;
}

QStringList groupTitles(const QWidget& dialog)
{
    QStringList titles;
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        titles << box->title();
    return titles;
}

// On its indicator: a radio button takes clicks on its indicator and text only.
void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Counts the paints of a window, which the preview's arrival causes.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Answers the next file chooser with path.
void chooseFileNext(const QString& path)
{
    onNextModalDialog([path](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (!chooser)
            qFatal("the next dialog is not a file chooser");
        chooser->selectFile(path);
        QMetaObject::invokeMethod(chooser, "accept");
    });
}

// Notes the text of the message box that comes up next and closes it.
void readNextMessage(QString& text)
{
    QTimer::singleShot(50, qApp, [&text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            readNextMessage(text);
            return;
        }
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

} // namespace

class AdvancedDialogTest : public QObject {
    Q_OBJECT

    std::optional<AppWindowFixture> fixture;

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
        QList<T*> found = fixture->window().findChild<AdvancedDialog*>()->findChildren<T*>(QLatin1String(name));
        // A rebuilt dialog's old groups go at the next event loop turn.
        return found.isEmpty() ? nullptr : found.last();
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
        QCOMPARE(advanced->text(), QStringLiteral("高级设置…"));
        QVERIFY(window.rect().contains(advanced->geometry()));
        QWidget* lastStop = nullptr;
        for (const ControlTemplate& entry : dialogTemplate()) {
            QWidget* widget = findControl(window, entry.id);
            if (entry.kind != ControlKind::GroupBox)
                QVERIFY2(!widget->geometry().intersects(advanced->geometry()), qPrintable(QString::number(entry.id)));
            if (widget->focusPolicy() & Qt::TabFocus)
                lastStop = widget;
        }
        QVERIFY(!findControl(window, idOutputSettingsBox)->geometry().intersects(advanced->geometry()));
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
        QTRY_COMPARE(groupTitles(*dialog),
                 (QStringList{QStringLiteral("元数据（EXIF、XMP、IPTC）"), QStringLiteral("JPEG 输出"), QStringLiteral("预设")}));
        QCOMPARE(inDialog<QRadioButton>("metadata-no-location")->text(), QStringLiteral("保留，但去掉位置（GPS）"));
        QCOMPARE(inDialog<QPushButton>("save-preset")->text(), QStringLiteral("保存预设…"));
        QVERIFY(inDialog<QRadioButton>("metadata-keep")->isChecked());
        QVERIFY(inDialog<QRadioButton>("chroma-444")->isChecked());
        inDialog<QSpinBox>("jpeg-quality")->setValue(77);

        QTest::mouseClick(fixture->control<QPushButton>(idLanguage), Qt::LeftButton);
        QCOMPARE(fixture->textOf(idAdvanced), QStringLiteral("Advanced…"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Advanced settings"));
        QCOMPARE(inDialog<QRadioButton>("metadata-no-location")->text(), QStringLiteral("Keep all but the location (GPS)"));
        QCOMPARE(inDialog<QRadioButton>("chroma-420")->text(), QStringLiteral("4:2:0 (smaller files, softer colour edges)"));
        QCOMPARE(inDialog<QPushButton>("load-preset")->text(), QStringLiteral("Load preset…"));
        QCOMPARE(inDialog<QSpinBox>("jpeg-quality")->value(), 77);
        QTRY_COMPARE(groupTitles(*dialog),
                     (QStringList{QStringLiteral("Metadata (EXIF, XMP, IPTC)"), QStringLiteral("JPEG output"), QStringLiteral("Presets")}));
    }

    // Each control stores its option and asks for a preview, which repaints the window.
    void changeReachesThePreview_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("metadata");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("chroma");
        QTest::newRow("no location") << "metadata-no-location" << int(MetadataChoice::NoLocation) << 100 << int(ChromaSampling::Full);
        QTest::newRow("no metadata") << "metadata-none" << int(MetadataChoice::None) << 100 << int(ChromaSampling::Full);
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
        QTest::qWait(300);   // the first preview has been painted
        PaintCounter counter;
        fixture->window().installEventFilter(&counter);
        if (auto* box = inDialog<QSpinBox>(qPrintable(control)))
            box->setValue(quality);
        else
            clickRadio(inDialog<QRadioButton>(qPrintable(control)));
        const Options options = optionsSnapshot();
        QCOMPARE(int(options.metadata), metadata);
        QCOMPARE(options.jpegQuality, quality);
        QCOMPARE(int(options.chroma), chroma);
        QTRY_VERIFY(counter.paints > 0);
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
        QCOMPARE(samplingFactors(fileBytes(fixture->path("converted/Demo.jpg"))), (QList<int>{0x22, 0x11, 0x11}));
    }

    // Read at start, written on close, other lines kept.
    void optionsPersistAcrossRuns()
    {
        QVERIFY(writeFile(fixture->path("options.ini"), "# mine\n[output]\njpeg-quality = 64\n[later]\nkey = 1\n"));
        fixture->start();
        QCOMPARE(optionsSnapshot().jpegQuality, 64);
        QVERIFY(openDialog());
        QCOMPARE(inDialog<QSpinBox>("jpeg-quality")->value(), 64);
        clickRadio(inDialog<QRadioButton>("metadata-none"));
        fixture->window().close();
        const QByteArray saved = fileBytes(fixture->path("options.ini"));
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
        QVERIFY(writeFile(good, "[window]\ntext = Anna 2024\nopacity = 200\nsize = 320x240\nplacement = center\n"
                                "[output]\njpeg-quality = 90\nchroma-subsampling = 420\n"));
        chooseFileNext(good);
        QTest::mouseClick(inDialog<QPushButton>("load-preset"), Qt::LeftButton);
        QTRY_COMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Anna 2024"));
        QCOMPARE(fixture->control<QSlider>(idTransparency)->value(), 200);
        QCOMPARE(fixture->lineEdit(idWidth)->text(), QStringLiteral("320"));
        QVERIFY(!fixture->control<QCheckBox>(idSameAsSource)->isChecked());
        QCOMPARE(settingsSnapshot().alignment, int(placementCentre));
        QTRY_COMPARE(inDialog<QSpinBox>("jpeg-quality")->value(), 90);
        QVERIFY(inDialog<QRadioButton>("chroma-420")->isChecked());

        const QString bad = fixture->path("bad.preset");
        QVERIFY(writeFile(bad, "[window]\ntext = other\nopacity = 300\n"));
        chooseFileNext(bad);
        QString warning;
        readNextMessage(warning);
        QTest::mouseClick(inDialog<QPushButton>("load-preset"), Qt::LeftButton);
        QVERIFY2(warning.contains(QStringLiteral("[window] opacity")), qPrintable(warning));
        QCOMPARE(fixture->lineEdit(idWatermarkText)->text(), QStringLiteral("Anna 2024"));
        QCOMPARE(settingsSnapshot().textAlpha, 200);
    }

    // The window's choices saved as a preset give lumo-batch the window's bytes.
    void savedPresetGivesBatchTheWindowsBytes()
    {
        const QString batch = QStringLiteral(LUMO_BINARY_DIR "/cli/lumo-batch");
        QVERIFY(QFile::exists(batch));
        fixture->start();
        fixture->lineEdit(idWatermarkText)->setText(QStringLiteral("© Anna"));
        QTest::mouseClick(fixture->control<QCheckBox>(idSameAsSource), Qt::LeftButton);
        fixture->lineEdit(idWidth)->setText(QStringLiteral("300"));
        fixture->lineEdit(idHeight)->setText(QStringLiteral("200"));
        QTest::keyClick(fixture->control<QSlider>(idRed), Qt::Key_End);
        QTest::keyClick(fixture->control<QSlider>(idTransparency), Qt::Key_PageUp);
        QVERIFY(openDialog());
        inDialog<QSpinBox>("jpeg-quality")->setValue(85);
        clickRadio(inDialog<QRadioButton>("chroma-420"));
        clickRadio(inDialog<QRadioButton>("metadata-none"));
        const QString preset = fixture->path("mine.preset");
        chooseFileNext(preset);
        QTest::mouseClick(inDialog<QPushButton>("save-preset"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(preset));

        QTest::mouseClick(fixture->control<QPushButton>(idConvert), Qt::LeftButton);
        QMessageBox* question = fixture->waitForQuestion();
        QVERIFY(question);
        question->button(QMessageBox::No)->click();
        const QByteArray fromWindow = fileBytes(fixture->path("converted/Demo.jpg"));
        QVERIFY(!fromWindow.isEmpty());

        QVERIFY(QDir(fixture->folder()).mkdir("batch"));
        QVERIFY(QFile::copy(fixture->path("Demo.jpg"), fixture->path("batch/Demo.jpg")));
        QProcess run;
        run.start(batch, {QStringLiteral("--quiet"), QStringLiteral("--preset"), preset, fixture->path("batch")});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(fileBytes(fixture->path("batch/converted/Demo.jpg")), fromWindow);
        QCOMPARE(samplingFactors(fromWindow), (QList<int>{0x22, 0x11, 0x11}));
    }
};

LUMO_APP_TEST_MAIN(AdvancedDialogTest, "zh_CN.UTF-8")
#include "tst_app_advanced.moc"
