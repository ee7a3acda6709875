#pragma once
// The analytics SDK's two level events. Each event is appended as one JSON line to the SDK's local
// outbox, "analytics.jsonl" in the data folder, from where a transport would send it on:
//   {"event":"level_started","level":"3","time":"2025-01-31T09:15:02.250Z"}
//   {"event":"level_finished","level":"3","complete":true,"score":0.0,"time":"…","properties":{…}}
// Events are fire-and-forget: a failure to record one is logged and never reaches the caller.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

class Analytics {
public:
    static void LevelStarted(std::string_view levelNumber);
    // `eventProperties` is an object of extra values, or null when there are none.
    static void LevelFinished(bool levelComplete, float score, std::string_view levelNumber,
                              const nlohmann::json& eventProperties = nullptr);
    static std::string OutboxPath();
    // The current moment as ISO-8601 UTC with milliseconds, e.g. "2025-01-31T09:15:02.250Z".
    static std::string UtcTimestamp();
};

} // namespace host
