/*
 * Drives the help window through the WinHelp-style call winHelp(file, command, data) and checks
 * what a user would see: topic, text, title and buttons. The first fixture works in a temporary
 * directory made the current one, so each test decides which help files exist by calling install
 * or write before winHelp. Further tests cover the history, the links and resources that the
 * window refuses, and use by keyboard. The second fixture tests findHelpFile, the search by name
 * over a list of directories, without any window.
 */
#include "platform/qt/help/qt_help_viewer.h"
#include "tests/help/help_test_support.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace quor::platform::qt {
namespace {

using test::fromBytes;

// A working directory that holds the help files in the spelling given, entered for the test.
class HelpViewerTest : public ::testing::Test {
protected:
    // The old working directory is noted before the change, as TearDown needs it. The directory is
    // shared by the whole process, so a test that left it changed would affect those after it.
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory_.path()));
    }

    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous_); }

    // Copies a shipped help file under a name of the test's choosing, which lets a test change the
    // spelling on disk.
    void install(const char* source, const QString& name) {
        ASSERT_TRUE(QFile::copy(test::helpSourcePath(source), directory_.filePath(name)));
    }

    // The file is flushed and closed when it goes out of scope, so the bytes are on disk before
    // the test calls winHelp.
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(directory_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Uses an expectation because ASSERT macros return without a value and so do not compile in a
    // function that returns a reference. Call it only after a command that opens the window.
    HelpWindow& window() {
        HelpWindow* shown = viewer_.window();
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    QString shownText() { return window().browser().toPlainText(); }

    QTemporaryDir directory_;
    QString previous_;
    QtHelpViewer viewer_;
};

TEST_F(HelpViewerTest, IndexOfTheProgramHelp) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    // HELP_INDEX needs no number, so the last argument is 0.
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().currentTopicId(), "ctx-index");
    EXPECT_TRUE(shownText().contains(QStringLiteral("Inhalt der Quor-Hilfe")));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Quor-Hilfe"));
}

TEST_F(HelpViewerTest, EachContextNumberShowsItsTopic) {
    // Spelled in other letter case than asked for, as a copy from another system may be.
    install("Quor.HLP", QStringLiteral("quor.hlp"));
    for (const test::ContextTitle& expected : test::kContextTitles) {
        SCOPED_TRACE(expected.context);
        // The same viewer serves the whole loop, so each pass after the first also checks that an
        // open window changes to the new topic.
        viewer_.winHelp("Quor.HLP", HELP_CONTEXT, expected.context);
        EXPECT_EQ(window().currentTopicId(), "ctx-" + std::to_string(expected.context));
        EXPECT_TRUE(shownText().contains(fromBytes(expected.title)));
    }
    EXPECT_TRUE(window().isVisible());
}

TEST_F(HelpViewerTest, ContextNumberWithoutTopicShowsANote) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_CONTEXT, 555);
    EXPECT_TRUE(window().isVisible());
    // A note is not a topic, so the current id is empty while the message is shown.
    EXPECT_EQ(window().currentTopicId(), "");
    EXPECT_EQ(shownText(), fromBytes("Die Hilfedatei Quor.HLP enth\xE4lt kein Thema mit der "
                                     "Nummer 555."));
    // The file is known, so its index is one click away.
    ASSERT_TRUE(window().indexButton().isEnabled());
    window().indexButton().click();
    EXPECT_EQ(window().currentTopicId(), "ctx-index");
}

TEST_F(HelpViewerTest, MissingFileIsToldInTheWindow) {
    viewer_.winHelp("Quor.HLP", HELP_CONTEXT, 101);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(shownText(), fromBytes("Die Hilfedatei Quor.HLP wurde nicht gefunden."));
    // With no file there is no index to go to, unlike the case above where only the topic is
    // missing.
    EXPECT_FALSE(window().indexButton().isEnabled());
}

TEST_F(HelpViewerTest, FileWithoutTopicsIsNoHelpFile) {
    // The file exists and opens, but holds no div of class "topic", so the parser gives no value
    // and the message differs from the one for a missing file.
    write(QStringLiteral("Quor.HLP"), "<html><body>nothing here</body></html>");
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    EXPECT_EQ(shownText(), fromBytes("Die Datei Quor.HLP ist keine Hilfedatei."));
}

TEST_F(HelpViewerTest, FileWithoutIndexSaysSo) {
    // A valid help file with one numbered topic and none marked "index": the file is accepted and
    // only the request for the index fails.
    write(QStringLiteral("Quor.HLP"), R"(<div class="topic" id="ctx-101" data-context="101">
        <h1>Neu</h1></div>)");
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    EXPECT_EQ(shownText(),
              fromBytes("Die Hilfedatei Quor.HLP enth\xE4lt kein Inhaltsverzeichnis."));
}

