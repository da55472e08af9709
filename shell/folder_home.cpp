/*
 * Prepares the directory that holds the user's folders and brings existing folder files into it.
 * At start-up settleFolderHome makes the directory, then either provides the demonstration folder
 * there or offers to move what folderFilesIn finds in the start directory. Both branches point
 * state.folderPath at a file only once it lies in the new directory, so the folder read afterwards
 * is found. Failures come back as German text in the returned notes. documentsDirectory stands
 * apart from these steps and only works out a path from the desktop's user-dirs.dirs.
 */
#include "shell/folder_home.h"

#include "folder/folder_messages.h"
#include "platform/desktop_places.h"
#include "platform/windows1252.h"
#include "shell/messages.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace quor::shell {

namespace fs = std::filesystem;

namespace {

using platform::IDYES;
using platform::MB_ICONQUESTION;
using platform::MB_YESNO;

constexpr std::string_view kDemoFolderName = "DEMO.DAT";

// The value of one line "KEY=\"...\"" of user-dirs.dirs, as the shell would read it: backslash
// escapes the next character, "$HOME/" at the start stands for the home directory.
std::optional<fs::path> userDirsValue(std::string_view line, std::string_view key,
                                      const fs::path& home) {
    // Leading blanks are allowed, but the key must come next, so a line commented out with # gives
    // no value.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || !line.substr(start).starts_with(key)) {
        return std::nullopt;
    }
    line.remove_prefix(start + key.size());
    // The equals sign must follow the key directly: a longer key that merely begins with this one
    // fails here, and so does an unquoted value.
    if (!line.starts_with("=\"")) {
        return std::nullopt;
    }
    line.remove_prefix(2);
    std::string value;
    bool closed = false;
    // An escaped quote joins the value instead of ending it. Whatever follows the closing quote is
    // ignored, and a line without one counts as no value.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            closed = true;
            break;
        } else {
            value += line[i];
        }
    }
    if (!closed) {
        return std::nullopt;
    }
    if (value == "$HOME") {
        return home;
    }
    // XDG_DOCUMENTS_DIR="$HOME/Texte" arrives here as $HOME/Texte; the prefix is 6 characters
    // long, so the result is home / "Texte". A relative path without the prefix falls through to
    // nullopt.
    if (value.starts_with("$HOME/")) {
        return home / value.substr(6);
    }
    if (value.starts_with('/')) {
        return fs::path(value);
    }
    return std::nullopt;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    // Two streams that failed to open would both look empty and compare equal, so this case is
    // ruled out first.
    if (!first || !second) {
        return false;
    }
    // With both end iterators given, std::equal also returns false where one file is merely the
    // beginning of the other.
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Opening read-only is enough for fsync and lets the same function serve a directory, which cannot
// be opened for writing.
bool syncFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is given back even after a failed
    // fsync.
    return ::close(fd) == 0 && synced;
}

std::string reasonOf(int errorNumber, std::string_view otherwise) {
    const std::string_view reason = folder::systemReason(errorNumber);
    return std::string(reason.empty() ? otherwise : reason);
}

// The path as the program keeps it, when it fits.
std::optional<PathBuffer> pathBufferOf(const fs::path& path) {
    // Two things can make this fail: a character that Windows-1252 lacks, or a text too long for
    // the buffer.
    platform::Windows1252Conversion converted = platform::utf8ToWindows1252(path.string());
    PathBuffer buffer;
    if (!converted.ok() || !buffer.assign(*converted.bytes)) {
        return std::nullopt;
    }
    return buffer;
}

// The file a path text names, read against the start directory as the start-up reads it.
fs::path namedFile(std::string_view text, const fs::path& startDirectory) {
    const fs::path path = toFilesystemPath(text);
    // Normalised as text, without asking the file system: from /a/b, ./X.DAT becomes /a/b/X.DAT,
    // the form offerToMove needs to compare it with directory entries.
    return (path.is_absolute() ? path : startDirectory / path).lexically_normal();
}

// The folder file of this name in any case, as the program finds its fixed names.
std::optional<fs::path> entryIgnoringCase(const fs::path& directory, std::string_view name) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        const std::string entryName = entry.path().filename().string();
        if (std::equal(entryName.begin(), entryName.end(), name.begin(), name.end(),
                       [](char a, char b) {
                           // toupper is undefined for negative values, which a plain char can hold
                           // for bytes above 127, hence the casts.
                           return std::toupper(static_cast<unsigned char>(a)) ==
                                  std::toupper(static_cast<unsigned char>(b));
                       })) {
            return entry.path();
        }
    }
    return std::nullopt;
}

