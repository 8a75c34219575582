#pragma once

class QString;
class QWidget;

// Connects every control to its setting and to the worker requests it makes.
void connectCommands(QWidget& dialog);

// A path dropped on the window becomes the source.
void useDroppedSource(QWidget& dialog, const QString& path);
