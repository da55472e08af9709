#pragma once

#include "folder/folder_file.h"
#include "values/calendar_date.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor::batch::testing {

// What the program did: its exit status (-1 when it did not end normally) and what it wrote.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built quor-batch with the arguments, standard input from /dev/null, in the given
// directory, with XDG_CONFIG_HOME and XDG_STATE_HOME pointing into it (so no desktop.ini or
// state of the machine counts) and without a display. With `fileSizeLimit`, no file of the
// program may grow beyond that many bytes (ulimit -f), with SIGXFSZ as a shell leaves it.
[[nodiscard]] ProgramRun runBatchProgram(const std::vector<std::string>& arguments,
                                         const std::filesystem::path& directory,
                                         std::optional<std::uint64_t> fileSizeLimit = {});

// The same in two steps, so that several programs run at once: start it, and later wait for
// its end and take what it wrote. Each started program must be finished once.
struct StartedProgram {
    int process = -1;
    int out = -1;
    int err = -1;
};
[[nodiscard]] StartedProgram startBatchProgram(const std::vector<std::string>& arguments,
                                               const std::filesystem::path& directory,
                                               std::optional<std::uint64_t> fileSizeLimit = {});
[[nodiscard]] ProgramRun finishBatchProgram(StartedProgram& started);

// A fresh directory for one test, removed with the fixture.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(std::string_view name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

[[nodiscard]] std::string fileBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, std::string_view bytes);

// A template from Windows-1252 texts, amount and rate as the editor would store them.
struct TemplateFields {
    std::string name{};
    std::string account{};
    std::string bankCode{};
    std::string bankName{};
    std::string amount = "0";
    std::string purpose{};
    std::string reference{};
    std::string payer{};
    std::string payerAccount{};
    values::DateNumber formDate = 0;
    std::uint8_t termDays = 0;
    int discountPercent = 0;
};

[[nodiscard]] folder::TransferTemplate makeTemplate(const TemplateFields& fields);

// Writes a folder with the default header and layout holding these templates.
void writeTestFolder(const std::filesystem::path& path, const std::vector<TemplateFields>& records,
                     bool equalKeysAllowed = true);

[[nodiscard]] folder::FolderFile readTestFolder(const std::filesystem::path& path);

} // namespace quor::batch::testing
