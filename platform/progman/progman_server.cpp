/*
 * Plays the program manager in DDE conversations, turning execute strings into menu files on disk.
 * A client is admitted at initiate, has its commands run while it is a partner, and is dropped at
 * terminate. An execute string goes through parseCommands and run to createGroup or addItem, which
 * convert Windows-1252 names to UTF-8 text and ASCII file ids and write the results of the desktop
 * entry functions. An item needs a group made before it, since its category, icon and file name
 * come from group_. That group belongs to the server and not to one conversation, so a CreateGroup
 * from one client also decides where another client's items go.
 */
#include "platform/progman/progman_server.h"

#include "platform/file_replace.h"
#include "platform/progman/desktop_entry.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quor::platform::progman {
namespace {

constexpr std::string_view kService = "PROGMAN";

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// Control characters would end a line of an entry or change what it says; the five unassigned
// bytes of the code page stand for C1 controls.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a letter such as 0xE9 would be negative and pass for a control
        // character below 0x20, so the comparison is made on the unsigned byte.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
               byte == 0x90 || byte == 0x9D;
    });
}

// A directory that exists and may be written, or the nearest existing directory above it may.
bool canWriteOrCreate(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::path probe = directory;
    // The link itself is examined, not its target: a dangling link counts as present and ends the
    // climb, and is_directory below then refuses it. A relative path that runs out of parents
    // gives false.
    while (std::filesystem::symlink_status(probe, error).type() ==
           std::filesystem::file_type::not_found) {
        if (!probe.has_parent_path() || probe.parent_path() == probe) {
            return false;
        }
        probe = probe.parent_path();
    }
    // Making an entry in a directory takes search permission as well as write permission.
    return std::filesystem::is_directory(probe, error) && ::access(probe.c_str(), W_OK | X_OK) == 0;
}

bool makeDirectories(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // The answer comes from looking again, because create_directories returns false also when the
    // directory was already there.
    return std::filesystem::is_directory(directory, error);
}

} // namespace

bool writeFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
    return platform::replaceFile(path, bytes).ok();
}

ProgmanServer::ProgmanServer(DdeExchange& exchange, DriveMap drives, DesktopPlaces places,
                             std::optional<std::filesystem::path> icon)
    : exchange_(exchange), drives_(std::move(drives)), places_(std::move(places)),
      icon_(std::move(icon)) {
    window_ = exchange_.attach(*this);
}

ProgmanServer::~ProgmanServer() {
    // The exchange is held by reference and used here, so it must outlive the server.
    exchange_.detach(window_);
}

void ProgmanServer::receive(const DdeMessage& message) {
    switch (message.message) {
    case WM_DDE_INITIATE: {
        // An empty application or topic asks every server.
        const auto asks = [this](std::uint32_t atom) {
            if (atom == 0) {
                return true;
            }
            const std::optional<std::string> name = exchange_.atomName(static_cast<DdeAtom>(atom));
            return name && sameIgnoringCase(*name, kService);
        };
        // A refusal is silent: the client gets no ack, just as if no program manager were running.
        if (!asks(message.low) || !asks(message.high) || !canWriteMenuDirectories()) {
            return;
        }
        // Entered before the ack goes out, so that an execute arriving while send still runs finds
        // its partner; a failed send takes the entry back.
        partners_.insert(message.sender);
        // Application and topic each take their own reference to the atom, although the text is
        // the same. Once the ack is delivered the client has to delete them; after a failed send
        // both are released here.
        const DdeAtom application = exchange_.addAtom(kService);
        const DdeAtom topic = exchange_.addAtom(kService);
        if (!exchange_.send(message.sender, {WM_DDE_ACK, window_, application, topic})) {
            exchange_.deleteAtom(application);
            exchange_.deleteAtom(topic);
            partners_.erase(message.sender);
        }
        return;
    }
    case WM_DDE_EXECUTE: {
        if (!partners_.contains(message.sender)) {
            return;
        }
        const auto block = static_cast<DdeMemory>(message.high);
        bool ok = false;
        if (const std::optional<std::string_view> bytes = exchange_.read(block)) {
            // The command ends at the first NUL, as the block may be larger than its text; without
            // a NUL, find gives npos and substr keeps everything.
            ok = execute(bytes->substr(0, bytes->find('\0')));
        }
        // The block goes back with the answer; the client frees it.
        (void)exchange_.post(message.sender,
                             {WM_DDE_ACK, window_, ok ? kDdeAckPositive : 0U, block});
        return;
    }
    case WM_DDE_TERMINATE:
        // Only a known partner is answered, and erasing it first means a terminate sent in reply
        // is not answered again, so the two sides cannot go on forever.
        if (partners_.erase(message.sender) != 0) {
            (void)exchange_.post(message.sender, {WM_DDE_TERMINATE, window_, 0, 0});
        }
        return;
    default:
        return;
    }
}

