#pragma once

#include <QString>

inline const QString demoPictureName = QStringLiteral("Demo.jpg");

// Puts the demonstration picture into the current folder, unless a file of
// that name is already there: an existing file is never replaced.
void writeDemoPicture();
