// Line breaking of wrapped text and where tooltips go: numbers stay whole,
// breaks fall where a reader expects them in both languages, and a tooltip
// leaves its item and the controls below it free while there is room.
#include <gtest/gtest.h>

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

}  // namespace
