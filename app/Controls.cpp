#include "app/Controls.h"

#include "app/DialogTemplate.h"
#include "imaging/WatermarkFace.h"
#include "job/JobControl.h"
#include "settings/SharedSettings.h"
#include "settings/TextColor.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTextDocument>
#include <QWidget>

#include <charconv>
#include <string>

namespace {

struct TrackbarRange {
    ControlId id;
    int minimum;
    int maximum;
};

const TrackbarRange trackbarRanges[] = {
    {idRed, -50, 50}, {idGreen, -50, 50}, {idBlue, -50, 50}, {idBrightness, -50, 50}, {idTransparency, 0, 255}, {idFontSize, 8, 72},
};

const QStringList outputFormats = {"jpg", "gif", "png", "bmp", "tiff"};

// The placement list's items, in list order.
struct PlacementItem {
    Placement code;
    TextId entry;
};

const PlacementItem placementItems[] = {
    {placementBottomRight, textBottomRight},
    {placementTopLeft, textTopLeft},
    {placementCentre, textCentre},
    {placementBottomCentre, textBottomCentre},
};

void fillList(QComboBox* list, const QStringList& items)
{
    list->clear();
    list->addItems(items);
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

void selectPlacement(QWidget& dialog, int alignment)
{
    QComboBox* list = control<QComboBox>(dialog, idPlacement);
    const int item = list->findText(uiText(placementEntry(alignment)), Qt::MatchExactly);
    if (item >= 0)
        list->setCurrentIndex(item);
}

void selectOutputType(QWidget& dialog, const QString& outputType)
{
    QComboBox* list = control<QComboBox>(dialog, idOutputType);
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
    fillList(control<QComboBox>(dialog, idOutputType), QStringList{uiText(textUnchanged)} + outputFormats);
    QStringList placements;
    for (const PlacementItem& item : placementItems)
        placements << uiText(item.entry);
    fillList(control<QComboBox>(dialog, idPlacement), placements);
}

void refreshControls(QWidget& dialog)
{
    const Settings settings = settingsSnapshot();
    setTrackbar(dialog, idRed, settings.redAdjust);
    setTrackbar(dialog, idGreen, settings.greenAdjust);
    setTrackbar(dialog, idBlue, settings.blueAdjust);
    setTrackbar(dialog, idBrightness, settings.brightnessAdjust);
    setTrackbar(dialog, idTransparency, settings.textAlpha);
    setTrackbar(dialog, idFontSize, settings.fontSize);
    control<QLineEdit>(dialog, idWidth)->setText(QString::number(settings.destWidth));
    control<QLineEdit>(dialog, idHeight)->setText(QString::number(settings.destHeight));
    selectPlacement(dialog, settings.alignment);
    showSameAsSource(dialog, settings.sameAsSource == 1);
    selectOutputType(dialog, fieldText(settings.outputType));
    control<QLineEdit>(dialog, idWatermarkText)->setText(fieldText(settings.watermarkText));
    control<QLineEdit>(dialog, idSourcePath)->setText(fieldText(settings.sourcePath));
    showFontFace(dialog);
    dialog.update(swatchLeft, swatchTop, swatchWidth, swatchHeight);
    requestJob(jobControl(), false, true);
}

void showStatus(QWidget& dialog, const QString& text)
{
    QLineEdit* status = control<QLineEdit>(dialog, idStatus);
    status->setText(text);
    status->setCursorPosition(0);
}

void showStatusDetails(QWidget& dialog, const QString& details)
{
    // As plain text: a file name is never read as markup.
    control<QLineEdit>(dialog, idStatus)->setToolTip(details.isEmpty() ? QString()
                                                                   : Qt::convertFromPlainText(details, Qt::WhiteSpaceNormal));
}

void showFontFace(QWidget& dialog)
{
    updateFontState(nameFallbackFace);
    control<QLineEdit>(dialog, idFontFace)->setText(QString::fromStdString(fontStateSnapshot().fontFaceName));
}

std::string currentDirectoryText()
{
    return QDir::currentPath().toStdString();
}

void applyDefaultSettings()
{
    const std::string currentDirectory = currentDirectoryText();
    updateSettings([&](Settings& settings) { applyDefaults(settings, currentDirectory); });
}

int readSignedDecimal(const QString& text)
{
    const std::string digits = text.toStdString();
    int value = 0;
    const char* end = digits.data() + digits.size();
    const char* begin = digits.data();
    if (begin != end && *begin == '+')
        ++begin;  // from_chars takes a minus sign only
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || begin == end)
        return 0;
    return value;
}

std::optional<Placement> placementCode(const QString& itemText)
{
    for (const PlacementItem& item : placementItems) {
        if (itemText == uiText(item.entry))
            return item.code;
    }
    return std::nullopt;
}

TextId placementEntry(int alignment)
{
    for (const PlacementItem& item : placementItems) {
        if (item.code == alignment)
            return item.entry;
    }
    return textBottomRight;  // for a code the record should not hold
}

int outputTypeItem(const QStringList& items, const QString& outputType)
{
    const int count = int(items.size());
    for (int step = 1; step <= count; ++step) {
        const int item = step % count;
        if (items[item].startsWith(outputType, Qt::CaseInsensitive))
            return item;
    }
    return -1;
}

void drawColourSwatch(QPainter& painter, std::uint32_t textColor)
{
    painter.fillRect(swatchLeft, swatchTop, swatchWidth, swatchHeight, QColor(rgbFromTextColor(textColor)));
}
