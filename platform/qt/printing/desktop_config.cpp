/*
 * Builds the paths of two settings files inside the directory that DesktopPlaces derives from the
 * environment; the files themselves are not opened here.
 */
#include "platform/qt/printing/desktop_config.h"

#include "platform/desktop_places.h"

namespace quor::platform::qt {

std::filesystem::path quorConfigDirectory() {
    return DesktopPlaces::fromEnvironment().quorConfig();
}

std::filesystem::path printerCorrectionsPath() {
    return quorConfigDirectory() / "printers.ini";
}

std::filesystem::path desktopConfigPath() {
    return quorConfigDirectory() / "desktop.ini";
}

} // namespace quor::platform::qt
