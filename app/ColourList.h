#pragma once

#include <QColor>

class QComboBox;

// A drop-down list of the sixteen basic colours, each with its swatch and
// its name in the interface language, initial selected; an initial colour
// that is none of them is added as the custom colour.
void fillColourList(QComboBox* list, const QColor& initial);

QColor chosenColour(const QComboBox* list);
