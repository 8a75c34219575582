#pragma once

#include <QDialog>

class QTabWidget;
class QVBoxLayout;

// The options beyond the main window's controls, one group box each on
// pages of tabs with the presets below them, built in the interface
// language from the shared options. Every change is stored at once and
// asks for a preview, as the main window's controls do.
// It stays open beside the main window, whose child it is.
class AdvancedDialog : public QDialog {
public:
    explicit AdvancedDialog(QWidget& mainWindow);

    // Builds the groups afresh from the shared options, in the interface
    // language: after a language switch, or when a preset changed them.
    void rebuild();

private:
    QWidget& mainWindow_;
    QVBoxLayout* layout_;
    QWidget* groups_ = nullptr;
    QTabWidget* pages_ = nullptr;
};

// Shows the window's advanced dialog, making it on first use.
void openAdvancedDialog(QWidget& mainWindow);

// Rebuilds the window's advanced dialog, if it was ever opened.
void rebuildAdvancedDialog(QWidget& mainWindow);
