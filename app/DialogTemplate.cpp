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
    {1001, DisplayField, noLabel, {7, 236, 164, 12}},
    {1002, PushButton, textOpen, {15, 218, 76, 13}},
    {1003, Edit, noLabel, {42, 114, 40, 12}},
    {1004, Edit, noLabel, {130, 115, 40, 12}},
    {1005, PushButton, textConvert, {100, 218, 72, 13}},
    {1006, Trackbar, noLabel, {53, 168, 60, 10}},
    {1007, Trackbar, noLabel, {53, 179, 60, 10}},
    {1008, Trackbar, noLabel, {53, 189, 60, 10}},
    {1009, Trackbar, noLabel, {53, 199, 60, 10}},
    {1043, Label, textRed, {12, 168, 43, 8}},
    {1044, Label, textGreen, {12, 179, 42, 8}},
    {1045, Label, textBlue, {12, 189, 40, 8}},
    {1046, Label, textBrightness, {12, 200, 42, 8}},
    {1047, Label, textWidth, {15, 115, 25, 8}},
    {1048, Label, textHeight, {99, 116, 28, 8}},
    {1010, Trackbar, noLabel, {72, 61, 74, 10}},
    {1038, Label, textTransparency, {11, 62, 62, 8}},
    {1036, GroupBox, textOutputSettings, {7, 20, 180, 193}},
    {1011, Edit, noLabel, {59, 74, 114, 12}},
    {1039, Label, textWatermarkTextLabel, {11, 75, 46, 8}},
    {1012, PushButton, textDefaults, {121, 195, 62, 13}},
    {1015, Trackbar, noLabel, {72, 50, 74, 10}},
    {1037, Label, textFontSize, {11, 51, 63, 8}},
    {1023, CheckBox, textSameAsSource, {19, 100, 123, 10}},
    {1025, DropDownList, noLabel, {75, 150, 77, 12}},
    {1026, DropDownList, noLabel, {75, 135, 77, 12}},
    {1041, Label, textPlacementLabel, {11, 137, 64, 9}},  // up to the list, so the English label fits
    {1042, Label, textOutputTypeLabel, {11, 151, 58, 8}},
    {1027, StatusField, noLabel, {7, 253, 164, 12}},
    {1028, PushButton, textHelpAndDiscuss, {50, 267, 86, 14}},
    {1040, GroupBox, textOutputSize, {13, 88, 166, 42}},
    {1034, Label, textSourcePicture, {245, 129, 124, 11}},
    {1035, Label, textOutputPicture, {240, 270, 132, 12}},
    {1032, PushButton, textChooseFont, {9, 32, 57, 14}},
    {1029, CentredDisplayField, noLabel, {69, 33, 68, 12}},
    {1033, PushButton, textOtherLanguage, {65, 1, 50, 14}},
};

QLineEdit* makeLineEdit(QWidget& dialog, ControlKind kind)
{
    auto* edit = new QLineEdit(&dialog);
    edit->setReadOnly(kind != Edit);
    if (kind == CentredDisplayField || kind == StatusField)
        edit->setAlignment(Qt::AlignCenter);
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
    return nullptr;
}

void setControlText(QWidget* widget, const QString& text)
{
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

void buildDialogControls(QWidget& dialog)
{
    for (const ControlTemplate& entry : controls) {
        QWidget* widget = makeControl(dialog, entry.kind);
        widget->setObjectName(QString::number(entry.id));
        widget->setGeometry(QRect(entry.units.topLeft() * pixelsPerDialogUnit,
                                  entry.units.size() * pixelsPerDialogUnit));
        if (entry.kind == GroupBox)
            widget->lower();
    }
    relabelControls(dialog);
}

void relabelControls(QWidget& dialog)
{
    for (const ControlTemplate& entry : controls) {
        if (entry.label)
            setControlText(findControl(dialog, entry.id), uiText(*entry.label));
    }
}

QWidget* findControl(const QWidget& dialog, int id)
{
    return dialog.findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}