TEST_F(HelpViewerTest, QuitClosesTheWindow) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    ASSERT_TRUE(window().isVisible());
    viewer_.winHelp("Quor.HLP", HELP_QUIT, 0);
    EXPECT_FALSE(window().isVisible());
    // Asked again, the window opens afresh without the earlier history.
    viewer_.winHelp("Quor.HLP", HELP_CONTEXT, 201);
    EXPECT_TRUE(window().isVisible());
    // The index was shown before the quit; if the history had outlived it, Back would be enabled
    // here.
    EXPECT_FALSE(window().backButton().isEnabled());
}

// Does without the fixture, as no file is needed: a quit must not create a window just to close
// it.
TEST(QtHelpViewer, QuitWithoutHelpEverOpenedDoesNothing) {
    QtHelpViewer viewer;
    viewer.winHelp("Quor.HLP", HELP_QUIT, 0);
    EXPECT_EQ(viewer.window(), nullptr);
}

TEST_F(HelpViewerTest, ViewerHelpOpensOnItsIndex) {
    install("WINHELP.HLP", QStringLiteral("WINHELP.HLP"));
    viewer_.winHelp("WINHELP.HLP", HELP_INDEX, 0);
    EXPECT_EQ(window().currentTopicId(), "ctx-index");
    EXPECT_TRUE(shownText().contains(QStringLiteral("Hilfe benutzen")));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Hilfe benutzen"));
}

// The history runs index, 201, rechnung. Two steps back reach the index, where Back ends, and one
// step forward returns to 201 with rechnung still ahead.
TEST_F(HelpViewerTest, LinksBackAndForward) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    HelpWindow& help = window();
    EXPECT_FALSE(help.backButton().isEnabled());
    EXPECT_FALSE(help.forwardButton().isEnabled());

    help.openLink(QUrl(QStringLiteral("#ctx-201")));
    EXPECT_EQ(help.currentTopicId(), "ctx-201");
    help.openLink(QUrl(QStringLiteral("#ctx-rechnung")));
    EXPECT_EQ(help.currentTopicId(), "ctx-rechnung");

    help.backButton().click();
    EXPECT_EQ(help.currentTopicId(), "ctx-201");
    help.backButton().click();
    EXPECT_EQ(help.currentTopicId(), "ctx-index");
    EXPECT_FALSE(help.backButton().isEnabled());
    help.forwardButton().click();
    EXPECT_EQ(help.currentTopicId(), "ctx-201");
    ASSERT_TRUE(help.forwardButton().isEnabled());

    // A new way from the middle of the history drops the way ahead.
    help.openLink(QUrl(QStringLiteral("#ctx-drucken")));
    EXPECT_FALSE(help.forwardButton().isEnabled());
    help.backButton().click();
    EXPECT_EQ(help.currentTopicId(), "ctx-201");
}

TEST_F(HelpViewerTest, OnlyLinksBetweenTopicsAreFollowed) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_CONTEXT, 101);
    HelpWindow& help = window();
    // "ctx-102" is a topic of the open file, yet the first link must not lead there: what counts
    // is the whole address and not its fragment alone.
    for (const char* link : {"http://example.org/#ctx-102", "file:///etc/passwd",
                             "WINHELP.HLP#ctx-index", "mailto:someone@example.org"}) {
        help.openLink(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(help.currentTopicId(), "ctx-101") << link;
    }
    // Refused links must leave no entry in the history either.
    EXPECT_FALSE(help.backButton().isEnabled());

    // The form of this link is right but its topic does not exist, so it is followed and ends in a
    // note, where the links above change nothing.
    help.openLink(QUrl(QStringLiteral("#ctx-nirgends")));
    EXPECT_EQ(help.currentTopicId(), "");
    EXPECT_EQ(shownText(), fromBytes("Das Thema \"ctx-nirgends\" ist in der Hilfedatei Quor.HLP "
                                     "nicht vorhanden."));
}

TEST_F(HelpViewerTest, LinkFollowedByKeyboard) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    QTextBrowser& browser = window().browser();
    browser.setFocus();
    // Tab moves the focus to the first link in the text and Return follows it.
    QTest::keyClick(&browser, Qt::Key_Tab);
    QTest::keyClick(&browser, Qt::Key_Return);
    // The index's first link.
    EXPECT_EQ(window().currentTopicId(), "ctx-ordner");
}

