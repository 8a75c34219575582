/*
 * Builds the style group: rows for the outline, the shadow and the background box, followed by a
 * note. Each row has an on switch and a colour, then the sizes that look has, with sizes and
 * opacities shown in percent. The two templates let the three looks share code by reaching their
 * member of MarkStyle through a pointer to member, so each control writes straight into that look
 * in the shared options.
 */
#include "app/MarkStyleGroup.h"

#include "app/OptionControls.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include <string>

namespace {

// Each look takes a row: its switch, its colour, then its sizes; the
// shadow's sizes go on to a second row.
template <typename Look>
void addSwitchAndColour(QGroupBox* group, QGridLayout* grid, int row, const char* name, TextId label,
                        Look MarkStyle::*look, const Look& current)
{
    // look is captured by value, and (options.style.*look) picks the look it names; with
    // &MarkStyle::shadow, for example, the lambda writes the shadow, so one body serves every
    // look.
    grid->addWidget(optionSwitch(group, name, label, current.on,
                                 [look](Options& options, bool on) { (options.style.*look).on = on; }),
                    row, 0);
    // The colour control's name is the look's name followed by -color, for example shadow-color.
    const std::string colourName = std::string(name) + "-color";
    grid->addWidget(optionColour(group, colourName.c_str(), current.color,
                                 [look](Options& options, std::uint32_t rgb) { (options.style.*look).color = rgb; }),
                    row, 1);
}

// Only the shadow and the box use it; the outline row has a width where the others have an
// opacity.
template <typename Look>
QWidget* opacityOf(QGroupBox* group, const char* name, Look MarkStyle::*look, const Look& current)
{
    return labelled(group, textLookOpacity,
                    optionPercent(group, name, current.opacity,
                                  [look](Options& options, int opacity) { (options.style.*look).opacity = opacity; }));
}

void addOutlineRow(QGroupBox* group, QGridLayout* grid, int row, const OutlineStyle& outline)
{
    addSwitchAndColour(group, grid, row, "outline", textOutline, &MarkStyle::outline, outline);
    grid->addWidget(labelled(group, textLookWidth,
                             optionDecimal(group, "outline-width", {smallestOutlineWidth, largestOutlineWidth},
                                           outline.width, percentSuffix,
                                           [](Options& options, double width) { options.style.outline.width = width; })),
                    row, 2);
}

void addShadowRows(QGroupBox* group, QGridLayout* grid, int row, const ShadowStyle& shadow)
{
    addSwitchAndColour(group, grid, row, "shadow", textShadow, &MarkStyle::shadow, shadow);
    grid->addWidget(opacityOf(group, "shadow-opacity", &MarkStyle::shadow, shadow), row, 2);
    // Offsets may be negative, which moves the shadow against the direction its label names.
    const DecimalRange offsets{-largestShadowOffset, largestShadowOffset};
    // The offsets and blur go on the row below the shadow's switch, in columns 1 to 3, leaving
    // column 0 empty.
    grid->addWidget(labelled(group, textShadowRight,
                             optionDecimal(group, "shadow-offset-x", offsets, shadow.offsetX, percentSuffix,
                                           [](Options& options, double offset) { options.style.shadow.offsetX = offset; })),
                    row + 1, 1);
    grid->addWidget(labelled(group, textShadowDown,
                             optionDecimal(group, "shadow-offset-y", offsets, shadow.offsetY, percentSuffix,
                                           [](Options& options, double offset) { options.style.shadow.offsetY = offset; })),
                    row + 1, 2);
    grid->addWidget(labelled(group, textShadowBlur,
                             optionDecimal(group, "shadow-blur", {0, largestShadowBlur}, shadow.blur, percentSuffix,
                                           [](Options& options, double blur) { options.style.shadow.blur = blur; })),
                    row + 1, 3);
}

void addBoxRow(QGroupBox* group, QGridLayout* grid, int row, const BoxStyle& box)
{
    addSwitchAndColour(group, grid, row, "box", textBackgroundBox, &MarkStyle::box, box);
    grid->addWidget(opacityOf(group, "box-opacity", &MarkStyle::box, box), row, 2);
    // Padding sits in column 3; among the one-row looks, only the box uses the fourth column.
    grid->addWidget(labelled(group, textBoxPadding,
                             optionDecimal(group, "box-padding", {0, largestBoxPadding}, box.padding, percentSuffix,
                                           [](Options& options, double padding) { options.style.box.padding = padding; })),
                    row, 3);
}

} // namespace

QGroupBox* buildStyleGroup(QWidget&)
{
    const MarkStyle style = optionsSnapshot().style;
    auto* group = new QGroupBox(uiText(textStyleGroup));
    auto* grid = new QGridLayout(group);
    addOutlineRow(group, grid, 0, style.outline);
    // The shadow takes rows 1 and 2, so the box starts at row 3.
    addShadowRows(group, grid, 1, style.shadow);
    addBoxRow(group, grid, 3, style.box);
    // The note spans all four columns below the last row.
    auto* note = new QLabel(uiText(textStyleLengths), group);
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 4);
    return group;
}
