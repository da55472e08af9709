#include "platform/qt/qt_file_dialogs.h"
#include "tests/qt/qt_test_support.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <set>

namespace quor::platform::qt {
namespace {

using support::ModalScript;
using support::waitUntil;

TEST(FileDialogStart, SplitsMaskNameAndDefaultSuffix) {
    struct Case {
        const char* initial;
        const char* mask;
        const char* name;
        const char* suffix;
    };
    const Case cases[] = {
        {"*.DAT", "*.DAT", "", "dat"}, {"ORDNER_1.DAT", "*.DAT", "ORDNER_1.DAT", "dat"},
        {"*.*", "*.*", "", ""},        {"*.D?T", "*.D?T", "", ""},
        {"README", "*", "README", ""},
    };
    for (const Case& c : cases) {
        const FileDialogStart start = fileDialogStart(QString::fromLatin1(c.initial));
        EXPECT_EQ(start.mask, QString::fromLatin1(c.mask)) << c.initial;
        EXPECT_EQ(start.initialName, QString::fromLatin1(c.name)) << c.initial;
        EXPECT_EQ(start.defaultSuffix, QString::fromLatin1(c.suffix)) << c.initial;
    }
}

TEST(ChosenPath, MustFitTheLogicsPathBuffer) {
    const QString dir = QStringLiteral("/home/user/");
    struct Case {
        QString path;
        std::optional<PathProblem> problem;
    };
    const Case cases[] = {
        {dir + QString(79 - dir.size(), QLatin1Char('a')), std::nullopt},
        {dir + QString(80 - dir.size(), QLatin1Char('a')), PathProblem::tooLong},
        // Umlauts and the euro sign are one byte each in Windows-1252.
        {dir + QString(79 - dir.size(), QChar(0x00E4)), std::nullopt},
        {dir + QStringLiteral("\u20AC.dat"), std::nullopt},
        {dir + QString(80 - dir.size(), QChar(0x00FC)), PathProblem::tooLong},
        {dir + QStringLiteral("\u4E2D.dat"), PathProblem::notStorable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkChosenPath(c.path), c.problem) << c.path.toStdString();
    }
}

// Drives the real file dialog in a scratch directory that is the current directory.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        saved_ = QDir::currentPath();
        root_ = QDir(scratch_.path()).canonicalPath();
        ASSERT_TRUE(QDir::setCurrent(root_));
    }
    void TearDown() override { QDir::setCurrent(saved_); }

