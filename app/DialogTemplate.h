#pragma once

#include "settings/Names.h"

#include <QRect>
#include <QString>

#include <optional>
#include <span>

class QWidget;

// The kinds of control the main window is made of.
enum class ControlKind {
    Edit,
    DisplayField,         // read-only, framed
    CentredDisplayField,  // read-only, framed, centred text
    StatusField,          // read-only, no frame, centred text
    PushButton,
    CheckBox,
    GroupBox,
    Label,
    Trackbar,
    DropDownList,
};

struct ControlTemplate {
    ControlId id;
    ControlKind kind;
    std::optional<TextId> label;   // none for a control without one
    QRect units;     // x, y, width, height in dialog units
};

inline constexpr std::optional<TextId> noLabel;

// One dialog unit is this many pixels in both directions.
inline constexpr int pixelsPerDialogUnit = 2;
inline constexpr int clientWidth = 800;
inline constexpr int clientHeight = 576;

// The main window's template: its 36 controls in tab order.
std::span<const ControlTemplate> dialogTemplate();

// Controls added to the window since, placed where the template leaves
// room, after the template's controls in tab order.
std::span<const ControlTemplate> addedControlTemplate();

// Creates the template's controls and then the added ones as children of
// dialog, in tab order, each named by its id, labelled in the current language.
void buildDialogControls(QWidget& dialog);

// Gives every labelled control, template's and added, its text in the current language.
void relabelControls(QWidget& dialog);

// The control with that id; null when there is none of that type.
QWidget* findControl(const QWidget& dialog, ControlId id);
template <class T>
T* control(const QWidget& dialog, ControlId id)
{
    return qobject_cast<T*>(findControl(dialog, id));
}