TEST_F(HelpViewerTest, EscapeAndCloseButtonCloseTheWindow) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    // Keyboard shortcuts depend on the active window, and activation comes from the window system
    // some time after show, so the test waits for it before sending Escape.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    // The key goes to the browser, the widget that fills the window, and must close the window
    // from there.
    QTest::keyClick(&window().browser(), Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());

    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    window().closeButton().click();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(HelpViewerTest, ButtonsAreNamedAndReachableByKeyboard) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    HelpWindow& help = window();
    const std::pair<QPushButton*, const char*> buttons[] = {
        {&help.indexButton(), "Index"},
        {&help.backButton(), "Zur\xFC"
                             "ck"},
        {&help.forwardButton(), "Vorw\xE4rts"},
        {&help.closeButton(), "Schlie\xDF"
                              "en"},
    };
    for (const auto& [button, name] : buttons) {
        EXPECT_EQ(button->accessibleName(), fromBytes(name));
        // focusPolicy() is a set of bits; the mask asks only whether Tab can reach the button,
        // whatever else is set.
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
        // In a button's text '&' marks the letter that works with Alt.
        EXPECT_TRUE(button->text().contains(QLatin1Char('&'))) << "no mnemonic";
    }
    EXPECT_FALSE(help.browser().accessibleName().isEmpty());
}

TEST_F(HelpViewerTest, BrowserLoadsNothingFromOutsideTheHelpDirectory) {
    install("Quor.HLP", QStringLiteral("Quor.HLP"));
    write(QStringLiteral("bild.png"), "picture bytes");
    viewer_.winHelp("Quor.HLP", HELP_INDEX, 0);
    QTextBrowser& browser = window().browser();
    // Shows first that the picture does load by its bare name. Without this, the refusals below
    // could simply mean that nothing is ever loaded.
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bild.png")))
                    .isValid());
    const QString outside = directory_.filePath(QStringLiteral("bild.png"));
    // Apart from the web address, these spellings lead to the very file that has just loaded: as a
    // file URL, as an absolute path, and by going up and back down. They are refused for their
    // form and not because the file is missing.
    for (const QString& link :
         {QStringLiteral("http://example.org/bild.png"), QUrl::fromLocalFile(outside).toString(),
          outside, QStringLiteral("../") + QDir(directory_.path()).dirName() + "/bild.png"}) {
        EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(link)).isValid())
            << link.toStdString();
    }
}

// Two empty directories to search, kept apart from the viewer and from the current directory.
class FindHelpFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(first_.isValid() && second_.isValid()); }

    // Creates an empty file; that is enough, since these tests look only at the path found.
    static void touch(const QTemporaryDir& dir, const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The order is the search order: first_ comes before second_.
    [[nodiscard]] QStringList both() const { return {first_.path(), second_.path()}; }

    QTemporaryDir first_;
    QTemporaryDir second_;
};

TEST_F(FindHelpFile, FirstDirectoryAndExactSpellingWin) {
    // The exact spelling lies only in the second directory, and still the first one wins:
    // directory order counts before letter case. Spelling decides only between files in the same
    // directory, as the next step shows.
    touch(first_, QStringLiteral("quor.hlp"));
    touch(second_, QStringLiteral("Quor.HLP"));
    EXPECT_EQ(findHelpFile(QStringLiteral("Quor.HLP"), both()),
              QDir(first_.path()).absoluteFilePath(QStringLiteral("quor.hlp")));
    touch(first_, QStringLiteral("Quor.HLP"));
    EXPECT_EQ(findHelpFile(QStringLiteral("Quor.HLP"), both()),
              QDir(first_.path()).absoluteFilePath(QStringLiteral("Quor.HLP")));
}

TEST_F(FindHelpFile, LaterDirectoryWhenTheFirstHasNone) {
    touch(second_, QStringLiteral("WinHelp.hlp"));
    // The path returned carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(findHelpFile(QStringLiteral("WINHELP.HLP"), both()),
              QDir(second_.path()).absoluteFilePath(QStringLiteral("WinHelp.hlp")));
    EXPECT_EQ(findHelpFile(QStringLiteral("Quor.HLP"), both()), std::nullopt);
}

TEST_F(FindHelpFile, OnlyBareNamesOfFiles) {
    // A directory may bear the right name, but only a file counts as a match.
    ASSERT_TRUE(QDir(first_.path()).mkdir(QStringLiteral("Quor.HLP")));
    touch(second_, QStringLiteral("x.hlp"));
    EXPECT_EQ(findHelpFile(QStringLiteral("Quor.HLP"), both()), std::nullopt) << "a directory";
    const QString nested = QDir(second_.path()).dirName() + QStringLiteral("/x.hlp");
    // x.hlp does exist in second_, and the last name is its full path, so an empty result there
    // comes from the form of the name. Names that are empty, are dots or hold a separator of
    // either kind are turned down.
    for (const QString& name :
         {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../") + nested,
          QStringLiteral("..\\x.hlp"), second_.filePath(QStringLiteral("x.hlp"))}) {
        EXPECT_EQ(findHelpFile(name, both()), std::nullopt) << name.toStdString();
    }
}

} // namespace
} // namespace quor::platform::qt
