/*
 * Checks which argument lists the launcher accepts and what replay id each one gives. The result
 * has three states: an id to watch, an empty string for an accepted start without a replay, and no
 * value for a refused list.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string id = "0123456789abcdef0123456789abcdef";
// Built from the id above, which must stay first because globals in one file are initialized in
// order.
const std::string link = "voscakelpa://watch/" + id;

TEST(CommandLine, AcceptedFormsStartWithTheirReplayId) {
    struct Case {
        std::vector<std::string> args;
        std::string pending;
    };
    const Case cases[] = {
        {{}, ""},
        {{"--play-ostrevan"}, ""},
        {{link}, id},
        {{"--watch-replay", link}, id},
    };
    for (const auto& c : cases) {
        const auto result = setup::parse_command_line(c.args);
        // Stops before the next line, which reads the value and may only do so when there is one.
        ASSERT_TRUE(result.has_value()) << testing::PrintToString(c.args);
        EXPECT_EQ(*result, c.pending) << testing::PrintToString(c.args);
    }
}

// No arguments at all are accepted, but a single empty argument is refused.
TEST(CommandLine, EveryOtherFormIsRefused) {
    const std::vector<std::vector<std::string>> refused = {
        {"--watch-replay"},
        {"--watch-replay", "voscakelpa://watch/" + id.substr(1)},
        {"--watch-replay", link + "0"},
        {"--watch-replay", "voscakelpa://watch/0123456789ABCDEF0123456789abcdef"},
        {"--Play-Ostrevan"},
        {"--play-ostrevan", link},
        {link, "--watch-replay"},
        {"--watch-replay", link, "x"},
        {"a", "b", "c"},
        {""},
        {"voscakelpa://watch/"},
        {"https://example.invalid/r/" + id},
    };
    for (const auto& args : refused) {
        EXPECT_FALSE(setup::parse_command_line(args).has_value()) << testing::PrintToString(args);
    }
}

}  // namespace
