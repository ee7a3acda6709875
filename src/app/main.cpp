// The game with its SDL window and OpenGL renderer.
#include "app/App.h"
#include "host/platform/sdl/SdlPlatform.h"

int main(int argc, char** argv) {
    return breakbank::RunApp(argc, argv, [](const host::WindowSettings& settings, std::string& error) {
        return std::unique_ptr<host::WindowPlatform>(host::SdlPlatform::Open(settings, error));
    });
}
