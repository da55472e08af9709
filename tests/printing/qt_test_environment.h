#pragma once

#include <filesystem>

namespace quor::printing::testing {

// A private temporary directory of the test program, removed at its end. XDG_CONFIG_HOME is
// its "config" folder.
[[nodiscard]] const std::filesystem::path& scratchDirectory();

} // namespace quor::printing::testing
