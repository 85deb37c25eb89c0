// Line breaking of wrapped text and where tooltips go: numbers stay whole,
// breaks fall where a reader expects them in both languages, and a tooltip
// leaves its item and the controls around it free while there is room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shell/drawing_kit.h"

namespace {

// Every character one unit wide, so widths are character counts.
float characters(std::string_view text) {
    float count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::vector<std::string> wrapped(const char* text, float width) {
    std::vector<std::string> lines;
    for (const auto line : setup::wrap_lines(text, width, characters)) lines.emplace_back(line);
    return lines;
}

TEST(WrapLines, NumbersStayWholeWhereOtherBreaksAreKept) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The toolkit would end the first line with "32," here.
        {"caps at 32,000 points", 11, {"caps at", "32,000", "points"}},
        {"about 1.5 s", 8, {"about", "1.5 s"}},
        {"at 32,000, and more", 10, {"at 32,000,", "and more"}},
        {"one,two", 5, {"one,", "two"}},
        {"aa   bb", 3, {"aa", "bb"}},
        {"a line that fits", 40, {"a line that fits"}},
        // Japanese breaks between characters, around a number but not in it.
        {"上限は32,000点で、ボム", 6, {"上限は", "32,000", "点で、ボム"}},
        // A closing mark never starts a line; an opening one never ends it.
        {"ボムです。", 4, {"ボムで", "す。"}},
        {"版（ST-V）", 3, {"版", "（ST", "-V）"}},
        // A run wider than a line is cut where it overflows; line ends hold.
        {"abcdefgh\nxy", 3, {"abc", "def", "gh", "xy"}},
        {"12345678", 3, {"123", "456", "78"}},
        {"ab\n\ncd\n", 10, {"ab", "", "cd", ""}},
        {"", 10, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.text << " at " << c.width;
    }
}

TEST(WrapLines, BrokenUtf8StillWrapsAndKeepsEveryByte) {
    const std::string text = "ab\xE3\x81 cd\xFF ef";
    std::string rejoined;
    for (const auto line : setup::wrap_lines(text, 3, characters)) rejoined += std::string(line) + "|";
    EXPECT_EQ(rejoined, "ab\xE3\x81|cd\xFF|ef|");
}

TEST(TooltipPosition, AboveElseBesideElseBelowAndAlwaysInside) {
    const ImVec2 view_min(0, 0), view_max(800, 600), size(200, 50);
    struct Case {
        const char* what;
        ImVec2 item_min, item_max;
        ImVec2 expected;
    };
    const Case cases[] = {
        {"above, left-aligned", {100, 300}, {300, 340}, {100, 246}},
        {"above, held inside on the right", {700, 300}, {780, 340}, {600, 246}},
        {"no room above: to the right", {100, 10}, {300, 50}, {304, 10}},
        {"no room above or right: to the left", {650, 10}, {790, 50}, {446, 10}},
        {"nowhere else: below", {0, 10}, {800, 50}, {0, 54}},
    };
    for (const Case& c : cases) {
        const ImVec2 at = setup::tooltip_position(c.item_min, c.item_max, size, view_min, view_max, 4);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.what;
        const bool covers_item =
            at.x < c.item_max.x && at.x + size.x > c.item_min.x && at.y < c.item_max.y && at.y + size.y > c.item_min.y;
        EXPECT_FALSE(covers_item) << c.what;
    }
}

// A tooltip leaves free its item, the next control in focus order and the
// tab bar; it gets past the next control where nothing closer is free.
TEST(TooltipPosition, LeavesTheNextControlAndTheTabBarFree) {
    const ImVec2 view_min(0, 0), view_max(800, 600), size(200, 50);
    const setup::Box tabs{{0, 60}, {800, 100}};
    struct Case {
        const char* what;
        ImVec2 item_min, item_max;
        std::vector<setup::Box> keep_free;
        ImVec2 expected;
    };
    const Case cases[] = {
        {"room above below the tab bar: above", {100, 200}, {300, 240}, {tabs}, {100, 146}},
        {"the tab bar just above: to the right", {100, 110}, {300, 150}, {tabs}, {304, 110}},
        {"the next control on the right: to the left",
         {400, 110},
         {500, 150},
         {tabs, {{504, 110}, {700, 150}}},
         {196, 110}},
        {"a full-width card under the tabs, the next card below it: past that card",
         {0, 110},
         {800, 150},
         {tabs, {{0, 154}, {800, 194}}},
         {0, 198}},
        {"the next control below and nothing free beside: below the item when that is free",
         {0, 110},
         {800, 150},
         {tabs, {{0, 300}, {800, 340}}},
         {0, 154}},
    };
    for (const Case& c : cases) {
        const ImVec2 at = setup::tooltip_position(c.item_min, c.item_max, size, view_min, view_max, 4, c.keep_free);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.what;
        const auto covers = [&](ImVec2 min, ImVec2 max) {
            return at.x < max.x && at.x + size.x > min.x && at.y < max.y && at.y + size.y > min.y;
        };
        EXPECT_FALSE(covers(c.item_min, c.item_max)) << c.what;
        for (const setup::Box& box : c.keep_free) EXPECT_FALSE(covers(box.min, box.max)) << c.what;
    }

    // Nowhere free of everything: below the item, still inside the view and
    // off the item itself.
    const setup::Box everywhere{{0, 0}, {800, 600}};
    const ImVec2 at = setup::tooltip_position({0, 100}, {800, 140}, size, view_min, view_max, 4,
                                              std::span<const setup::Box>(&everywhere, 1));
    EXPECT_FLOAT_EQ(at.y, 144.0f);
}

// A tooltip also keeps free the controls an arrow or D-pad press goes to from
// its item, where the view leaves room; where it does not, the places that
// keep the item, the tab bar and the next control free are taken as before.
TEST(TooltipPosition, KeepsTheNeighboursFreeWhereTheViewLeavesRoom) {
    const ImVec2 view_min(0, 0), view_max(800, 600), size(200, 50);
    const setup::Box tabs{{0, 60}, {800, 100}};
    struct Case {
        const char* what;
        ImVec2 item_min, item_max;
        std::vector<setup::Box> keep_free;
        std::vector<setup::Box> neighbours;
        ImVec2 expected;
    };
    const setup::Box game_card{{20, 176}, {390, 218}};
    const setup::Box saturn_card{{410, 130}, {780, 172}};
    const setup::Box record_saturn{{168, 130}, {308, 170}};
    const setup::Box import_replay{{20, 210}, {160, 240}};
    const Case cases[] = {
        {"a card with a card to its right and the next card below: past the one below",
         {20, 130},
         {390, 172},
         {tabs, game_card},
         {saturn_card, game_card},
         {20, 222}},
        {"a button with the next button to its right and a control below: past the one below",
         {20, 130},
         {160, 170},
         {tabs, record_saturn},
         {record_saturn, import_replay},
         {20, 244}},
        {"a choice under a row of levels, another choice beside it and a row below: past that row",
         {184, 300},
         {290, 330},
         {tabs},
         {{{152, 240}, {214, 278}}, {{300, 300}, {380, 330}}, {{184, 340}, {290, 370}}},
         {184, 374}},
        {"no neighbour in the way: above as before",
         {100, 300},
         {300, 340},
         {tabs},
         {{{310, 300}, {400, 340}}},
         {100, 246}},
    };
    for (const Case& c : cases) {
        const ImVec2 at =
            setup::tooltip_position(c.item_min, c.item_max, size, view_min, view_max, 4, c.keep_free, c.neighbours);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.what;
        const auto covers = [&](const setup::Box& box) {
            return at.x < box.max.x && at.x + size.x > box.min.x && at.y < box.max.y && at.y + size.y > box.min.y;
        };
        EXPECT_FALSE(covers({c.item_min, c.item_max})) << c.what;
        for (const setup::Box& box : c.keep_free) EXPECT_FALSE(covers(box)) << c.what;
        for (const setup::Box& box : c.neighbours) EXPECT_FALSE(covers(box)) << c.what;
    }

    // A short view with the heading line above the tabs and a neighbour
    // filling the rest below: no place keeps it free, so the tooltip goes
    // below the item as the rule without neighbours has it, still clear of
    // the tab bar and the heading.
    const setup::Box heading{{0, 0}, {800, 56}};
    const std::vector<setup::Box> keep_free = {heading, tabs};
    const setup::Box below{{0, 154}, {800, 300}};
    const ImVec2 at = setup::tooltip_position({0, 110}, {800, 150}, size, view_min, {800, 300}, 4, keep_free,
                                              std::span<const setup::Box>(&below, 1));
    const ImVec2 without = setup::tooltip_position({0, 110}, {800, 150}, size, view_min, {800, 300}, 4, keep_free);
    EXPECT_FLOAT_EQ(at.x, without.x);
    EXPECT_FLOAT_EQ(at.y, without.y);
    EXPECT_FLOAT_EQ(at.y, 154.0f);
}

// A tooltip wraps to the room the view gives and fits it whole; where the
// look's padding leaves no place clear of the controls around its item, a
// framed control's padding is tried before the rule gives the neighbours up.
TEST(TooltipPlan, WrapsToTheRoomOfTheViewAndTriesTheSmallerPaddingBeforeCoveringANeighbour) {
    const ImVec2 paddings[] = {{28, 24}, {14, 8}};
    const ImVec2 look = paddings[0], framed = paddings[1];
    // Record Arcade in the smallest window: the header's heading line and the
    // tab bar above, Record Saturn beside it and Import replay below.
    const ImVec2 item_min(20, 262), item_max(159, 302);
    const setup::Box heading{{120, 20}, {300, 100}};
    const setup::Box tabs{{0, 133}, {560, 211}};
    const std::vector<setup::Box> around = {{{171, 262}, {306, 302}}, {{20, 347}, {160, 382}}};
    const std::vector<setup::Box> above_only = {heading, tabs};
    const std::vector<setup::Box> with_next = {heading, tabs, around[1]};
    const std::vector<setup::Box> nothing;
    struct Case {
        const char* what;
        float text_width;  // on one line
        float wanted;
        ImVec2 view_max;
        const std::vector<setup::Box>& keep_free;
        const std::vector<setup::Box>& neighbours;
        ImVec2 padding;
        float wrap;
        ImVec2 at;
        bool clear;  // of the neighbours too
    };
    const Case cases[] = {
        {"short: one line, above", 100, 0, {400, 300}, nothing, nothing, look, 342, {20, 189}, true},
        {"too wide: wrapped to the room", 500, 0, {400, 300}, nothing, nothing, look, 342, {0, 170}, true},
        {"a wanted width within the room", 500, 200, {400, 300}, nothing, nothing, look, 200, {20, 151}, true},
        {"a wanted width past the room", 500, 1000, {400, 300}, nothing, nothing, look, 342, {0, 170}, true},
        {"look blocked: framed, past Import", 561, 0, {560, 470}, with_next, around, framed, 530, {0, 386}, true},
        {"both blocked: look, below the item", 561, 0, {560, 420}, above_only, around, look, 502, {0, 306}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines as wide as the wrap allows, 19 high.
        const setup::WrappedTextSize text_size = [&c](float width) {
            return ImVec2(std::min(c.text_width, width), 19.0f * std::ceil(c.text_width / width));
        };
        const setup::TooltipPlan plan = setup::plan_tooltip(text_size, c.wanted, paddings, 1.0f, item_min, item_max,
                                                            {0, 0}, c.view_max, 4, c.keep_free, c.neighbours);
        EXPECT_FLOAT_EQ(plan.padding.x, c.padding.x);
        EXPECT_FLOAT_EQ(plan.padding.y, c.padding.y);
        EXPECT_FLOAT_EQ(plan.wrap_width, c.wrap);
        const ImVec2 text = text_size(c.wrap);
        EXPECT_FLOAT_EQ(plan.size.x, text.x + 2 * (c.padding.x + 1));
        EXPECT_FLOAT_EQ(plan.size.y, text.y + 2 * (c.padding.y + 1));
        EXPECT_FLOAT_EQ(plan.at.x, c.at.x);
        EXPECT_FLOAT_EQ(plan.at.y, c.at.y);
        EXPECT_LE(plan.at.x + plan.size.x, c.view_max.x) << "the whole tooltip fits the view's width";
        const auto covers = [&](const setup::Box& box) {
            return plan.at.x < box.max.x && plan.at.x + plan.size.x > box.min.x && plan.at.y < box.max.y &&
                   plan.at.y + plan.size.y > box.min.y;
        };
        EXPECT_FALSE(covers({item_min, item_max}));
        for (const setup::Box& box : c.keep_free) EXPECT_FALSE(covers(box));
        EXPECT_EQ(std::any_of(c.neighbours.begin(), c.neighbours.end(), covers), !c.clear);
    }
}

bool same(const setup::Box& a, const setup::Box& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

// The neighbours are the controls the toolkit's navigation goes to: the
// nearest in each direction, not a farther one or one off to the side.
TEST(NearestNeighbours, TheNearestControlInEachDirectionAsNavigationScoresThem) {
    const setup::Box item{{100, 100}, {200, 140}};
    const setup::Box left{{0, 100}, {80, 140}};
    const setup::Box right{{220, 100}, {320, 140}};
    const setup::Box farther_right{{340, 100}, {440, 140}};
    const setup::Box up{{100, 40}, {200, 80}};
    const setup::Box farther_up{{100, 0}, {200, 30}};
    const setup::Box down{{100, 160}, {200, 200}};
    const setup::Box down_right{{220, 160}, {320, 200}};
    const std::vector<setup::Box> controls = {farther_up, up, left, item, right, down, down_right, farther_right};
    const std::vector<setup::Box> found = setup::nearest_neighbours(item, controls);
    const std::vector<setup::Box> expected = {left, right, up, down};
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(found[i], expected[i])) << i;

    // Nothing around: no neighbour, the item itself is none.
    EXPECT_TRUE(setup::nearest_neighbours(item, std::span<const setup::Box>(&item, 1)).empty());

    // Down from a wide item over two columns: the column under its left edge,
    // where a move starts, and the one nearer its centre, where a move starts
    // after a sideways one.
    const setup::Box wide{{0, 100}, {400, 140}};
    const setup::Box column_a{{0, 160}, {190, 200}};
    const setup::Box column_b{{205, 160}, {400, 200}};
    const std::vector<setup::Box> columns = {column_a, column_b};
    const std::vector<setup::Box> under = setup::nearest_neighbours(wide, columns);
    ASSERT_EQ(under.size(), 2u);
    EXPECT_TRUE(same(under[0], column_a));
    EXPECT_TRUE(same(under[1], column_b));
}

}  // namespace
