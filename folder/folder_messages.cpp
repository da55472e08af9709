/*
 * Turns the outcome of reading, writing or restoring a folder file into German sentences for the
 * user. The fixed texts are Windows-1252 byte literals. A failure message takes its reason from
 * the system error number or from the status, puts its sentence together in Windows-1252 and lets
 * framed join it with the path, which converts the fixed parts when UTF-8 is asked for. The
 * questions and notes without a MessageText parameter skip that step, so they need a Windows-1252
 * path. The functions share no state and can be called in any order.
 */
#include "folder/folder_messages.h"

#include "platform/windows1252.h"

#include <cerrno>

namespace quor::folder {

// The view points at a string literal and stays valid for the whole run. An error number of 0 or
// one not listed gives an empty view, which the callers take as the sign to use their own wording.
// The bytes are Windows-1252, so a UTF-8 message must convert them.
std::string_view systemReason(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return "der Datentr\xE4ger ist voll";
    case EDQUOT:
        return "der zugeteilte Speicherplatz ist ersch\xF6pft";
    case EFBIG:
        return "die Datei w\xE4re zu gro\xDF";
    case EACCES:
    case EPERM:
        return "keine Berechtigung";
    case EROFS:
        return "der Datentr\xE4ger ist schreibgesch\xFCtzt";
    case ENOENT:
    case ENOTDIR:
        return "das Verzeichnis existiert nicht";
    case EISDIR:
        return "der Name bezeichnet ein Verzeichnis";
    case ENAMETOOLONG:
        return "der Name ist zu lang";
    case ELOOP:
        return "zu viele symbolische Verweise";
    case EIO:
        return "Ein-/Ausgabefehler";
    case ENOMEM:
        return "nicht genug Arbeitsspeicher";
    case EBUSY:
        return "ein anderes Programm speichert die Datei gerade";
    default:
        return {};
    }
}

namespace {

// The fallback for a failed write whose error number has no text of its own. Without a default
// case, compilers can warn when a new status is not handled here.
std::string_view writeStatusReason(WriteFolderStatus status) {
    switch (status) {
    case WriteFolderStatus::ok:
        return {};
    case WriteFolderStatus::cannotCreate:
        return "die Datei kann nicht angelegt werden";
    case WriteFolderStatus::cannotWrite:
        return "die Datei kann nicht geschrieben werden";
    case WriteFolderStatus::cannotSync:
        return "die Datei kann nicht auf den Datentr\xE4ger gebracht werden";
    case WriteFolderStatus::cannotReplace:
        return "die alte Datei kann nicht ersetzt werden";
    case WriteFolderStatus::outOfMemory:
        return "nicht genug Arbeitsspeicher";
    case WriteFolderStatus::cannotKeepCopy:
        return "die Datei kann nicht gesichert werden";
    }
    return {};
}

// The fixed texts around the path, in the message's text; the path as it is given.
std::string framed(std::string_view before, std::string_view path, std::string_view after,
                   MessageText text) {
    // Both the texts and the path are already Windows-1252 here, so joining the bytes is enough.
    if (text == MessageText::windows1252) {
        return std::string(before) + std::string(path) + std::string(after);
    }
    // Only the fixed texts are converted. The path is UTF-8 already, and converting it again would
    // turn the two bytes of one umlaut into two wrong characters.
    return platform::windows1252ToUtf8(before) + std::string(path) +
           platform::windows1252ToUtf8(after);
}

} // namespace

