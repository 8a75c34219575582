#pragma once

class QWidget;

// Trackbar ranges, output types and placements; lists in the current language.
void initControls(QWidget& dialog);
// Copies the shared settings into the controls, then asks for a preview so the
// values shown are the values previewed.
void refreshControls(QWidget& dialog);

// The watermark face in use, in its display field.
void showFontFace(QWidget& dialog);

// The watermark's placement in the placement list; no item when the mark
// stands in a cell of the grid the list does not name.
void showPlacement(QWidget& dialog);
