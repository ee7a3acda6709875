// The game in a browser page: the page's canvas (drawn by the OpenGL renderer on WebGL 2) and
// storage (its data folder, read in before main, unless data-dir names another), frames run by
// the browser.
#include "app/PageOptions.h"
#include "host/platform/web/WebPlatform.h"
#include "host/render/gl/GlRenderer.h"

int main(int argc, char** argv) {
    return breakbank::RunPage(argc, argv, [](const host::WindowSettings&, std::string& error) {
        return std::unique_ptr<host::WindowPlatform>(host::WebPlatform::Open(host::GlRenderer::Open, error));
    });
}
