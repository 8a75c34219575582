#include "app/SourceChooser.h"

#include "app/StandardDialogs.h"
#include "settings/UiText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

QTreeView* makeTree(QDialog& dialog, QFileSystemModel* model)
{
    auto* tree = new QTreeView(&dialog);
    tree->setObjectName("tree");
    tree->setModel(model);
    tree->setRootIndex(model->index(QDir::rootPath()));
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    return tree;
}

// Opens the tree at the current selection so the user starts from there.
// Folders are read and sorted in the background, which moves the rows, so the
// tree keeps following the current selection until the user goes elsewhere:
// moves to another item or opens a folder that is not on its way.
void showCurrent(QDialog& dialog, QTreeView* tree, QFileSystemModel* model, const QString& current)
{
    auto following = std::make_shared<bool>(true);
    const auto select = [tree, model, current, following] {
        const QModelIndex index = model->index(current);
        if (!*following || !index.isValid())
            return;
        tree->setCurrentIndex(index);
        tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    };
    // Opening the folders on the way is this function's own doing.
    const auto stopOffTheWay = [model, current, following](const QModelIndex& index) {
        const QString path = model->filePath(index);
        if (!current.startsWith(path + '/') && path != QDir::rootPath())
            *following = false;
    };
    const auto stopElsewhere = [model, current, following](const QModelIndex& index) {
        if (model->filePath(index) != current)
            *following = false;
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, select);
    QObject::connect(model, &QFileSystemModel::layoutChanged, &dialog, select);
    QObject::connect(tree, &QTreeView::expanded, &dialog, stopOffTheWay);
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog, stopElsewhere);
    select();
}

} // namespace

std::optional<QString> chooseSourcePath(QWidget* owner, const QString& current)
{
    QDialog dialog(owner);
    dialog.setObjectName("sourceChooser");
    dialog.setWindowTitle(uiText(19));
    dialog.resize(420, 460);

    auto* model = new QFileSystemModel(&dialog);
    model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QDir::rootPath());
    QTreeView* tree = makeTree(dialog, model);

    QDialogButtonBox* buttons = makeOkCancelButtons(dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tree);
    layout->addWidget(buttons);

    const auto enableOk = [tree, ok] { ok->setEnabled(tree->selectionModel()->hasSelection()); };
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, enableOk);
    showCurrent(dialog, tree, model, current);
    enableOk();
    tree->setFocus();  // the arrow keys move through the tree at once

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    return model->filePath(selected.first());
}
