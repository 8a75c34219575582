/*
 * Builds the place group: a relative-size switch and height, a three-by-three grid of cell buttons
 * with margins and rotation beside it, and a tiling row. A cell click applies its entry in
 * markPositions to both the settings and the options and then refreshes the main window's
 * placement; a change in the main window's placement list checks the matching cell again. The
 * other controls each write their own option field as they change.
 */
#include "app/MarkPlaceGroup.h"

#include "app/Controls.h"
#include "app/DialogTemplate.h"
#include "app/OptionControls.h"
#include "app/OptionGroups.h"
#include "settings/MarkOptions.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The cells in reading order, each with the arrow on its button and the
// name it is read out by.
struct CellButton {
    const char* arrow;
    TextId name;
};

// Entry i here pairs with markPositions[i], which supplies the placement and the object name; the
// static_assert only keeps both tables the same length.
const CellButton cellButtons[] = {
    {"\u2196", textTopLeft},    {"\u2191", textTopCentre},    {"\u2197", textTopRight},
    {"\u2190", textLeftMiddle}, {"\u25cf", textCentre},       {"\u2192", textRightMiddle},
    {"\u2199", textBottomLeft}, {"\u2193", textBottomCentre}, {"\u2198", textBottomRight},
};
static_assert(std::size(cellButtons) == std::size(markPositions));

int currentCell()
{
    // Both snapshots are needed because a placement is split between the options (place) and the
    // settings (alignment).
    const Settings settings = settingsSnapshot();
    const MarkPlace place = optionsSnapshot().place;
    for (int cell = 0; cell < int(std::size(markPositions)); ++cell) {
        const MarkPosition& position = markPositions[cell];
        // For any place other than Record, the place alone decides; for Record, the alignment in
        // the settings must also agree. The first matching cell wins.
        if (position.place == place && (place != MarkPlace::Record || position.alignment == settings.alignment))
            return cell;
    }
    return -1;   // a record code no placement has
}

void checkCurrentCell(QButtonGroup* cells)
{
    // With -1, button() finds no button, and the group keeps whichever cell was checked before.
    if (QAbstractButton* button = cells->button(currentCell()))
        button->setChecked(true);
}

QLayout* relativeSizeRow(QGroupBox* group, const Options& options)
{
    auto* row = new QHBoxLayout;
    auto* relative = new QCheckBox(uiText(textRelativeSize), group);
    relative->setObjectName(QStringLiteral("relative-size"));
    // A stored height of zero or less means relative size is off; the field then shows
    // defaultTextHeight, so turning the switch on starts from that value.
    relative->setChecked(options.textHeight > 0);
    auto* height = new QDoubleSpinBox(group);
    height->setObjectName(QStringLiteral("text-height"));
    height->setDecimals(1);
    height->setRange(lowestTextHeight, highestTextHeight);
    height->setSuffix(percentSuffix);
    height->setValue(options.textHeight > 0 ? options.textHeight : defaultTextHeight);
    height->setEnabled(relative->isChecked());
    // Off stores no relative size, so that the record's point size decides.
    const auto store = [relative, height] {
        height->setEnabled(relative->isChecked());
        const double value = relative->isChecked() ? height->value() : 0;
        changeOptions([value](Options& changed) { changed.textHeight = value; });
    };
    // Both signals share one handler, so editing the height while the switch is off still stores
    // 0.
    QObject::connect(relative, &QCheckBox::toggled, group, store);
    QObject::connect(height, &QDoubleSpinBox::valueChanged, group, store);
    row->addWidget(relative);
    row->addWidget(height);
    row->addWidget(new QLabel(uiText(textOfShorterSide), group));
    row->addStretch();
    return row;
}

void choosePosition(QWidget& mainWindow, const MarkPosition& position)
{
    Options placed = optionsSnapshot();
    // applyMarkPosition gets the settings inside the update and a local copy of the options; only
    // place is copied back from that copy, so no other option field is overwritten from the older
    // snapshot.
    updateSettings([&](Settings& settings) { applyMarkPosition(position, settings, placed); });
    changeOptions([place = placed.place](Options& options) { options.place = place; });
    showPlacement(mainWindow);
}

