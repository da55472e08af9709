#pragma once

#include <filesystem>

namespace quor::platform {

// The user's directories where freedesktop.org desktops keep data, settings, state and menus,
// and the directory that stands in for the old desktop's system directory.
struct DesktopPlaces {
    std::filesystem::path home;
    std::filesystem::path dataHome;   // ${XDG_DATA_HOME:-~/.local/share}
    std::filesystem::path configHome; // ${XDG_CONFIG_HOME:-~/.config}
    std::filesystem::path stateHome;  // ${XDG_STATE_HOME:-~/.local/state}

    // HOME (or the password database), XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_STATE_HOME;
    // relative values of the XDG variables are ignored, as the XDG base directory rules say.
    [[nodiscard]] static DesktopPlaces fromEnvironment();

    [[nodiscard]] std::filesystem::path applications() const { return dataHome / "applications"; }
    [[nodiscard]] std::filesystem::path desktopDirectories() const {
        return dataHome / "desktop-directories";
    }
    [[nodiscard]] std::filesystem::path mergedMenus() const {
        return configHome / "menus" / "applications-merged";
    }
    [[nodiscard]] std::filesystem::path icons() const {
        return dataHome / "icons" / "hicolor" / "scalable" / "apps";
    }
    [[nodiscard]] std::filesystem::path systemDirectory() const {
        return dataHome / "quor" / "system";
    }
};

} // namespace quor::platform
