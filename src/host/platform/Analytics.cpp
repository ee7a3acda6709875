/*
 * Builds level events as ordered JSON objects, stamps them with UTC time and appends each to a
 * file in the data folder. Both event methods end in Append, which opens and closes the file on
 * every call, so no descriptor or buffer is shared between events.
 */
#include "host/platform/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

#include "host/platform/Log.h"
#include "host/platform/Storage.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

void Append(const Json& event) {
    // Replace rather than throw on text that is not UTF-8: an event is never worth a crash.
    std::string line = event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string path = Analytics::OutboxPath();
    // O_APPEND makes each write land at the current end of the file; a file created here is
    // readable and writable by its owner only.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log("Analytics: cannot open " + path + ": " + std::strerror(errno));
        return;
    }
    // One write of the whole line, so a line is never interleaved or cut by another append.
    ssize_t written;
    // A signal can interrupt the call before any byte is written; only that case is retried. A
    // short write is logged, since a second write could land after another line.
    do {
        written = ::write(fd, line.data(), line.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size()))
        Log("Analytics: cannot append to " + path + ": " +
            (written < 0 ? std::strerror(errno) : "short write"));
    ::close(fd);
}

} // namespace

std::string Analytics::OutboxPath() {
    return Storage::DataDir() + "/analytics.jsonl";
}

std::string Analytics::UtcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    // Taken from the same instant as the seconds below, so the two parts belong together: 1250 ms
    // since the epoch gives 250.
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    // tm counts years from 1900 and months from 0, so 125 and 0 print as 2025-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

void Analytics::LevelStarted(std::string_view levelNumber) {
    Json event;
    event["event"] = "level_started";
    event["level"] = std::string(levelNumber);
    event["time"] = UtcTimestamp();
    Append(event);
}

void Analytics::LevelFinished(bool levelComplete, float score, std::string_view levelNumber,
                              const nlohmann::json& eventProperties) {
    Json event;
    event["event"] = "level_finished";
    event["level"] = std::string(levelNumber);
    event["complete"] = levelComplete;
    event["score"] = static_cast<double>(score);
    event["time"] = UtcTimestamp();
    // Null adds no field and no log line; an array or a number is logged and the event still goes
    // out.
    if (eventProperties.is_object()) {
        event["properties"] = Json(eventProperties);
    } else if (!eventProperties.is_null()) {
        Log("Analytics: level_finished properties must be an object; sent without them");
    }
    Append(event);
}

} // namespace host