QLayout* cellGrid(QWidget& mainWindow, QGroupBox* group)
{
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    auto* cells = new QButtonGroup(group);
    for (int cell = 0; cell < int(std::size(cellButtons)); ++cell) {
        auto* button = new QToolButton(group);
        // Object names come from markPositions, giving each cell a name of the form
        // position-<name>.
        button->setObjectName(QStringLiteral("position-") + QLatin1String(markPositions[cell].name));
        button->setText(QString::fromUtf8(cellButtons[cell].arrow));
        button->setToolTip(uiText(cellButtons[cell].name));
        button->setAccessibleName(uiText(cellButtons[cell].name));
        button->setCheckable(true);
        button->setAutoRaise(false);
        // A button's id is its cell index, which idClicked passes to the handler below and which
        // currentCell returns.
        cells->addButton(button, cell);
        // For example, cell 5 lands at row 1, column 2, the right-middle arrow.
        grid->addWidget(button, cell / 3, cell % 3);
    }
    checkCurrentCell(cells);
    QObject::connect(cells, &QButtonGroup::idClicked, group,
                     [&mainWindow](int cell) { choosePosition(mainWindow, markPositions[cell]); });
    // Queued: the list shows its new item before its choice is stored.
    QObject::connect(control<QComboBox>(mainWindow, idPlacement), &QComboBox::currentIndexChanged, group,
                     [cells] { checkCurrentCell(cells); }, Qt::QueuedConnection);
    return grid;
}

QLayout* marginsAndRotation(QGroupBox* group, const Options& options)
{
    auto* rows = new QVBoxLayout;
    const DecimalRange margins{0, highestMargin};
    rows->addWidget(labelled(group, textMarginAcross,
                             optionDecimal(group, "margin-x", margins, options.marginX, percentSuffix,
                                           [](Options& changed, double value) { changed.marginX = value; })));
    rows->addWidget(labelled(group, textMarginDown,
                             optionDecimal(group, "margin-y", margins, options.marginY, percentSuffix,
                                           [](Options& changed, double value) { changed.marginY = value; })));
    // Rotation runs from -highestRotation to highestRotation and is shown with a degree sign.
    rows->addWidget(labelled(group, textRotation,
                             optionDecimal(group, "rotation", {-highestRotation, highestRotation}, options.rotation,
                                           QStringLiteral(" \u00b0"),
                                           [](Options& changed, double value) { changed.rotation = value; })));
    return rows;
}

QLayout* placeRow(QWidget& mainWindow, QGroupBox* group, const Options& options)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(uiText(textMarkPlace), group), 0, Qt::AlignTop);
    row->addLayout(cellGrid(mainWindow, group));
    row->addSpacing(24);
    row->addLayout(marginsAndRotation(group, options));
    row->addStretch();
    return row;
}

QLayout* tileRow(QGroupBox* group, const Options& options)
{
    auto* row = new QHBoxLayout;
    row->addWidget(optionSwitch(group, "tile", textTile, options.tile,
                                [](Options& changed, bool on) { changed.tile = on; }));
    row->addWidget(labelled(group, textTileSpacing,
                            optionDecimal(group, "tile-spacing", {0, highestTileSpacing}, options.tileSpacing,
                                          percentSuffix,
                                          [](Options& changed, double value) { changed.tileSpacing = value; })));
    row->addStretch();
    return row;
}

} // namespace

QGroupBox* buildMarkPlaceGroup(QWidget& mainWindow)
{
    // One snapshot supplies every starting value; after that, each control writes only its own
    // field.
    const Options options = optionsSnapshot();
    auto* group = new QGroupBox(uiText(textMarkPlaceGroup));
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(relativeSizeRow(group, options));
    layout->addLayout(placeRow(mainWindow, group, options));
    layout->addLayout(tileRow(group, options));
    return group;
}
