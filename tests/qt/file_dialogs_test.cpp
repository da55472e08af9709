#include "platform/qt/qt_file_dialogs.h"
#include "tests/qt/qt_test_support.h"

#include <QAbstractItemView>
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
#include <QTemporaryDir>
#include <QTest>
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
             for (const char* name : {"fileNameLabel", "lookInLabel", "fileTypeLabel"}) {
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
    EXPECT_EQ(labels[QStringLiteral("fileTypeLabel")], QStringLiteral("&Dateien:"));
    EXPECT_TRUE(buttons.contains(QStringLiteral("OK")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen")));
    EXPECT_TRUE(nameText.isEmpty());
}

TEST_F(FileDialogTest, NewNameDialogOffersTheInitialNameAndAsksNothingOfItsOwn) {
    touch(QStringLiteral("ORDNER_1.DAT"));
    QString caption;
    std::map<QString, QString> labels;
    QString nameText;
    const auto result =
        run(FileDialogKind::newFolderName, "ORDNER_1.DAT", {[&](QWidget* modal) {
                if (fileDialog(modal) == nullptr) {
                    return false;
                }
                caption = modal->windowTitle();
                for (const char* name : {"fileNameLabel", "lookInLabel"}) {
                    labels[QString::fromLatin1(name)] =
                        modal->findChild<QLabel*>(QString::fromLatin1(name))->text();
                }
                nameText = nameEdit(modal)->text();
                QTest::keyClick(nameEdit(modal), Qt::Key_Return);
                return true;
            }});
    EXPECT_EQ(caption, QStringLiteral("Neuer Ordner-Name"));
    EXPECT_EQ(labels[QStringLiteral("fileNameLabel")], QStringLiteral("File&name:"));
    EXPECT_EQ(labels[QStringLiteral("lookInLabel")], QStringLiteral("Directory:"));
    EXPECT_EQ(nameText, QStringLiteral("ORDNER_1.DAT"));
    // The existing file comes back without a question from the dialog.
    EXPECT_EQ(result, bytes(root_ + QStringLiteral("/ORDNER_1.DAT")));
}

TEST_F(FileDialogTest, TypedNameWithoutExtensionGetsTheDefaultExtensionAndKeepsItsCase) {
    struct Case {
        FileDialogKind kind;
        const char* initial;
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("kunden"),
         QStringLiteral("/kunden.dat")},
        {FileDialogKind::newFolderName, "ORDNER_1.DAT", QStringLiteral("Kunden"),
         QStringLiteral("/Kunden.dat")},
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("Kunden.Alt"),
         QStringLiteral("/Kunden.Alt")},
        // A name that does not exist comes back too: the program reports it itself.
        {FileDialogKind::openFolder, "*.DAT", QStringLiteral("FEHLT.DAT"),
         QStringLiteral("/FEHLT.DAT")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.kind, c.initial, {type(c.typed)}), bytes(root_ + c.expected))
            << c.typed.toStdString();
    }
}

TEST_F(FileDialogTest, MaskMatchesFolderFilesInAnyCase) {
    touch(QStringLiteral("FOO.dat"));
    touch(QStringLiteral("bar.DAT"));
    touch(QStringLiteral("notes.txt"));
    std::set<QString> listed;
    run(FileDialogKind::openFolder, "*.DAT",
        {[&](QWidget* modal) {
             if (fileDialog(modal) == nullptr) {
                 return false;
             }
             auto* view = modal->findChild<QListView*>(QStringLiteral("listView"));
             const QAbstractItemModel* model = view->model();
             // The file list fills in the background.
             waitUntil([&] { return model->rowCount(view->rootIndex()) >= 2; });
             for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                 listed.insert(model->index(row, 0, view->rootIndex()).data().toString());
             }
             return true;
         },
         cancel()});
    EXPECT_EQ(listed, (std::set<QString>{QStringLiteral("FOO.dat"), QStringLiteral("bar.DAT")}));
}

