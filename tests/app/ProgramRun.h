#pragma once
// Runs the game's own program as a player or a script would, for tests of what it prints, the
// status it exits with and the files it leaves.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace apptest {

struct ProgramRun {
    int status = -1;    // the exit status; -1 when the program did not exit (a crash, a signal)
    std::string output; // standard output and standard error together
};

// Runs `command` in the shell with what it prints on standard output (and whatever its redirections
// send there) as the run's output.
inline ProgramRun RunShell(const std::string& command) {
    ProgramRun run;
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

inline ProgramRun RunProgram(const std::string& arguments) {
    return RunShell("SDL_AUDIODRIVER=dummy " BREAKBANK_BINARY " " + arguments + " 2>&1");
}

// A run with its two streams apart.
struct SplitRun {
    int status = -1;
    std::string out, err;
};

inline SplitRun RunProgramSplit(const std::string& arguments) {
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() / ("breakbank-stderr-" + std::to_string(::getpid()));
    const ProgramRun run =
        RunShell("SDL_AUDIODRIVER=dummy " BREAKBANK_BINARY " " + arguments + " 2>" + errFile.string());
    std::ifstream in(errFile, std::ios::binary);
    std::ostringstream err;
    err << in.rdbuf();
    std::filesystem::remove(errFile);
    return {run.status, run.output, err.str()};
}

} // namespace apptest