std::string moveQuestion(const fs::path& from, const fs::path& to, std::size_t count) {
    return "Ihre Ordner (" + std::to_string(count) + ") liegen noch in\n" +
           folder::messagePath(from) + ".\n\nQuor legt Ordner jetzt in\n" +
           folder::messagePath(to) +
           "\nab, wo Sie sie leichter finden.\nSollen die Ordner dorthin verschoben werden?";
}

std::vector<std::string> setUpFirstStart(ApplicationState& state, const FolderHome& home) {
    std::vector<std::string> notes;
    std::optional<fs::path> demo = entryIgnoringCase(home.directory, kDemoFolderName);
    if (!demo) {
        std::error_code error;
        const fs::path target = home.directory / kDemoFolderName;
        // With copy_options::none an existing target is an error, not something to overwrite.
        // After a failed copy state.folderPath keeps its old value.
        if (!fs::copy_file(home.demoFolder, target, fs::copy_options::none, error)) {
            notes.push_back("Der Beispielordner kann nicht nach " +
                            folder::messagePath(home.directory) + " kopiert werden: " +
                            reasonOf(error.value(), "die Datei kann nicht angelegt werden") + ".");
            return notes;
        }
        demo = target;
    }
    if (const std::optional<PathBuffer> path = pathBufferOf(*demo)) {
        (void)state.folderPath.assign(path->text());
    }
    return notes;
}

std::vector<std::string> offerToMove(ApplicationState& state, const fs::path& startDirectory,
                                     const FolderHome& home, platform::MessageBoxes& boxes) {
    std::vector<std::string> notes;
    std::error_code error;
    // No question where the user declined before, or where the start directory is itself the
    // folder home, even if reached by a different path.
    if (fs::exists(startDirectory / kKeepFoldersMarker, error) ||
        fs::equivalent(startDirectory, home.directory, error)) {
        return notes;
    }
    const std::vector<fs::path> folders = folderFilesIn(startDirectory);
    if (folders.empty()) {
        return notes;
    }
    if (boxes.messageBox(moveQuestion(startDirectory, home.directory, folders.size()),
                         kMoveFoldersCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Any answer but yes leaves the marker. Later starts test only that it exists, so its text
        // is purely for the user; it is UTF-8, unlike the Windows-1252 texts of the message boxes.
        std::ofstream marker(startDirectory / kKeepFoldersMarker);
        marker << "Quor fragt nicht mehr, ob die Ordner in diesem Verzeichnis nach\n"
               << home.directory.string()
               << " verschoben werden sollen.\nL\xC3\xB6schen Sie diese Datei, damit es wieder "
                  "fragt.\n";
        return notes;
    }

    // Resolved before the loop, because the loop itself changes state.folderPath.
    const fs::path lastFolder = namedFile(state.folderPath.text(), startDirectory);
    std::string kept;
    for (const fs::path& folder : folders) {
        const fs::path target = home.directory / folder.filename();
        std::optional<PathBuffer> newPath;
        // Only the last folder's path is kept in the state, so only its new path must fit. This is
        // tested before the move: afterwards the file would be gone from the old path with no way
        // to record the new one.
        if (folder == lastFolder) {
            // The settings file must be able to name it where it goes.
            newPath = pathBufferOf(target);
            if (!newPath) {
                kept += "\n" + folder::messagePath(folder.filename()) +
                        ": der neue Pfad w\xE4re l\xE4nger als 79 Zeichen";
                continue;
            }
        }
        folder::FolderLock probe;
        // A folder in use by another running instance stays where it is, since that instance would
        // go on using the old path.
        if (probe.lock(folder) == folder::FolderLock::Outcome::heldElsewhere) {
            kept +=
                "\n" + folder::messagePath(folder.filename()) + ": ein anderes Quor hat ihn offen";
            continue;
        }
        probe.release();
        if (const std::string reason = moveFileInto(folder, home.directory); !reason.empty()) {
            kept += "\n" + folder::messagePath(folder.filename()) + ": " + reason;
            continue;
        }
        // Reached only after a successful move; a last folder that stayed behind keeps its old
        // path.
        if (newPath) {
            (void)state.folderPath.assign(newPath->text());
        }
    }
    // Each entry in kept starts with a line break, so the list follows the colon directly. As soon
    // as one folder stayed, the note names those that stayed and does not mention the moved ones.
    if (kept.empty()) {
        notes.push_back("Ihre Ordner liegen jetzt in\n" + folder::messagePath(home.directory) +
                        ".");
    } else {
        notes.push_back("Diese Ordner blieben in " + folder::messagePath(startDirectory) + ":" +
                        kept);
    }
    return notes;
}

} // namespace

