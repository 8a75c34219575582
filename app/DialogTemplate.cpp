/*
 * Builds the main window from two tables of control templates. Each entry becomes a widget of its
 * kind, named with its numeric id and placed at its dialog-unit rectangle scaled by
 * pixelsPerDialogUnit. Each is then labelled in the interface language. Controls are found again
 * by that name among the dialog's direct children, which is how control<T>() reaches them. Widgets
 * are created in table order, template first and then the added controls, and that order gives the
 * tab order. relabelControls walks the same order to set texts again after a language switch.
 */
#include "app/DialogTemplate.h"

#include "settings/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace {

using enum ControlKind;

// The drop-down lists are given their closed height; an opened list sizes itself.
const ControlTemplate controls[] = {
    {idSourcePath, DisplayField, noLabel, {7, 236, 164, 12}},
    {idOpen, PushButton, textOpen, {15, 218, 76, 13}},
    {idWidth, Edit, noLabel, {42, 114, 40, 12}},
    {idHeight, Edit, noLabel, {130, 115, 40, 12}},
    {idConvert, PushButton, textConvert, {100, 218, 72, 13}},
    {idRed, Trackbar, noLabel, {53, 168, 60, 10}},
    {idGreen, Trackbar, noLabel, {53, 179, 60, 10}},
    {idBlue, Trackbar, noLabel, {53, 189, 60, 10}},
    {idBrightness, Trackbar, noLabel, {53, 199, 60, 10}},
    {idRedLabel, Label, textRed, {12, 168, 43, 8}},
    {idGreenLabel, Label, textGreen, {12, 179, 42, 8}},
    {idBlueLabel, Label, textBlue, {12, 189, 40, 8}},
    {idBrightnessLabel, Label, textBrightness, {12, 200, 42, 8}},
    {idWidthLabel, Label, textWidth, {15, 115, 25, 8}},
    {idHeightLabel, Label, textHeight, {99, 116, 28, 8}},
    {idTransparency, Trackbar, noLabel, {72, 61, 74, 10}},
    {idTransparencyLabel, Label, textTransparency, {11, 62, 62, 8}},
    {idOutputSettingsBox, GroupBox, textOutputSettings, {7, 20, 180, 193}},
    {idWatermarkText, Edit, noLabel, {59, 74, 114, 12}},
    {idWatermarkTextLabel, Label, textWatermarkTextLabel, {11, 75, 46, 8}},
    {idDefaults, PushButton, textDefaults, {121, 195, 62, 13}},
    {idFontSize, Trackbar, noLabel, {72, 50, 74, 10}},
    {idFontSizeLabel, Label, textFontSize, {11, 51, 63, 8}},
    {idSameAsSource, CheckBox, textSameAsSource, {19, 100, 123, 10}},
    {idOutputType, DropDownList, noLabel, {75, 150, 77, 12}},
    {idPlacement, DropDownList, noLabel, {75, 135, 77, 12}},
    {idPlacementLabel, Label, textPlacementLabel, {11, 137, 64, 9}},  // up to the list, so the English label fits
    {idOutputTypeLabel, Label, textOutputTypeLabel, {11, 151, 58, 8}},
    {idStatus, StatusField, noLabel, {7, 253, 164, 12}},
    {idHelp, PushButton, textHelpAndDiscuss, {50, 267, 86, 14}},
    {idOutputSizeBox, GroupBox, textOutputSize, {13, 88, 166, 42}},
    {idSourcePictureLabel, Label, textSourcePicture, {245, 129, 124, 11}},
    {idOutputPictureLabel, Label, textOutputPicture, {240, 270, 132, 12}},
    {idChooseFont, PushButton, textChooseFont, {9, 32, 57, 14}},
    {idFontFace, CentredDisplayField, noLabel, {69, 33, 68, 12}},
    {idLanguage, PushButton, textOtherLanguage, {65, 1, 50, 14}},
};

// Controls added since, in free space of the template, after its controls
// in tab order.
const ControlTemplate addedControls[] = {
    {idAdvanced, PushButton, textAdvanced, {120, 1, 62, 14}},
};

// The template's controls, then the added ones.
template <typename Visit>
void forEachControl(Visit visit)
{
    // Both tables are visited in one sequence, so building and relabelling see the controls in the
    // same order.
    for (const ControlTemplate& entry : controls)
        visit(entry);
    for (const ControlTemplate& entry : addedControls)
        visit(entry);
}

QLineEdit* makeLineEdit(QWidget& dialog, ControlKind kind)
{
    auto* edit = new QLineEdit(&dialog);
    // Only Edit is writable; every display kind is read-only.
    edit->setReadOnly(kind != Edit);
    if (kind == CentredDisplayField || kind == StatusField)
        edit->setAlignment(Qt::AlignCenter);
    // Only the status field is drawn without a frame.
    edit->setFrame(kind != StatusField);
    return edit;
}

QWidget* makeControl(QWidget& dialog, ControlKind kind)
{
    switch (kind) {
    case Edit:
    case DisplayField:
    case CentredDisplayField:
    case StatusField:
        return makeLineEdit(dialog, kind);
    case PushButton:
        return new QPushButton(&dialog);
    case CheckBox:
        return new QCheckBox(&dialog);
    case GroupBox: {
        // A frame drawn behind its neighbours; the controls it surrounds stay
        // children of the dialog, so it must never catch their clicks.
        auto* box = new QGroupBox(&dialog);
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case Label: {
        auto* label = new QLabel(&dialog);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    case Trackbar: {
        auto* slider = new QSlider(Qt::Horizontal, &dialog);
        slider->setTickPosition(QSlider::NoTicks);
        return slider;
    }
    case DropDownList:
        return new QComboBox(&dialog);
    }
    // Every enumerator returns above; this line is reached only for a value outside them.
    return nullptr;
}

void setControlText(QWidget* widget, const QString& text)
{
    // QAbstractButton covers both push buttons and check boxes. Widgets of any other type are left
    // without text.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        box->setTitle(text);
}

} // namespace

std::span<const ControlTemplate> dialogTemplate()
{
    return controls;
}

std::span<const ControlTemplate> addedControlTemplate()
{
    return addedControls;
}

void buildDialogControls(QWidget& dialog)
{
    forEachControl([&dialog](const ControlTemplate& entry) {
        QWidget* widget = makeControl(dialog, entry.kind);
        // The id as object name is what findControl searches for, so each id must name exactly one
        // child.
        widget->setObjectName(QString::number(entry.id));
        // For example, the source path field at units (7, 236) with size 164x12 becomes pixels
        // (14, 472) with size 328x24.
        widget->setGeometry(QRect(entry.units.topLeft() * pixelsPerDialogUnit,
                                  entry.units.size() * pixelsPerDialogUnit));
        // Group boxes go to the bottom of the stacking order, so the sibling controls they frame
        // draw above them.
        if (entry.kind == GroupBox)
            widget->lower();
    });
    // Labels are set only after every control exists, using the same walk a language switch uses.
    relabelControls(dialog);
}

void relabelControls(QWidget& dialog)
{
    forEachControl([&dialog](const ControlTemplate& entry) {
        // Controls with noLabel, such as edits and sliders, keep whatever text they have.
        if (entry.label)
            setControlText(findControl(dialog, entry.id), uiText(*entry.label));
    });
}

QWidget* findControl(const QWidget& dialog, ControlId id)
{
    // Only direct children named with the id are found; a nested widget with that name is ignored.
    return dialog.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}