    void touch(const QString& name) {
        QFile file(QDir(root_).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    std::optional<std::string> run(FileDialogKind kind, std::string_view initial,
                                   std::vector<ModalScript::Step> steps) {
        ModalScript script(std::move(steps));
        QtFileDialogs dialogs;
        std::optional<std::string> result = dialogs.runFileDialog(kind, initial);
        EXPECT_TRUE(script.finished());
        return result;
    }

    static QFileDialog* fileDialog(QWidget* modal) { return qobject_cast<QFileDialog*>(modal); }
    static QLineEdit* nameEdit(QWidget* dialog) {
        return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // Types a name into the name field and presses Enter there.
    static ModalScript::Step type(const QString& name) {
        return [name](QWidget* modal) {
            if (fileDialog(modal) == nullptr) {
                return false;
            }
            QLineEdit* edit = nameEdit(modal);
            // As for a user, the name field has the focus: the dialog's own completion then
            // keeps the list's selection in step with what is typed.
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, name);
            // The completion list that typing opens would take the Enter key.
            if (QCompleter* completer = edit->completer()) {
                completer->popup()->hide();
            }
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        };
    }
    static ModalScript::Step cancel() {
        return [](QWidget* modal) {
            if (fileDialog(modal) == nullptr) {
                return false;
            }
            fileDialog(modal)->reject();
            return true;
        };
    }

    static std::string bytes(const QString& path) { return path.toStdString(); }

    QTemporaryDir scratch_;
    QString saved_;
    QString root_;
};

TEST_F(FileDialogTest, OpenDialogHasTheOldCaptionAndLabels) {
    QString caption;
    std::map<QString, QString> labels;
    QStringList buttons;
    QString nameText;
    run(FileDialogKind::openFolder, "*.DAT",
        {[&](QWidget* modal) {
             if (fileDialog(modal) == nullptr) {
                 return false;
             }
             caption = modal->windowTitle();
             for (const char* name : {"fileNameLabel", "lookInLabel"}) {
                 labels[QString::fromLatin1(name)] =
                     modal->findChild<QLabel*>(QString::fromLatin1(name))->text();
             }
             for (QAbstractButton* button : modal->findChild<QDialogButtonBox*>()->buttons()) {
                 buttons << button->text();
             }
             nameText = nameEdit(modal)->text();
             return true;
         },
         cancel()});
    EXPECT_EQ(caption, QStringLiteral("Ordner \u00F6ffnen"));
    EXPECT_EQ(labels[QStringLiteral("fileNameLabel")], QStringLiteral("Datei&name:"));
    EXPECT_EQ(labels[QStringLiteral("lookInLabel")], QStringLiteral("Verzeichnis:"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("OK")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen")));
    EXPECT_TRUE(nameText.isEmpty());
}

// "&Dateien:" stands over the file list and "&Verzeichnisse:" over the places beside it; each
// shows its mnemonic and leads to its list.
TEST_F(FileDialogTest, ListLabelsLeadToTheirLists) {
    struct Case {
        FileDialogKind kind;
        const char* initial;
        QString directoriesLabel;
    };
    const Case cases[] = {
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("&Verzeichnisse:")},
        {FileDialogKind::newFolderName, "ORDNER_1.DAT", QStringLiteral("Verzeichnisse:")},
    };
    for (const Case& c : cases) {
        const QString files = QStringLiteral("&Dateien:");
        bool labelled = false;
        std::string altD;
        std::string altV;
        run(c.kind, c.initial,
            {[&](QWidget* modal) {
                 if (fileDialog(modal) == nullptr) {
                     return false;
                 }
                 std::map<QString, QLabel*> labels;
                 for (QLabel* label : modal->findChildren<QLabel*>()) {
                     labels[label->text()] = label;
                 }
                 labelled = labels.count(files) == 1 && labels[files]->buddy() != nullptr &&
                            labels.count(c.directoriesLabel) == 1 &&
                            labels[c.directoriesLabel]->buddy() != nullptr;
                 // Where each mnemonic leads, by the object name of the focused widget.
                 modal->activateWindow();
                 EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                 const auto focusAfter = [&](Qt::Key key) {
                     nameEdit(modal)->setFocus();
                     QTest::keyClick(modal->focusWidget(), key, Qt::AltModifier);
                     const QWidget* focus = QApplication::focusWidget();
                     return focus != nullptr ? focus->objectName().toStdString() : std::string();
                 };
                 altD = focusAfter(Qt::Key_D);
                 altV = focusAfter(Qt::Key_V);
                 return true;
             },
             cancel()});
        EXPECT_TRUE(labelled) << static_cast<int>(c.kind);
        // The dialog shows its files in detail.
        EXPECT_EQ(altD, "treeView");
        if (c.kind == FileDialogKind::openFolder) {
            EXPECT_EQ(altV, "sidebar");
        }
    }
}

// A folder named relative to the start directory must stay the same file whatever the user
// did in a dialog he then cancelled.
TEST_F(FileDialogTest, BrowsingAndCancelLeaveTheCurrentDirectory) {
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("sub/deeper")));
    const QString sub = root_ + QStringLiteral("/sub");
    QString whileOpen;
    QString listed;
    EXPECT_EQ(run(FileDialogKind::openFolder, "*.DAT",
                  {type(QStringLiteral("sub")), type(QStringLiteral("deeper")),
                   [&](QWidget* modal) {
                       if (fileDialog(modal) == nullptr) {
                           return false;
                       }
                       whileOpen = QDir::currentPath();
                       listed = fileDialog(modal)->directory().absolutePath();
                       return true;
                   },
                   cancel()}),
              std::nullopt);
    EXPECT_EQ(listed, sub + QStringLiteral("/deeper"));
    EXPECT_EQ(whileOpen, root_);
    EXPECT_EQ(QDir::currentPath(), root_);

    // The next dialog starts where the program is, not where the last one was left.
    QString startedIn;
    run(FileDialogKind::newFolderName, "ORDNER_1.DAT",
        {[&](QWidget* modal) {
             if (fileDialog(modal) == nullptr) {
                 return false;
             }
             startedIn = fileDialog(modal)->directory().absolutePath();
             return true;
         },
         cancel()});
    EXPECT_EQ(startedIn, root_);
}

TEST_F(FileDialogTest, OkMakesTheChosenDirectoryCurrent) {
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("sub/deeper")));
    const QString deeper = root_ + QStringLiteral("/sub/deeper");
    EXPECT_EQ(run(FileDialogKind::openFolder, "*.DAT",
                  {type(QStringLiteral("sub")), type(QStringLiteral("deeper/kunden"))}),
              bytes(deeper + QStringLiteral("/kunden.dat")));
    EXPECT_EQ(QDir::currentPath(), deeper);
}

