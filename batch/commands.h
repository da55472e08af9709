#pragma once

#include "batch/console.h"
#include "values/calendar_date.h"

#include <span>
#include <string>
#include <string_view>

// quor-batch: the folder commands of Quor without a window.
namespace quor::batch {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUserError = 1; // bad option, unusable folder, bad table line
inline constexpr int kExitFailed = 2;    // a write or a print that failed

inline constexpr std::string_view kProgramName = "quor-batch";

struct BatchContext {
    Console& console;
    DesktopPrinters& printers;
    const values::Clock& clock;
};

// Runs one command line (without the program name) and returns the exit status.
[[nodiscard]] int runBatch(std::span<const std::string> arguments, const BatchContext& context);

} // namespace quor::batch
