// Preloaded into the program by the signal tests: sends the program the signal named by
// BREAKBANK_RAISE_AT_LOAD from this library's initialiser, that is before main() and before the
// program's own libraries have started — the earliest moment a signal can meet the program's code.
#include <csignal>
#include <cstdlib>

#include <unistd.h>

namespace {
[[gnu::constructor]] void RaiseAtLoad() {
    if (const char* signal = std::getenv("BREAKBANK_RAISE_AT_LOAD")) ::kill(::getpid(), std::atoi(signal));
}
} // namespace
