/*
 * Works out the user's base directories from the environment, with the password database and fixed
 * defaults to fall back on. Home is settled first, because the defaults for data, settings and
 * state are built under it.
 */
#include "platform/desktop_places.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quor::platform {
namespace {

std::filesystem::path absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails here too, its first character being the terminating null.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::filesystem::path homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return entry->pw_dir;
    }
    return "/";
}

} // namespace

DesktopPlaces DesktopPlaces::fromEnvironment() {
    DesktopPlaces places;
    places.home = homeDirectory();
    places.dataHome = absoluteVariable("XDG_DATA_HOME");
    // An empty path means the variable gave nothing usable: with home /home/a this becomes
    // /home/a/.local/share.
    if (places.dataHome.empty()) {
        places.dataHome = places.home / ".local" / "share";
    }
    places.configHome = absoluteVariable("XDG_CONFIG_HOME");
    if (places.configHome.empty()) {
        places.configHome = places.home / ".config";
    }
    places.stateHome = absoluteVariable("XDG_STATE_HOME");
    if (places.stateHome.empty()) {
        places.stateHome = places.home / ".local" / "state";
    }
    return places;
}

} // namespace quor::platform
