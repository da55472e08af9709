#pragma once

// Permission cases run as an unprivileged user: root reads and writes whatever the modes forbid,
// so as root such a case would prove nothing. Under root the case runs in a child process as a
// spare user (uid and gid 65534, "nobody" on Debian); otherwise it runs as it is.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace quor::test {

inline constexpr uid_t kSpareUser = 65534;
inline constexpr gid_t kSpareGroup = 65534;

// Gives the directory and everything in it to `user` and `group`.
inline void giveTree(const std::filesystem::path& directory, uid_t user, gid_t group) {
    ASSERT_EQ(::lchown(directory.c_str(), user, group), 0) << directory;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), user, group), 0) << entry.path();
    }
}

// Runs `body` in a child process, which ends with the result of the checks made there; the
// caller goes on at once. `prepare` runs first in the child; false ends it at once.
inline pid_t forkChecks(
    const std::function<void()>& body, const std::function<bool()>& prepare = [] { return true; }) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!prepare()) {
            ::_exit(3);
        }
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    return child;
}

// Waits for a child of forkChecks; the test fails when its checks failed.
inline void expectChecksPassed(pid_t child) {
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child process ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the child process failed (output above)";
}

// Runs `body` in a child process as `user` and `group` with the supplementary `groups`.
inline void runAs(uid_t user, gid_t group, const std::vector<gid_t>& groups,
                  const std::function<void()>& body) {
    expectChecksPassed(forkChecks(body, [&] {
        if (::setgroups(groups.size(), groups.data()) != 0 ||
            ::setresgid(group, group, group) != 0 || ::setresuid(user, user, user) != 0) {
            std::fprintf(stderr, "cannot become user %u\n", static_cast<unsigned>(user));
            return false;
        }
        return true;
    }));
}

// Runs `body` as an unprivileged user: as root, as the spare user in a child process that owns
// `directory` for the time of the case; otherwise here.
inline void runUnprivileged(const std::filesystem::path& directory,
                            const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    giveTree(directory, kSpareUser, kSpareGroup);
    runAs(kSpareUser, kSpareGroup, {}, body);
    giveTree(directory, 0, 0);
}

} // namespace quor::test
