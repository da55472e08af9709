/*
 * Guards a change to a folder in two steps: a lock against others who take it too, and a
 * comparison just before writing against those who do not. lockFolderForChange tries, waits and
 * decides whether the command goes on; writeFolderBack needs the identity taken when the folder
 * was read. The remaining functions put the outcomes into German messages.
 */
#include "batch/folder_access.h"

#include <cstdint>
#include <sys/stat.h>
#include <thread>

namespace quor::batch {

using folder::FolderLockHolder;
using folder::FolderLockOwner;

namespace {

// With kLockWait at 5 seconds this makes about 100 tries.
constexpr std::chrono::milliseconds kLockPoll{50};

std::string heldMessage(const std::string& path, const std::optional<FolderLockOwner>& owner) {
    const std::string folder = "Der Ordner " + path;
    if (owner && owner->holder == FolderLockHolder::window) {
        return folder +
               " ist in einem Quor-Fenster geöffnet. Bitte dort schließen oder --trotzdem angeben.";
    }
    // The process number is named only when it is above 0; without an owner the text speaks of
    // another program.
    const std::string holder =
        owner ? " wird gerade von einem anderen quor-batch geändert" +
                    (owner->processId > 0 ? " (Prozess " + std::to_string(owner->processId) + ")"
                                          : std::string())
              : " ist von einem anderen Programm gesperrt";
    return folder + holder + ". Bitte später noch einmal versuchen oder --trotzdem angeben.";
}

std::string goingOnMessage(const std::string& path, const std::optional<FolderLockOwner>& owner) {
    const std::string where = owner && owner->holder == FolderLockHolder::window
                                  ? " ist in einem Quor-Fenster geöffnet"
                                  : " ist gesperrt";
    return "Der Ordner " + path + where + "; er wird mit --trotzdem dennoch geändert.";
}

} // namespace

FolderLockResult lockFolderForChange(folder::FolderLock& lock, const std::string& path,
                                     bool anyway) {
    // The steady clock keeps the wait at its length when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        // Tried before the deadline is looked at, so at least one attempt is made. Any outcome but
        // heldElsewhere goes on, so goOn alone does not prove that the lock is held.
        if (lock.lock(std::filesystem::path(path)) != folder::FolderLock::Outcome::heldElsewhere) {
            return {true, {}};
        }
        // Asked again in each round, as the holder may change: a window that takes the lock during
        // the wait ends it at once.
        const std::optional<FolderLockOwner> owner = folder::folderLockOwner(path);
        const bool window = owner && owner->holder == FolderLockHolder::window;
        if (window || std::chrono::steady_clock::now() >= deadline) {
            // `anyway` does not shorten the wait for another holder; it only changes what happens
            // after it.
            if (anyway) {
                return {true, goingOnMessage(path, owner)};
            }
            return {false, heldMessage(path, owner)};
        }
        std::this_thread::sleep_for(kLockPoll);
    }
}

std::optional<folder::WriteFolderResult> writeFolderBack(const folder::FolderFileIdentity& read,
                                                         const folder::FolderFile& folder) {
    if (!folder::isUnchanged(read)) {
        return std::nullopt;
    }
    return folder::writeFolder(read.path, folder.header, folder.layout, folder.templates);
}

std::string changedMeanwhileMessage(const std::string& path) {
    return "Der Ordner " + path +
           " wurde seit dem Lesen von einem anderen Programm geändert; quor-batch hat "
           "nichts geschrieben. Bitte den Befehl noch einmal geben.";
}

std::optional<std::string> oversizedFolderMessage(const std::string& path) {
    struct stat info {};
    // A path that cannot be examined or is no regular file gives no message here. A file of
    // exactly the largest size is still accepted.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) <= folder::largestFolderFileSize()) {
        return std::nullopt;
    }
    return "Die Datei ist größer als jeder Quor-Ordner (" + std::to_string(info.st_size) +
           " Bytes, ein Ordner hat höchstens " + std::to_string(folder::largestFolderFileSize()) +
           "); sie wird nicht gelesen.";
}

} // namespace quor::batch
