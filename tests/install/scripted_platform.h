#pragma once

#include "install/install_platform.h"
#include "install/install_window.h"
#include "platform/dde.h"
#include "platform/dialog.h"
#include "resources/install/install_dialogs.h"
#include "tests/support/scripted_dialog.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quor::install::testing {

// One log for the whole run, so that tests see the order of file steps, window calls and the
// program manager's messages.
using Log = std::vector<std::string>;

// The event loop: tasks wait until the window's messages are handled.
class ScriptedPoster final : public platform::EventPoster {
public:
    // Nothing runs here. While refuse is set the task is dropped and the caller learns of it from
    // the false result.
    bool post(std::function<void()> task) override {
        if (refuse) {
            return false;
        }
        queue.push_back(std::move(task));
        return true;
    }
    // Runs what waits, and what that posts in turn.
    void runAll() {
        while (!queue.empty()) {
            // Taken off the queue before it runs, because a task may post more or call runAll
            // itself; a nested call then goes on with the next task and does not repeat this one.
            std::function<void()> task = std::move(queue.front());
            queue.pop_front();
            task();
        }
    }

    std::deque<std::function<void()>> queue;
    bool refuse = false;
};

// Files and directories in memory, under the old path texts as the logic forms them.
class ScriptedFileSystem final : public InstallFileSystem {
public:
    explicit ScriptedFileSystem(Log& log) : log_(log) {}

    // Paths are compared as exact texts, so case and separators matter.
    bool entryExists(std::string_view path) override {
        return directories.contains(std::string(path)) || files.contains(std::string(path));
    }
    bool createDirectory(std::string_view path) override {
        // Logged before the checks, so a refused attempt shows up in the log too.
        log_.push_back("mkdir " + std::string(path));
        const std::string parent = parentOf(path);
        // The parent must already be there: "C:\A\B" needs "C:\A" in directories, while "C:\A"
        // needs only its drive. An existing file or directory of that name also makes it fail.
        if (failingDirectories.contains(std::string(path)) || !parentExists(parent) ||
            entryExists(path)) {
            return false;
        }
        directories.insert(std::string(path));
        return true;
    }
    std::unique_ptr<InstallFile> openExisting(std::string_view path) override {
        const auto found = files.find(std::string(path));
        if (found == files.end()) {
            return nullptr;
        }
        // The false picks the constructor for reading, so write and finish are refused on this
        // file.
        return std::make_unique<File>(*this, found->first, false);
    }
    bool canOpenReadWrite(std::string_view path) override {
        return files.contains(std::string(path)) && !readOnly.contains(std::string(path));
    }
    std::unique_ptr<InstallFile> createFile(std::string_view path, FileMode mode) override {
        const std::string name(path);
        log_.push_back("create " + name + (mode == FileMode::program ? " program" : ""));
        // An existing file is no obstacle; its old content stays in files until the new one is
        // finished.
        if (uncreatable.contains(name) || directories.contains(name) ||
            !parentExists(parentOf(path))) {
            return nullptr;
        }
        // Lets a test step in between two files, after the checks have passed and before the new
        // file is opened.
        if (onCreate) {
            onCreate(name);
        }
        return std::make_unique<File>(*this, name, mode);
    }
    std::optional<std::string> systemDirectory() override { return systemDir; }
    std::optional<std::string> homeDirectory() override { return home; }
    std::unique_ptr<char[]> takeBuffer(std::size_t size) override {
        if (noMemory) {
            return nullptr;
        }
        // Only buffers that were handed out are listed.
        bufferSizes.push_back(size);
        return std::make_unique<char[]>(size);
    }

