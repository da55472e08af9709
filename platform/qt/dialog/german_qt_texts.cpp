#include "platform/qt/dialog/german_qt_texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QListView>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

namespace quor::platform::qt {
namespace {

// Dates and sizes in the file list as a German desktop shows them; Qt's file model takes them
// from the system locale, which may be anything.
class GermanFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            if (files->isDir(source)) {
                return QString();
            }
            return germanLocale().formattedDataSize(files->size(source));
        case 3:
            return germanLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

// Qt sizes the list's columns and the places list for English sample texts (or as the last
// dialog left them); the German texts are longer. Fits them to what they show whenever the list
// changes and when the dialog shows. Owned by the dialog.
class GermanColumnWidths final : public QObject {
public:
    explicit GermanColumnWidths(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
        tree_ = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        sidebar_ = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        splitter_ = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        if (tree_ == nullptr || tree_->model() == nullptr) {
            return;
        }
        const QAbstractItemModel* model = tree_->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &GermanColumnWidths::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &GermanColumnWidths::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &GermanColumnWidths::schedule);
        connect(model, &QAbstractItemModel::modelReset, this, &GermanColumnWidths::schedule);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            schedule();
        }
        return false;
    }

private:
    void schedule() {
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] { fit(); });
        }
    }

    void fit() {
        pending_ = false;
        if (sidebar_ != nullptr && splitter_ != nullptr && dialog_.isVisible()) {
            fitPlaces();
        }
        if (tree_ != nullptr) {
            fitColumns();
        }
    }

    // The size, type and date columns as wide as their texts and heads; the names take the
    // rest, at least what they need. When that is more than the list shows, the dialog widens
    // as far as the screen allows.
    void fitColumns() {
        // QTreeView makes protected what QAbstractItemView offers publicly.
        const QAbstractItemView& view = *tree_;
        const auto needed = [&](int column) {
            return std::max(view.sizeHintForColumn(column),
                            tree_->header()->sectionSizeHint(column));
        };
        int others = 0;
        for (int column = 1; column < tree_->header()->count(); ++column) {
            if (tree_->isColumnHidden(column)) {
                continue;
            }
            if (tree_->columnWidth(column) < needed(column)) {
                tree_->setColumnWidth(column, needed(column));
            }
            others += tree_->columnWidth(column);
        }
        const int names = needed(0);
        const int missing = names + others - tree_->viewport()->width();
        if (missing > 0 && dialog_.isVisible() && dialog_.screen() != nullptr) {
            const QRect screen = dialog_.screen()->availableGeometry();
            QRect frame = dialog_.frameGeometry();
            const int grow = std::min(missing, screen.width() - frame.width());
            if (grow > 0) {
                const QList<int> panes = splitter_ != nullptr ? splitter_->sizes() : QList<int>();
                dialog_.resize(dialog_.width() + grow, dialog_.height());
                // All of the new width goes to the file list.
                if (panes.size() == 2) {
                    splitter_->setSizes({panes[0], panes[1] + grow});
                }
                frame = dialog_.frameGeometry();
                if (frame.right() > screen.right()) {
                    dialog_.move(dialog_.x() - (frame.right() - screen.right()), dialog_.y());
                }
            }
        }
        tree_->setColumnWidth(0, std::max(names, tree_->viewport()->width() - others));
    }

    void fitPlaces() {
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() < 2) {
            return;
        }
        // The places list is the splitter's first pane, or lies in it.
        const int needed = sidebar_->sizeHintForColumn(0) + 2 * sidebar_->frameWidth() +
                           (sizes[0] - sidebar_->width());
        if (sizes[0] >= needed || sizes[1] <= needed - sizes[0]) {
            return;
        }
        sizes[1] -= needed - sizes[0];
        sizes[0] = needed;
        splitter_->setSizes(sizes);
    }

    QFileDialog& dialog_;
    QPointer<QTreeView> tree_;
    QPointer<QListView> sidebar_;
    QPointer<QSplitter> splitter_;
    bool pending_ = false;
};

} // namespace

bool loadGermanQtTexts() {
    // Qt's file dialogs take the file types' names from the default locale.
    QLocale::setDefault(germanLocale());
    // Owned by the application object, so it goes with it.
    static QPointer<QTranslator> translator;
    if (translator != nullptr) {
        return true;
    }
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(germanLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(loaded)) {
        delete loaded;
        return false;
    }
    translator = loaded;
    return true;
}

void showGermanFileList(QFileDialog& dialog) {
    dialog.setProxyModel(new GermanFileColumns(&dialog));
    new GermanColumnWidths(dialog);
}

} // namespace quor::platform::qt
