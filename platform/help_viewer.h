#pragma once

#include <cstdint>
#include <string_view>

namespace quor::platform {

enum HelpCommand : int {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_INDEX = 3,
};

// The help viewer: shows a help file's index or the topic of a context number, and closes
// the file on HELP_QUIT. Its outcome is not reported to the caller.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void winHelp(std::string_view helpFile, HelpCommand command, std::uint32_t data) = 0;
};

} // namespace quor::platform
