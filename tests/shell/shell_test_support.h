#pragma once

#include "folder/folder_file.h"
#include "folder/transfer_template.h"
#include "platform/canvas.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/help_viewer.h"
#include "platform/main_window_host.h"
#include "platform/message_box.h"
#include "resources/dialog_template.h"
#include "shell/launchers.h"
#include "shell/main_window.h"
#include "tests/support/file_size_limit.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quor::shell::testing {

namespace fs = std::filesystem;

// One log for every fake, so that tests can check the order of calls across them.
using CallLog = std::vector<std::string>;

struct MessageCall {
    std::string text;
    std::string caption;
    unsigned flags = 0;
};

// Notes (MB_OK) answer IDOK by themselves; questions take the next scripted answer, and an
// unscripted question fails the test.
class ScriptedMessageBoxes : public platform::MessageBoxes {
public:
    explicit ScriptedMessageBoxes(CallLog& log) : log_(log) {}

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        calls.push_back({std::string(text), std::string(caption), flags});
        log_.push_back("messageBox " + std::string(caption));
        if ((flags & platform::kMessageBoxButtonMask) == platform::MB_OK) {
            return platform::IDOK;
        }
        if (answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << text;
            return platform::IDCANCEL;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::vector<MessageCall> calls;

private:
    CallLog& log_;
};

struct FileDialogCall {
    platform::FileDialogKind kind;
    std::string initialName;
};

// Each call takes the next scripted result (nothing means Cancel); an action may run inside the
// dialog, as a user moving through directories would change the current directory.
class ScriptedFileDialogs : public platform::FileDialogs {
public:
    explicit ScriptedFileDialogs(CallLog& log) : log_(log) {}

    std::optional<std::string> runFileDialog(platform::FileDialogKind kind,
                                             std::string_view initialName) override {
        calls.push_back({kind, std::string(initialName)});
        log_.push_back("fileDialog");
        if (duringDialog) {
            duringDialog();
        }
        if (results.empty()) {
            ADD_FAILURE() << "unscripted file dialog";
            return std::nullopt;
        }
        std::optional<std::string> result = results.front();
        results.pop_front();
        return result;
    }

    std::deque<std::optional<std::string>> results;
    std::vector<FileDialogCall> calls;
    std::function<void()> duringDialog;

private:
    CallLog& log_;
};

struct HelpCall {
    std::string file;
    platform::HelpCommand command;
    std::uint32_t data;

    friend bool operator==(const HelpCall&, const HelpCall&) = default;
};

class RecordingHelpViewer : public platform::HelpViewer {
public:
    explicit RecordingHelpViewer(CallLog& log) : log_(log) {}

    void winHelp(std::string_view helpFile, platform::HelpCommand command,
                 std::uint32_t data) override {
        calls.push_back({std::string(helpFile), command, data});
        log_.push_back("winHelp " + std::to_string(command));
    }

    std::vector<HelpCall> calls;

private:
    CallLog& log_;
};

class RecordingDialogRunner : public platform::DialogRunner {
public:
    explicit RecordingDialogRunner(CallLog& log) : log_(log) {}

    int runModal(const resources::DialogTemplate& dialog, platform::DialogHandler&) override {
        dialogs.emplace_back(dialog.name);
        log_.push_back("dialog " + std::string(dialog.name));
        return platform::kDialogOk;
    }

    std::vector<std::string> dialogs;

private:
    CallLog& log_;
};

class FakeHost : public platform::MainWindowHost {
public:
    explicit FakeHost(CallLog& log) : log_(log) {}

    void setCursor(platform::CursorShape shape) override { cursors.push_back(shape); }
    bool isKeyDown(platform::VirtualKey key) const override {
        return (key == platform::VirtualKey::F1 && f1Down) ||
               (key == platform::VirtualKey::Shift && shiftDown);
    }
    void postKeyDown(platform::VirtualKey key) override { postedKeys.push_back(key); }
    void postClose() override {
        ++closeRequests;
        log_.push_back("postClose");
    }
    void maximize() override {
        ++maximized;
        log_.push_back("maximize");
    }
    void postQuit() override {
        ++quits;
        log_.push_back("postQuit");
    }
    void setCaption(std::string_view caption) override { captions.emplace_back(caption); }

