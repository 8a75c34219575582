#pragma once

#include "settings/Names.h"

#include <QString>

#include <optional>

class QWidget;

// Lets the user pick one picture file or a folder, starting at current,
// under the title's text. Returns the chosen path, or nothing when the user
// cancelled.
std::optional<QString> chooseSourcePath(QWidget* owner, const QString& current,
                                        TextId title = textChooseSourceTitle);
