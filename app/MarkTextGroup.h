#pragma once

class QGroupBox;
class QWidget;

// The watermark text with its line breaks, the fields it may hold and the
// ones it holds that are no field. The main window's one-line field shows
// its one-line form, and an edit there shows here.
QGroupBox* buildTextGroup(QWidget& mainWindow);
