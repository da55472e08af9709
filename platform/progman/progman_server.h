#pragma once

#include "platform/dde.h"
#include "platform/desktop_places.h"
#include "platform/progman/drive_map.h"
#include "platform/progman/progman_command.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quor::platform::progman {

// The program manager of this desktop: a window of the exchange that answers the initiate of
// service and topic "PROGMAN" and carries out the commands CreateGroup and AddItem by writing
// the user's freedesktop.org menu files:
//   CreateGroup(name)   <configHome>/menus/applications-merged/<id>.menu and
//                       <dataHome>/desktop-directories/<id>.directory
//   AddItem(path, title) <dataHome>/applications/<id>-<title id>.desktop in the group created
//                       last, starting the program at path in its own directory
// where the ids are the names in lower-case letters and digits. Paths in commands are read
// through the drive map. A picture given at construction becomes the icon of groups and items
// (<dataHome>/icons/hicolor/scalable/apps/<id>.<extension>).
class ProgmanServer final : public DdeParticipant {
public:
    ProgmanServer(DdeExchange& exchange, DriveMap drives, DesktopPlaces places,
                  std::optional<std::filesystem::path> icon = std::nullopt);
    ~ProgmanServer() override;
    ProgmanServer(const ProgmanServer&) = delete;
    ProgmanServer& operator=(const ProgmanServer&) = delete;

    [[nodiscard]] DdeWindowId window() const { return window_; }

    void receive(const DdeMessage& message) override;

    // The server takes conversations only when it can write every menu directory: each one is
    // a writable directory, or can be made inside the nearest existing one.
    [[nodiscard]] bool canWriteMenuDirectories() const;

    // Runs one execute string; false when it is malformed or a command fails (the commands
    // before it stay done).
    bool execute(std::string_view commands);

    // The file id of a group or item name: ASCII letters lower-cased, digits kept, every other
    // run of characters one '-'.
    [[nodiscard]] static std::string fileId(std::string_view name);
    [[nodiscard]] static std::string categoryOf(std::string_view groupId) {
        return "X-Progman-" + std::string(groupId);
    }

private:
    struct Group {
        std::string name; // UTF-8
        std::string id;
        std::optional<std::string> icon;
    };

    bool run(const ProgmanCommand& command);
    bool createGroup(std::string_view name);
    bool addItem(std::string_view path, std::optional<std::string_view> title);
    std::optional<std::string> installIcon(const std::string& id) const;

    DdeExchange& exchange_;
    DriveMap drives_;
    DesktopPlaces places_;
    std::optional<std::filesystem::path> icon_;
    DdeWindowId window_ = 0;
    std::set<DdeWindowId> partners_;
    std::optional<Group> group_;
};

// Writes the file beside its place and renames it over, so that a failed write leaves the
// previous file as it was. The file gets the user's normal mode.
[[nodiscard]] bool writeFileReplacing(const std::filesystem::path& path, std::string_view bytes);

} // namespace quor::platform::progman
