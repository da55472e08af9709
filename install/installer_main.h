#pragma once

#include "platform/desktop_places.h"
#include "platform/progman/drive_map.h"

namespace quor::install {

// Where the installer finds its drives and the user's directories.
struct InstallerStart {
    platform::DriveMap drives;
    platform::DesktopPlaces places;
};

// The picture that travels on the disk for the menu entries.
inline constexpr char kDiskIconName[] = "QUOR.SVG";

// Runs the installer on the Qt desktop: the program manager of this desktop, the main window
// DLG_MAIN and its event loop until the window closes. A QApplication must exist. Returns the
// exit code, always 0.
int runInstaller(const InstallerStart& start);

} // namespace quor::install
