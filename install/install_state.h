#pragma once

#include "install/install_paths.h"

#include <cstdint>
#include <string>

namespace quor::install {

// The installer's state for the run.
struct InstallerState {
    // At most 50 characters as typed; a leading "~" has become the home directory.
    std::string targetDirectory{kDefaultTargetDirectory};
    std::string sourceDrive; // "A:" or "B:" after the setup
    bool setupAborted = false;
    std::int16_t progressEdge = 0; // right end of the progress bar drawn so far, pixels
};

} // namespace quor::install