// Names are found whatever their case, as on the old file system; the path that comes back is
// the existing file's, so that the program's own overwrite question names the right file.
TEST_F(FileDialogTest, TypedNamesFindFilesInOtherLetters) {
    touch(QStringLiteral("DEMO.DAT"));
    touch(QStringLiteral("kunden.dat"));
    touch(QStringLiteral("Kunden.DAT"));
    struct Case {
        FileDialogKind kind;
        const char* initial;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("demo"), QStringLiteral("/DEMO.DAT")},
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("demo.dat"),
         QStringLiteral("/DEMO.DAT")},
        {FileDialogKind::newFolderName, "ORDNER_1.DAT", QStringLiteral("DEMO"),
         QStringLiteral("/DEMO.DAT")},
        // An exact spelling wins over the others.
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("kunden"),
         QStringLiteral("/kunden.dat")},
        {FileDialogKind::newFolderName, "ORDNER_1.DAT", QStringLiteral("Kunden.DAT"),
         QStringLiteral("/Kunden.DAT")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.kind, c.initial, {type(c.typed)}), bytes(root_ + c.expected))
            << c.typed.toStdString();
    }
}

TEST_F(FileDialogTest, SeveralSpellingsAreListedToPickOne) {
    touch(QStringLiteral("Demo.dat"));
    touch(QStringLiteral("DEMO.DAT"));
    touch(QStringLiteral("other.dat"));
    std::set<QString> listed;
    bool stillOpen = false;
    const auto result =
        run(FileDialogKind::openFolder, "*.DAT",
            {type(QStringLiteral("demo")),
             [&](QWidget* modal) {
                 if (fileDialog(modal) == nullptr) {
                     return false;
                 }
                 stillOpen = modal->isVisible();
                 auto* view = modal->findChild<QListView*>(QStringLiteral("listView"));
                 const QAbstractItemModel* model = view->model();
                 waitUntil([&] { return model->rowCount(view->rootIndex()) == 2; });
                 for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                     listed.insert(model->index(row, 0, view->rootIndex()).data().toString());
                 }
                 return true;
             },
             type(QStringLiteral("Demo.dat"))});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(listed, (std::set<QString>{QStringLiteral("Demo.dat"), QStringLiteral("DEMO.DAT")}));
    EXPECT_EQ(result, bytes(root_ + QStringLiteral("/Demo.dat")));
}

