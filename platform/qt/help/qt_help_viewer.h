#pragma once

#include "platform/help_viewer.h"
#include "platform/qt/help/help_file.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPushButton;
class QTextBrowser;

namespace quor::platform::qt {

inline constexpr char kProgramHelpFile[] = "Quor.HLP";
inline constexpr char kViewerHelpFile[] = "WINHELP.HLP";

// Help files larger than this are not taken for help files.
inline constexpr qint64 kMaxHelpFileSize = 4 * 1024 * 1024;

// The path of a help file named without a directory: looked for in each directory in turn, the
// exact name first, then any spelling of it in other letter case. Nothing when none holds it.
[[nodiscard]] std::optional<QString> findHelpFile(const QString& name,
                                                  const QStringList& directories);

// The help window: one topic at a time, links between topics, a history to go back and forth
// in, and the index of the file being shown.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Show a topic of a loaded file (topic belongs to file), or a note in place of a topic
    // (file then optional: it gives the index button its file).
    void showTopic(std::shared_ptr<const HelpFile> file, const QString& path,
                   const HelpTopic& topic);
    void showNote(std::shared_ptr<const HelpFile> file, const QString& path, const QString& note);

    void openLink(const QUrl& link);
    void goBack();
    void goForward();
    void showIndex();

    [[nodiscard]] QTextBrowser& browser() const { return *browser_; }
    [[nodiscard]] QPushButton& indexButton() const { return *indexButton_; }
    [[nodiscard]] QPushButton& backButton() const { return *backButton_; }
    [[nodiscard]] QPushButton& forwardButton() const { return *forwardButton_; }
    [[nodiscard]] QPushButton& closeButton() const { return *closeButton_; }
    // The id of the topic on display; empty while a note is shown.
    [[nodiscard]] std::string currentTopicId() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Page {
        std::shared_ptr<const HelpFile> file;
        QString path;
        const HelpTopic* topic = nullptr; // inside file; none for a note
        QString note;
    };

    void push(Page page);
    void display();
    void updateButtons();

    QTextBrowser* browser_ = nullptr;
    QPushButton* indexButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* forwardButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    std::vector<Page> history_;
    std::size_t current_ = 0;
};

// The program's help viewer. HELP_INDEX and HELP_CONTEXT open the help window on the file's
// index or on the topic of a context number; HELP_QUIT closes it. Problems with the file are
// told in the window itself, never to the caller.
class QtHelpViewer : public platform::HelpViewer {
public:
    // The window is a top-level window of its own, kept above owner when one is given.
    explicit QtHelpViewer(QWidget* owner = nullptr);
    ~QtHelpViewer() override;
    QtHelpViewer(const QtHelpViewer&) = delete;
    QtHelpViewer& operator=(const QtHelpViewer&) = delete;

    void winHelp(std::string_view helpFile, platform::HelpCommand command,
                 std::uint32_t data) override;

    // Nothing before the first request.
    [[nodiscard]] HelpWindow* window() const { return window_.data(); }

private:
    HelpWindow& ensureWindow();

    QPointer<QWidget> owner_;
    QPointer<HelpWindow> window_;
};

} // namespace quor::platform::qt
