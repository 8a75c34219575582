#include "app/SourceChooser.h"

#include "app/StandardDialogs.h"
#include "settings/UiText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

struct ChooserView {
    QFileSystemModel* model;
    QTreeView* tree;
    QLineEdit* location;
    QLabel* message;
};

QTreeView* makeTree(QDialog& dialog, QFileSystemModel* model)
{
    auto* tree = new QTreeView(&dialog);
    tree->setObjectName("tree");
    tree->setModel(model);
    tree->setRootIndex(model->index(QDir::rootPath()));
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Whole rows, so that the row at the top of the view says exactly what is shown.
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    tree->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    return tree;
}

// Makes path the tree's current item and brings it into view, opening the
// folders on its way; false when the tree does not show it (a hidden file).
bool showItem(const ChooserView& view, const QString& path, QAbstractItemView::ScrollHint hint)
{
    const QModelIndex index = view.model->index(path);
    if (!index.isValid())
        return false;
    view.tree->setCurrentIndex(index);
    view.tree->scrollTo(index, hint);
    return true;
}

// Goes to an item as showItem does, a folder at the top of the view and opened.
using GoTo = std::function<bool(const QString& path)>;

// Until the folders around an item are read its rows keep moving, so the
// tree keeps the item it went to in view until the user does anything:
// moves to another item, opens a folder off its way, scrolls or clicks.
GoTo makeGoTo(QDialog& dialog, const ChooserView& view)
{
    struct Target {
        QString path;
        QAbstractItemView::ScrollHint hint = QAbstractItemView::PositionAtCenter;
        bool followed = false;
    };
    auto target = std::make_shared<Target>();
    const auto follow = [view, target] {
        if (target->followed)
            showItem(view, target->path, target->hint);
    };
    const auto stop = [target] { target->followed = false; };
    // Opening the target and the folders on its way is the tree's own doing.
    const auto stopOffTheWay = [model = view.model, target](const QModelIndex& index) {
        const QString path = model->filePath(index);
        if (path != target->path && !target->path.startsWith(path + '/') && path != QDir::rootPath())
            target->followed = false;
    };
    const auto stopElsewhere = [model = view.model, target](const QModelIndex& index) {
        if (model->filePath(index) != target->path)
            target->followed = false;
    };
    QObject::connect(view.model, &QFileSystemModel::directoryLoaded, &dialog, follow);
    QObject::connect(view.model, &QFileSystemModel::layoutChanged, &dialog, follow);
    QObject::connect(view.tree, &QTreeView::expanded, &dialog, stopOffTheWay);
    QObject::connect(view.tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog, stopElsewhere);
    QObject::connect(view.tree, &QTreeView::pressed, &dialog, stop);
    QObject::connect(view.tree->verticalScrollBar(), &QScrollBar::actionTriggered, &dialog, stop);
    QObject::connect(view.tree->horizontalScrollBar(), &QScrollBar::actionTriggered, &dialog, stop);
    return [view, target](const QString& wanted) {
        const QString path = QDir::cleanPath(wanted);  // as the tree names it
        const bool folder = QFileInfo(path).isDir();
        *target = {path, folder ? QAbstractItemView::PositionAtTop : QAbstractItemView::PositionAtCenter, true};
        if (!showItem(view, path, target->hint)) {
            target->followed = false;
            return false;
        }
        if (folder)
            view.tree->expand(view.tree->currentIndex());
        return true;
    };
}

// Folders are read and sorted in the background. Rows that arrive above what
// the user looks at, or a folder sorted afresh, would move the view under the
// pointer; so the row at the top of the view stays at the top.
void keepViewSteady(QDialog& dialog, QTreeView* tree, QAbstractItemModel* model)
{
    struct Anchor {
        QPersistentModelIndex top;
        int left = 0;
    };
    auto anchor = std::make_shared<Anchor>();
    const auto remember = [tree, anchor] {
        if (anchor->top.isValid())
            return;  // a change is already under way
        anchor->top = tree->indexAt(QPoint(0, 0));
        anchor->left = tree->horizontalScrollBar()->value();
    };
    const auto restore = [tree, anchor] {
        if (anchor->top.isValid()) {
            tree->scrollTo(anchor->top, QAbstractItemView::PositionAtTop);
            tree->horizontalScrollBar()->setValue(anchor->left);
        }
        anchor->top = QPersistentModelIndex();
    };
    QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, &dialog, remember);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &dialog, remember);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &dialog, remember);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &dialog, restore);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, restore);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &dialog, restore);
}

