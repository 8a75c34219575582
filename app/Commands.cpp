#include "app/Commands.h"

#include "app/AdvancedDialog.h"
#include "app/Controls.h"
#include "app/DefaultSettings.h"
#include "app/DialogTemplate.h"
#include "app/FontChooser.h"
#include "app/HelpPage.h"
#include "app/Language.h"
#include "app/PlacementList.h"
#include "app/SignedDecimal.h"
#include "app/SourceChooser.h"
#include "app/SourceRefusal.h"
#include "app/StatusLine.h"
#include "job/JobControl.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QWidget>

#include <algorithm>

namespace {

using IntField = std::int32_t Settings::*;
using TextField = char (Settings::*)[settingsTextCapacity];

void requestPreview()
{
    requestJob(jobControl(), false, true);
}

void storeNumber(IntField field, int value)
{
    updateSettings([&](Settings& settings) { settings.*field = value; });
}

void storeText(TextField field, const QString& text)
{
    const std::string utf8 = text.toStdString();
    updateSettings([&](Settings& settings) { storeSettingsText(settings.*field, utf8); });
}

template <class Control, class Signal, class Handler>
void onCommand(QWidget& dialog, ControlId id, Signal signal, Handler handler)
{
    QObject::connect(control<Control>(dialog, id), signal, &dialog, handler);
}

// A new source replaces the old one only when it fits the settings field
// whole (a cut path would name another file or folder) and when it can give
// pictures at all; otherwise the status line says why, and the old source,
// its list and its preview stay.
bool adoptSource(QWidget& dialog, const QString& path)
{
    const std::string utf8 = path.toStdString();
    if (utf8.size() >= settingsTextCapacity) {
        showStatus(dialog, uiText(textPathTooLong) + ' ' + path);
        return false;
    }
    if (const QString refusal = sourceRefusal(path); !refusal.isEmpty()) {
        showStatus(dialog, refusal);
        return false;
    }
    updateSettings([&](Settings& settings) { storeSettingsText(settings.sourcePath, utf8); });
    control<QLineEdit>(dialog, idSourcePath)->setText(path);
    return true;
}

void openSource(QWidget& dialog)
{
    const QString current = QString::fromStdString(std::string(settingsText(settingsSnapshot().sourcePath)));
    const std::optional<QString> chosen = chooseSourcePath(&dialog, current);
    if (chosen && !adoptSource(dialog, *chosen))
        return;  // the refusal stays readable in the status line
    // Also after a cancel: the list of the present source is read afresh.
    requestJob(jobControl(), true, true);
}

void startOrStop(QWidget& dialog)
{
    JobControl& job = jobControl();
    QPushButton* button = control<QPushButton>(dialog, idConvert);
    if (job.jobRunning.load() == 0) {
        pressStart(job);
        button->setText(uiText(textStop));
        showStatusDetails(dialog, {});  // the failures of the last conversion
    } else {
        pressStop(job);
        button->setText(uiText(textStart));
    }
}

void restoreDefaults(QWidget& dialog)
{
    applyDefaultSettings();
    dialog.update();  // the paint copies the defaults into the controls
    requestJob(jobControl(), true, true);
}

void useSameSize(QWidget& dialog, bool same)
{
    storeNumber(&Settings::sameAsSource, same ? 1 : 0);
    control<QLineEdit>(dialog, idWidth)->setEnabled(!same);
    control<QLineEdit>(dialog, idHeight)->setEnabled(!same);
    requestPreview();
}

void choosePlacement(const QString& itemText)
{
    if (const std::optional<Placement> code = placementCode(itemText)) {
        storeNumber(&Settings::alignment, *code);
        // The list's placement replaces a cell chosen in the advanced dialog.
        updateOptions([](Options& options) { options.place = MarkPlace::Record; });
    }
    requestPreview();
}

void chooseWatermarkFont(QWidget& dialog)
{
    // From the first opening on, the watermark uses the named face, also when
    // this opening is cancelled.
    updateFontState([](FontState& state) { state.chooserOpened = true; });
    const Settings settings = settingsSnapshot();
    FontChoice initial;
    initial.face = QString::fromStdString(fontStateSnapshot().fontFaceName);
    initial.tenthsOfPoint = settings.fontSize * 10;
    initial.colour = settings.textColor;
    const std::optional<FontChoice> choice = runFontChooser(&dialog, initial);
    if (!choice)
        return;
    updateFontState([&](FontState& state) { state.fontFaceName = choice->face.toStdString(); });
    showFontFace(dialog);
    // The size trackbar shows the size in use; a chosen size beyond its range
    // is stored as the trackbar shows it, also when its thumb is already there.
    const QSlider* sizes = control<QSlider>(dialog, idFontSize);
    const int fontSize = std::clamp(pointsFromTenths(choice->tenthsOfPoint), sizes->minimum(), sizes->maximum());
    updateSettings([&](Settings& stored) {
        stored.fontSize = fontSize;
        stored.textColor = choice->colour;
    });
}

void connectTrackbar(QWidget& dialog, ControlId id, IntField field)
{
    QSlider* slider = control<QSlider>(dialog, id);
    QObject::connect(slider, &QSlider::valueChanged, &dialog, [field](int position) { storeNumber(field, position); });
    QObject::connect(slider, &QSlider::sliderReleased, &dialog, requestPreview);
    // Keys, wheel and clicks beside the thumb move it without a drag. The
    // action is reported before the new position is stored, so the preview
    // is asked for once the position has been stored.
    QObject::connect(slider, &QSlider::actionTriggered, &dialog, [slider, &dialog] {
        if (!slider->isSliderDown())
            QMetaObject::invokeMethod(&dialog, requestPreview, Qt::QueuedConnection);
    });
}

void connectDimension(QWidget& dialog, ControlId id, IntField field)
{
    onCommand<QLineEdit>(dialog, id, &QLineEdit::textChanged, [field](const QString& text) {
        storeNumber(field, readSignedDecimal(text));
        requestPreview();
    });
}

} // namespace

