/*
 * Saves and loads presets for the advanced dialog. Saving gathers the shared settings, font face
 * and options into PresetChoices and writes them atomically. Loading reads the file and lets
 * applyPreset edit a copy of the current choices. Only when that reports no problem does the
 * result go into the shared state, the main window's controls and a rebuilt advanced dialog.
 * Failures are shown as modal warnings over the dialog.
 */
#include "app/PresetCommands.h"

#include "app/AdvancedDialog.h"
#include "app/Controls.h"
#include "app/FileChooser.h"
#include "app/StandardDialogs.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"
#include "settings/WholeFile.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

const FileKind presetFiles{textPresetFiles, {QStringLiteral("*.preset")}};

void warn(QWidget* parent, const QString& text)
{
    // Modal and run with exec, unlike tellUser's box; it returns once the user dismisses it.
    QMessageBox box(QMessageBox::Warning, uiText(textProgramName), text, QMessageBox::Ok, parent);
    labelButton(box.button(QMessageBox::Ok), StandardText::Ok);
    box.exec();
}

void savePreset(QWidget* parent)
{
    const std::optional<QString> path = chooseFilePath(parent, QFileDialog::AcceptSave, textSavePreset, presetFiles);
    // Without a path nothing is written and nothing is said.
    if (path && !savePresetFile(*path))
        warn(parent, uiText(textCannotSavePreset).arg(*path));
}

void loadPreset(QWidget& mainWindow, QWidget* parent)
{
    const std::optional<QString> path = chooseFilePath(parent, QFileDialog::AcceptOpen, textLoadPreset, presetFiles);
    if (!path)
        return;
    // An empty problem means the preset was taken.
    if (const QString problem = loadPresetFile(mainWindow, *path); !problem.isEmpty())
        warn(parent, problem);
}

QPushButton* presetButton(QGroupBox* box, TextId label, const char* name)
{
    auto* button = new QPushButton(uiText(label), box);
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so Enter in the dialog does not press these buttons.
    button->setAutoDefault(false);
    return button;
}

} // namespace

PresetChoices windowPresetChoices()
{
    const FontState font = fontStateSnapshot();
    // The face goes in only once the chooser was opened; otherwise it is an empty string.
    return {settingsSnapshot(), font.chooserOpened ? QString::fromStdString(font.fontFaceName) : QString(),
            optionsSnapshot()};
}

void applyPresetToWindow(QWidget& mainWindow, const PresetChoices& choices)
{
    // Settings, face and options are all replaced before refreshControls reads them, so the
    // controls show the whole preset.
    updateSettings([&](Settings& settings) { settings = choices.settings; });
    updateFontState([&](FontState& font) {
        font.chooserOpened = !choices.fontFace.isEmpty();
        font.fontFaceName = choices.fontFace.toStdString();
    });
    updateOptions([&](Options& options) { options = choices.options; });
    refreshControls(mainWindow);   // also asks for the preview
    // Rebuilt because its groups read the options snapshot only when they are built.
    rebuildAdvancedDialog(mainWindow);
}

bool savePresetFile(const QString& path)
{
    return writeFileAtomically(path, presetText(windowPresetChoices()));
}

QString loadPresetFile(QWidget& mainWindow, const QString& path)
{
    const std::optional<QByteArray> text = readWholeFile(path);
    if (!text)
        return uiText(textCannotReadPreset).arg(path);
    // applyPreset works on this copy; the shared state is touched only after it reports no
    // problem, so a failed load changes nothing.
    PresetChoices choices = windowPresetChoices();
    const QString problem = applyPreset(*text, path, choices);
    if (problem.isEmpty())
        applyPresetToWindow(mainWindow, choices);
    return problem;
}

QGroupBox* buildPresetGroup(QWidget& mainWindow)
{
    auto* box = new QGroupBox(uiText(textPresetsGroup));
    auto* row = new QHBoxLayout(box);
    QPushButton* save = presetButton(box, textSavePreset, "save-preset");
    QPushButton* load = presetButton(box, textLoadPreset, "load-preset");
    row->addWidget(save);
    row->addWidget(load);
    row->addStretch();
    // box->window() is the window the group sits in when clicked, and it parents the chooser and
    // the warnings.
    QObject::connect(save, &QPushButton::clicked, box, [box] { savePreset(box->window()); });
    QObject::connect(load, &QPushButton::clicked, box, [&mainWindow, box] { loadPreset(mainWindow, box->window()); });
    return box;
}
