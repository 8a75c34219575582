/*
 * Runs a modal Qt file dialog for opening or saving one file and returns the path the user
 * accepted.
 */
#include "app/FileChooser.h"

#include "app/StandardDialogs.h"
#include "settings/UiText.h"

std::optional<QString> chooseFilePath(QWidget* parent, QFileDialog::AcceptMode mode, TextId title,
                                      const FileKind& kind, const QString& current)
{
    QFileDialog chooser(parent, uiText(title));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(mode);
    chooser.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Two filters are offered: the kind's own, built from its name and space-joined patterns such
    // as "(*.png *.jpg)", and one that matches every file.
    chooser.setNameFilters({uiText(kind.name) + QStringLiteral(" (") + kind.patterns.join(u' ') + u')',
                            QStringLiteral("* (*)")});
    if (!kind.patterns.isEmpty())
        chooser.setDefaultSuffix(kind.patterns.first().section(u'.', -1));
    chooser.setLabelText(QFileDialog::Reject, standardText(StandardText::Cancel));
    if (!current.isEmpty())
        chooser.selectFile(current);
    // Cancelling, or accepting with no file selected, gives nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().first();
}
