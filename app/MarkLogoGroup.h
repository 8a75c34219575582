#pragma once

class QGroupBox;
class QWidget;

// The logo: its file, size, opacity and where the text stands beside it;
// a logo that cannot be read is said so in the group.
QGroupBox* buildLogoGroup(QWidget& mainWindow);
