/*
 * Checks that a watch link yields its replay id only when the whole text matches: exact lower case
 * prefix, then 32 lower case hex digits and nothing after them. An unusable link is reported as an
 * empty string, not by an exception.
 */
#include "online/watch_link.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WatchLink, OnlyThePrefixAnd32LowercaseHexDigitsGiveAnId) {
    const std::string id = "00ff00ff00ff00ff00ff00ff00ff00ff";
    EXPECT_EQ(setup::watch_replay_id("voscakelpa://watch/" + id), id);
    const std::string bad_links[] = {"voscakelpa://watch/" + id.substr(1),
                                     "voscakelpa://watch/" + id + "a",
                                     "voscakelpa://watch/00FF00ff00ff00ff00ff00ff00ff00ff",
                                     "VOSCAKELPA://watch/" + id,
                                     "voscakelpa://watch/00ff00ff00ff00ff00ff00ff00ff00fg",
                                     std::string("--play-ostrevan"),
                                     std::string()};
    // The rows include a launcher option and an empty text, so input much shorter than the prefix
    // must be handled too.
    for (const auto& bad : bad_links) {
        EXPECT_EQ(setup::watch_replay_id(bad), "") << bad;
    }
}

}  // namespace
