/*
 * Ties the main window's controls to the shared settings. initControls gives the trackbars their
 * ranges and fills the lists. refreshControls copies one settings snapshot into every control and
 * then requests a preview. Placement and font face have their own functions, which the command
 * handlers also call. Ranges must be set before refreshControls runs, because a slider clamps any
 * value set outside its range.
 */
#include "app/Controls.h"

#include "app/ColourSwatch.h"
#include "app/DialogTemplate.h"
#include "app/OutputTypeList.h"
#include "app/PlacementList.h"
#include "imaging/WatermarkFace.h"
#include "job/JobControl.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QSlider>
#include <QWidget>

#include <string_view>

namespace {

struct TrackbarRange {
    ControlId id;
    int minimum;
    int maximum;
};

// Colour and brightness adjust by -50..50, transparency spans 0..255 and font size 8..72. QSlider
// clamps a value set outside these limits.
const TrackbarRange trackbarRanges[] = {
    {idRed, -50, 50}, {idGreen, -50, 50}, {idBlue, -50, 50}, {idBrightness, -50, 50}, {idTransparency, 0, 255}, {idFontSize, 8, 72},
};

void fillList(QComboBox* list, const QStringList& items)
{
    list->clear();
    list->addItems(items);
    // Clearing before filling lets this run again with new texts, and the first item is selected.
    list->setCurrentIndex(0);
}

QStringList listItems(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

void setTrackbar(QWidget& dialog, ControlId id, int position)
{
    control<QSlider>(dialog, id)->setValue(position);
}

void selectOutputType(QWidget& dialog, const QString& outputType)
{
    QComboBox* list = control<QComboBox>(dialog, idOutputType);
    // An output type not found in the list leaves the previous selection as it was.
    const int item = outputTypeItem(listItems(list), outputType);
    if (item >= 0)
        list->setCurrentIndex(item);
}

void showSameAsSource(QWidget& dialog, bool sameAsSource)
{
    control<QCheckBox>(dialog, idSameAsSource)->setChecked(sameAsSource);
    control<QLineEdit>(dialog, idWidth)->setEnabled(!sameAsSource);
    control<QLineEdit>(dialog, idHeight)->setEnabled(!sameAsSource);
}

// The text is decoded as UTF-8 using the length of the view settingsText returns.
QString fieldText(const char (&field)[settingsTextCapacity])
{
    const std::string_view text = settingsText(field);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

void initControls(QWidget& dialog)
{
    dialog.setWindowIcon(QIcon(QStringLiteral(":/lumo/lumo.png")));
    for (const TrackbarRange& range : trackbarRanges)
        control<QSlider>(dialog, range.id)->setRange(range.minimum, range.maximum);
    fillList(control<QComboBox>(dialog, idOutputType), outputTypeListItems());
    fillList(control<QComboBox>(dialog, idPlacement), placementListItems());
}

void refreshControls(QWidget& dialog)
{
    // Setting these controls fires the handlers that connectCommands attaches, and they write the
    // same values back. Every value comes from this one snapshot, taken before any of that
    // happens.
    const Settings settings = settingsSnapshot();
    setTrackbar(dialog, idRed, settings.redAdjust);
    setTrackbar(dialog, idGreen, settings.greenAdjust);
    setTrackbar(dialog, idBlue, settings.blueAdjust);
    setTrackbar(dialog, idBrightness, settings.brightnessAdjust);
    setTrackbar(dialog, idTransparency, settings.textAlpha);
    setTrackbar(dialog, idFontSize, settings.fontSize);
    control<QLineEdit>(dialog, idWidth)->setText(QString::number(settings.destWidth));
    control<QLineEdit>(dialog, idHeight)->setText(QString::number(settings.destHeight));
    showPlacement(dialog);
    showSameAsSource(dialog, settings.sameAsSource == 1);
    selectOutputType(dialog, fieldText(settings.outputType));
    control<QLineEdit>(dialog, idWatermarkText)->setText(fieldText(settings.watermarkText));
    control<QLineEdit>(dialog, idSourcePath)->setText(fieldText(settings.sourcePath));
    showFontFace(dialog);
    // Only the swatch's rectangle is repainted; the paint draws the text colour there.
    dialog.update(swatchLeft, swatchTop, swatchWidth, swatchHeight);
    // Edits fire previews through their handlers, but programmatic slider moves and list
    // selections do not. This request covers them.
    requestJob(jobControl(), false, true);
}

void showFontFace(QWidget& dialog)
{
    // The font state passes through nameFallbackFace before it is read, so the field shows the
    // face as that update leaves it.
    updateFontState(nameFallbackFace);
    control<QLineEdit>(dialog, idFontFace)->setText(QString::fromStdString(fontStateSnapshot().fontFaceName));
}

void showPlacement(QWidget& dialog)
{
    QComboBox* list = control<QComboBox>(dialog, idPlacement);
    // A cell of the options' grid is none of the list's placements.
    if (optionsSnapshot().place != MarkPlace::Record) {
        // Index -1 leaves the list with no current item.
        list->setCurrentIndex(-1);
        return;
    }
    // The stored alignment is turned into its entry text and matched exactly. Text not found in
    // the list leaves the selection unchanged.
    const int item = list->findText(uiText(placementEntry(settingsSnapshot().alignment)), Qt::MatchExactly);
    if (item >= 0)
        list->setCurrentIndex(item);
}
