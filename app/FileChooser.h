#pragma once

#include "settings/Names.h"

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <optional>

// The files a chooser offers: their name in the interface language and the
// patterns they match ("*.png"); every file is offered as well.
struct FileKind {
    TextId name;
    QStringList patterns;
};

// Qt's own chooser, so that it looks and answers alike on every desktop and
// under test; its buttons in the interface language. A file saved without a
// suffix takes the first pattern's. Nothing when the user cancelled.
std::optional<QString> chooseFilePath(QWidget* parent, QFileDialog::AcceptMode mode, TextId title,
                                      const FileKind& kind, const QString& current = QString());
