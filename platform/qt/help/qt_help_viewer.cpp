/*
 * Finds, loads and shows help files in a window that keeps a history. A request enters through
 * winHelp, which resolves the name, has the file read and parsed, and gives the window either a
 * topic or a note telling what went wrong. Both become a Page that push appends and display
 * renders; followed links and the index button take the same path, while going back or forward
 * only moves current_ and renders again. Whenever history_ is not empty, current_ is a valid index
 * into it. Pages share ownership of the parsed file, which keeps their topic pointers valid.
 */
#include "platform/qt/help/qt_help_viewer.h"

#include "platform/windows1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QWindow>
#include <variant>

namespace quor::platform::qt {
namespace {

// Each page keeps its parsed file alive and each request parses anew, so this bound also limits
// how many files stay in memory.
constexpr std::size_t kMaxHistory = 200;

// Serves the text of help files as well as the literals below, whose umlauts are written as
// Windows-1252 escapes such as \xFC.
QString fromBytes(std::string_view bytes) {
    return QString::fromStdU16String(platform::windows1252ToUtf16(bytes));
}

// The way back from Qt's text to the bytes of the help file, needed because topic ids are kept and
// compared as bytes.
std::optional<std::string> toBytes(const QString& text) {
    return platform::utf16ToWindows1252(text.toStdU16String()).bytes;
}

// Lets Qt's HTML reader resolve entities and drop tags, since a window title is shown literally:
// "A &amp; B" becomes "A & B".
QString plainText(std::string_view markup) {
    return QTextDocumentFragment::fromHtml(fromBytes(markup)).toPlainText().trimmed();
}

// Takes the shortcut marks out of a caption, so that "&Index" is announced as "Index".
QString buttonName(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&'));
}

// The browser shows the help file's own markup and nothing from elsewhere: it follows no link
// itself, and loads pictures or style sheets only when they are named relative to the help
// file's directory, which is its only search path.
class HelpBrowser : public QTextBrowser {
public:
    // With link opening switched off the browser still emits anchorClicked, and
    // HelpWindow::openLink decides what a click does.
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        document()->setDefaultStyleSheet(
            QStringLiteral("h1 { font-size: x-large; } h2 { font-size: large; }"));
    }

    QVariant loadResource(int type, const QUrl& name) override {
        // A scheme (file:, http:) or a host (//host/x) names something outside the help file's
        // directory.
        if (!name.scheme().isEmpty() || !name.host().isEmpty()) {
            return {};
        }
        const QString path = name.path();
        // One ".." anywhere is enough to refuse a name: "../a.png" and "pics/../a.png" both yield
        // nothing, "pics/a.png" passes.
        if (path.isEmpty() || QDir::isAbsolutePath(path) ||
            path.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
            return {};
        }
        // The base class looks a relative name up in the search paths, which display sets anew for
        // each page.
        return QTextBrowser::loadResource(type, name);
    }
};

// A message ready to be shown as a note in place of a topic.
struct LoadFailure {
    QString note;
};

std::variant<std::shared_ptr<const HelpFile>, LoadFailure> loadHelpFile(const QString& path,
                                                                        const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return LoadFailure{fromBytes("Die Hilfedatei %1 kann nicht gelesen werden.").arg(name)};
    }
    // Turns a large file away before any of it is read into memory.
    if (file.size() > kMaxHelpFileSize) {
        return LoadFailure{
            fromBytes("Die Datei %1 ist zu gro\xDF f\xFCr eine Hilfedatei.").arg(name)};
    }
    // Asks for one byte more than allowed, so a file that grew since the size check, or reported
    // too small a size, still shows itself. Exactly 4194304 bytes pass; 4194305 do not.
    const QByteArray bytes = file.read(kMaxHelpFileSize + 1);
    if (bytes.size() > kMaxHelpFileSize) {
        return LoadFailure{
            fromBytes("Die Datei %1 ist zu gro\xDF f\xFCr eine Hilfedatei.").arg(name)};
    }
    std::optional<HelpFile> parsed =
        parseHelpFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!parsed) {
        return LoadFailure{fromBytes("Die Datei %1 ist keine Hilfedatei.").arg(name)};
    }
    // HelpFile holds its text in strings of its own, so the bytes read may go; it is shared
    // because several pages can point into it.
    return std::make_shared<const HelpFile>(std::move(*parsed));
}

} // namespace

