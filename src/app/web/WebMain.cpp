// The game in a browser page: the page's canvas and storage, frames run by the browser.
#include "app/App.h"
#include "host/platform/Storage.h"
#include "host/platform/web/WebPlatform.h"

int main(int argc, char** argv) {
    // The page's storage (read in before main) unless --data-dir names another folder.
    host::Storage::SetDataDir(host::WebPlatform::kDataFolder);
    return breakbank::RunApp(argc, argv, [](const host::WindowSettings&, std::string& error) {
        return std::unique_ptr<host::WindowPlatform>(host::WebPlatform::Open(error));
    });
}
