#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quor::install {

// One file the installer copies.
struct InstallEntry {
    std::string title;     // at most 30 characters; shown while copying, the program item's name
    std::string fileName;  // at most 64 characters; the name on the disk and in the target
    bool plainFile = true; // false for the program file, which gets a program item

    friend bool operator==(const InstallEntry&, const InstallEntry&) = default;
};

inline constexpr std::string_view kProgramFileName = "QUOR.EXE";
inline constexpr std::string_view kProgramTitle = "Quor";
inline constexpr std::string_view kSystemLibraryName = "BWCC.DLL";

// The title of a plain file: its name and extension (behind the last backslash or colon), the
// first character upper-cased.
[[nodiscard]] std::string plainFileTitle(std::string_view fileName);

// What is copied, in copy order: DEMO.DAT, QUOR.EXE, QUOR.INI, QUOR.HLP.
[[nodiscard]] std::vector<InstallEntry> makeInstallList();

} // namespace quor::install
