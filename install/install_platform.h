#pragma once

#include "install/install_paths.h"
#include "platform/canvas.h"
#include "platform/dialog.h"
#include "platform/message_box.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quor::install {

// What the installer needs of the file system. Paths are Windows-1252 texts in the old form
// (drive letter, backslashes); the realisation maps them to places of this system.

// An open file; closed when destroyed.
class InstallFile {
public:
    virtual ~InstallFile() = default;
    // The bytes read, 0 at the end; nothing on a read error.
    [[nodiscard]] virtual std::optional<std::size_t> read(std::span<char> buffer) = 0;
    // The bytes written; fewer than given when the disk takes no more.
    [[nodiscard]] virtual std::size_t write(std::span<const char> bytes) = 0;
    // A created file takes its name only here, once it is written whole; one closed without
    // this leaves the name as it was. False when it cannot take the name.
    [[nodiscard]] virtual bool finish() { return true; }
};

enum class FileMode {
    plain,   // the user's normal file mode
    program, // the same, and executable
};

class InstallFileSystem {
public:
    virtual ~InstallFileSystem() = default;
    // A directory search for the name: true when there is an entry, a file as well as a
    // directory.
    [[nodiscard]] virtual bool entryExists(std::string_view path) = 0;
    virtual bool createDirectory(std::string_view path) = 0;
    // An existing file, to be read.
    [[nodiscard]] virtual std::unique_ptr<InstallFile> openExisting(std::string_view path) = 0;
    // Whether an existing file can be opened with read-and-write access.
    [[nodiscard]] virtual bool canOpenReadWrite(std::string_view path) = 0;
    // A new file to be written, which replaces whatever has the name when it is finished.
    [[nodiscard]] virtual std::unique_ptr<InstallFile> createFile(std::string_view path,
                                                                  FileMode mode) = 0;
    // The system directory as a path text; nothing when it has none.
    [[nodiscard]] virtual std::optional<std::string> systemDirectory() = 0;
    // The user's home directory as a path text; nothing when it has none.
    [[nodiscard]] virtual std::optional<std::string> homeDirectory() = 0;
    // A buffer from the heap; nothing when memory is short.
    [[nodiscard]] virtual std::unique_ptr<char[]> takeBuffer(std::size_t size) = 0;
};

// The installer's test for a directory: a bare drive always exists, and so does the empty path,
// whose files go to the root of the current drive; otherwise a directory search, which finds a
// file of that name as well.
[[nodiscard]] inline bool directoryExists(InstallFileSystem& files, std::string_view path) {
    return path.empty() || isBareDrive(path) || files.entryExists(path);
}

// The client rectangle of a control, in pixels.
struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The installer's main window as its logic sees it: the modeless dialog DLG_MAIN with its event
// loop. Message boxes are owned by this window.
class InstallWindowHost : public platform::MessageBoxes {
public:
    virtual void setItemText(int control, std::string_view text) = 0;
    // The client rectangle of a control that can be drawn on; nothing when there is none.
    [[nodiscard]] virtual std::optional<FrameRect> frameRect(int control) = 0;
    // Fills the pixels [left, right) x [top, bottom) of the control, without an outline.
    virtual void fillFrame(int control, const FrameRect& area, platform::ColorRef colour) = 0;
    // Runs the setup dialog DLG_SETUP modally over the window.
    virtual void runSetupDialog(platform::DialogHandler& handler) = 0;
    // Handles every window message that is waiting, then returns.
    virtual void handlePendingMessages() = 0;
    // Posts the window a command or a close request, handled from the event loop.
    [[nodiscard]] virtual bool postCommand(int command) = 0;
    [[nodiscard]] virtual bool postClose() = 0;
    virtual void focusWindow() = 0;
    // The window goes away; the quit is posted behind what is queued already.
    virtual void destroyWindow() = 0;
};

} // namespace quor::install
