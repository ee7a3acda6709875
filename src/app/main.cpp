// The game with its SDL window, drawn by the OpenGL renderer.
#include "app/App.h"
#include "app/CommandLine.h"
#include "host/platform/sdl/SdlPlatform.h"
#include "host/render/gl/GlRenderer.h"

namespace {
// The quit signals are caught from the program's first code on, before the libraries' own start-up
// code (the pre-initialisers run first), so a signal in the first milliseconds of a start still
// ends in the quit save rather than killing the program.
void CatchQuitSignalsAtLoad(int, char**, char**) {
    breakbank::CatchQuitSignals();
}
[[gnu::section(".preinit_array"), gnu::used]] void (*const kCatchAtLoad)(int, char**,
                                                                         char**) = CatchQuitSignalsAtLoad;
} // namespace

int main(int argc, char** argv) {
    return breakbank::RunCommandLine(
        argc, argv, [](const host::WindowSettings& settings, std::string& error) {
            host::WindowSettings withRenderer = settings;
            withRenderer.makeRenderer = host::GlRenderer::Open;
            return std::unique_ptr<host::WindowPlatform>(host::SdlPlatform::Open(withRenderer, error));
        });
}
