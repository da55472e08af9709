#pragma once

// The bank's schema for SEPA transfer files, read where it lies beside the project, and the
// check of a written file against it with xmllint (package libxml2-utils).

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#ifndef QUOR_SEPA_SCHEMA
#error "QUOR_SEPA_SCHEMA names the schema's path"
#endif

namespace quor::test {

// Nothing when the schema is not there (a copy of the project without ../shared).
[[nodiscard]] inline std::optional<std::filesystem::path> sepaSchema() {
    const std::filesystem::path path(QUOR_SEPA_SCHEMA);
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return std::nullopt;
    }
    return path;
}

inline constexpr const char* kNoSepaSchema =
    "the bank's schema ../shared/sepa/pain.001.001.09_GBIC_5.xsd is absent; only the file's own "
    "checks run";

struct SchemaCheck {
    bool valid = false;
    std::string output; // what xmllint said
};

// xmllint --noout --schema SCHEMA FILE
[[nodiscard]] inline SchemaCheck validateAgainstSchema(const std::filesystem::path& schema,
                                                       const std::filesystem::path& file) {
    const std::string command =
        "xmllint --noout --nonet --schema '" + schema.string() + "' '" + file.string() + "' 2>&1";
    SchemaCheck check;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        check.output = "xmllint cannot be started";
        return check;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        check.output.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    check.valid = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return check;
}

// The texts of every element `tag` of a written file, in order (attributes ignored).
[[nodiscard]] inline std::vector<std::string> elementTexts(const std::string& xml,
                                                           const std::string& tag) {
    std::vector<std::string> out;
    const std::regex pattern("<" + tag + "[^>]*>([^<]*)</" + tag + ">");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        out.push_back((*it)[1]);
    }
    return out;
}

} // namespace quor::test
