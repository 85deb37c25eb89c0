// The Practise page's two layouts, and the default start rank that follows
// the stage and start point without undoing a rank set by hand.
#include <gtest/gtest.h>

#include "launch/page_layouts.h"

namespace {

TEST(PractiseLayout, ShortRegionKeepsTheStartButtonOnTheNoteLine) {
    // 500 by 300: floor((300 - 52) / 6) = 41, clamped to 32.
    const auto l = setup::practise_layout(500, 300, 19, 3);
    EXPECT_FALSE(l.tall);
    EXPECT_FLOAT_EQ(l.label_width, 116);
    EXPECT_FLOAT_EQ(l.row_height, 32);
    EXPECT_FLOAT_EQ(l.spacing, 3);
    EXPECT_FLOAT_EQ(l.padding_x, 5);
    EXPECT_FLOAT_EQ(l.padding_y, 6.5f);
    EXPECT_FLOAT_EQ(l.stage_width, 61);    // floor((500 - 116 - 15) / 6)
    EXPECT_FLOAT_EQ(l.pair_width, 190);    // floor((500 - 116 - 3) / 2)
    EXPECT_FLOAT_EQ(l.ship_width, 126);    // floor((500 - 116 - 6) / 3)
    EXPECT_FLOAT_EQ(l.column_width, 244);  // floor((500 - 12) / 2)
    // The second column starts where the first ends plus the gap of 12: 244 + 12 = 256.
    EXPECT_FLOAT_EQ(l.second_column_x, 256);
    // The column's 244 splits into 116 for the label, 88 for the slider and 40 for the rest. The
    // value starts 6 after the slider: 116 + 88 + 6 = 210.
    EXPECT_FLOAT_EQ(l.slider_width, 88);
    EXPECT_FLOAT_EQ(l.value_x, 210);
    // The note wraps 10 before the button starts at 320, and the button's 180 then reach the right
    // edge at 500.
    EXPECT_FLOAT_EQ(l.note_wrap, 310);
    EXPECT_FLOAT_EQ(l.start_x, 320);
    EXPECT_FLOAT_EQ(l.start_width, 180);
    EXPECT_FLOAT_EQ(l.start_height, 32);
    EXPECT_EQ(l.start_scale, 2);
}

TEST(PractiseLayout, TallRegionPutsTheStartButtonBelowTheNote) {
    const auto l = setup::practise_layout(870, 600, 19, 4);
    EXPECT_TRUE(l.tall);
    EXPECT_FLOAT_EQ(l.label_width, 146);
    EXPECT_FLOAT_EQ(l.row_height, 46) << "(600 - 128) / 6 = 78.7, capped";
    EXPECT_FLOAT_EQ(l.spacing, 8);
    EXPECT_FLOAT_EQ(l.stage_width, 114);   // floor((870 - 146 - 40) / 6)
    EXPECT_FLOAT_EQ(l.pair_width, 358);    // floor((870 - 146 - 8) / 2)
    EXPECT_FLOAT_EQ(l.ship_width, 175);    // floor((870 - 146 - 24) / 4)
    EXPECT_FLOAT_EQ(l.column_width, 423);  // floor((870 - 24) / 2)
    EXPECT_FLOAT_EQ(l.second_column_x, 447);
    // The same split as in the short layout: 423 - 146 - 40 = 237, with the value at 146 + 237 + 6
    // = 389.
    EXPECT_FLOAT_EQ(l.slider_width, 237);
    EXPECT_FLOAT_EQ(l.value_x, 389);
    // With a line of its own, the button spans the whole width from the left edge.
    EXPECT_FLOAT_EQ(l.start_x, 0);
    EXPECT_FLOAT_EQ(l.start_width, 870);
    EXPECT_FLOAT_EQ(l.start_height, 56);
    EXPECT_EQ(l.start_scale, 3);
}

TEST(PractiseLayout, RowHeightAndColumnsAtTheBoundaries) {
    struct Case {
        float width, height;
        bool tall;
        float label, row;
    };
    // The first two rows lie one step to either side of the switch to the tall layout. Short rows
    // are whole pixels held between 22 and 32. Tall rows keep their fraction, so 340 gives (340 -
    // 128) / 6, about 35.3.
    const Case cases[] = {
        {599, 339, false, 116, 32},                                     // floor(287 / 6) = 47, clamped
        {600, 340, true, 146, 212.0f / 6},                              // not rounded in the tall layout
        {600, 400, true, 146, 272.0f / 6}, {520, 220, false, 116, 28},  // floor(168 / 6)
        {520, 150, false, 116, 22},                                     // floor(98 / 6) = 16, raised
    };
    for (const auto& c : cases) {
        const auto l = setup::practise_layout(c.width, c.height, 19, 3);
        EXPECT_EQ(l.tall, c.tall) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(l.label_width, c.label) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(l.row_height, c.row) << c.width << "x" << c.height;
        // The padding centres the text in whatever row height results: a row of 22 leaves 1.5
        // above and below.
        EXPECT_FLOAT_EQ(l.padding_y, (c.row - 19) / 2) << c.width << "x" << c.height;
    }
}

TEST(PractiseStart, RankFollowsStageAndStartPointButKeepsAHandSetRank) {
    practise::Options o;
    o.start_at_boss = true;
    o.rank = 36;
    // The result tells whether the stage or the start point changed. Only then is the rank
    // replaced, so the 36 set above gives way to the default of stage 4 at the boss.
    EXPECT_TRUE(setup::choose_practise_start(o, 4, true));
    EXPECT_EQ(o.stage, 4);
    EXPECT_EQ(o.rank, 131);
    EXPECT_TRUE(setup::choose_practise_start(o, 4, false));
    EXPECT_FALSE(o.start_at_boss);
    EXPECT_EQ(o.rank, 120);
    o.rank = 200;
    // The same pair again is no change, so the 200 set by hand survives. It lasts only until the
    // next real change, which the following call shows.
    EXPECT_FALSE(setup::choose_practise_start(o, 4, false));
    EXPECT_EQ(o.rank, 200);
    // Both changed in one frame: the rank of the new pair.
    EXPECT_TRUE(setup::choose_practise_start(o, 6, true));
    EXPECT_EQ(o.rank, 209);
    EXPECT_TRUE(setup::choose_practise_start(o, 1, false));
    EXPECT_EQ(o.rank, 24);
}

}  // namespace
