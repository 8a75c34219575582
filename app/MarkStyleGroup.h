#pragma once

class QGroupBox;
class QWidget;

// The mark's outline, shadow and background box, each on or off with its
// colour and sizes.
QGroupBox* buildStyleGroup(QWidget& mainWindow);
