/*
 * Turns a drive-letter or backslash path in Windows-1252 into a local path, and finds the real
 * spelling of a file name whose case differs. localPath works on the text alone and never looks at
 * the disk, so its result may name nothing that exists. withFixedName does read the disk, but
 * corrects the last component only; the directories before it must already be spelled right.
 */
#include "platform/progman/drive_map.h"

#include "platform/windows1252.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace quor::platform {
namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

} // namespace

std::optional<std::filesystem::path> DriveMap::localPath(std::string_view path) const {
    std::string text = windows1252ToUtf8(path);
    // A leading backslash is the root of the current drive, the one the installer started on.
    const bool currentDriveRoot = !text.empty() && text[0] == '\\';
    // This has to follow the test for a leading backslash: once converted, "\WIN" would look like
    // the absolute local path "/WIN".
    std::replace(text.begin(), text.end(), '\\', '/');
    std::filesystem::path local;
    std::string_view rest = text;
    if (currentDriveRoot) {
        if (driveB.empty()) {
            return std::nullopt;
        }
        local = driveB;
    } else if (text.size() >= 2 && text[1] == ':') {
        const std::filesystem::path* root = nullptr;
        switch (asciiLower(text[0])) {
        case 'a':
            root = &driveA;
            break;
        case 'b':
            root = &driveB;
            break;
        case 'c':
            root = &driveC;
            break;
        default:
            return std::nullopt;
        }
        if (root->empty()) {
            return std::nullopt;
        }
        local = *root;
        // With driveC at /home/u, "C:\APPS\\X.EXE" leaves "/APPS//X.EXE" here and ends as
        // /home/u/APPS/X.EXE.
        rest.remove_prefix(2);
    } else if (!text.empty() && text[0] == '/') {
        local = "/";
    }
    // Component by component, so that doubled and trailing separators add nothing.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty()) {
            local /= std::filesystem::path(std::string(part));
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    return local;
}

std::filesystem::path withFixedName(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present and keeps its
    // spelling, as does a path whose status cannot be read.
    if (!path.has_filename() || std::filesystem::symlink_status(path, error).type() !=
                                    std::filesystem::file_type::not_found) {
        return path;
    }
    const std::filesystem::path directory =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string wanted = path.filename().string();
    // A directory that cannot be opened gives the end iterator at once, so the path comes back
    // unchanged. Among several matches the first in directory order wins, and that order is
    // unspecified.
    for (std::filesystem::directory_iterator entries(directory, error), end;
         !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (sameIgnoringCase(name, wanted)) {
            return path.has_parent_path() ? path.parent_path() / name : std::filesystem::path(name);
        }
    }
    return path;
}

} // namespace quor::platform
