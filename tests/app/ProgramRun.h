#pragma once
// Runs the game's own program as a player or a script would, for tests of what it prints, the
// status it exits with and the files it leaves.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace apptest {

struct ProgramRun {
    int status = -1;    // the exit status; -1 when the program did not exit (a crash, a signal)
    std::string output; // standard output and standard error together
};

inline ProgramRun RunProgram(const std::string& arguments) {
    ProgramRun run;
    const std::string command = "SDL_AUDIODRIVER=dummy " BREAKBANK_BINARY " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace apptest
