#pragma once

#include "settings/Names.h"
#include "settings/Options.h"

#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QWidget;

// Controls of the advanced dialog bound to one option: each shows the
// option's value and, on every change, stores it in the shared options and
// asks for a preview. The name is the control's object name.
template <typename Value>
using OptionSetter = std::function<void(Options&, Value)>;

struct DecimalRange {
    double lowest;
    double highest;
};

QCheckBox* optionSwitch(QWidget* parent, const char* name, TextId label, bool on, OptionSetter<bool> set);

// One decimal, as the options file keeps it.
QDoubleSpinBox* optionDecimal(QWidget* parent, const char* name, DecimalRange range, double value,
                              const QString& suffix, OptionSetter<double> set);

// A whole percentage, 0 ... 100.
QSpinBox* optionPercent(QWidget* parent, const char* name, int value, OptionSetter<int> set);

// The basic colours, and the option's own when it is none of them; 0xRRGGBB.
QComboBox* optionColour(QWidget* parent, const char* name, std::uint32_t rgb, OptionSetter<std::uint32_t> set);

// A label and its control side by side, the label read out for the control.
QWidget* labelled(QWidget* parent, TextId label, QWidget* control);

inline const QString percentSuffix = QStringLiteral(" %");
