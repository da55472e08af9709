#include "platform/qt/giro_code/giro_code_window.h"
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
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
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
                 EXPECT_TRUE(waitUntil([&] { return model->rowCount(view->rootIndex()) == 2; }));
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
// Every text a Qt file dialog shows of its own, with its list's rows: column heads and cells,
// tool tips, accessible names, labels, buttons, choices and actions.
QStringList textsOf(QFileDialog& dialog) {
    QStringList texts;
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QAbstractItemModel* model = tree->model();
    for (int column = 0; column < model->columnCount(tree->rootIndex()); ++column) {
        texts << model->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
            texts << model->index(row, column, tree->rootIndex()).data().toString();
        }
    }
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // The new-name dialog's own labels stood in English in its table.
        if (widget->objectName() == QStringLiteral("lookInLabel") ||
            widget->objectName() == QStringLiteral("fileNameLabel")) {
            continue;
        }
        texts << widget->toolTip() << widget->accessibleName() << widget->windowTitle();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                texts << combo->itemText(i);
            }
        } else if (auto* list = qobject_cast<QListView*>(widget)) {
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                texts << list->model()->index(row, 0, list->rootIndex()).data().toString();
            }
        }
    }
    for (const QAction* action : dialog.findChildren<QAction*>()) {
        texts << action->text() << action->toolTip();
    }
    return texts;
}

// The scratch directory's listing as the test sees it: a folder file with content, an empty
// one, a text file, a program and a directory.
void makeListing(const QString& root) {
    QFile folder(QDir(root).filePath(QStringLiteral("DEMO.DAT")));
    ASSERT_TRUE(folder.open(QIODevice::WriteOnly));
    folder.write(QByteArray(393, '\x03'));
    folder.close();
    QFile empty(QDir(root).filePath(QStringLiteral("LEER.DAT")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile notes(QDir(root).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Zahlungen im Dezember\n");
    notes.close();
    // A long German type ("DOS/Windows-Programmdatei") and a long name.
    QFile program(QDir(root).filePath(QStringLiteral("Zahlungsprogramm vom Dezember.exe")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("MZ" + QByteArray(200, '\0'));
    program.close();
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("anders")));
}

// Qt's file dialogs remember the places' width and the columns' from their last use; this one
// leaves them narrow for the next dialog.
void rememberNarrowColumns(const QString& root) {
    QFileDialog earlier(nullptr, QString(), root);
    earlier.setOption(QFileDialog::DontUseNativeDialog);
    earlier.show();
    auto* splitter = earlier.findChild<QSplitter*>(QStringLiteral("splitter"));
    auto* tree = earlier.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(splitter, nullptr);
    ASSERT_NE(tree, nullptr);
    splitter->setSizes({20, 600});
    for (int column = 1; column < tree->header()->count(); ++column) {
        tree->setColumnWidth(column, 12);
    }
    earlier.reject();
}

// What a German user must see in a Qt file dialog over makeListing's directory: no English
// text of Qt's, dates day first, and every column and place wide enough for its text, with
// the whole list in view.
void expectGermanFileList(QFileDialog& dialog, const std::string& what) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr) << what;
    const QAbstractItemModel* model = tree->model();
    const auto typeOf = [&](const QString& name) {
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
            if (model->index(row, 0, tree->rootIndex()).data().toString() == name) {
                return model->index(row, 2, tree->rootIndex()).data().toString();
            }
        }
        return QString();
    };
    // Until the five entries, each with its type and date, are known (a background thread
    // reads them): every later arrival changes what the columns need.
    const auto complete = [&] {
        if (model->rowCount(tree->rootIndex()) != 5) {
            return false;
        }
        for (int row = 0; row < 5; ++row) {
            for (const int column : {2, 3}) {
                if (model->index(row, column, tree->rootIndex()).data().toString().isEmpty()) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(waitUntil(complete)) << what;
    EXPECT_FALSE(typeOf(QStringLiteral("notes.txt")).isEmpty()) << what;
    EXPECT_FALSE(typeOf(QStringLiteral("DEMO.DAT")).isEmpty()) << what;
    // The list settles once the dialog's event loop has fitted the columns to the texts; on a
    // busy machine that may take a while, so wait for it (failures show below).
    const QAbstractItemView& settling = *tree;
    const auto columnsFit = [&] {
        int sum = 0;
        for (int column = 0; column < tree->header()->count(); ++column) {
            if (tree->isColumnHidden(column)) {
                continue;
            }
            if (tree->columnWidth(column) < settling.sizeHintForColumn(column)) {
                return false;
            }
            sum += tree->columnWidth(column);
        }
        return sum <= tree->viewport()->width();
    };
    waitUntil(columnsFit);

    const QStringList english = {
        QStringLiteral("Back"),
        QStringLiteral("Forward"),
        QStringLiteral("Parent"),
        QStringLiteral("Create"),
        QStringLiteral("New Folder"),
        QStringLiteral("List View"),
        QStringLiteral("Detail View"),
        QStringLiteral("Size"),
        QStringLiteral("Type"),
        QStringLiteral("Date Modified"),
        QStringLiteral("Rename"),
        QStringLiteral("Delete"),
        QStringLiteral("Show hidden"),
        QStringLiteral("Files of type"),
        QStringLiteral("Look in"),
        QStringLiteral("All Files"),
        QStringLiteral("Sidebar"),
        QStringLiteral("Open"),
        QStringLiteral("Save"),
        QStringLiteral("Cancel"),
        QStringLiteral("File Folder"),
        QStringLiteral("Folder"),
        QStringLiteral("My Computer"),
        QStringLiteral("Dec"),
        QStringLiteral("Files"),
        QStringLiteral("Detail"),
        QStringLiteral("Show"),
        QStringLiteral("bytes"),
        // The file types of the shared MIME database.
        QStringLiteral("unknown"),
        QStringLiteral("document"),
        QStringLiteral("empty"),
        QStringLiteral("plain"),
        QStringLiteral("Directory"),
    };
    const QStringList texts = textsOf(dialog);
    ASSERT_FALSE(texts.isEmpty()) << what;
    for (const QString& text : texts) {
        for (const QString& word : english) {
            EXPECT_FALSE(text.contains(
                QRegularExpression(QStringLiteral("\\b") + word + QStringLiteral("\\b"))))
                << what << ": " << text.toStdString();
        }
    }
    // Dates as a German desktop writes them, day first.
    const QRegularExpression germanDate(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d$"));
    for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
        const QString date = model->index(row, 3, tree->rootIndex()).data().toString();
        EXPECT_TRUE(germanDate.match(date).hasMatch()) << what << ": " << date.toStdString();
    }
    // Nothing cut: each column as wide as its head and its widest cell, each place fits.
    // And the whole list within the view, no scrolling sideways.
    const QAbstractItemView& view = *tree;
    int total = 0;
    for (int column = 0; column < tree->header()->count(); ++column) {
        if (tree->isColumnHidden(column)) {
            continue;
        }
        EXPECT_GE(tree->columnWidth(column), view.sizeHintForColumn(column))
            << what << ": column " << column;
        EXPECT_GE(tree->columnWidth(column), tree->header()->sectionSizeHint(column))
            << what << ": head of column " << column;
        total += tree->columnWidth(column);
    }
    EXPECT_LE(total, tree->viewport()->width()) << what;
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr) << what;
    const QAbstractItemView& placesView = *places;
    EXPECT_GE(places->viewport()->width(), placesView.sizeHintForColumn(0)) << what;
}

TEST_F(FileDialogTest, QtsOwnTextsAreGerman) {
    ASSERT_EQ(qgetenv("LANG"), QByteArray("C"));
    makeListing(root_);
    rememberNarrowColumns(root_);
    for (const FileDialogKind kind : {FileDialogKind::openFolder, FileDialogKind::newFolderName}) {
        run(kind, "*.*",
            {[&](QWidget* modal) {
                 if (fileDialog(modal) == nullptr) {
                     return false;
                 }
                 expectGermanFileList(*fileDialog(modal),
                                      "kind " + std::to_string(static_cast<int>(kind)));
                 return true;
             },
             cancel()});
    }
}

// The GiroCode window's "Als Bild speichern..." is a Qt file dialog like the folders' ones.
TEST_F(FileDialogTest, TheGiroCodeSaveDialogIsGermanToo) {
    makeListing(root_);
    rememberNarrowColumns(root_);
    GiroCodeWindow window(GiroCodeContent{"BCD\n002\n1\nSCT\n\nQuor\nDE02120300000000202051\n"
                                          "EUR1.00\n\n\nTest",
                                          "Quor", "", ""},
                          nullptr);
    window.show();
    QPushButton* save = nullptr;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text().startsWith(QStringLiteral("Als &Bild"))) {
            save = button;
        }
    }
    ASSERT_NE(save, nullptr);
    bool seen = false;
    ModalScript script({[&](QWidget* modal) {
                            if (fileDialog(modal) == nullptr) {
                                return false;
                            }
                            // All files, not only the pictures, as a typed "*" lists them.
                            fileDialog(modal)->setNameFilter(QStringLiteral("*"));
                            expectGermanFileList(*fileDialog(modal), "GiroCode");
                            seen = true;
                            return true;
                        },
                        cancel()});
    save->click();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(seen);
}

