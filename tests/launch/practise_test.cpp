/*
 * Checks the one-line text form of a practise set-up and the table of default start ranks. Text
 * goes through decode into an Options and back through encode, which has a single spelling for
 * each set-up, so loosely written input comes out in canonical form. Decoding is all or nothing:
 * one bad word or number refuses the whole line and leaves the caller's Options alone.
 */
#include "launch/practise.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares field by field. A field added to Options has to be added here too, or a refused text
// could change it unnoticed.
bool same(const practise::Options& a, const practise::Options& b) {
    return a.stage == b.stage && a.ship == b.ship && a.rank == b.rank && a.shot == b.shot && a.bombs == b.bombs &&
           a.lives == b.lives && a.start_at_boss == b.start_at_boss && a.repeat == b.repeat;
}

TEST(PractiseText, DefaultsAndRoundTrip) {
    EXPECT_EQ(practise::encode({}), "1 24 0 3 3 stage repeat 1");

    practise::Options options;
    ASSERT_TRUE(practise::decode("3 120 5 7 3 boss continue 2", options));
    EXPECT_EQ(options.stage, 3);
    EXPECT_EQ(options.rank, 120);
    EXPECT_EQ(options.shot, 5);
    EXPECT_EQ(options.bombs, 7);
    EXPECT_EQ(options.lives, 3);
    EXPECT_TRUE(options.start_at_boss);
    EXPECT_FALSE(options.repeat);
    // The ship is the last number of the text, after the two words.
    EXPECT_EQ(options.ship, 2);
    EXPECT_EQ(practise::encode(options), "3 120 5 7 3 boss continue 2");
}

TEST(PractiseText, AcceptsStreamSpellingsAndRangeEdges) {
    // Signs, leading zeros and any white space are accepted: "+1 000" reads as stage 1 and rank 0.
    // The second row holds the upper edges, such as rank 255, 99 bombs and 10 lives.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1 24 0 3 3 stage repeat 1  ", "1 24 0 3 3 stage repeat 1"},
        {"  6\t255 5 99 10 boss repeat 4\n", "6 255 5 99 10 boss repeat 4"},
        {"+1 000 0 0 1 stage continue 01", "1 0 0 0 1 stage continue 1"},
    };
    for (const auto& [text, canonical] : cases) {
        practise::Options options;
        ASSERT_TRUE(practise::decode(text, options)) << text;
        EXPECT_EQ(practise::encode(options), canonical);
    }
}

TEST(PractiseText, RejectedTextLeavesTheSetUpUntouched) {
    const std::vector<std::string> bad = {
        "1 24 0 3 3 stage repeat 1 x",
        "1 24 0 3 3 stage repeat",
        "7 24 0 3 3 stage repeat 1",
        "0 24 0 3 3 stage repeat 1",
        "1 24 0 100 3 stage repeat 1",
        "1 24 0 -1 3 stage repeat 1",
        "1 24 0 3 3 Stage repeat 1",
        "1 24 0 3 3 stage Repeat 1",
        "1 256 0 3 3 stage repeat 1",
        "1 24 6 3 3 stage repeat 1",
        "1 24 0 3 0 stage repeat 1",
        "1 24 0 3 11 stage repeat 1",
        "1 24 0 3 3 stage repeat 5",
        "1 24 0 3 3 stage repeat 0",
        "1 24 0 3 3 repeat stage 1",
        "1 24 0 3 3 stage repeat 1x",
        "1 24.5 0 3 3 stage repeat 1",
        "1 99999999999 0 3 3 stage repeat 1",
        "",
    };
    practise::Options kept;
    // Every value differs from its default and from what most of the bad texts carry, so a partly
    // applied line would show.
    kept.stage = 4;
    kept.ship = 3;
    kept.rank = 131;
    kept.shot = 2;
    kept.bombs = 9;
    kept.lives = 5;
    kept.start_at_boss = true;
    kept.repeat = false;
    for (const auto& text : bad) {
        practise::Options options = kept;
        EXPECT_FALSE(practise::decode(text, options)) << text;
        EXPECT_TRUE(same(options, kept)) << text;
    }
}

TEST(PractiseText, DefaultStartRanksByStageAndStartPoint) {
    const int start[] = {24, 60, 88, 120, 154, 190};
    const int boss[] = {36, 65, 97, 131, 160, 209};
    for (int stage = 1; stage <= 6; ++stage) {
        // Stages count from 1 and the tables from 0: stage 4 reads index 3, which is 120 from the
        // stage start and 131 from the boss.
        EXPECT_EQ(practise::default_rank(stage, false), start[stage - 1]);
        EXPECT_EQ(practise::default_rank(stage, true), boss[stage - 1]);
    }
    EXPECT_STREQ(practise::ships[3], "Imra");
}

}  // namespace
