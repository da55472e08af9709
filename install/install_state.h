#pragma once

#include "install/install_paths.h"

#include <cstdint>
#include <string>

namespace quor::install {

// The installer's state for the run.
struct InstallerState {
    std::string targetDirectory{kDefaultTargetDirectory}; // at most 50 characters
    std::string sourceDrive;                              // "A:" or "B:" after the setup
    bool setupAborted = false;
    std::int16_t progressEdge = 0; // right end of the progress bar drawn so far, pixels
};

} // namespace quor::install
