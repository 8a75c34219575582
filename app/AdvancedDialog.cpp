/*
 * Builds the advanced dialog and rebuilds it in place. The dialog is a fixed-size dialog holding
 * one groups_ widget, and rebuild() replaces that widget whole. Inside it are a tab widget whose
 * pages are filled from pageGroups, the preset group and a close button. The dialog is found again
 * as a direct child of the main window. So openAdvancedDialog reuses an existing one before making
 * another, and rebuildAdvancedDialog does nothing until one exists. A rebuild keeps the tab the
 * user was on.
 */
#include "app/AdvancedDialog.h"

#include "app/MarkLogoGroup.h"
#include "app/MarkPlaceGroup.h"
#include "app/MarkStyleGroup.h"
#include "app/MarkTextGroup.h"
#include "app/OptionGroups.h"
#include "app/PresetCommands.h"
#include "settings/UiText.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each group builds itself from the shared options, on the page named
// with it; groups of one page follow each other. A new concern adds its
// builder here.
struct PageGroup {
    TextId page;
    OptionGroupBuilder build;
};

// Order matters: a new tab starts wherever an entry's page differs from the previous entry's.
// Entries of one page must therefore stay adjacent, or that page would appear as two tabs.
const PageGroup pageGroups[] = {
    {textOutputPage, buildMetadataGroup},
    {textOutputPage, buildJpegGroup},
    {textMarkPlaceGroup, buildMarkPlaceGroup},
    {textTextPage, buildTextGroup},
    {textStyleGroup, buildStyleGroup},
    {textLogoGroup, buildLogoGroup},
};

QVBoxLayout* addPage(QTabWidget* pages, TextId title)
{
    auto* page = new QWidget(pages);
    pages->addTab(page, uiText(title));
    return new QVBoxLayout(page);
}

// The groups keep their height; the room a taller page leaves stays below them.
QTabWidget* buildPages(QWidget& mainWindow, QWidget* parent)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("pages"));
    QVBoxLayout* column = nullptr;
    for (std::size_t group = 0; group < std::size(pageGroups); ++group) {
        // A new page first closes the previous column with a stretch. For example, the two
        // textOutputPage entries share one tab, and textMarkPlaceGroup then opens the second.
        if (group == 0 || pageGroups[group].page != pageGroups[group - 1].page) {
            if (column)
                column->addStretch();
            column = addPage(pages, pageGroups[group].page);
        }
        column->addWidget(pageGroups[group].build(mainWindow));
    }
    // The last page gets its stretch here. The table is not empty, so column has been set by this
    // point.
    column->addStretch();
    return pages;
}

AdvancedDialog* advancedDialogOf(const QWidget& mainWindow)
{
    // Only direct children of the main window are searched. The first AdvancedDialog among them is
    // returned, or null when there is none.
    return mainWindow.findChild<AdvancedDialog*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

AdvancedDialog::AdvancedDialog(QWidget& mainWindow)
    : QDialog(&mainWindow), mainWindow_(mainWindow), layout_(new QVBoxLayout(this))
{
    // SetFixedSize makes the dialog's size follow its content's size hint, so it grows or shrinks
    // after each rebuild and cannot be resized by hand.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    rebuild();
}

void AdvancedDialog::rebuild()
{
    // Later, not now: the button that asked for the rebuild may be inside.
    const int shownPage = pages_ ? pages_->currentIndex() : 0;
    if (groups_)
        groups_->deleteLater();
    // The fresh groups widget is built while the old one still waits for its deferred deletion.
    groups_ = new QWidget(this);
    auto* column = new QVBoxLayout(groups_);
    column->setContentsMargins(0, 0, 0, 0);
    pages_ = buildPages(mainWindow_, groups_);
    // The index was read before the rebuild, and buildPages always makes the same tabs in the same
    // order, so it names the same page. On the first build pages_ is null and 0 is used.
    pages_->setCurrentIndex(shownPage);
    column->addWidget(pages_);
    column->addWidget(buildPresetGroup(mainWindow_));
    auto* close = new QPushButton(uiText(textClose), groups_);
    close->setAutoDefault(false);
    // No WA_DeleteOnClose is set here, so close only hides the dialog. It stays a child of the
    // main window for advancedDialogOf to find.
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
    // show alone can leave an already open dialog behind other windows; raise and activateWindow
    // bring it forward and give it focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void rebuildAdvancedDialog(QWidget& mainWindow)
{
    if (AdvancedDialog* dialog = advancedDialogOf(mainWindow))
        dialog->rebuild();
}
