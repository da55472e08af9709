/*
 * Joins, splits and checks the installer's path texts and fills its message formats. All of it is
 * work on strings: no function here asks the file system whether a path exists.
 */
#include "install/install_paths.h"

#include <algorithm>

namespace quor::install {

std::string targetPath(std::string_view directory, std::string_view fileName) {
    std::string path(directory);
    const std::size_t last = path.find_last_of("\\/");
    // An empty directory gets a backslash too, so its files go to the root of the current drive.
    if (last == std::string::npos || last + 1 != path.size()) {
        path += last == std::string::npos ? '\\' : path[last];
    }
    path += fileName;
    return path;
}

std::optional<std::string> withHomeDirectory(std::string_view directory,
                                             std::optional<std::string_view> home) {
    // A name such as "~old" is an ordinary directory and stays untouched.
    const bool inHome = !directory.empty() && directory[0] == '~' &&
                        (directory.size() == 1 || isPathSeparator(directory[1]));
    if (!inHome) {
        return std::string(directory);
    }
    if (!home) {
        return std::nullopt;
    }
    std::string path(*home);
    // The typed separator is kept: "~\Quor" with the home "C:\Home" gives "C:\Home\Quor".
    path += directory.substr(1);
    return path;
}

std::string sourcePath(std::string_view drive, std::string_view fileName) {
    std::string path(drive);
    path += fileName;
    return path;
}

bool isBareDrive(std::string_view path) {
    if (path.size() != 2 || path[1] != ':') {
        return false;
    }
    const char letter = path[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

std::vector<std::string> directoriesOf(std::string_view filePath) {
    // The directory part: up to and including the last separator, or the colon when there is
    // none.
    std::size_t end = std::string_view::npos;
    // Since i is one past the character tested, the unsigned count can stop at 0 and end takes in
    // the separator.
    for (std::size_t i = filePath.size(); i > 0; --i) {
        if (isPathSeparator(filePath[i - 1])) {
            end = i;
            break;
        }
    }
    if (end == std::string_view::npos) {
        const std::size_t colon = filePath.find(':');
        // "A:QUOR.EXE" leaves "A:", a bare file name leaves nothing and so needs no directory.
        end = colon == std::string_view::npos ? 0 : colon + 1;
    }
    std::string_view directory = filePath.substr(0, end);
    if (!directory.empty() && isPathSeparator(directory.back())) {
        directory.remove_suffix(1);
    }
    std::vector<std::string> levels;
    // Starting at 1 keeps a leading separator from giving an empty level: "/opt/quor/DEMO.DAT"
    // gives "/opt", then "/opt/quor".
    for (std::size_t i = 1; i <= directory.size(); ++i) {
        if (i == directory.size() || isPathSeparator(directory[i])) {
            levels.emplace_back(directory.substr(0, i));
        }
    }
    return levels;
}

bool isAcceptableTargetDirectory(std::string_view directory) {
    const bool refused = std::any_of(directory.begin(), directory.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // The five single values are the bytes to which Windows-1252 assigns no character.
        const bool control = byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D ||
                             byte == 0x8F || byte == 0x90 || byte == 0x9D;
        return control || std::string_view("[](),\"%").find(c) != std::string_view::npos;
    });
    const bool blankAtEnd =
        !directory.empty() && (directory.front() == ' ' || directory.back() == ' ');
    return !refused && !blankAtEnd;
}

std::string formatText(std::string_view format, std::string_view argument) {
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) {
        return std::string(format);
    }
    std::string text(format.substr(0, at));
    text += argument;
    text += format.substr(at + 2);
    return text;
}

std::string formatText(std::string_view format, std::string_view first, std::string_view second) {
    const std::size_t at = format.find("%s");
    if (at == std::string_view::npos) {
        return std::string(format);
    }
    std::string text(format.substr(0, at));
    text += first;
    // Only the text behind the first "%s" is searched again, so a "%s" inside the first argument
    // stays: "%s to %s" with "A%s" and "B" gives "A%s to B". A format with a single "%s" drops the
    // second argument.
    text += formatText(format.substr(at + 2), second);
    return text;
}

} // namespace quor::install
