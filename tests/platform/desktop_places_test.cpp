// The one rule by which every part of Quor finds the user's XDG directories.
#include "platform/desktop_places.h"

#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace quor::platform {
namespace {

// Sets (or with nothing, unsets) a variable for the test and puts the old value back.
class Variable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    Variable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the change, since setenv or unsetenv may invalidate what
        // getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // Nothing and an empty string are different cases: the first removes the variable, the
        // second leaves it set but empty.
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would put the old value back a second time, possibly over a later change.
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    ~Variable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    // Empty when the variable did not exist before, in which case the destructor unsets it again.
    std::optional<std::string> old_;
};

// The expected home when HOME is of no use: the password entry's directory if it is an absolute
// path, otherwise "/".
std::string passwordHome() {
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/' ? entry->pw_dir
                                                                                   : "/";
}

TEST(DesktopPlacesTest, AnXdgVariableCountsOnlyWithAnAbsolutePath) {
    const Variable home("HOME", "/home/anna");
    struct Case {
        std::optional<std::string> value;
        std::string expectedConfig;
    };
    // Unset, empty and relative values all fall back to the default below HOME; only "/etc/anna"
    // is taken as it stands.
    for (const Case& c :
         {Case{std::nullopt, "/home/anna/.config"}, Case{"", "/home/anna/.config"},
          Case{"rel/config", "/home/anna/.config"}, Case{"/etc/anna", "/etc/anna"}}) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        // Declared inside the loop, the three variables are restored before the next case sets
        // them again.
        const Variable config("XDG_CONFIG_HOME", c.value);
        const Variable data("XDG_DATA_HOME", c.value);
        const Variable state("XDG_STATE_HOME", c.value);
        const DesktopPlaces places = DesktopPlaces::fromEnvironment();
        EXPECT_EQ(places.configHome, c.expectedConfig);
        // The check for a value comes first, as the unset case has no string to look at. With
        // "/etc/anna" all three directories are the same, and the system directory is
        // /etc/anna/quor/system.
        const bool own = c.value && c.value->starts_with('/');
        EXPECT_EQ(places.dataHome, own ? *c.value : "/home/anna/.local/share");
        EXPECT_EQ(places.stateHome, own ? *c.value : "/home/anna/.local/state");
        EXPECT_EQ(places.quorConfig(), places.configHome / "quor");
        EXPECT_EQ(places.quorState(), places.stateHome / "quor");
        EXPECT_EQ(places.systemDirectory(), places.dataHome / "quor" / "system");
    }
}

TEST(DesktopPlacesTest, WithoutAUsableHomeThePasswordDatabaseSays) {
    // Unset so that the configuration directory has to follow from the home found, whatever the
    // environment of the test run says.
    const Variable config("XDG_CONFIG_HOME", std::nullopt);
    for (const std::optional<std::string>& value :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"relative/home"}}) {
        SCOPED_TRACE(value.value_or("(unset)"));
        const Variable home("HOME", value);
        const DesktopPlaces places = DesktopPlaces::fromEnvironment();
        EXPECT_EQ(places.home, passwordHome());
        EXPECT_TRUE(places.configHome.is_absolute()) << places.configHome;
        // This holds for the last fallback too: a home of "/" gives "/.config".
        EXPECT_EQ(places.configHome, places.home / ".config");
    }
}

} // namespace
} // namespace quor::platform