// Whatever the user's locale, Qt's own texts in the dialogs are German: column heads, tool
// buttons, the context menu, the places, the dates.
TEST_F(FileDialogTest, QtsOwnTextsAreGerman) {
    ASSERT_EQ(qgetenv("LANG"), QByteArray("C"));
    touch(QStringLiteral("DEMO.DAT"));
    const QStringList english = {
        QStringLiteral("Back"),        QStringLiteral("Forward"),
        QStringLiteral("Parent"),      QStringLiteral("Create"),
        QStringLiteral("New Folder"),  QStringLiteral("List View"),
        QStringLiteral("Detail View"), QStringLiteral("Size"),
        QStringLiteral("Type"),        QStringLiteral("Date Modified"),
        QStringLiteral("Rename"),      QStringLiteral("Delete"),
        QStringLiteral("Show hidden"), QStringLiteral("Files of type"),
        QStringLiteral("Look in"),     QStringLiteral("All Files"),
        QStringLiteral("Sidebar"),     QStringLiteral("Open"),
        QStringLiteral("Save"),        QStringLiteral("Cancel"),
        QStringLiteral("File Folder"), QStringLiteral("Folder"),
        QStringLiteral("My Computer"), QStringLiteral("Dec"),
        QStringLiteral("Files"),       QStringLiteral("Detail"),
        QStringLiteral("Show"),        QStringLiteral("bytes"),
    };
    for (const FileDialogKind kind : {FileDialogKind::openFolder, FileDialogKind::newFolderName}) {
        QStringList texts;
        QString date;
        run(kind, "*.DAT",
            {[&](QWidget* modal) {
                 if (fileDialog(modal) == nullptr) {
                     return false;
                 }
                 auto* tree = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
                 const QAbstractItemModel* model = tree->model();
                 waitUntil([&] { return model->rowCount(tree->rootIndex()) >= 1; });
                 date = model->index(0, 3, tree->rootIndex()).data().toString();
                 for (int column = 0; column < model->columnCount(tree->rootIndex()); ++column) {
                     texts << model->headerData(column, Qt::Horizontal).toString();
                     texts << model->index(0, column, tree->rootIndex()).data().toString();
                 }
                 for (QWidget* widget : modal->findChildren<QWidget*>()) {
                     // The new-name dialog's own labels stood in English in its table.
                     if (widget->objectName() == QStringLiteral("lookInLabel") ||
                         widget->objectName() == QStringLiteral("fileNameLabel")) {
                         continue;
                     }
                     texts << widget->toolTip() << widget->accessibleName()
                           << widget->windowTitle();
                     if (auto* label = qobject_cast<QLabel*>(widget)) {
                         texts << label->text();
                     } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                         texts << button->text();
                     } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                         for (int i = 0; i < combo->count(); ++i) {
                             texts << combo->itemText(i);
                         }
                     } else if (auto* list = qobject_cast<QListView*>(widget)) {
                         for (int row = 0; row < list->model()->rowCount(list->rootIndex());
                              ++row) {
                             texts << list->model()
                                          ->index(row, 0, list->rootIndex())
                                          .data()
                                          .toString();
                         }
                     }
                 }
                 for (const QAction* action : modal->findChildren<QAction*>()) {
                     texts << action->text() << action->toolTip();
                 }
                 return true;
             },
             cancel()});
        ASSERT_FALSE(texts.isEmpty());
        for (const QString& text : texts) {
            for (const QString& word : english) {
                EXPECT_FALSE(text.contains(
                    QRegularExpression(QStringLiteral("\\b") + word + QStringLiteral("\\b"))))
                    << static_cast<int>(kind) << ": " << text.toStdString();
            }
        }
        // Today's date as a German desktop writes it, day first.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"))
                        .match(date)
                        .hasMatch())
            << date.toStdString();
    }
}

} // namespace
} // namespace quor::platform::qt
