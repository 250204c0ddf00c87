/*
 * Starts a program with posix_spawnp, gathers its output through a pipe until the write side is
 * closed, then waits for it to exit and reports the code. The caller is blocked for that whole
 * time.
 */
#include "engine/platform/Process.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace engine {

Process::Result Process::Run(const std::vector<std::string>& argv, const std::string& workingDir) {
    Result r;
    if (argv.empty()) {
        r.error = "no program";
        return r;
    }
    int fds[2];
    // Close-on-exec keeps the original pipe ends out of the new program; the dup2 copies on its
    // output streams do not inherit the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        r.error = std::string("pipe: ") + std::strerror(errno);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    // These pointers lead into args, which must stay unchanged until the spawn call returns.
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, the read loop would never see end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        r.error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return r;
    }
    char buf[4096];
    // Output is drained before waitpid, since a child blocked on a full pipe could not exit.
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) r.output.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal keeps exitCode at -1, with error empty.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

} // namespace engine
