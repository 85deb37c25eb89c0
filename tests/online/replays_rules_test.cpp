// The Replays page's share block: when it is drawn, what it offers, and the
// name a share sends.
#include "online/replays_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ReplaysRules, TheShareBlockFollowsScoreUploadsTheCheckboxAndThePilot) {
    struct Case {
        bool score_uploads, include_score, pilot_linked;
        bool checkbox, pilot_hint, can_share;
        const char* name;
    };
    const Case cases[] = {
        // Score uploads off: no checkbox, an anonymous share, whatever the box says.
        {false, true, true, false, false, true, ""},
        {false, false, false, false, false, true, ""},
        // On, box unticked: anonymous, also without a pilot.
        {true, false, false, true, false, true, ""},
        {true, false, true, true, false, true, ""},
        // On, box ticked: the board name goes with it, and only with a pilot.
        {true, true, true, true, false, true, "Kit"},
        {true, true, false, true, true, false, "Kit"},
    };
    for (const Case& c : cases) {
        const setup::ShareRules rules = setup::share_rules(c.score_uploads, c.include_score, c.pilot_linked, "Kit");
        const auto what = testing::Message() << "uploads " << c.score_uploads << ", box " << c.include_score
                                             << ", pilot " << c.pilot_linked;
        EXPECT_EQ(rules.checkbox, c.checkbox) << what;
        EXPECT_EQ(rules.pilot_hint, c.pilot_hint) << what;
        EXPECT_EQ(rules.can_share, c.can_share) << what;
        EXPECT_EQ(rules.name, c.name) << what;
    }
}

TEST(ReplaysRules, OnlyThePlayersOwnReplaysAreSharedAndOnlyWithReplayUploadsOn) {
    const fs::path root = "data";
    const fs::path own = root / "replays/2025-03-07 14.05.09 Saturn/2025-03-07 14.05.09 Saturn.vkr";
    const fs::path online = root / "replays/online/0123456789abcdef0123456789abcdef/Online - Kit.vkr";
    EXPECT_TRUE(setup::share_block_shown(own, root, true));
    EXPECT_FALSE(setup::share_block_shown(own, root, false));
    EXPECT_FALSE(setup::share_block_shown(online, root, true));
    EXPECT_FALSE(setup::share_block_shown(fs::path(), root, true));
}

}  // namespace
