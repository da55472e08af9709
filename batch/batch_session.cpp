/*
 * Reads folders for the commands, guards their changes with a lock and writes them back, turning
 * each failure into a message and an exit status. Reading goes in layers: the plain load, then the
 * header check, then for changes the lock and the refusal of damaged SEPA data. A command that
 * changes a folder keeps the lock and the loaded folder from loadForChange until writeBack is
 * done. Whoever finds a failure tells it at once, so callers only pass the status on.
 */
#include "batch/batch_session.h"

#include "batch/batch_interrupted_save.h"
#include "folder/folder_messages.h"
#include "platform/windows1252.h"

#include <algorithm>
#include <filesystem>

namespace quor::batch {

std::string Session::reasonOf(int errorNumber) {
    const std::string_view reason = folder::systemReason(errorNumber);
    if (!reason.empty()) {
        return platform::windows1252ToUtf8(reason);
    }
    // For numbers the system has no text for, such as "Fehler 999".
    return "Fehler " + std::to_string(errorNumber);
}

std::string Session::readReasonOf(int errorNumber) {
    return errorNumber == ENOENT ? std::string("die Datei gibt es nicht") : reasonOf(errorNumber);
}

bool Session::headerAccepted(const std::string& path, const folder::FolderHeader& header) {
    CollectedBoxes boxes;
    if (folder::checkFolderHeader(header, boxes)) {
        return true;
    }
    // Notes are told only for a refused header; those of an accepted one are dropped.
    for (const std::string& note : boxes.notes) {
        (void)fail(path + ": " + note);
    }
    return false;
}

Session::LoadedFolder Session::loadChecked(const std::string& path, bool forEditing) {
    LoadedFolder loaded = load(path, forEditing);
    // A failed load passes through with its own status, since its message has been told already.
    if (loaded.folder && !headerAccepted(path, loaded.folder->header)) {
        return {std::nullopt, kExitUserError, loaded.sepaDamaged};
    }
    return loaded;
}

// Reads a folder. One that is to be changed is read as Quor reads it, opened for reading and
// writing; one that is only looked at or printed needs no more than to be readable. Folders
// that are edited or printed must pass the header check, as for the editor.
Session::LoadedFolder Session::load(const std::string& path, bool forEditing) {
    // Comes before any reading, so nothing is loaded from a folder that is refused here.
    if (const std::optional<std::string> refusal = interruptedSaveRefusal(path)) {
        return {std::nullopt, fail(*refusal)};
    }
    folder::ReadFolderResult read;
    if (forEditing) {
        read = folder::readFolder(std::filesystem::path(path));
    } else {
        const FileContent content = readWholeFile(path);
        if (content.bytes) {
            read = folder::readFolder(
                std::span(reinterpret_cast<const std::uint8_t*>(content.bytes->data()),
                          content.bytes->size()));
        } else {
            // Filled in by hand so that both ways of reading share the failure messages below.
            read.status = folder::ReadFolderStatus::cannotOpen;
            read.errorNumber = content.errorNumber;
        }
    }
    if (!read.ok()) {
        if (read.status == folder::ReadFolderStatus::cannotOpen) {
            return {std::nullopt, fail("Der Ordner " + path + " kann nicht geöffnet werden: " +
                                       readReasonOf(read.errorNumber) + ".")};
        }
        return {std::nullopt,
                fail(folder::readFailureMessage(path, read, folder::MessageText::utf8))};
    }
    const bool sepaDamaged = read.sepaBlock == folder::SepaBlockStatus::damaged;
    if (sepaDamaged) {
        // Damaged SEPA data is no failure here: the folder is still handed out, with the flag set,
        // and loadForChange decides to refuse it.
        tell(folder::sepaDamagedMessage(path, folder::MessageText::utf8));
    }
    return {std::move(read.folder), kExitOk, sepaDamaged, std::move(read.file)};
}

Session::LoadedFolder Session::loadForChange(const std::string& path, folder::FolderLock& lock,
                                             const Arguments& arguments, bool takeLock) {
    // Held from the read to the write, so that no other change comes in between.
    if (takeLock && !lockForChange(lock, path, arguments)) {
        // lockForChange has told why. The lock belongs to the caller, who must keep it alive until
        // the folder is written.
        return {std::nullopt, kExitUserError};
    }
    LoadedFolder loaded = loadChecked(path, true);
    // Without a folder the load has told its own message, so a second one is avoided.
    if (loaded.folder && loaded.sepaDamaged) {
        return {std::nullopt, fail("Der Ordner " + path +
                                   " bleibt unverändert, damit die SEPA-Angaben nicht verloren "
                                   "gehen.")};
    }
    return loaded;
}

int Session::writeBack(const std::string& path, const LoadedFolder& loaded) {
    // Dereferences `loaded.folder` untested, so call it only after a successful load. A folder
    // loaded without its file's identity is not written at all and ends like one that changed
    // meanwhile.
    const std::optional<folder::WriteFolderResult> written =
        loaded.file ? writeFolderBack(*loaded.file, *loaded.folder) : std::nullopt;
    if (!written) {
        return fail(changedMeanwhileMessage(path), kExitFailed);
    }
    if (!written->ok()) {
        return fail(folder::writeFailureMessage(path, *written, folder::MessageText::utf8),
                    kExitFailed);
    }
    return kExitOk;
}

void Session::tellInserted(std::size_t count, int total) {
    tell(std::to_string(count) + (count == 1 ? " Vordruck" : " Vordrucke") +
         " eingefügt; der Ordner hat jetzt " + std::to_string(total) + ".");
}

bool Session::lockForChange(folder::FolderLock& lock, const std::string& path,
                            const Arguments& arguments) {
    const FolderLockResult locked = lockFolderForChange(lock, path, arguments.has("trotzdem"));
    if (!locked.goOn) {
        (void)fail(locked.message);
        return false;
    }
    // A message may come along even when the command goes on; it is then a note, without the
    // program's name in front.
    if (!locked.message.empty()) {
        tell(locked.message);
    }
    return true;
}

std::optional<std::string> Session::choice(const Arguments& arguments, std::string_view option,
                                           std::initializer_list<std::string_view> allowed,
                                           std::string_view fallback, std::string& error) {
    // A missing option takes the fallback, which passes through the same test and so must be among
    // `allowed`. The comparison is exact: "CSV" is refused where "csv" is allowed.
    const std::string value = arguments.value(option).value_or(std::string(fallback));
    if (std::find(allowed.begin(), allowed.end(), value) != allowed.end()) {
        return value;
    }
    std::string names;
    for (const std::string_view name : allowed) {
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    // Only set here, not told; that is up to the caller. For "xml" in the journal command the list
    // reads "text, csv, json".
    error = "Ungültiger Wert „" + value + "“ für --" + std::string(option) + " (möglich: " + names +
            ").";
    return std::nullopt;
}

} // namespace quor::batch
