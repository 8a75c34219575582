#pragma once

#include <QString>

class QAbstractButton;
class QDialog;
class QDialogButtonBox;
class QMessageBox;

// Texts of the standard dialogs (choosers, questions), which a desktop shows
// in the user's language; ours follow the interface language.
enum class StandardText {
    Ok,
    Cancel,
    Yes,
    No,
    FontTitle,
    FontFace,
    FontSize,
    Effects,
    StrikeOut,
    Underline,
    Colour,
    Sample,
    SampleText,
    CustomColour,
    ShowDetails,
    HideDetails,
};

QString standardText(StandardText text);

// The sixteen basic colours of the classic font chooser, in its order.
struct BasicColour {
    unsigned rgb;          // 0xRRGGBB
    const char* chinese;
    const char* english;
};
inline constexpr int basicColourCount = 16;
const BasicColour& basicColour(int index);
QString basicColourName(int index);

// A standard button with its text in the interface language and, like the
// rest of the window, without an icon.
void labelButton(QAbstractButton* button, StandardText text);

// Details the user can unfold below a message box's text, with the button
// that unfolds them labelled in the interface language.
void addDetails(QMessageBox& box, const QString& details);

// The OK and Cancel row of a chooser, labelled in the interface language,
// wired to accept and reject the dialog.
QDialogButtonBox* makeOkCancelButtons(QDialog& dialog);
