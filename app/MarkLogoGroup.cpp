/*
 * Builds the logo group: a file row, size, opacity and text-side controls, and a red label for
 * whatever makes the logo unusable. Each control writes its own field of the shared options
 * through changeOptions as soon as it changes. After every new path the file row checks the logo
 * again, so the label follows the path. The group reads the options once, when it is built, for
 * its starting values.
 */
#include "app/MarkLogoGroup.h"

#include "app/FileChooser.h"
#include "app/OptionControls.h"
#include "app/OptionGroups.h"
#include "imaging/LogoPicture.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The filter the file chooser offers for logos: PNG and SVG, compressed SVG included.
const FileKind logoFiles{textLogoFiles, {QStringLiteral("*.png"), QStringLiteral("*.svg"), QStringLiteral("*.svgz")}};

struct SideLabel {
    LogoTextSide side;
    TextId label;
};

// The list's items follow this order, and each item carries its side's integer value as item data,
// which the change handler reads back.
const SideLabel sideLabels[] = {
    {LogoTextSide::Right, textTextRightOfLogo},
    {LogoTextSide::Left, textTextLeftOfLogo},
    {LogoTextSide::Above, textTextAboveLogo},
    {LogoTextSide::Below, textTextBelowLogo},
    {LogoTextSide::None, textLogoAlone},
};

QComboBox* sideList(QWidget* parent, LogoTextSide current)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QStringLiteral("logo-text"));
    for (const SideLabel& side : sideLabels) {
        list->addItem(uiText(side.label), int(side.side));
        if (side.side == current)
            list->setCurrentIndex(list->count() - 1);
    }
    // Connected only after the items are filled, so adding them and selecting the stored side
    // stores nothing; from then on each pick writes the side back to the options.
    QObject::connect(list, &QComboBox::currentIndexChanged, parent, [list] {
        const auto side = LogoTextSide(list->currentData().toInt());
        changeOptions([side](Options& options) { options.logo.textSide = side; });
    });
    return list;
}

// Says what is wrong with the logo; hidden while nothing is.
void showLogoProblem(QLabel* problem, const MarkLogo& logo)
{
    // An empty text means there is nothing to report, so the label is hidden.
    const QString text = unusableLogo(logo);
    problem->setText(text);
    problem->setVisible(!text.isEmpty());
}

QLabel* problemLabel(QWidget* parent, const MarkLogo& logo)
{
    auto* problem = new QLabel(parent);
    problem->setObjectName(QStringLiteral("logo-problem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));
    showLogoProblem(problem, logo);
    return problem;
}

QPushButton* rowButton(QWidget* parent, const char* name, TextId label)
{
    auto* button = new QPushButton(uiText(label), parent);
    button->setObjectName(QLatin1String(name));
    // With autoDefault off, neither button becomes the default button that Enter would press.
    button->setAutoDefault(false);
    return button;
}

// The file's name, typed or chosen, and a button to go without a logo.
QWidget* logoFileRow(QGroupBox* group, const QString& path, QLabel* problem)
{
    auto* row = new QWidget(group);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLineEdit(path, row);
    name->setObjectName(QStringLiteral("logo-file"));
    name->setMinimumWidth(260);
    QPushButton* choose = rowButton(row, "logo-choose", textChooseLogo);
    QPushButton* none = rowButton(row, "logo-none", textNoLogo);
    auto* label = new QLabel(uiText(textLogoFile), row);
    label->setBuddy(name);
    layout->addWidget(label);
    layout->addWidget(name, 1);
    layout->addWidget(choose);
    layout->addWidget(none);
    // Every way of setting the path goes through here: the field shows it, the options store it,
    // and the label is checked again against the options as stored afterwards.
    const auto usePath = [name, problem](const QString& chosen) {
        name->setText(chosen);
        changeOptions([chosen](Options& options) { options.logo.path = chosen; });
        showLogoProblem(problem, optionsSnapshot().logo);
    };
    // editingFinished comes on Enter or when the field loses focus; surrounding spaces are dropped
    // before the path is stored.
    QObject::connect(name, &QLineEdit::editingFinished, row, [name, usePath] { usePath(name->text().trimmed()); });
    QObject::connect(choose, &QPushButton::clicked, row, [row, name, usePath] {
        // A cancelled chooser gives no value and leaves the path as it was; the field's current
        // text is passed in as the starting point.
        if (const std::optional<QString> chosen =
                chooseFilePath(row->window(), QFileDialog::AcceptOpen, textChooseLogoTitle, logoFiles, name->text()))
            usePath(*chosen);
    });
    // No logo stores an empty path.
    QObject::connect(none, &QPushButton::clicked, row, [usePath] { usePath(QString()); });
    return row;
}

} // namespace

QGroupBox* buildLogoGroup(QWidget&)
{
    // The controls take their starting values from this one snapshot.
    const MarkLogo logo = optionsSnapshot().logo;
    auto* group = new QGroupBox(uiText(textLogoGroup));
    auto* grid = new QGridLayout(group);
    QLabel* problem = problemLabel(group, logo);
    // Row 0 holds the file row across three columns; row 1 holds size, opacity and text side; row
    // 2 holds the problem label across the width.
    grid->addWidget(logoFileRow(group, logo.path, problem), 0, 0, 1, 3);
    grid->addWidget(labelled(group, textLogoSize,
                             optionDecimal(group, "logo-size", {smallestLogoSize, largestLogoSize}, logo.size,
                                           percentSuffix,
                                           [](Options& options, double size) { options.logo.size = size; })),
                    1, 0);
    grid->addWidget(labelled(group, textLookOpacity,
                             optionPercent(group, "logo-opacity", logo.opacity,
                                           [](Options& options, int opacity) { options.logo.opacity = opacity; })),
                    1, 1);
    grid->addWidget(labelled(group, textLogoTextSide, sideList(group, logo.textSide)), 1, 2);
    grid->addWidget(problem, 2, 0, 1, 3);
    return group;
}
