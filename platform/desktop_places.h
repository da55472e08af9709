#pragma once

#include <filesystem>

namespace quor::platform {

// The user's directories where freedesktop.org desktops keep data, settings, state and menus,
// and the directory that stands in for the old desktop's system directory. Every part of Quor
// takes them from here, so that all agree on one rule:
// - home is HOME; where HOME is unset, empty or relative, the home of the user's entry in the
//   password database; where there is none, the root directory.
// - each XDG variable counts only when it holds an absolute path; unset, empty or relative, it
//   is ignored and the default under home is used, as the XDG base directory rules say.
// So no place is ever a relative path that would depend on the working directory.
struct DesktopPlaces {
    std::filesystem::path home;
    std::filesystem::path dataHome;   // ${XDG_DATA_HOME:-~/.local/share}
    std::filesystem::path configHome; // ${XDG_CONFIG_HOME:-~/.config}
    std::filesystem::path stateHome;  // ${XDG_STATE_HOME:-~/.local/state}

    // From HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_STATE_HOME by the rule above.
    [[nodiscard]] static DesktopPlaces fromEnvironment();

    // Quor's own settings (desktop.ini, printers.ini, forms.ini) and state (safety copies).
    [[nodiscard]] std::filesystem::path quorConfig() const { return configHome / "quor"; }
    [[nodiscard]] std::filesystem::path quorState() const { return stateHome / "quor"; }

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
