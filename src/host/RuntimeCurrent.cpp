// The running runtime, apart from the rest of it: the log and the storage reach their runtime's
// services through it, and link with only this file (the fuzz targets do).
#include <stdexcept>

#include "host/Runtime.h"

namespace host {

Runtime* Runtime::current_ = nullptr;

Runtime& Runtime::Current() {
    if (!current_) throw std::logic_error("no host runtime is running");
    return *current_;
}

bool Runtime::HasCurrent() {
    return current_ != nullptr;
}

} // namespace host
