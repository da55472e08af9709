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

// Qt sizes the size, type and date columns and the places list for English sample texts;
// the German ones are longer. Widens them to what they show whenever the list changes, and the
// places list once the dialog shows. Owned by the dialog.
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
        if (tree_ != nullptr) {
            // The tree view hides what every item view offers.
            const QAbstractItemView& view = *tree_;
            // The name column keeps its width; the others follow their texts and heads.
            for (int column = 1; column < tree_->header()->count(); ++column) {
                const int needed = std::max(view.sizeHintForColumn(column),
                                            tree_->header()->sectionSizeHint(column));
                if (tree_->columnWidth(column) < needed) {
                    tree_->setColumnWidth(column, needed);
                }
            }
        }
        if (sidebar_ != nullptr && splitter_ != nullptr && dialog_.isVisible()) {
            fitPlaces();
        }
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