// The save dialog of the payment list's table and the SEPA file: German, starting on the name
// proposed, the suffix added to a typed name, and no question of its own before an existing
// file (the caller asks, with "Nein" as the default).
TEST_F(FileDialogTest, TheSaveDialogOfTablesAndSepaFilesIsGerman) {
    makeListing(root_);
    rememberNarrowColumns(root_);
    const QString proposed = root_ + QStringLiteral("/SEPA-2026-12-03.xml");
    QString proposedShown;
    ModalScript script({[&](QWidget* modal) {
                            if (fileDialog(modal) == nullptr) {
                                return false;
                            }
                            proposedShown = nameEdit(modal)->text();
                            EXPECT_EQ(modal->windowTitle(), QStringLiteral("SEPA-Datei speichern"));
                            fileDialog(modal)->setNameFilter(QStringLiteral("*"));
                            expectGermanFileList(*fileDialog(modal), "SEPA-Datei");
                            return true;
                        },
                        type(QStringLiteral("dezember"))});
    const std::optional<QString> chosen =
        chooseFileToSave(nullptr, QStringLiteral("SEPA-Datei speichern"),
                         QStringLiteral("SEPA-Datei (*.xml)"), QStringLiteral("xml"), proposed);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(proposedShown, QStringLiteral("SEPA-2026-12-03.xml"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("dezember.xml"));
}

} // namespace
} // namespace quor::platform::qt
