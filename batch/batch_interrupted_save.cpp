/*
 * Turns the state of a folder's safety copy into a refusal or a repair. Both public functions look
 * the copy up afresh with findSafetyCopy and settle the states none and inUse in a switch; only
 * left goes on below it. There the first function words the way out, and the second carries it
 * out. Nothing is remembered between the calls, and failures come back as text, never printed
 * here.
 */
#include "batch/batch_interrupted_save.h"

#include "batch/commands.h"
#include "folder/folder_messages.h"
#include "platform/file_replace.h"
#include "platform/windows1252.h"

#include <filesystem>

namespace quor::batch {

namespace {

// The system's reason is in Windows-1252 and becomes UTF-8 like the rest of the message. An error
// number without a text still gives something to go by, for example "Fehler 5".
std::string reasonOf(int errorNumber) {
    const std::string_view reason = folder::systemReason(errorNumber);
    if (!reason.empty()) {
        return platform::windows1252ToUtf8(reason);
    }
    return "Fehler " + std::to_string(errorNumber);
}

// Follows a colon in both messages, so it starts in lower case and has no full stop.
const std::string_view kBusy = "ein anderes Programm speichert die Datei gerade";

} // namespace

std::optional<std::string> interruptedSaveRefusal(std::string_view path) {
    const platform::SafetyCopy copy = platform::findSafetyCopy(std::filesystem::path(path));
    const std::string folder(path);
    switch (copy.state) {
    case platform::SafetyCopyState::none:
        return std::nullopt;
    case platform::SafetyCopyState::inUse:
        return "Der Ordner " + folder + " kann nicht geöffnet werden: " + std::string(kBusy) + ".";
    case platform::SafetyCopyState::left:
        break;
    }
    return "Das Speichern von " + folder +
           " wurde unterbrochen; der Stand vor dem Speichern liegt in " + copy.path.string() +
           ". „quor-batch restore " + folder +
           "“ stellt ihn wieder her, „quor-batch restore --discard " + folder +
           "“ behält den Ordner, wie er jetzt ist.";
}

RestoreOutcome restoreInterruptedSave(std::string_view path, bool discard) {
    const std::string folder(path);
    const platform::SafetyCopy copy = platform::findSafetyCopy(std::filesystem::path(path));
    switch (copy.state) {
    case platform::SafetyCopyState::none:
        return {kExitUserError,
                "Das Speichern von " + folder +
                    " wurde nicht unterbrochen; es gibt nichts wiederherzustellen."};
    case platform::SafetyCopyState::inUse:
        return {kExitUserError, "Der Ordner " + folder + " kann nicht wiederhergestellt werden: " +
                                    std::string(kBusy) + "."};
    case platform::SafetyCopyState::left:
        break;
    }
    // Removes only the copy; the folder file is not touched on this path.
    if (discard) {
        if (const int error = platform::discardSafetyCopy(copy.path); error != 0) {
            return {kExitFailed, "Die Kopie " + copy.path.string() +
                                     " kann nicht entfernt werden: " + reasonOf(error) + "."};
        }
        return {kExitOk, "Die Kopie " + copy.path.string() + " ist entfernt; der Ordner " + folder +
                             " bleibt, wie er jetzt ist."};
    }
    const platform::FileReplaceResult restored =
        platform::restoreSafetyCopy(std::filesystem::path(path), copy.path);
    // The message names the copy, so the user still knows where the earlier state lies when
    // putting it back has failed.
    if (!restored.ok()) {
        return {kExitFailed,
                "Der Stand vor dem Speichern von " + folder +
                    " kann nicht wiederhergestellt werden: " + reasonOf(restored.errorNumber) +
                    ". Er bleibt in " + copy.path.string() + "."};
    }
    return {kExitOk, "Der Stand vor dem Speichern von " + folder + " ist wiederhergestellt."};
}

} // namespace quor::batch
