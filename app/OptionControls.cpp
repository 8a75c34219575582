/*
 * Builds the advanced dialog's option controls. Each one gets its initial value before its signal
 * is connected, so filling the control stores nothing. Every later change goes to the caller's
 * setter through changeOptions. labelled pairs any such control with a buddy label.
 */
#include "app/OptionControls.h"

#include "app/ColourList.h"
#include "app/OptionGroups.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {

// Shared by every control: runs the caller's setter on the shared options inside changeOptions.
template <typename Value>
void storeOption(const OptionSetter<Value>& set, Value value)
{
    changeOptions([&](Options& options) { set(options, value); });
}

} // namespace

QCheckBox* optionSwitch(QWidget* parent, const char* name, TextId label, bool on, OptionSetter<bool> set)
{
    auto* box = new QCheckBox(uiText(label), parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(on);
    // Connected after setChecked, so the initial state is not stored back.
    QObject::connect(box, &QCheckBox::toggled, parent, [set](bool checked) { storeOption(set, checked); });
    return box;
}

QDoubleSpinBox* optionDecimal(QWidget* parent, const char* name, DecimalRange range, double value,
                              const QString& suffix, OptionSetter<double> set)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(1);
    // The range is set before the value, so setValue clamps a stored value that lies outside it.
    box->setRange(range.lowest, range.highest);
    box->setSuffix(suffix);
    box->setValue(value);
    QObject::connect(box, &QDoubleSpinBox::valueChanged, parent, [set](double chosen) { storeOption(set, chosen); });
    return box;
}

QSpinBox* optionPercent(QWidget* parent, const char* name, int value, OptionSetter<int> set)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 100);
    box->setSuffix(percentSuffix);
    box->setValue(value);
    QObject::connect(box, &QSpinBox::valueChanged, parent, [set](int chosen) { storeOption(set, chosen); });
    return box;
}

QComboBox* optionColour(QWidget* parent, const char* name, std::uint32_t rgb, OptionSetter<std::uint32_t> set)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // Filled before the connection, so selecting the option's own colour stores nothing.
    fillColourList(list, QColor(QRgb(rgb)));
    QObject::connect(list, &QComboBox::currentIndexChanged, parent, [list, set] {
        // Only the low 24 bits are kept and alpha is dropped, e.g. 0xFF336699 is stored as
        // 0x336699.
        storeOption(set, std::uint32_t(chosenColour(list).rgb() & 0xffffffu));
    });
    return list;
}

QWidget* labelled(QWidget* parent, TextId label, QWidget* control)
{
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    // No margins, so the cell adds no space of its own around the label and control; the stretch
    // keeps both at the left.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(uiText(label), cell);
    text->setBuddy(control);
    layout->addWidget(text);
    layout->addWidget(control);
    layout->addStretch();
    return cell;
}
