#pragma once

#include <csignal>
#include <cstdint>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vardel::testing {

// How a forked child makes a write fail the way the user's machine would.
struct ChildConditions {
    // A file-size limit in bytes, 0 for none: a full disk as write() sees it. SIGXFSZ is
    // ignored, as the program ignores it, so the write fails instead of killing the child.
    std::uint64_t fileSizeLimit = 0;
    // Runs as an unprivileged user, so a folder without write permission refuses even when
    // the tests run as root.
    bool unprivileged = false;

    static ChildConditions fullDisk(std::uint64_t bytes) { return {bytes, false}; }
    static ChildConditions unprivilegedUser() { return {0, true}; }
};

// Runs `body` in a forked child under `conditions`; its return value is the child's exit
// status, -1 when the child did not exit normally.
inline int RunInChild(const ChildConditions& conditions, const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        if (conditions.fileSizeLimit > 0) {
            const rlimit limit{conditions.fileSizeLimit, conditions.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (conditions.unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace vardel::testing
