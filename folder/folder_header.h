#pragma once

#include "platform/message_box.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quor::folder {

// Number of this program version; its text form is "Version 2.2".
inline constexpr std::int16_t programVersionNumber = 22;

// The 338 bytes at the start of a folder file: a length-prefixed version text of up to 255
// characters, the version number of the writer, 20 numbers of versions that must refuse the
// folder and 20 reserved words. Held as bytes so that a folder keeps the header it came with.
class FolderHeader {
public:
    static constexpr std::size_t size = 338;
    static constexpr std::size_t versionTextCapacity = 255;
    static constexpr std::size_t versionNumberOffset = 256;
    static constexpr std::size_t incompatibleVersionsOffset = 258;
    static constexpr std::size_t reservedWordsOffset = 298;
    static constexpr std::size_t tableLength = 20;
    using Bytes = std::array<std::uint8_t, size>;

    FolderHeader() = default;
    explicit FolderHeader(std::span<const std::uint8_t, size> bytes);

    [[nodiscard]] const Bytes& bytes() const { return bytes_; }

    [[nodiscard]] std::uint8_t versionTextLength() const { return bytes_[0]; }
    // The characters that the length byte counts.
    [[nodiscard]] std::string_view versionText() const;
    // Sets length and characters (cut to 255); the character bytes behind the text become 0.
    void setVersionText(std::string_view text);

    [[nodiscard]] std::int16_t versionNumber() const { return wordAt(versionNumberOffset); }
    void setVersionNumber(std::int16_t number) { setWordAt(versionNumberOffset, number); }

    // Entries 0 .. 19; 0 is an empty entry.
    [[nodiscard]] std::int16_t incompatibleVersion(std::size_t entry) const;
    void setIncompatibleVersion(std::size_t entry, std::int16_t number);
    [[nodiscard]] std::int16_t reservedWord(std::size_t entry) const;
    void setReservedWord(std::size_t entry, std::int16_t value);

    friend bool operator==(const FolderHeader&, const FolderHeader&) = default;

private:
    [[nodiscard]] std::int16_t wordAt(std::size_t offset) const;
    void setWordAt(std::size_t offset, std::int16_t value);

    Bytes bytes_{};
};

// The header of folders that this program creates: "Version 2.2", number 22, empty tables.
[[nodiscard]] FolderHeader defaultHeader();

// Whether the transfer editor may work on a folder with this header. Shows its own messages:
// one when the text does not start with "Version", one when the folder names this program
// version as incompatible.
[[nodiscard]] bool checkFolderHeader(const FolderHeader& header, platform::MessageBoxes& boxes);

inline constexpr std::string_view kNotAFolderMessage =
    "Das ist kein Quor Ordner. Bearbeitung nicht m\xF6glich.";
inline constexpr std::string_view kIncompatibleFolderMessage =
    "Der Ordner ist nicht kompatibel zu dieser Version von Quor. Vermutlich wurde er mit einer "
    "\xE4lteren Version erstellt. Lesen sie bitte im Hilfesystem nach.";
inline constexpr std::string_view kFolderErrorCaption = "Fehler !";

} // namespace quor::folder
