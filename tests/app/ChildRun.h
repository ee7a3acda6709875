#pragma once
// Runs the game's program as a child process with a deadline: for files and signals that could
// hold it up for good, where a shell's pipe would wait with it.
#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace apptest {

struct ChildRun {
    int status = -1;       // the exit status, or minus the signal that ended it
    bool timedOut = false; // killed at the deadline
    std::string output;    // standard output and standard error together
};

// A started child: its process and the read end of its standard output and error together.
struct StartedChild {
    pid_t pid = -1;
    int output = -1;
};

// Starts `program` with `arguments` headless and silent; `beforeExec` runs in the child between
// fork and exec (limits, signal dispositions, variables, dropping privileges).
inline StartedChild StartChild(const std::vector<std::string>& arguments,
                               const std::function<void()>& beforeExec = {},
                               const std::string& program = BREAKBANK_BINARY) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (beforeExec) beforeExec();
        std::string binary = program;
        std::vector<std::string> copies = arguments;
        std::vector<char*> argv{binary.data()};
        for (auto& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        return {};
    }
    return {pid, out[0]};
}

// Runs the program to its end or the deadline (`seconds`), gathering what it prints.
inline ChildRun RunChild(const std::vector<std::string>& arguments, double seconds,
                         const std::function<void()>& beforeExec = {}) {
    ChildRun run;
    const StartedChild child = StartChild(arguments, beforeExec);
    if (child.pid < 0) return run;
    const pid_t pid = child.pid;
    const int output = child.output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd p{output, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        if (got <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(output);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}

} // namespace apptest
