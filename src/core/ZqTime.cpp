/*
 * Compares a stored moment with the scaled game clock, treating unset as infinitely long ago.
 */
#include "core/ZqTime.h"

#include <limits>

#include "host/Runtime.h"

bool ZqTime::Passed() const {
    return host::Time().time() >= _time;
}

float ZqTime::TimeFromNow() const {
    if (_time <= 0) return -std::numeric_limits<float>::infinity();
    return host::Time().time() - _time;
}
