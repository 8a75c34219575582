#include "app/AdvancedDialog.h"

#include "app/OptionGroups.h"
#include "app/PresetCommands.h"
#include "settings/UiText.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each group builds itself from the shared options; a new concern adds its
// builder here.
const OptionGroupBuilder groupBuilders[] = {
    buildMetadataGroup,
    buildJpegGroup,
    buildPresetGroup,
};

AdvancedDialog* advancedDialogOf(const QWidget& mainWindow)
{
    return mainWindow.findChild<AdvancedDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

AdvancedDialog::AdvancedDialog(QWidget& mainWindow)
    : QDialog(&mainWindow), mainWindow_(mainWindow), layout_(new QVBoxLayout(this))
{
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    rebuild();
}

void AdvancedDialog::rebuild()
{
    // Later, not now: the button that asked for the rebuild may be inside.
    if (groups_)
        groups_->deleteLater();
    groups_ = new QWidget(this);
    auto* column = new QVBoxLayout(groups_);
    column->setContentsMargins(0, 0, 0, 0);
    for (const OptionGroupBuilder build : groupBuilders)
        column->addWidget(build(mainWindow_));
    auto* close = new QPushButton(uiText(textClose), groups_);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    column->addWidget(close, 0, Qt::AlignRight);
    layout_->addWidget(groups_);
    setWindowTitle(uiText(textAdvancedTitle));
}

void openAdvancedDialog(QWidget& mainWindow)
{
    AdvancedDialog* dialog = advancedDialogOf(mainWindow);
    if (!dialog)
        dialog = new AdvancedDialog(mainWindow);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void rebuildAdvancedDialog(QWidget& mainWindow)
{
    if (AdvancedDialog* dialog = advancedDialogOf(mainWindow))
        dialog->rebuild();
}