// A typed or pasted location as a full path: a file URL is its path, "~" the
// home folder, a relative path is taken from the working folder. A path that
// exists only without the blanks around it (as pasted) is taken without them.
QString locationPath(const QString& text)
{
    const QUrl url(text.trimmed());
    QString path = url.isLocalFile() ? url.toLocalFile() : text;
    if (!QFileInfo::exists(path) && QFileInfo::exists(path.trimmed()))
        path = path.trimmed();
    if (path == u'~' || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// Enter in the location field acts on the location; it never reaches the
// dialog's OK button, which would take the tree's item instead.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
};

QPushButton* makeStartingPoint(QDialog& dialog, const ChooserView& view, const GoTo& goTo, const char* name,
                               TextId textEntry, const QString& folder)
{
    auto* button = new QPushButton(uiText(textEntry), &dialog);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setEnabled(QFileInfo(folder).isDir());
    QObject::connect(button, &QPushButton::clicked, &dialog, [view, goTo, folder] {
        goTo(folder);
        view.tree->setFocus();
    });
    return button;
}

} // namespace

std::optional<QString> chooseSourcePath(QWidget* owner, const QString& current, TextId title)
{
    QDialog dialog(owner);
    dialog.setObjectName("sourceChooser");
    dialog.setWindowTitle(uiText(title));
    dialog.resize(460, 520);

    auto* model = new QFileSystemModel(&dialog);
    model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QDir::rootPath());
    ChooserView view{model, makeTree(dialog, model), new QLineEdit(&dialog), new QLabel(&dialog)};
    view.location->setObjectName("location");
    view.message->setObjectName("message");
    view.message->setWordWrap(true);
    view.message->hide();
    auto* locationLabel = new QLabel(uiText(textLocationLabel), &dialog);
    locationLabel->setBuddy(view.location);

    QDialogButtonBox* buttons = makeOkCancelButtons(dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);

    // Kept first, so that where the tree goes wins over keeping the view steady.
    keepViewSteady(dialog, view.tree, model);
    const GoTo goTo = makeGoTo(dialog, view);

    auto* places = new QHBoxLayout;
    places->addWidget(makeStartingPoint(dialog, view, goTo, "home", textHomeFolder, QDir::homePath()));
    places->addWidget(makeStartingPoint(dialog, view, goTo, "pictures", textPicturesFolder,
                                        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));
    places->addStretch();
    auto* location = new QHBoxLayout;
    location->addWidget(locationLabel);
    location->addWidget(view.location);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(places);
    layout->addLayout(location);
    layout->addWidget(view.tree);
    layout->addWidget(view.message);
    layout->addWidget(buttons);

    QString chosen;
    const auto enableOk = [view, ok] { ok->setEnabled(view.tree->selectionModel()->hasSelection()); };
    QObject::connect(view.tree->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, enableOk);
    QObject::connect(view.tree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                     [view](const QModelIndex& index) {
                         view.location->setText(view.model->filePath(index));
                         view.message->hide();
                     });
    QObject::connect(view.location, &QLineEdit::textEdited, view.message, &QWidget::hide);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&chosen, view] {
        const QModelIndexList selected = view.tree->selectionModel()->selectedRows();
        if (!selected.isEmpty())
            chosen = view.model->filePath(selected.first());
    });
    // Enter on a location selects it in the tree; Enter again, or OK, takes
    // it. What the tree does not show (a hidden file) is taken at once.
    view.location->installEventFilter(new EnterKeyFilter(view.location, [&dialog, &chosen, view, goTo] {
        const QString path = locationPath(view.location->text());
        if (!QFileInfo::exists(path)) {
            view.message->setText(uiText(textNoSuchSource).arg(path));
            view.message->show();
            return;
        }
        const bool selectedAlready = view.model->filePath(view.tree->currentIndex()) == path
            && view.tree->selectionModel()->isSelected(view.tree->currentIndex());
        if (selectedAlready || !goTo(path)) {
            chosen = path;
            dialog.accept();
        }
    }));

    goTo(current);  // the tree opens at the present source
    enableOk();
    view.tree->setFocus();  // the arrow keys move through the tree at once

    if (dialog.exec() != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
