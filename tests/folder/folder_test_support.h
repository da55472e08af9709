/*
 * Shared helpers for the folder tests: they build records, move bytes between files and memory,
 * read and patch words in a folder image, and stand in for the message boxes. A typical path is to
 * make records, turn a folder into bytes with bytesOf, alter them with putWord and write them into
 * the directory that TempDirTest provides. The guard for failing array new works through one flag
 * shared by the whole test program.
 */
#pragma once

#include "folder/folder_file.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quor::test {

using Bytes = std::vector<std::uint8_t>;

// Set by tests to make every array new of the test program fail.
extern bool failArrayNew;

// Array new fails for as long as a guard lives. Guards must not overlap, since the first one to
// end clears the flag for all; copying is deleted because a copy's destructor would do the same.
struct FailArrayNew {
    FailArrayNew() { failArrayNew = true; }
    ~FailArrayNew() { failArrayNew = false; }
    FailArrayNew(const FailArrayNew&) = delete;
    FailArrayNew& operator=(const FailArrayNew&) = delete;
};

inline folder::TransferTemplate makeRecord(std::string_view name) {
    folder::TransferTemplate record;
    (void)record.setText(folder::TextField::recipientName, name);
    return record;
}

inline std::unique_ptr<folder::TransferTemplate> newRecord(std::string_view name) {
    return std::make_unique<folder::TransferTemplate>(makeRecord(name));
}

// A record of random bytes, with random texts in front of random tails.
inline folder::TransferTemplate randomRecord(std::mt19937& rng, std::string_view alphabet) {
    // Draws int and narrows afterwards, since the standard does not allow the distribution to be
    // instantiated for a byte type.
    std::uniform_int_distribution<int> byte(0, 255);
    folder::TransferTemplate::Bytes bytes{};
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(byte(rng));
    }
    folder::TransferTemplate record(bytes);
    for (const folder::TextField field : folder::kTextFields) {
        // Both bounds are inclusive, so empty texts and texts of full length occur too.
        std::uniform_int_distribution<std::size_t> length(0, folder::maxTextLength(field));
        // The alphabet must not be empty: size() - 1 would wrap round to the largest index.
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string text(length(rng), ' ');
        for (char& c : text) {
            c = alphabet[pick(rng)];
        }
        (void)record.setText(field, text);
    }
    return record;
}

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The environment variable takes precedence over the directory compiled in, so the tests can run
// away from their source tree.
inline std::filesystem::path fixturePath(std::string_view name) {
    const char* root = std::getenv("QUOR_TEST_DATA");
    const std::filesystem::path base =
        root != nullptr ? std::filesystem::path(root) : std::filesystem::path(QUOR_FOLDER_TESTS);
    return base / "fixtures" / name;
}

// Reads a signed word, low byte first: FE FF becomes 0xFFFE, which is -2. An offset without two
// bytes behind it throws std::out_of_range.
inline std::int16_t wordAt(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8));
}

// Counterpart of wordAt: -2 is stored as FE FF. The vector is not extended, so both bytes must
// already exist.
inline void putWord(Bytes& bytes, std::size_t offset, std::int16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value));
    bytes.at(offset + 1) = static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8);
}

// A refusal by folderBytes is recorded as a test failure and yields an empty vector, so the caller
// carries on; an ASSERT cannot be used in a function that returns a value.
inline Bytes bytesOf(const folder::FolderHeader& header, const folder::PrintLayout& layout,
                     const folder::TemplateCollection& templates) {
    std::optional<Bytes> bytes = folder::folderBytes(header, layout, templates);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(Bytes{});
}

inline Bytes bytesOf(const folder::FolderFile& folder) {
    return bytesOf(folder.header, folder.layout, folder.templates);
}

// Records every message box and answers from a script (IDOK once the script runs out).
class ScriptedMessageBoxes : public platform::MessageBoxes {
public:
    struct Call {
        std::string text;
        std::string caption;
        unsigned flags;
    };

    int messageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        // The views are copied into strings, so a recorded call stays valid after the caller's
        // text is gone.
        calls.push_back({std::string(text), std::string(caption), flags});
        if (next < answers.size()) {
            return answers[next++];
        }
        return platform::IDOK;
    }

    std::vector<Call> calls;
    std::vector<int> answers;
    // Index of the next answer to give; it advances only while scripted answers remain.
    std::size_t next = 0;
};

// A fresh directory for each test, removed again afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-folder-XXXXXX");
        // mkdtemp replaces the six X in place, so the pattern must be a writable string and holds
        // the real name only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken away rights on the directory; without them its entries could not
        // be removed. Errors go to ec, so cleaning up does not throw over them.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // The names in the directory, to see that no temporary file stays behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
};

} // namespace quor::test
