#pragma once

class QGroupBox;
class QWidget;

// The watermark's size and place: a size relative to the picture, the nine
// cells of the grid, margins, rotation and tiling. Choosing one of the main
// window's four placements here chooses it there too, and a choice in the
// main window's list shows here.
QGroupBox* buildMarkPlaceGroup(QWidget& mainWindow);
