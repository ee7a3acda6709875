#include "host/platform/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/Log.h"
#include "host/platform/RegularFile.h"
#include "host/platform/Storage.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

void Append(const Json& event) {
    // Replace rather than throw on text that is not UTF-8: an event is never worth a crash.
    std::string line = event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string path = Analytics::OutboxPath(), error;
    // A regular file only: a FIFO in its place would hold the game up for good, a link would send
    // the events out of the data folder.
    const int fd = OpenRegularFile(path, O_RDWR | O_CREAT | O_APPEND, &error);
    if (fd < 0) {
        Log("Analytics: " + error);
        return;
    }
    struct stat info {};
    const off_t size = ::fstat(fd, &info) == 0 ? info.st_size : -1;
    // A line cut short before (a kill in mid-write) is ended first, so this event starts a line
    // of its own.
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
        std::string ended(1, '\n');
        ended.append(line);
        line.swap(ended);
    }
    // One write of the whole line, so a line is never interleaved with another append; a write
    // cut short (a full disk) is taken back, so no half line is left for the next one to run into.
    std::size_t written = 0;
    if (!WriteFully(fd, line, &written)) {
        const int code = errno;
        if (written > 0 && size >= 0) {
            if (::ftruncate(fd, size) != 0) Log("Analytics: cannot take back a line cut short in " + path);
        }
        Log("Analytics: cannot append to " + path + ": " + std::strerror(code));
    }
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
