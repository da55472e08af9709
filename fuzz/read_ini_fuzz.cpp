// Feeds arbitrary bytes to the ini reader. What it reads must survive being written back: the
// written text reads as the same sections, and every section is found under its own name.
#include "fuzz/fuzz_check.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using quor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<quor::platform::IniSection> sections = quor::platform::parseIni(text);
    check(quor::platform::parseIni(quor::platform::formatIni(sections)) == sections);
    for (const quor::platform::IniSection& section : sections) {
        check(!section.name.empty());
        const std::optional<quor::platform::IniSection> found =
            quor::platform::findIniSection(sections, section.name, quor::platform::IniName::data);
        check(found && found->name == section.name);
        for (const quor::platform::IniEntry& entry : section.entries) {
            check(!entry.key.empty() && found->find(entry.key) != nullptr);
        }
    }
    return 0;
}
