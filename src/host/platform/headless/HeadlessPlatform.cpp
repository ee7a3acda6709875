/*
 * Each poll queues the fed events first, in their order, then the script's due ones.
 */
#include "host/platform/headless/HeadlessPlatform.h"

#include <algorithm>

namespace host {

void HeadlessPlatform::PollEvents(Runtime& runtime) {
    for (const PointerEvent& e : immediate_)
        runtime.input().Queue(e);
    immediate_.clear();
    script_.FeedDue(runtime);
}

} // namespace host
