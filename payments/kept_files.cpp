/*
 * Names the two files that belong to a folder, its own and the journal path derived from it, and
 * matches them against output targets by path or by file key.
 */
#include "payments/kept_files.h"

#include "folder/file_keys.h"
#include "payments/journal.h"
#include "platform/file_replace.h"

namespace quor::payments {

std::array<std::filesystem::path, 2> keptFilesOf(const std::filesystem::path& folderPath) {
    return {folderPath, journalPathFor(folderPath)};
}

// Compares files, not path spellings, and returns the folder's own path for the match rather than
// the caller's `path`.
std::optional<std::filesystem::path> keptFileAt(const std::filesystem::path& path,
                                                const std::filesystem::path& folderPath) {
    for (const std::filesystem::path& kept : keptFilesOf(folderPath)) {
        if (platform::sameFile(path, kept)) {
            return kept;
        }
    }
    return std::nullopt;
}

std::vector<platform::FileKey> keptFileKeys(const folder::FolderFileIdentity& file) {
    std::vector<platform::FileKey> kept = folder::openFolderFiles(file);
    // Looked up at call time, so a journal first made later appears only in a later call's list.
    if (const std::optional<platform::FileKey> journal =
            folder::fileKeyOf(journalPathFor(file.path))) {
        kept.push_back(*journal);
    }
    return kept;
}

std::string keptFileRefusal(std::string_view what, const std::filesystem::path& path,
                            std::string_view done) {
    // The escape \xB6 ends at the "r"; a hex digit there would be read as part of it.
    return std::string(what) + " kann nicht in " + path.string() + " " + std::string(done) +
           " werden: Diese Datei geh\xC3\xB6rt zum Ordner.";
}

} // namespace quor::payments
