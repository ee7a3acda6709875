/*
 * Compares the chosen clock with the last accepted reading; a refusal leaves that reading alone,
 * so repeated asking never prolongs the wait.
 */
#include "core/OnceInSeconds.h"

#include "host/Runtime.h"

bool OnceInSeconds::Check() {
    const host::Clock& clock = host::Time();
    float now = _scaledTime ? clock.time() : clock.realtimeSinceStartup();
    if (_lastTimeAsked != 0 && now - _lastTimeAsked < _seconds) return false;
    _lastTimeAsked = now;
    return true;
}