std::string messagePath(const std::filesystem::path& path) {
    const std::string text = path.string();
    const platform::Windows1252Conversion converted = platform::utf8ToWindows1252(text);
    // The converted text is used only as a whole; without it the loop below builds a plain ASCII
    // form.
    if (converted.bytes) {
        return *converted.bytes;
    }
    std::string shown;
    for (const char c : text) {
        shown += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return shown;
}

// True for the statuses that readFailureMessage words as damage, without looking at the error
// number.
bool isDamagedFolder(ReadFolderStatus status) {
    switch (status) {
    case ReadFolderStatus::tooShort:
    case ReadFolderStatus::badCollectionType:
    case ReadFolderStatus::badCount:
    case ReadFolderStatus::badRecordType:
    case ReadFolderStatus::uncountedRecords:
        return true;
    case ReadFolderStatus::ok:
    case ReadFolderStatus::cannotOpen:
    case ReadFolderStatus::notPlainFile:
    case ReadFolderStatus::readFailed:
    case ReadFolderStatus::outOfMemory:
        return false;
    }
    return false;
}

std::string writeFailureMessage(std::string_view path, const WriteFolderResult& result,
                                MessageText message) {
    // The system's reason is preferred as the more exact one: cannotWrite with ENOSPC reports a
    // full disk, while cannotWrite with error number 0 falls back to the status text. For
    // outOfMemory the status decides, whatever the error number says.
    std::string_view reason = systemReason(result.errorNumber);
    if (reason.empty() || result.status == WriteFolderStatus::outOfMemory) {
        reason = writeStatusReason(result.status);
    }
    std::string text = " konnte nicht gespeichert werden: ";
    // This case returns early with its own sentence, the reason in brackets, and so never reaches
    // the note about a safety copy.
    if (result.status == WriteFolderStatus::cannotKeepCopy) {
        // The file must be written in place, and only a copy makes that safe.
        text += "vor dem \xDC"
                "berschreiben ist keine Kopie des bisherigen Stands m\xF6glich (";
        text += reason;
        text += "). Der Ordner ist unver\xE4ndert.";
        return framed("Der Ordner ", path, text, message);
    }
    text += reason;
    text += ".";
    // messagePath delivers Windows-1252 like the rest of the text, so framed can convert the whole
    // tail in one go for a UTF-8 message.
    if (!result.safetyCopy.empty()) {
        text += " Der Stand vor dem Speichern liegt in " + messagePath(result.safetyCopy) +
                " und wird beim n\xE4"
                "chsten \xD6"
                "ffnen angeboten.";
    }
    return framed("Der Ordner ", path, text, message);
}

std::string sepaDamagedMessage(std::string_view path, MessageText text) {
    return framed("Die SEPA-Angaben im Ordner ", path,
                  " sind besch\xE4"
                  "digt und werden nicht verwendet.",
                  text);
}

std::string sepaDropQuestion(std::string_view path) {
    return "Die SEPA-Angaben im Ordner " + std::string(path) +
           " sind besch\xE4"
           "digt. Beim Sichern gehen sie verloren. Trotzdem sichern?";
}

// ENOTDIR counts as missing too: a part of the path that should be a directory is something else,
// so nothing can lie beneath it.
bool isMissingFolder(const ReadFolderResult& result) {
    return result.status == ReadFolderStatus::cannotOpen &&
           (result.errorNumber == ENOENT || result.errorNumber == ENOTDIR);
}

// Meant for failures only: a status of ok would run through to the general read error at the end.
std::string readFailureMessage(std::string_view path, const ReadFolderResult& result,
                               MessageText message) {
    std::string text;
    if (isDamagedFolder(result.status)) {
        // The literal is split because a hex escape takes in all hex digits that follow; unsplit,
        // the "d" would become part of the escape.
        text += " ist besch\xE4"
                "digt und kann nicht gelesen werden";
        // With 5 records in the file and 3 counted, the message adds that the file holds "5
        // Vordrucke" and its header counts only 3. Only the number 1 takes the singular.
        if (result.status == ReadFolderStatus::uncountedRecords) {
            const auto records = [](int n) {
                return std::to_string(n) + (n == 1 ? " Vordruck" : " Vordrucke");
            };
            text += ": die Datei enth\xE4lt " + records(result.recordsInFile) +
                    ", ihr Kopf z\xE4hlt nur " + std::to_string(result.countedRecords);
        }
        text += ".";
        return framed("Der Ordner ", path, text, message);
    }
    std::string_view reason = systemReason(result.errorNumber);
    if (result.status == ReadFolderStatus::cannotOpen ||
        result.status == ReadFolderStatus::notPlainFile) {
        text += " kann nicht ge\xF6"
                "ffnet werden";
        // The status says more than the error number here, so it replaces any system reason.
        if (result.status == ReadFolderStatus::notPlainFile) {
            reason = "der Name bezeichnet keine gew\xF6hnliche Datei";
        }
        // Without a known reason the sentence simply ends after "werden", with no colon.
        if (!reason.empty()) {
            text += ": ";
            text += reason;
        }
        text += ".";
        return framed("Der Ordner ", path, text, message);
    }
    if (result.status == ReadFolderStatus::outOfMemory) {
        reason = "nicht genug Arbeitsspeicher";
    } else if (reason.empty()) {
        // The sentence below always has a colon, so some reason must stand behind it.
        reason = "Lesefehler";
    }
    text += " kann nicht gelesen werden: ";
    text += reason;
    text += ".";
    return framed("Der Ordner ", path, text, message);
}

std::string changedOnDiskQuestion(std::string_view path) {
    std::string text = "Der Ordner ";
    text += path;
    text += " wurde seit dem \xD6"
            "ffnen von einem anderen Programm ge\xE4ndert. Trotzdem \xFC"
            "berschreiben?";
    return text;
}

std::string interruptedSaveQuestion(std::string_view path) {
    std::string text = "Das Speichern von ";
    text += path;
    text += " wurde unterbrochen. Den Stand vor dem Speichern wiederherstellen?";
    return text;
}

// The path goes in as given, in Windows-1252, while the copy is a file system path and has to pass
// through messagePath first.
std::string restoreFailureMessage(std::string_view path, const std::filesystem::path& copy,
                                  int errorNumber) {
    std::string_view reason = systemReason(errorNumber);
    if (reason.empty()) {
        reason = "die Datei kann nicht geschrieben werden";
    }
    std::string text = "Der Stand vor dem Speichern von ";
    text += path;
    text += " kann nicht wiederhergestellt werden: ";
    text += reason;
    text += ". Er bleibt in " + messagePath(copy) + ".";
    return text;
}

std::string inUseElsewhereNotice(std::string_view path) {
    std::string text = "Der Ordner ";
    text += path;
    text += " wird bereits von einem anderen Quor-Fenster bearbeitet. \xC4nderungen k\xF6nnen "
            "verloren gehen.";
    return text;
}

} // namespace quor::folder