// The icon directory is not asked about, because a picture that cannot be installed does not make
// a group fail.
bool ProgmanServer::canWriteMenuDirectories() const {
    return canWriteOrCreate(places_.applications()) &&
           canWriteOrCreate(places_.desktopDirectories()) &&
           canWriteOrCreate(places_.mergedMenus());
}

bool ProgmanServer::execute(std::string_view commands) {
    // The whole string is parsed before anything runs, so a malformed last command keeps the first
    // from being carried out.
    const std::optional<std::vector<ProgmanCommand>> parsed = parseCommands(commands);
    if (!parsed) {
        return false;
    }
    for (const ProgmanCommand& command : *parsed) {
        if (!run(command)) {
            return false;
        }
    }
    return true;
}

// Arguments beyond those used are ignored; an unknown name or a missing first argument fails and
// so stops the rest of the string.
bool ProgmanServer::run(const ProgmanCommand& command) {
    const std::vector<std::string>& arguments = command.arguments;
    if (sameIgnoringCase(command.name, "CreateGroup") && !arguments.empty()) {
        return createGroup(arguments[0]);
    }
    if (sameIgnoringCase(command.name, "AddItem") && !arguments.empty()) {
        return addItem(arguments[0], arguments.size() > 1
                                         ? std::optional<std::string_view>(arguments[1])
                                         : std::nullopt);
    }
    return false;
}

std::string ProgmanServer::fileId(std::string_view name) {
    std::string id;
    bool gap = false;
    for (const char c : name) {
        const bool digit = c >= '0' && c <= '9';
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        if (!digit && !lower && !upper) {
            gap = true;
            continue;
        }
        // The dash is written only when another letter or digit follows, so runs at either end
        // leave none: " My Tools (2)!" gives "my-tools-2". A name without ASCII letters or digits
        // gives an empty id, which callers must replace.
        if (gap && !id.empty()) {
            id += '-';
        }
        gap = false;
        id += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return id;
}

// Every failure here yields nothing instead of an error, and the group is then made without a
// picture.
std::optional<std::string> ProgmanServer::installIcon(const std::string& id) const {
    if (!icon_) {
        return std::nullopt;
    }
    const std::filesystem::path source = withFixedName(*icon_);
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    std::string extension = source.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const std::filesystem::path target = places_.icons() / (id + extension);
    if (!makeDirectories(places_.icons()) || !writeFileReplacing(target, bytes)) {
        return std::nullopt;
    }
    return target.string();
}

bool ProgmanServer::createGroup(std::string_view name) {
    if (name.empty() || hasControlCharacter(name)) {
        return false;
    }
    // Built aside and moved into group_ at the very end, so a failed CreateGroup leaves the
    // previous group current for later items.
    Group group;
    group.name = windows1252ToUtf8(name);
    group.id = fileId(name);
    if (group.id.empty()) {
        group.id = "group";
    }
    if (!makeDirectories(places_.desktopDirectories()) || !makeDirectories(places_.mergedMenus())) {
        return false;
    }
    // Comes before the texts are made, because the .directory file and later the items carry the
    // path of the installed copy.
    group.icon = installIcon(group.id);
    const std::string directoryFile = group.id + ".directory";
    // The .directory file goes first and a failure skips the .menu file, so no new menu is written
    // that names a description which could not be stored.
    if (!writeFileReplacing(places_.desktopDirectories() / directoryFile,
                            directoryEntryText(group.name, group.icon)) ||
        !writeFileReplacing(places_.mergedMenus() / (group.id + ".menu"),
                            groupMenuText(group.name, directoryFile, categoryOf(group.id)))) {
        return false;
    }
    group_ = std::move(group);
    return true;
}

bool ProgmanServer::addItem(std::string_view path, std::optional<std::string_view> title) {
    if (!group_ || path.empty() || hasControlCharacter(path) ||
        (title && hasControlCharacter(*title))) {
        return false;
    }
    const std::optional<std::filesystem::path> local = drives_.localPath(path);
    if (!local || local->empty()) {
        return false;
    }
    std::error_code error;
    // The entry needs absolute paths, while localPath may return one relative to the current
    // directory. A path ending in a separator has no file name and is refused.
    std::filesystem::path program = std::filesystem::absolute(*local, error);
    if (error || !program.has_filename()) {
        return false;
    }
    program = withFixedName(program);

    ApplicationEntry entry;
    // Without a title the item is named after the program file, as the program manager did.
    entry.name = title && !title->empty() ? windows1252ToUtf8(*title) : program.stem().string();
    entry.program = program.string();
    entry.workingDirectory = program.parent_path().string();
    entry.icon = group_->icon;
    entry.category = categoryOf(group_->id);

    std::string itemId = fileId(title && !title->empty() ? *title : std::string_view());
    if (itemId.empty()) {
        itemId = fileId(program.stem().string());
    }
    if (itemId.empty()) {
        itemId = "item";
    }
    if (!makeDirectories(places_.applications())) {
        return false;
    }
    return writeFileReplacing(places_.applications() / (group_->id + "-" + itemId + ".desktop"),
                              applicationEntryText(entry));
}

} // namespace quor::platform::progman