    // The system directory exists from the start, matching systemDir below.
    std::set<std::string> directories{"S:\\SYSTEM"};
    std::map<std::string, std::string> files;
    std::set<std::string> readOnly;
    std::set<std::string> uncreatable;
    std::set<std::string> unfinishable; // created and written, but they cannot take the name
    std::set<std::string> failingDirectories;
    // Filled by finish, so it has no entry for a file that was never finished.
    std::map<std::string, FileMode> modes;
    // Counts the calls for each path, including the last one that returns 0.
    std::map<std::string, int> reads;
    // Bytes left for all files together; without a value space is unlimited.
    std::optional<std::size_t> spaceLeft;
    bool noMemory = false;
    std::optional<std::string> systemDir = "S:\\SYSTEM";
    std::optional<std::string> home = "/home/anna";
    std::vector<std::size_t> bufferSizes;
    std::function<void(const std::string&)> onCreate;
    // Raised by each File and lowered by its destructor, so 0 at the end means that none was left
    // open.
    int openFiles = 0;
    // Paths in the order of closing, whether or not the file was finished.
    std::vector<std::string> closed;

private:
    // An open file. Reading looks up the content in the owner, while writing gathers bytes in
    // written_ and publishes them only in finish. A file destroyed without finish therefore leaves
    // the old content untouched.
    class File final : public InstallFile {
    public:
        File(ScriptedFileSystem& owner, std::string path, bool writing)
            : owner_(owner), path_(std::move(path)), writing_(writing) {
            ++owner_.openFiles;
        }
        // A new file: written aside, it takes its name when finished.
        File(ScriptedFileSystem& owner, std::string path, FileMode mode)
            : File(owner, std::move(path), true) {
            mode_ = mode;
        }
        ~File() override {
            --owner_.openFiles;
            owner_.closed.push_back(path_);
        }
        File(const File&) = delete;
        File& operator=(const File&) = delete;

        std::optional<std::size_t> read(std::span<char> buffer) override {
            ++owner_.reads[path_];
            const std::string& content = owner_.files[path_];
            // The last piece may be short, and then comes 0 as the end: 10 bytes read through a
            // buffer of 4 give 4, 4, 2 and 0.
            const std::size_t count = std::min(buffer.size(), content.size() - offset_);
            std::copy_n(content.begin() + static_cast<std::ptrdiff_t>(offset_), count,
                        buffer.begin());
            offset_ += count;
            return count;
        }
        std::size_t write(std::span<const char> bytes) override {
            if (!writing_) {
                return 0;
            }
            std::size_t count = bytes.size();
            if (owner_.spaceLeft) {
                // A full disk shows as a short count. With 10 bytes left, two writes of 8 take 8
                // and 2, and later ones take 0.
                count = std::min(count, *owner_.spaceLeft);
                *owner_.spaceLeft -= count;
            }
            written_.append(bytes.data(), count);
            return count;
        }
        bool finish() override {
            // The bytes were accepted and their space was used, yet the name keeps its former
            // content.
            if (!writing_ || owner_.unfinishable.contains(path_)) {
                return false;
            }
            owner_.files[path_] = written_;
            owner_.modes[path_] = mode_;
            return true;
        }

    private:
        ScriptedFileSystem& owner_;
        std::string path_;
        bool writing_;
        FileMode mode_ = FileMode::plain;
        std::string written_;
        std::size_t offset_ = 0;
    };

    // Cuts at the last backslash: "C:\A\B" gives "C:\A". Without one the drive remains, so "C:X"
    // gives "C:", and a bare name gives an empty text, which parentExists accepts.
    static std::string parentOf(std::string_view path) {
        const std::size_t slash = path.find_last_of('\\');
        if (slash == std::string_view::npos) {
            const std::size_t colon = path.find(':');
            return colon == std::string_view::npos ? std::string()
                                                   : std::string(path.substr(0, colon + 1));
        }
        return std::string(path.substr(0, slash));
    }
    bool parentExists(const std::string& parent) {
        return parent.empty() || isBareDrive(parent) || directories.contains(parent);
    }

    Log& log_;
};

// One message box as it was asked for; owner tells which of the two windows showed it.
struct ShownBox {
    std::string text;
    std::string caption;
    unsigned flags = 0;
    std::string owner; // "main" or "setup"
};

// The setup dialog runs on the one scripted dialog of the tests.
using test::ScriptedDialog;

