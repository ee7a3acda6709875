/*
 * Suspends for the delay, then calls the delegate kept in the coroutine's frame.
 */
#include "core/BehaviourExtensions.h"

namespace BehaviourExtensions {

host::Sequence ExecuteAfterTime(std::function<void()> theDelegate, float delay) {
    co_await host::WaitSeconds(delay);
    theDelegate();
}

} // namespace BehaviourExtensions