TEST_F(FileDialogTest, TypedMaskFiltersTheListAndKeepsTheDialogOpen) {
    QStringList filters;
    const auto result = run(FileDialogKind::openFolder, "*.DAT",
                            {type(QStringLiteral("*.txt")),
                             [&](QWidget* modal) {
                                 if (fileDialog(modal) == nullptr) {
                                     return false;
                                 }
                                 filters = fileDialog(modal)->nameFilters();
                                 return true;
                             },
                             cancel()});
    EXPECT_EQ(result, std::nullopt);
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.txt")});
}

TEST_F(FileDialogTest, RefusedPathsShowAMessageAndTheDialogStaysOpen) {
    struct Case {
        QString typed;
        QString message;
    };
    const Case cases[] = {
        {QString(90, QLatin1Char('x')),
         QStringLiteral("Der Pfad ist zu lang: h\u00F6chstens 79 Zeichen.")},
        {QStringLiteral("\u4E2D\u6587"),
         QStringLiteral("Der Pfad enth\u00E4lt Zeichen, die Quor nicht speichern kann.")},
    };
    for (const Case& c : cases) {
        QString shown;
        bool stillOpen = false;
        const auto result = run(FileDialogKind::newFolderName, "ORDNER_1.DAT",
                                {[&](QWidget* modal) {
                                     if (fileDialog(modal) == nullptr) {
                                         return false;
                                     }
                                     // The name field holds 79 characters; the path is longer.
                                     nameEdit(modal)->setMaxLength(200);
                                     nameEdit(modal)->setText(c.typed);
                                     QTest::keyClick(nameEdit(modal), Qt::Key_Return);
                                     return true;
                                 },
                                 [&](QWidget* modal) {
                                     auto* box = qobject_cast<QMessageBox*>(modal);
                                     if (box == nullptr) {
                                         return false;
                                     }
                                     shown = box->text();
                                     box->accept();
                                     return true;
                                 },
                                 [&](QWidget* modal) {
                                     if (fileDialog(modal) == nullptr) {
                                         return false;
                                     }
                                     stillOpen = modal->isVisible();
                                     fileDialog(modal)->reject();
                                     return true;
                                 }});
        EXPECT_EQ(shown, c.message);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(result, std::nullopt);
    }
}

TEST_F(FileDialogTest, NameFieldTakesAtMost79Characters) {
    int maxLength = 0;
    run(FileDialogKind::openFolder, "*.DAT",
        {[&](QWidget* modal) {
             if (fileDialog(modal) == nullptr) {
                 return false;
             }
             maxLength = nameEdit(modal)->maxLength();
             return true;
         },
         cancel()});
    EXPECT_EQ(maxLength, 79);
}

TEST_F(FileDialogTest, CurrentDirectoryFollowsTheDialog) {
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("sub/deeper")));
    const QString sub = root_ + QStringLiteral("/sub");
    QString whileOpen;
    const auto result = run(FileDialogKind::openFolder, "*.DAT",
                            {type(QStringLiteral("sub")),
                             [&](QWidget* modal) {
                                 if (fileDialog(modal) == nullptr) {
                                     return false;
                                 }
                                 whileOpen = QDir::currentPath();
                                 return true;
                             },
                             type(QStringLiteral("deeper/kunden"))});
    EXPECT_EQ(whileOpen, sub);
    EXPECT_EQ(result, bytes(sub + QStringLiteral("/deeper/kunden.dat")));
    EXPECT_EQ(QDir::currentPath(), sub + QStringLiteral("/deeper"));

    // Cancel returns nothing and leaves the directory where the user went.
    EXPECT_EQ(run(FileDialogKind::openFolder, "*.DAT", {type(QStringLiteral("..")), cancel()}),
              std::nullopt);
    EXPECT_EQ(QDir::currentPath(), sub);
}

} // namespace
} // namespace quor::platform::qt