// The main window: message boxes, control 105, the frame, the setup dialog and the queue.
class ScriptedHost final : public InstallWindowHost {
public:
    ScriptedHost(Log& log, ScriptedPoster& poster) : log_(log), poster_(poster) {}

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        boxes.push_back({std::string(text), std::string(caption), flags, "main"});
        log_.push_back("box " + std::string(text));
        if (answers.empty()) {
            return platform::IDOK;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void setItemText(int control, std::string_view text) override {
        log_.push_back(std::to_string(control) + " " + std::string(text));
        texts[control] = std::string(text);
    }
    std::optional<FrameRect> frameRect(int control) override {
        return control == 102 ? frame : std::nullopt;
    }
    void fillFrame(int control, const FrameRect& area, platform::ColorRef colour) override {
        if (control == 102) {
            fills.push_back(area);
            fillColours.push_back(colour);
        }
    }
    void runSetupDialog(platform::DialogHandler& handler) override {
        log_.push_back("setup");
        ScriptedDialog dialog(resources::installSetupDialog());
        // Its message boxes join the main window's, in one order and with one set of answers.
        dialog.onMessageBox = [this](const test::ShownMessage& shown) -> int {
            boxes.push_back({shown.text, shown.caption, shown.flags, "setup"});
            if (answers.empty()) {
                return platform::IDOK;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        dialog.open(handler);
        shownDirectory = dialog.itemText(resources::kSetupDirectoryEdit, 100);
        if (setupScript) {
            setupScript(dialog);
        } else {
            dialog.click(resources::kSetupDriveAButton);
        }
        setupEnded = dialog.ended.has_value();
        setupFocus = dialog.focused().value_or(0);
    }
    void handlePendingMessages() override {
        log_.push_back("pump");
        poster_.runAll();
    }
    bool postCommand(int command) override {
        return poster_.post([this, command] { window->command(command); });
    }
    bool postClose() override {
        return poster_.post([this] { window->closeRequested(); });
    }
    void focusWindow() override { log_.push_back("focus"); }
    void destroyWindow() override {
        log_.push_back("destroy");
        (void)poster_.post([this] { log_.push_back("quit"); });
    }

    InstallWindow* window = nullptr;
    std::vector<ShownBox> boxes;
    std::deque<int> answers;
    std::map<int, std::string> texts;
    std::optional<FrameRect> frame = FrameRect{0, 0, 200, 16};
    std::vector<FrameRect> fills;
    std::vector<platform::ColorRef> fillColours;
    std::function<void(ScriptedDialog&)> setupScript;
    std::string shownDirectory;
    bool setupEnded = false;
    int setupFocus = 0;

private:
    Log& log_;
    ScriptedPoster& poster_;
};

// A program manager that records what reaches it and answers as the real one does.
class RecordingServer final : public platform::DdeParticipant {
public:
    RecordingServer(platform::DdeExchange& exchange, Log& log, std::string name = {})
        : exchange_(exchange), log_(log), prefix_(name.empty() ? "" : name + ": ") {
        window_ = exchange_.attach(*this);
    }
    ~RecordingServer() override { exchange_.detach(window_); }
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    void receive(const platform::DdeMessage& message) override {
        switch (message.message) {
        case platform::WM_DDE_INITIATE: {
            log_.push_back(prefix_ + "initiate");
            // A silent server still logs the initiate but takes no partner.
            if (!answers) {
                return;
            }
            // The latest client to initiate replaces the former one. The requested application and
            // topic are not looked at.
            partner_ = message.sender;
            const auto application = exchange_.addAtom("PROGMAN");
            const auto topic = exchange_.addAtom("PROGMAN");
            // Sent and not posted, so the answer arrives while the client is still broadcasting.
            // The receiver has to delete the two new atoms.
            exchange_.send(message.sender, {platform::WM_DDE_ACK, window_, application, topic});
            return;
        }
        case platform::WM_DDE_EXECUTE: {
            const auto block = static_cast<platform::DdeMemory>(message.high);
            const std::optional<std::string_view> text = exchange_.read(block);
            // Cuts the text at its zero, or takes it whole when there is none. A block that cannot
            // be read is recorded as "?".
            std::string command = text ? std::string(text->substr(0, text->find('\0'))) : "?";
            log_.push_back(prefix_ + "execute " + command);
            commands.push_back(command);
            (void)exchange_.post(message.sender,
                                 {platform::WM_DDE_ACK, window_, platform::kDdeAckPositive, block});
            return;
        }
        case platform::WM_DDE_TERMINATE:
            log_.push_back(prefix_ + "terminate");
            // Only the current partner is answered, and clearing it first means that a second
            // terminate is logged but gets no reply.
            if (message.sender == partner_) {
                partner_ = 0;
                (void)exchange_.post(message.sender, {platform::WM_DDE_TERMINATE, window_, 0, 0});
            }
            return;
        default:
            return;
        }
    }

    [[nodiscard]] platform::DdeWindowId window() const { return window_; }

    bool answers = true;
    std::vector<std::string> commands;

private:
    platform::DdeExchange& exchange_;
    Log& log_;
    std::string prefix_;
    platform::DdeWindowId window_ = 0;
    // Window of the client in conversation, or 0 when there is none.
    platform::DdeWindowId partner_ = 0;
};

} // namespace quor::install::testing