void connectCommands(QWidget& dialog)
{
    onCommand<QPushButton>(dialog, idOpen, &QPushButton::clicked, [&dialog] { openSource(dialog); });
    connectDimension(dialog, idWidth, &Settings::destWidth);
    connectDimension(dialog, idHeight, &Settings::destHeight);
    onCommand<QPushButton>(dialog, idConvert, &QPushButton::clicked, [&dialog] { startOrStop(dialog); });
    connectTrackbar(dialog, idRed, &Settings::redAdjust);
    connectTrackbar(dialog, idGreen, &Settings::greenAdjust);
    connectTrackbar(dialog, idBlue, &Settings::blueAdjust);
    connectTrackbar(dialog, idBrightness, &Settings::brightnessAdjust);
    connectTrackbar(dialog, idTransparency, &Settings::textAlpha);
    connectTrackbar(dialog, idFontSize, &Settings::fontSize);
    onCommand<QLineEdit>(dialog, idWatermarkText, &QLineEdit::textChanged, [](const QString& text) {
        storeText(&Settings::watermarkText, text);
        requestPreview();
    });
    onCommand<QPushButton>(dialog, idDefaults, &QPushButton::clicked, [&dialog] { restoreDefaults(dialog); });
    onCommand<QCheckBox>(dialog, idSameAsSource, &QCheckBox::clicked, [&dialog](bool same) { useSameSize(dialog, same); });
    QComboBox* outputTypes = control<QComboBox>(dialog, idOutputType);
    onCommand<QComboBox>(dialog, idOutputType, &QComboBox::activated, [outputTypes](int item) {
        storeText(&Settings::outputType, outputTypes->itemText(item));  // takes effect at the next conversion
    });
    QComboBox* placements = control<QComboBox>(dialog, idPlacement);
    onCommand<QComboBox>(dialog, idPlacement, &QComboBox::activated,
                         [placements](int item) { choosePlacement(placements->itemText(item)); });
    onCommand<QPushButton>(dialog, idHelp, &QPushButton::clicked, [&dialog] { openHelpPage(dialog); });
    auto* help = new QShortcut(QKeySequence::HelpContents, &dialog);
    QObject::connect(help, &QShortcut::activated, &dialog, [&dialog] { openHelpPage(dialog); });
    onCommand<QPushButton>(dialog, idChooseFont, &QPushButton::clicked, [&dialog] {
        chooseWatermarkFont(dialog);
        refreshControls(dialog);  // also asks for the preview
    });
    onCommand<QPushButton>(dialog, idLanguage, &QPushButton::clicked, [&dialog] { switchLanguage(dialog); });
    onCommand<QPushButton>(dialog, idAdvanced, &QPushButton::clicked, [&dialog] { openAdvancedDialog(dialog); });
}

void useDroppedSource(QWidget& dialog, const QString& path)
{
    if (adoptSource(dialog, path))
        requestJob(jobControl(), true, true);
}
