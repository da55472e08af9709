/*
 * Gives the fixed copy list, in which plain files take their title from their own name and the
 * program entry brings a title of its own.
 */
#include "install/install_list.h"

namespace quor::install {
namespace {

// Windows-1252 upper case of one byte: the ASCII letters and the accented small letters.
char upperCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // 0xF7 is the division sign, not a letter, and 0xFF stays because 0x20 below it lies the sharp
    // s, not its capital.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
        return static_cast<char>(byte - 0x20);
    }
    return c;
}

InstallEntry plainEntry(std::string_view fileName) {
    return InstallEntry{plainFileTitle(fileName), std::string(fileName), true};
}

} // namespace

std::string plainFileTitle(std::string_view fileName) {
    const std::size_t separator = fileName.find_last_of("\\:");
    std::string title(separator == std::string_view::npos ? fileName
                                                          : fileName.substr(separator + 1));
    // A name that ends in a separator leaves an empty title, which has no first character.
    if (!title.empty()) {
        title[0] = upperCase(title[0]);
    }
    return title;
}

std::vector<InstallEntry> makeInstallList() {
    return {
        plainEntry("DEMO.DAT"),
        InstallEntry{std::string(kProgramTitle), std::string(kProgramFileName), false},
        plainEntry("QUOR.INI"),
        plainEntry("QUOR.HLP"),
    };
}

} // namespace quor::install
