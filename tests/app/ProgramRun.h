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

// The program with `arguments`, both streams as the output; `launcher` goes before it (a timeout).
inline ProgramRun RunProgram(const std::string& arguments, const std::string& launcher = "") {
    return RunShell("SDL_AUDIODRIVER=dummy " + launcher + " " BREAKBANK_BINARY " " + arguments + " 2>&1");
}

// The whole of a file the program left ("" when there is none).
inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
    std::string err = ReadFileText(errFile);
    std::filesystem::remove(errFile);
    return {run.status, run.output, std::move(err)};
}

} // namespace apptest
