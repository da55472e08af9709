#include "platform/qt/qt_file_dialogs.h"

#include "platform/qt/custom_look.h"
#include "platform/qt/dialog/german_qt_texts.h"
#include "platform/qt/dialog/qt_message_boxes.h"
#include "platform/qt/dialog/qt_text.h"
#include "platform/qt/dialog/unminimizable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quor::platform::qt {
namespace {

bool hasWildcards(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

struct DialogTexts {
    std::string_view caption;
    std::string_view fileNameLabel;
    std::string_view directoryLabel;
    std::string_view filesLabel;
    std::string_view directoriesLabel;
};

// The captions and labels as the old dialog resources gave them; the new-name dialog's
// labels stood in English there and stay so.
DialogTexts textsOf(platform::FileDialogKind kind) {
    if (kind == platform::FileDialogKind::newFolderName) {
        return {"Neuer Ordner-Name", "File&name:", "Directory:", "&Dateien:", "Verzeichnisse:"};
    }
    return {"Ordner \xF6"
            "ffnen",
            "Datei&name:", "Verzeichnis:", "&Dateien:", "&Verzeichnisse:"};
}

// Puts a label with a mnemonic above one pane of the dialog's splitter, as the old dialog
// labelled its two lists.
QLabel* labelPane(QSplitter& splitter, QWidget& pane, const QString& text) {
    const int index = splitter.indexOf(&pane);
    if (index < 0) {
        return nullptr;
    }
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(text, box);
    layout->addWidget(label);
    // The splitter hands the pane back without a parent; the box takes it.
    splitter.replaceWidget(index, box);
    layout->addWidget(&pane);
    pane.show();
    return label;
}

// The old dialog's list labels: "&Dateien:" over the file list (leading to whichever of its two
// views shows), "&Verzeichnisse:" over the places and directories beside it.
void labelLists(QFileDialog& dialog, const DialogTexts& texts) {
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* files = dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    QWidget* filePane = files != nullptr ? files->parentWidget() : nullptr;
    if (splitter == nullptr || sidebar == nullptr || files == nullptr || filePane == nullptr) {
        return;
    }
    if (QLabel* label = labelPane(*splitter, *sidebar, fromWindows1252(texts.directoriesLabel))) {
        label->setBuddy(sidebar);
    }
    QLabel* label = labelPane(*splitter, *filePane, fromWindows1252(texts.filesLabel));
    if (label == nullptr) {
        return;
    }
    const auto followView = [files, label] {
        QWidget* page = files->currentWidget();
        if (auto* view = page != nullptr ? page->findChild<QAbstractItemView*>() : nullptr) {
            label->setBuddy(view);
        }
    };
    followView();
    QObject::connect(files, &QStackedWidget::currentChanged, label, followView);
}

// Qt's file dialog with the old dialog's rules on OK: a typed mask filters the list and the
// dialog stays open; a path that the logic cannot hold is refused with a message, and the
// dialog stays open on the same directory.
class FolderFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    [[nodiscard]] const QString& chosenPath() const { return chosenPath_; }

    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    void accept() override {
        QLineEdit* edit = nameEdit();
        const QString typed = edit != nullptr ? edit->text().trimmed() : QString();
        if (hasWildcards(typed)) {
            setNameFilter(typed);
            edit->clear();
            return;
        }
        // A typed directory is looked up in the listed directory, not in the current one,
        // which the dialog leaves alone.
        if (!typed.isEmpty()) {
            const QString typedPath = QDir(directory().absolutePath()).absoluteFilePath(typed);
            if (QFileInfo(typedPath).isDir()) {
                setDirectory(typedPath);
                edit->clear();
                return;
            }
        }
        const QStringList files = selectedFiles();
        if (files.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        QString path = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
        if (QFileInfo(path).isDir()) {
            // Qt moves into the directory and keeps the dialog open.
            QFileDialog::accept();
            return;
        }
        const QFileInfo typedFile(path);
        const QStringList spellings = filesIgnoringCase(typedFile.path(), typedFile.fileName());
        if (spellings.size() > 1 && !QFileInfo::exists(path)) {
            // Several files differ only in case: the list shows just them, to pick one.
            setNameFilter(typedFile.fileName());
            if (edit != nullptr) {
                edit->clear();
            }
            return;
        }
        if (!spellings.isEmpty()) {
            path = spellings.first();
        }
        if (const std::optional<PathProblem> problem = checkChosenPath(path)) {
            refuse(*problem);
            return;
        }
        chosenPath_ = path;
        QFileDialog::accept();
    }

private:
    void refuse(PathProblem problem) {
        QtMessageBoxes(this).messageBox(pathProblemText(problem), "Fehler !",
                                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }

    QString chosenPath_;
};

} // namespace

FileDialogStart fileDialogStart(const QString& initialName) {
    FileDialogStart start;
    const QString name = initialName.trimmed();
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > slash ? name.mid(dot + 1) : QString();
    if (hasWildcards(name)) {
        start.mask = name;
    } else {
        start.initialName = name;
        start.mask = extension.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + extension;
    }
    if (!extension.isEmpty() && !hasWildcards(extension)) {
        start.defaultSuffix = extension.toLower();
    }
    return start;
}

std::optional<PathProblem> checkChosenPath(const QString& path) {
    const std::optional<std::string> bytes = toWindows1252(path);
    if (!bytes) {
        return PathProblem::notStorable;
    }
    if (bytes->size() > platform::kPathBufferSize - 1) {
        return PathProblem::tooLong;
    }
    return std::nullopt;
}

std::string_view pathProblemText(PathProblem problem) {
    return problem == PathProblem::tooLong ? platform::kPathTooLongMessage
                                           : platform::kPathNotStorableMessage;
}

std::optional<std::string> QtFileDialogs::runFileDialog(platform::FileDialogKind kind,
                                                        std::string_view initialName) {
    const DialogTexts texts = textsOf(kind);
    const FileDialogStart start = fileDialogStart(fromWindows1252(initialName));

    FolderFileDialog dialog(parent_, fromWindows1252(texts.caption), QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (kind == platform::FileDialogKind::newFolderName) {
        // The program asks its own question before it overwrites a folder.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog.setLabelText(QFileDialog::FileName, fromWindows1252(texts.fileNameLabel));
    dialog.setLabelText(QFileDialog::LookIn, fromWindows1252(texts.directoryLabel));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    // Folder names are found whatever their case, as on the old file system.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setNameFilter(start.mask);
    dialog.setDefaultSuffix(start.defaultSuffix);
    if (!start.initialName.isEmpty()) {
        dialog.selectFile(start.initialName);
    }
    if (QLineEdit* edit = dialog.nameEdit()) {
        edit->setMaxLength(static_cast<int>(platform::kPathBufferSize - 1));
    }
    showGermanFileList(dialog);
    labelLists(dialog, texts);
    undoMinimizing(dialog);

    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty()) {
        return std::nullopt;
    }
    const QString& path = dialog.chosenPath();
    QDir::setCurrent(QFileInfo(path).absolutePath());
    return toWindows1252(path);
}

std::optional<QString> chooseFileToSave(QWidget* owner, const QString& caption,
                                        const QString& filter, const QString& suffix,
                                        const QString& initialPath) {
    const QFileInfo initial(initialPath);
    QFileDialog dialog(owner, caption, initial.absolutePath(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks in its own words, with "Nein" as the default.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(suffix);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Datei&name:"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("&Verzeichnis:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Datei&typ:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Speichern"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    dialog.selectFile(initial.fileName());
    showGermanFileList(dialog);
    undoMinimizing(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

bool replaceQuestion(platform::MessageBoxes& boxes, const QString& path, std::string_view caption) {
    if (!QFileInfo::exists(path)) {
        return true;
    }
    const std::string question = "Die Datei " +
                                 toWindows1252(QDir::toNativeSeparators(path)).value_or("?") +
                                 " gibt es schon. Soll sie ersetzt werden?";
    return boxes.messageBox(question, caption,
                            platform::MB_YESNO | platform::MB_ICONQUESTION |
                                platform::MB_DEFBUTTON2) == platform::IDYES;
}

} // namespace quor::platform::qt
