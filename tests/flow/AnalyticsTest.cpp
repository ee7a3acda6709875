/*
 * Calls the analytics functions directly, without a running game, and parses the JSON lines they
 * leave in analytics.jsonl in the test's data directory. The tests pin down the keys and their
 * order, the values, and the form of the time stamp. Two more feed in trouble, an outbox that
 * cannot be opened and properties of the wrong kind, and expect a log message in place of an
 * exception.
 */
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FlowTestSupport.h"
#include "host/platform/Analytics.h"

namespace {

using host::Analytics;
using Json = nlohmann::ordered_json;

class AnalyticsOutbox : public flowtest::DataDirTest {
protected:
    std::vector<Json> Lines() const {
        std::vector<Json> lines;
        std::istringstream text(flowtest::ReadText(DataFile("analytics.jsonl")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(Json::parse(line));
        return lines;
    }
    static std::vector<std::string> Keys(const Json& line) {
        std::vector<std::string> keys;
        // Json is ordered_json, which keeps the order of the text; plain nlohmann::json would sort
        // the keys and hide a changed order.
        for (auto& [key, value] : line.items())
            keys.push_back(key);
        return keys;
    }
};

TEST_F(AnalyticsOutbox, EachEventAppendsOneJsonLine) {
    Analytics::LevelStarted("1");
    Analytics::LevelFinished(true, 0, "1");
    Analytics::LevelFinished(false, 0, "12", {{"attempt", 3}});

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Keys(lines[0]), (std::vector<std::string>{"event", "level", "time"}));
    EXPECT_EQ(lines[0]["event"], "level_started");
    EXPECT_EQ(lines[0]["level"], "1");

    EXPECT_EQ(Keys(lines[1]), (std::vector<std::string>{"event", "level", "complete", "score", "time"}));
    EXPECT_EQ(lines[1]["event"], "level_finished");
    EXPECT_EQ(lines[1]["level"], "1");
    EXPECT_EQ(lines[1]["complete"], true);
    EXPECT_EQ(lines[1]["score"], 0.0);

    EXPECT_EQ(lines[2]["complete"], false);
    EXPECT_EQ(lines[2]["level"], "12");
    EXPECT_EQ(lines[2]["properties"], (Json{{"attempt", 3}}));

    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), iso)) << line;
}

TEST_F(AnalyticsOutbox, AFailureIsLoggedAndNeverThrown) {
    // A directory with the outbox's name cannot be opened for writing, whatever rights the test
    // runs with.
    std::filesystem::create_directory(DataFile("analytics.jsonl"));
    EXPECT_NO_THROW(Analytics::LevelStarted("1"));
    EXPECT_TRUE(flowtest::LogHas("Analytics: cannot open"));
}

TEST_F(AnalyticsOutbox, PropertiesThatAreNotAnObjectAreLeftOut) {
    Analytics::LevelFinished(true, 0, "2", Json::array({1, 2}));
    auto lines = Lines();
    // The bad properties cost only themselves: the event is still written.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].contains("properties"));
    EXPECT_TRUE(flowtest::LogHas("properties must be an object"));
}

} // namespace