fs::path documentsDirectory(const fs::path& home, const fs::path& configHome) {
    std::ifstream dirs(configHome / "user-dirs.dirs");
    std::optional<fs::path> documents;
    // A missing file ends the loop at once and leads to the fallback. The loop does not stop at a
    // match, so the last valid entry wins, as it would in a shell.
    for (std::string line; std::getline(dirs, line);) {
        if (std::optional<fs::path> value = userDirsValue(line, "XDG_DOCUMENTS_DIR", home)) {
            documents = std::move(value);
        }
    }
    // Two comparisons are needed because normalising keeps a trailing slash: "$HOME" gives home
    // itself, while "$HOME/" gives home / "".
    if (!documents || documents->lexically_normal() == home.lexically_normal() ||
        documents->lexically_normal() == (home / "").lexically_normal()) {
        return home / "Dokumente";
    }
    return *documents;
}

fs::path userDocumentsDirectory() {
    const platform::DesktopPlaces places = platform::DesktopPlaces::fromEnvironment();
    // The root directory stands in for a user without a home: no documents to move into.
    if (places.home == "/") {
        return {};
    }
    return documentsDirectory(places.home, places.configHome);
}

std::string moveFileInto(const fs::path& file, const fs::path& directory) {
    const fs::path target = directory / file.filename();
    // RENAME_NOREPLACE makes the check for an existing target and the rename one atomic step; a
    // plain rename would silently replace a folder of the same name.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    // Saved at once, since later calls may overwrite errno.
    const int renameError = errno;
    if (renameError == EEXIST) {
        return "dort gibt es schon einen Ordner dieses Namens";
    }
    if (renameError != EXDEV) {
        return reasonOf(renameError, "er kann nicht verschoben werden");
    }
    // Another file system: copy, check, make durable, and only then remove the original.
    std::error_code error;
    if (!fs::copy_file(file, target, fs::copy_options::none, error)) {
        // Here the target belongs to someone else and must not be removed, unlike the partial copy
        // cleaned up below.
        if (error == std::errc::file_exists) {
            return "dort gibt es schon einen Ordner dieses Namens";
        }
        // A separate error code keeps the reason of the failed copy for the message.
        std::error_code ignored;
        fs::remove(target, ignored);
        return reasonOf(error.value(), "er kann nicht kopiert werden");
    }
    // The directory is synced as well, because the new file's name is stored there; syncing the
    // file alone does not make its entry durable.
    if (!sameBytes(file, target) || !syncFile(target) || !syncFile(directory)) {
        fs::remove(target, error);
        return "die Kopie stimmt nicht mit dem Ordner \xFC"
               "berein";
    }
    if (!fs::remove(file, error)) {
        const int removeError = error.value();
        fs::remove(target, error);
        return reasonOf(removeError, "er kann nicht verschoben werden");
    }
    return {};
}

std::vector<fs::path> folderFilesIn(const fs::path& directory) {
    std::vector<fs::path> folders;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        std::error_code statusError;
        // is_regular_file follows links, so a link to a plain file passes it and needs the second
        // test.
        if (extension == ".DAT" && entry.is_regular_file(statusError) &&
            !entry.is_symlink(statusError)) {
            folders.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes the order of moves and notes
    // repeatable.
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::vector<std::string> settleFolderHome(ApplicationState& state, const fs::path& startDirectory,
                                          bool firstStart, const FolderHome& home,
                                          platform::MessageBoxes& boxes) {
    std::error_code error;
    fs::create_directories(home.directory, error);
    // When create_directories reports an error, is_directory is not called, so that error survives
    // for the note.
    if (error || !fs::is_directory(home.directory, error)) {
        return {"Das Verzeichnis " + folder::messagePath(home.directory) +
                " f\xFCr Ihre Ordner kann nicht angelegt werden: " +
                reasonOf(error.value(), "es ist kein Verzeichnis") + "."};
    }
    // On a first start, folder files in the start directory are not asked about; that waits for a
    // later start.
    return firstStart ? setUpFirstStart(state, home)
                      : offerToMove(state, startDirectory, home, boxes);
}

} // namespace quor::shell
