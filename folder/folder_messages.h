#pragma once

#include "folder/folder_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quor::folder {

// The text a message is made in. QUOR's messages are Windows-1252 and name the folder by the
// path it keeps (Windows-1252); quor-batch's are UTF-8 and name it as it was typed (UTF-8). The
// path goes into the message as it is given, in either.
enum class MessageText { windows1252, utf8 };

// The German messages for a folder file that could not be written or read, naming the file and
// the reason.
[[nodiscard]] std::string writeFailureMessage(std::string_view path,
                                              const WriteFolderResult& result,
                                              MessageText text = MessageText::windows1252);
[[nodiscard]] std::string readFailureMessage(std::string_view path, const ReadFolderResult& result,
                                             MessageText text = MessageText::windows1252);

// A SEPA block that could not be read: the note when the folder opens and the question before a
// save drops it. Windows-1252 unless said otherwise.
[[nodiscard]] std::string sepaDamagedMessage(std::string_view path,
                                             MessageText text = MessageText::windows1252);
[[nodiscard]] std::string sepaDropQuestion(std::string_view path);

// A path of the file system (UTF-8) in a message, Windows-1252; a character without a byte in
// the code page shows as "?".
[[nodiscard]] std::string messagePath(const std::filesystem::path& path);

// The reason of a failed system call, where there is a plain German word for it; else empty.
[[nodiscard]] std::string_view systemReason(int errorNumber);

// A folder that is there but cannot be used as one (too short, wrong type words, a count out of
// range or below the records), as opposed to one that could not be opened or read.
[[nodiscard]] bool isDamagedFolder(ReadFolderStatus status);

// Nothing under the folder's path: the program's own "does not exist" message applies. A file
// that is there but cannot be opened gets readFailureMessage, which says why.
[[nodiscard]] bool isMissingFolder(const ReadFolderResult& result);

// The question before a save over a file that another program has changed since it was read.
[[nodiscard]] std::string changedOnDiskQuestion(std::string_view path);

// The question when a folder is opened whose last save was interrupted, and the message when
// its copy cannot be put back (`copy` as the file system names it).
[[nodiscard]] std::string interruptedSaveQuestion(std::string_view path);
[[nodiscard]] std::string restoreFailureMessage(std::string_view path,
                                                const std::filesystem::path& copy, int errorNumber);

// The note when another Quor holds the lock of a folder that is being opened.
[[nodiscard]] std::string inUseElsewhereNotice(std::string_view path);

} // namespace quor::folder
