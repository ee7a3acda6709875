#include "app/App.h"

#include "host/Runtime.h"

namespace breakbank {
int RunApp(int, char**) {
    host::Runtime runtime;
    for (int i = 0; i < 30; ++i)
        runtime.RunFrame();
    runtime.Quit();
    return 0;
}
} // namespace breakbank
