// Feeds arbitrary bytes to the folder reader. A folder that reads must write back to the same
// bytes, except that the stored capacity is raised to at least the count (and held to the
// limit) and the equal-keys flag is written as 0 or 1; the bytes behind it are where the reader
// says they begin.
#include "folder/folder_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

using quor::fuzz::check;

namespace {

// Answers every box with OK at once, so the header check can run unattended.
class SilentMessageBoxes : public quor::platform::MessageBoxes {
public:
    int messageBox(std::string_view, std::string_view, unsigned) override {
        return quor::platform::IDOK;
    }
};

// Low byte first and signed: FF FF reads as -1. The caller must make sure that both bytes exist.
std::int16_t wordAt(const std::uint8_t* data, std::size_t offset) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8));
}

} // namespace

// The expected output is built from the input itself, with only the capacity and the flag
// adjusted, so any other byte the reader loses or the writer changes ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quor::folder::ReadFolderResult read =
        quor::folder::readFolder(std::span<const std::uint8_t>(data, size));
    if (!read.ok()) {
        check(!read.folder.has_value());
        // This status must come with numbers that bear it out: a count that is not negative and
        // more records in the file than it covers.
        check(read.status != quor::folder::ReadFolderStatus::uncountedRecords ||
              (read.countedRecords >= 0 && read.recordsInFile > read.countedRecords));
        return 0;
    }
    check(read.folder.has_value());
    const quor::folder::FolderFile& folder = *read.folder;
    const quor::folder::TemplateCollection& templates = folder.templates;
    check(templates.count() >= 0 &&
          templates.count() <= quor::folder::TemplateCollection::maxCount);
    check(templates.capacity() >= templates.count());
    check(templates.capacity() <= quor::folder::TemplateCollection::maxCount);

    const auto count = static_cast<std::size_t>(templates.count());
    const std::size_t length = quor::folder::folderFileSize(count);
    // Has to hold before the copy and the offsets below, which read `length` bytes of the input.
    check(length <= size);
    check(read.trailingOffset == length);
    // Checked in both directions: bytes behind the folder must be reported as some block, and a
    // block must not be reported when there are none.
    check((read.sepaBlock == quor::folder::SepaBlockStatus::absent) == (size == length));

    const std::optional<std::vector<std::uint8_t>> written =
        quor::folder::folderBytes(folder.header, folder.layout, templates);
    check(written.has_value() && written->size() == length);

    std::vector<std::uint8_t> expected(data, data + length);
    // The stored capacity is signed and may be anything. With a count of 3, a stored 2 or -1
    // becomes 3, while a stored value above maxCount comes down to maxCount.
    const int stored = wordAt(data, quor::folder::folderCollectionOffset + 4);
    const int capacity = std::min(std::max(stored, static_cast<int>(count)),
                                  quor::folder::TemplateCollection::maxCount);
    // Low byte first, matching wordAt.
    expected[quor::folder::folderCollectionOffset + 4] = static_cast<std::uint8_t>(capacity);
    expected[quor::folder::folderCollectionOffset + 5] = static_cast<std::uint8_t>(capacity >> 8);
    // The flag is the folder's last byte, directly before any trailing bytes.
    expected[length - 1] = expected[length - 1] != 0 ? 1 : 0;
    check(*written == expected);

    // The verdict on the header is ignored: a folder that reads may still have a header the check
    // objects to, and here the check only has to finish.
    SilentMessageBoxes boxes;
    (void)quor::folder::checkFolderHeader(folder.header, boxes);
    // Every index below the count must hold a record, and no text may be longer than its field,
    // whatever bytes the input put there.
    for (int i = 0; i < templates.count(); ++i) {
        const quor::folder::TransferTemplate* record = templates.at(i);
        check(record != nullptr);
        for (const quor::folder::TextField field : quor::folder::kTextFields) {
            check(record->text(field).size() <= quor::folder::fieldLayout(field).size);
        }
    }
    return 0;
}