std::optional<QString> findHelpFile(const QString& name, const QStringList& directories) {
    // A bare file name only: the viewer never goes looking elsewhere.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        return std::nullopt;
    }
    for (const QString& directory : directories) {
        // QDir takes an empty path for the current directory, which would then be searched
        // unasked.
        if (directory.isEmpty()) {
            continue;
        }
        const QDir dir(directory);
        const QFileInfo exact(dir.filePath(name));
        if (exact.isFile()) {
            return exact.absoluteFilePath();
        }
        // For file systems that tell letter case apart: "QUOR.HLP" also finds "Quor.HLP". Among
        // several spellings the first in name order wins, and a match here comes before an exact
        // one in a later directory.
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                return dir.absoluteFilePath(entry);
            }
        }
    }
    return std::nullopt;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent) {
    // Keeps this a top-level window even when it has a parent, which then only owns it.
    setWindowFlag(Qt::Window);
    setWindowTitle(fromBytes("Hilfe"));

    const auto makeButton = [this](std::string_view caption) {
        auto* button = new QPushButton(fromBytes(caption), this);
        button->setAccessibleName(buttonName(button->text()));
        button->setAutoDefault(false);
        return button;
    };
    indexButton_ = makeButton("&Index");
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the c of "ck" would join \xFC. The same holds for the e after \xDF below.
    backButton_ = makeButton("&Zur\xFC"
                             "ck");
    forwardButton_ = makeButton("&Vorw\xE4rts");
    closeButton_ = makeButton("&Schlie\xDF"
                              "en");
    browser_ = new HelpBrowser(this);
    browser_->setAccessibleName(fromBytes("Hilfetext"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(indexButton_);
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);

    connect(indexButton_, &QPushButton::clicked, this, &HelpWindow::showIndex);
    connect(backButton_, &QPushButton::clicked, this, &HelpWindow::goBack);
    connect(forwardButton_, &QPushButton::clicked, this, &HelpWindow::goForward);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);

    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    // The browser's own history plays no part, since display sets its HTML directly; these keys
    // have to move through history_.
    new QShortcut(QKeySequence::Back, this, this, &HelpWindow::goBack);
    new QShortcut(QKeySequence::Forward, this, this, &HelpWindow::goForward);

    resize(560, 480);
    updateButtons();
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showTopic(std::shared_ptr<const HelpFile> file, const QString& path,
                           const HelpTopic& topic) {
    // The topic must lie inside *file. Moving the shared pointer does not move the HelpFile, so
    // the address stays good as long as the page lives.
    push(Page{std::move(file), path, &topic, {}});
}

void HelpWindow::showNote(std::shared_ptr<const HelpFile> file, const QString& path,
                          const QString& note) {
    push(Page{std::move(file), path, nullptr, note});
}

void HelpWindow::openLink(const QUrl& link) {
    if (history_.empty() || !history_[current_].file) {
        return;
    }
    const Page page = history_[current_]; // a copy: showing the target changes the history
    const std::optional<std::string> href = toBytes(link.toString());
    if (!href) {
        return;
    }
    // The target is a view into *href, which must therefore outlive it. "#ctx-201" gives
    // "ctx-201".
    const std::optional<std::string_view> target = internalLinkTarget(*href);
    if (!target) {
        return; // only links between topics are followed
    }
    if (const HelpTopic* topic = page.file->topicById(*target)) {
        showTopic(page.file, page.path, *topic);
        return;
    }
    // A dead link becomes a page of its own, so Back returns to the topic it was on; with the file
    // passed along, the index button stays usable.
    showNote(page.file, page.path,
             fromBytes("Das Thema \"%1\" ist in der Hilfedatei %2 nicht vorhanden.")
                 .arg(fromBytes(*target), QFileInfo(page.path).fileName()));
}

void HelpWindow::goBack() {
    if (current_ > 0) {
        --current_;
        display();
    }
}

void HelpWindow::goForward() {
    // Written as a sum because size() - 1 would wrap round to a huge number on an empty history.
    if (current_ + 1 < history_.size()) {
        ++current_;
        display();
    }
}

void HelpWindow::showIndex() {
    if (history_.empty() || !history_[current_].file) {
        return;
    }
    const Page page = history_[current_];
    if (const HelpTopic* index = page.file->indexTopic()) {
        showTopic(page.file, page.path, *index);
        return;
    }
    showNote(page.file, page.path,
             fromBytes("Die Hilfedatei %1 enth\xE4lt kein Inhaltsverzeichnis.")
                 .arg(QFileInfo(page.path).fileName()));
}

std::string HelpWindow::currentTopicId() const {
    if (history_.empty() || history_[current_].topic == nullptr) {
        return {};
    }
    return history_[current_].topic->id;
}

// Closing only hides the window object, which the next request uses again; clearing the history
// also releases the parsed files.
void HelpWindow::closeEvent(QCloseEvent* event) {
    // A closed help window starts afresh when it is next asked for.
    history_.clear();
    current_ = 0;
    browser_->clear();
    updateButtons();
    QWidget::closeEvent(event);
}

void HelpWindow::push(Page page) {
    if (!history_.empty()) {
        // A new page cuts off everything ahead of the current one: with five pages and current_ at
        // 2, pages 3 and 4 go and the new one becomes 3.
        history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(current_) + 1,
                       history_.end());
    }
    history_.push_back(std::move(page));
    // The oldest page gives way. Dropping it shifts all indices, so current_ is set only
    // afterwards.
    if (history_.size() > kMaxHistory) {
        history_.erase(history_.begin());
    }
    current_ = history_.size() - 1;
    display();
}

