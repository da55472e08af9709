#pragma once

#include "install/install_list.h"
#include "install/install_platform.h"
#include "install/install_state.h"
#include "platform/dde.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quor::install {

// The command the window posts itself once it is set up; it runs the installation.
inline constexpr int kInstallCommand = 124;
inline constexpr std::size_t kCopyBufferSize = 4096;
// The group is named after the default directory, whatever directory the user chose.
inline constexpr std::string_view kProgramGroup = "Quor";

enum class CopyProblem {
    outOfMemory,
    diskFull,
};

enum class FileError {
    cannotRead,
    cannotCreate,
};

// The logic of the installer's main window InstallWindow: the run of the installation, the
// file steps and the conversation with the program manager. It is a window of the exchange.
class InstallWindow final : public platform::DdeParticipant {
public:
    InstallWindow(InstallWindowHost& host, InstallFileSystem& files,
                  platform::DdeExchange& exchange);
    ~InstallWindow() override;
    InstallWindow(const InstallWindow&) = delete;
    InstallWindow& operator=(const InstallWindow&) = delete;

    // Once the controls exist: opens the conversation and posts the installation command.
    // False when no program manager answered; its message has been shown and the installer
    // ends.
    [[nodiscard]] bool setUp();
    // A command of the window (124 runs the installation).
    void command(int id);
    // A click on a control of the window; the cancel button (2, also Escape) asks to cancel.
    void clicked(int control);
    // A close request: it asks to cancel and does not close the window.
    void closeRequested();

    void receive(const platform::DdeMessage& message) override;

    void runInstallation();
    void drawProgress(int k);
    [[nodiscard]] bool installEntry(const InstallEntry& entry);
    [[nodiscard]] bool copyFile(std::string_view target, std::string_view source,
                                FileMode mode = FileMode::plain);
    void createPath(std::string_view filePath);
    [[nodiscard]] bool canOpenFile(std::string_view path);
    void copySystemLibrary();

    void openConversation();
    void sendCommand(std::string_view text);
    void createProgramGroup();
    void addProgramItem(std::string_view path, std::string_view title);
    void endConversation();

    [[nodiscard]] const std::vector<InstallEntry>& installList() const { return installList_; }
    [[nodiscard]] InstallerState& state() { return state_; }
    [[nodiscard]] bool cancelRequested() const { return cancelRequested_; }
    [[nodiscard]] platform::DdeWindowId window() const { return window_; }
    [[nodiscard]] platform::DdeWindowId ddeServer() const { return ddeServer_; }
    [[nodiscard]] std::uint16_t pendingDdeMessage() const { return pendingDdeMessage_; }
    [[nodiscard]] bool destroyed() const { return destroyed_; }

private:
    void showCopyProblem(CopyProblem kind);
    void showFileError(FileError kind, std::string_view path);
    void closeWindow();

    InstallWindowHost& host_;
    InstallFileSystem& files_;
    platform::DdeExchange& exchange_;
    platform::DdeWindowId window_ = 0;
    std::vector<InstallEntry> installList_;
    InstallerState state_;
    std::uint16_t pendingDdeMessage_ = 0;
    platform::DdeWindowId ddeServer_ = 0;
    bool cancelRequested_ = false;
    bool destroyed_ = false;
};

} // namespace quor::install
