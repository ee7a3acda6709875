// The game with its SDL window, drawn by the OpenGL renderer.
#include "app/App.h"
#include "host/platform/sdl/SdlPlatform.h"
#include "host/render/gl/GlRenderer.h"

int main(int argc, char** argv) {
    return breakbank::RunApp(argc, argv, [](const host::WindowSettings& settings, std::string& error) {
        host::WindowSettings withRenderer = settings;
        withRenderer.makeRenderer = host::GlRenderer::Open;
        return std::unique_ptr<host::WindowPlatform>(host::SdlPlatform::Open(withRenderer, error));
    });
}