// Needs a history that is not empty, with current_ already set.
void HelpWindow::display() {
    const Page& page = history_[current_];
    if (page.file && !page.file->title.empty()) {
        setWindowTitle(plainText(page.file->title));
    } else {
        setWindowTitle(fromBytes("Hilfe"));
    }
    if (page.topic != nullptr) {
        // Set before the HTML, whose pictures are looked up through it.
        browser_->setSearchPaths({QFileInfo(page.path).absolutePath()});
        browser_->setHtml(fromBytes(page.topic->body));
    } else {
        browser_->setSearchPaths({});
        // Notes quote file names and link targets, which must appear as text and not act as
        // markup.
        browser_->setHtml(QStringLiteral("<p>%1</p>").arg(page.note.toHtmlEscaped()));
    }
    browser_->moveCursor(QTextCursor::Start);
    updateButtons();
}

void HelpWindow::updateButtons() {
    const bool hasPage = !history_.empty();
    backButton_->setEnabled(hasPage && current_ > 0);
    forwardButton_->setEnabled(hasPage && current_ + 1 < history_.size());
    // A note can carry a file too, and then the index can still be reached.
    indexButton_->setEnabled(hasPage && history_[current_].file != nullptr);
}

QtHelpViewer::QtHelpViewer(QWidget* owner) : owner_(owner) {}

QtHelpViewer::~QtHelpViewer() {
    // An owner destroyed earlier has deleted the window as its child; the QPointer is then null
    // and the delete does nothing.
    delete window_.data();
}

HelpWindow& QtHelpViewer::ensureWindow() {
    // Also true after the window was destroyed along with its owner; the new one then has no
    // parent.
    if (!window_) {
        window_ = new HelpWindow(owner_.data());
    }
    return *window_;
}

void QtHelpViewer::winHelp(std::string_view helpFile, platform::HelpCommand command,
                           std::uint32_t data) {
    if (command == platform::HELP_QUIT) {
        // Quitting never creates a window just to close it.
        if (window_) {
            window_->close();
        }
        return;
    }
    if (command != platform::HELP_INDEX && command != platform::HELP_CONTEXT) {
        return;
    }
    const QString name = fromBytes(helpFile);
    HelpWindow& window = ensureWindow();
    // The program's own directory goes before the working directory.
    const std::optional<QString> path =
        findHelpFile(name, {QCoreApplication::applicationDirPath(), QDir::currentPath()});
    if (!path) {
        window.showNote(nullptr, {},
                        fromBytes("Die Hilfedatei %1 wurde nicht gefunden.").arg(name));
    } else {
        auto loaded = loadHelpFile(*path, name);
        if (const LoadFailure* failure = std::get_if<LoadFailure>(&loaded)) {
            window.showNote(nullptr, {}, failure->note);
        } else {
            auto file = std::get<std::shared_ptr<const HelpFile>>(std::move(loaded));
            // The number counts for HELP_CONTEXT only: 101 asks for the topic with
            // data-context="101".
            const HelpTopic* topic =
                command == platform::HELP_INDEX ? file->indexTopic() : file->topicForContext(data);
            if (topic != nullptr) {
                window.showTopic(file, *path, *topic);
            } else if (command == platform::HELP_INDEX) {
                window.showNote(
                    file, *path,
                    fromBytes("Die Hilfedatei %1 enth\xE4lt kein Inhaltsverzeichnis.").arg(name));
            } else {
                window.showNote(
                    file, *path,
                    fromBytes("Die Hilfedatei %1 enth\xE4lt kein Thema mit der Nummer %2.")
                        .arg(name)
                        .arg(data));
            }
        }
    }
    // Asked for from a modal dialog (F1 in the form view), the window belongs to that dialog
    // for now: else the dialog blocks it and the window manager keeps it behind the others.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* above =
        modal != nullptr && modal->isVisible() && modal != &window ? modal : owner_.data();
    // Forces the native window into being; before the first show windowHandle() would otherwise be
    // null and no transient parent could be set.
    window.winId();
    if (QWindow* handle = window.windowHandle()) {
        handle->setTransientParent(above != nullptr ? above->window()->windowHandle() : nullptr);
    }
    // A help window the user minimized comes back: without a task bar nothing else would.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    // Showing alone does nothing for a window that is already visible but covered, hence the raise
    // and the activation.
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace quor::platform::qt
