#pragma once

#include <QString>

class QWidget;

// A message box owned by owner, with one OK button and no icon, that does
// not wait for the user.
void tellUser(QWidget& owner, const QString& text);

// Opens a local file or folder with the desktop's own program for it (a web
// browser, a file manager). Where the desktop has none, the user is told so
// in a message box that names the path.
void openOnDesktop(QWidget& owner, const QString& path);
