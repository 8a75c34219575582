#include "app/SourceChooser.h"

#include "app/StandardDialogTexts.h"
#include "settings/UiText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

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
void showCurrent(QTreeView* tree, QFileSystemModel* model, const QString& current)
{
    const QModelIndex index = model->index(current);
    if (!index.isValid())
        return;
    tree->setCurrentIndex(index);
    tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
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

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(standardText(StandardText::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(standardText(StandardText::Cancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tree);
    layout->addWidget(buttons);

    const auto enableOk = [tree, ok] { ok->setEnabled(tree->selectionModel()->hasSelection()); };
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, enableOk);
    showCurrent(tree, model, current);
    enableOk();

    if (dialog.exec() != QDialog::Accepted || !tree->currentIndex().isValid())
        return std::nullopt;
    return model->filePath(tree->currentIndex());
}
