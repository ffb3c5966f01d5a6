// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "processes.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts child processes from an argument vector with posix_spawnp, each inheriting this process's
// environment through environ, with standard input from /dev/null and standard output either to
// /dev/null or to a given descriptor. runProgram reads that output through a pipe until end of
// file, then reaps the child. signalAndWait polls the child every 5 ms until a deadline, then
// kills it with SIGKILL. processRuns probes with signal 0 and reaps a child that has already
// ended.
extern char** environ;

namespace orvane::testing {
namespace {

// The pointers borrow the strings of argv, so argv must outlive the result; the trailing nullptr
// ends the list as exec requires.
std::vector<char*> argumentVector(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

// Standard error is left inherited; a spawn failure gives -1.
pid_t spawn(const std::vector<std::string>& argv, int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    auto args = argumentVector(argv);
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// A child ended by a signal, or a failing waitpid, gives -1.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

pid_t startProgram(const std::vector<std::string>& argv) {
    return spawn(argv, -1);
}

void endProgram(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitFor(pid);
}

Finished runProgram(const std::vector<std::string>& argv) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = spawn(argv, pipeFds[1]);
    // Closing this end in the parent lets read see end of file once the child and any process
    // sharing its output have closed it.
    close(pipeFds[1]);
    Finished finished;
    char buffer[4096];
    ssize_t count;
    // Ends on end of file or on any read error other than EINTR.
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            finished.output.append(buffer, static_cast<std::size_t>(count));
    close(pipeFds[0]);
    if (pid > 0)
        finished.status = waitFor(pid);
    return finished;
}

std::string signalAndWait(pid_t pid, int signal, std::chrono::milliseconds limit) {
    kill(pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitFor(pid);
            return "still running";
        }
        usleep(5000);
    }
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    return "ended in an unknown way";
}

bool processRuns(pid_t pid) {
    if (kill(pid, 0) != 0)
        return false;
    int status = 0;
    // A child that ended but was not reaped yet still answers kill(); reap it here.
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    // ECHILD means the process is not our child, so the successful kill probe already showed it
    // exists.
    return reaped == 0 || (reaped < 0 && errno == ECHILD);
}

} // namespace orvane::testing
