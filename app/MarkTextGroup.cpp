/*
 * Builds a group box with a multi-line watermark editor that is kept in step both ways with the
 * main window's one-line field. Typing here runs storeTypedText. It stores the text in the record
 * and, only when the record takes it, puts the text lines into the options and the one-line form
 * into the main field. An edit of the main field runs followMainField, which reloads this editor
 * with its signals blocked, so the two handlers do not keep calling each other.
 */
#include "app/MarkTextGroup.h"

#include "app/DialogTemplate.h"
#include "app/OptionGroups.h"
#include "imaging/TextFields.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"
#include "settings/WatermarkText.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The editor and its two notes, copied by value into each connection lambda; the widgets
// themselves belong to the group box.
struct TextView {
    QPlainTextEdit* edit;
    QLabel* unknown;
    QLabel* refusal;
};

// Plain text, so a typed field name is never read as markup; the object name lets the note be
// found by name.
QLabel* noteLabel(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An empty text hides the label as well as clearing it.
void showLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void showUnknownFields(const TextView& view)
{
    const QStringList unknown = unknownFields(view.edit->toPlainText());
    showLabel(view.unknown, unknown.isEmpty() ? QString() : uiText(textUnknownFields).arg(unknown.join(QStringLiteral(", "))));
}

// Stores the typed text in the record and the options, and shows its
// one-line form in the main window; a text too long for the record is
// refused and nothing changes.
void storeTypedText(QWidget& mainWindow, const TextView& view)
{
    showUnknownFields(view);
    const QString text = view.edit->toPlainText();
    // A copy that storeWatermarkText fills in; its text lines reach the shared options only after
    // the record has accepted the text.
    Options lines = optionsSnapshot();
    bool stored = false;
    updateSettings([&](Settings& settings) { stored = storeWatermarkText(text, settings, lines); });
    // The limit shown to the user is one less than settingsTextCapacity.
    if (!stored) {
        showLabel(view.refusal, uiText(textTooLong).arg(uiText(textWatermarkTextLabel),
                                                        QString::number(settingsTextCapacity - 1)));
        return;
    }
    showLabel(view.refusal, QString());
    changeOptions([&](Options& options) { options.textLines = lines.textLines; });
    // Setting the main field fires its textChanged and so reaches followMainField, which returns
    // at once because the one-line forms now match.
    control<QLineEdit>(mainWindow, idWatermarkText)->setText(oneLineForm(text));
}

// An edit of the main window's field makes its text the watermark.
void followMainField(const TextView& view, const QString& mainText)
{
    // Nothing to do when the editor already shows what the main field holds, as after a change
    // made by storeTypedText.
    if (oneLineForm(view.edit->toPlainText()) == mainText)
        return;
    // Without this, reloading the editor would fire textChanged and run storeTypedText again.
    const QSignalBlocker quiet(view.edit);
    // Reloaded from the shared settings and options, not from mainText.
    view.edit->setPlainText(watermarkText(settingsSnapshot(), optionsSnapshot()));
    showUnknownFields(view);
    // A refusal note belonged to a typed text that is now replaced.
    showLabel(view.refusal, QString());
}

} // namespace

QGroupBox* buildTextGroup(QWidget& mainWindow)
{
    auto* group = new QGroupBox(uiText(textWatermarkTextLabel));
    auto* layout = new QVBoxLayout(group);
    TextView view{new QPlainTextEdit(group), noteLabel(group, "unknown-fields"), noteLabel(group, "text-refused")};
    view.edit->setObjectName(QStringLiteral("watermark-text"));
    view.edit->setPlainText(watermarkText(settingsSnapshot(), optionsSnapshot()));
    view.edit->setTabChangesFocus(true);
    view.refusal->setStyleSheet(QStringLiteral("color: #b00000"));
    view.unknown->setStyleSheet(QStringLiteral("color: #b00000"));
    showUnknownFields(view);
    showLabel(view.refusal, QString());
    layout->addWidget(view.edit);
    layout->addWidget(view.refusal);
    layout->addWidget(noteLabel(group, "text-fields", uiText(textFieldsHint)));
    layout->addWidget(view.unknown);
    // mainWindow is captured by reference and must outlive the group; the group as context ends
    // the connection with it.
    QObject::connect(view.edit, &QPlainTextEdit::textChanged, group, [&mainWindow, view] { storeTypedText(mainWindow, view); });
    QObject::connect(control<QLineEdit>(mainWindow, idWatermarkText), &QLineEdit::textChanged, group,
                     [view](const QString& text) { followMainField(view, text); });
    return group;
}