    bool f1Down = false;
    bool shiftDown = false;
    std::vector<platform::CursorShape> cursors;
    std::vector<platform::VirtualKey> postedKeys;
    std::vector<std::string> captions;
    int closeRequests = 0;
    int maximized = 0;
    int quits = 0;

private:
    CallLog& log_;
};

// Stands for the transfer editor: remembers which folder it was opened on.
class RecordingEditor : public EditorLauncher {
public:
    void runTransferEditor(ApplicationState& state) override {
        openedOn.emplace_back(state.folderPath.text());
        templateCounts.push_back(state.templates.count());
    }
    void readInvoice(ApplicationState& state) override {
        invoiceReadOn.emplace_back(state.folderPath.text());
    }

    std::vector<std::string> openedOn;
    std::vector<std::string> invoiceReadOn;
    std::vector<int> templateCounts;
};

// The payment commands' launcher: which ran, on which folder.
class RecordingPayments : public PaymentsLauncher {
public:
    void runPaymentList(ApplicationState& state) override {
        calls.push_back("list " + std::string(state.folderPath.text()));
    }
    void runSepaFile(ApplicationState& state) override {
        calls.push_back("sepa " + std::string(state.folderPath.text()));
    }

    std::vector<std::string> calls;
};

// A template whose name decides its place in the folder.
inline folder::TransferTemplate makeTemplate(std::string_view name) {
    folder::TransferTemplate record;
    (void)record.setText(folder::TextField::recipientName, name);
    (void)record.setText(folder::TextField::bankCode, "12345678");
    return record;
}

inline std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Writes a folder file holding templates of these names, with the given layout and header.
inline void writeFolderFile(const fs::path& path, const std::vector<std::string>& names,
                            const folder::PrintLayout& layout = folder::defaultPrintLayout(),
                            const folder::FolderHeader& header = folder::defaultHeader()) {
    folder::TemplateCollection templates;
    for (const std::string& name : names) {
        ASSERT_TRUE(templates.insert(makeTemplate(name)).ok());
    }
    ASSERT_TRUE(folder::writeFolder(path, header, layout, templates).ok());
}

// The 86 bytes of a settings file naming this path, with bytes behind the terminator and
// reserved bytes as given.
inline std::vector<std::uint8_t> settingsBytes(std::string_view path, std::string_view behind = {},
                                               std::array<std::uint8_t, 6> reserved = {}) {
    std::vector<std::uint8_t> bytes(86, 0);
    std::copy(path.begin(), path.end(), bytes.begin());
    std::copy(behind.begin(), behind.end(), bytes.begin() + static_cast<long>(path.size()) + 1);
    std::copy(reserved.begin(), reserved.end(), bytes.begin() + 80);
    return bytes;
}

using quor::test::FileSizeLimit;

// The fakes of one running Quor, sharing one log, and its main window once started.
struct ShellFakes {
    // Creates the main window as the program does at start.
    MainWindow& startWindow(const StartOptions& options = {}) {
        window =
            std::make_unique<MainWindow>(ShellPlatform{host, boxes, help, fileDialogs, dialogs},
                                         ShellHooks{&editor, nullptr, &payments}, options);
        window->start();
        return *window;
    }

    CallLog log;
    ScriptedMessageBoxes boxes{log};
    ScriptedFileDialogs fileDialogs{log};
    RecordingHelpViewer help{log};
    RecordingDialogRunner dialogs{log};
    FakeHost host{log};
    RecordingEditor editor;
    RecordingPayments payments;
    std::unique_ptr<MainWindow> window;
};

// Every test runs in a fresh directory of its own, which is also the start directory of the
// program; the fakes record what the main window asks of the desktop.
class ShellTest : public ::testing::Test, protected ShellFakes {
protected:
    void SetUp() override {
        std::error_code error;
        previousDirectory_ = fs::current_path(error);
        std::string pattern = (fs::temp_directory_path() / "quor-shell-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::current_path(dir);
    }

    void TearDown() override {
        window.reset();
        std::error_code error;
        fs::current_path(previousDirectory_, error);
        fs::remove_all(dir, error);
    }

    // Ends the run: the window goes away and the settings file is written.
    void endRun() {
        ASSERT_TRUE(window->finish().ok);
        window.reset();
    }

    [[nodiscard]] std::string inDir(std::string_view name) const { return (dir / name).string(); }

    ApplicationState& state() { return window->state(); }

    fs::path dir;

private:
    fs::path previousDirectory_;
};

} // namespace quor::shell::testing
