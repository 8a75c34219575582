#pragma once

#include <QString>

class QWidget;

void showStatus(QWidget& dialog, const QString& text);
// What the status line cannot hold, one item a line, shown when the pointer
// rests on it; empty removes it.
void showStatusDetails(QWidget& dialog, const QString& details);
