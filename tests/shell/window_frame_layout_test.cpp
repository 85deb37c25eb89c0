// The window frame's rules without a frame: header cases, tab wrapping and
// padding, visible tabs, Back and shoulder targets, and the hint texts.
#include "shell/window_frame_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using setup::Page;
namespace frame = setup::frame;

// The expected sizes below use the same constant as the input, so both sides move together. In the
// one-band header 2 x 35 + 20 gives 90.
constexpr float fh = 35;  // frame height of the 19-pixel font with padding 8

// The rows of the case table are filled by position, so the member order here is the column order
// there: a name for failure messages, four inputs, then three expected results.
struct HeaderCase {
    const char* what;
    bool menu;
    bool setup_files;
    float width;
    float viewport_height;
    float height;
    bool second_row;
    // Width kept free at the right: the look's side pad, 4 in the menu look and 20 in the set-up
    // look, plus the block that stands there.
    float reserve;
};

// Without a second row the quick-play row and the language row are stacked at the right, so the
// reserve follows the wider one: 180 + 8 + 94 = 282 against 150 + 8 + 108 + 140 = 406 gives 4 +
// 406 = 410 in the menu look. With a second row the language row moves into a band below the
// header, and only the quick block counts: 4 + 282 = 286.
TEST(WindowFrameLayout, HeaderCasesByWidthAndViewportHeight) {
    // Label 150, What's new 140: language row 150 + 8 + 84..108 + 140.
    const std::vector<HeaderCase> cases = {
        // Wide and tall: two rows at the right, reserve covers the wider block.
        {"menu wide", true, false, 904, 660, 2 * fh + 20, false, 4 + (150 + 8 + 108 + 140)},
        {"set-up wide", false, true, 904, 660, 2 * fh + 20, false, 20 + (150 + 8 + 108 + 140)},
        {"set-up at its threshold", false, false, 670, 660, 2 * fh + 20, false, 20 + (150 + 8 + 108 + 140)},
        // A 700-pixel content area is below the menu look's threshold.
        {"menu 700", true, false, 700, 660, 70, true, 4 + 180 + 8 + 94},
        {"set-up files narrow", false, true, 600, 660, 80, true, 20 + 180 + 8 + 74},
        {"set-up other narrow", false, false, 600, 660, 70, true, 20 + 180 + 8 + 74},
        // A low viewport always uses 66, also wide and on the Files page.
        {"low wide menu", true, false, 904, 519, 66, true, 4 + 180 + 8 + 94},
        {"low set-up files", false, true, 600, 470, 66, true, 20 + 180 + 8 + 74},
    };
    for (const HeaderCase& c : cases) {
        // A new input for each case keeps fields of the previous case from leaking in.
        frame::HeaderInput in;
        in.menu_look = c.menu;
        in.setup_files_page = c.setup_files;
        in.available_width = c.width;
        in.viewport_height = c.viewport_height;
        in.frame_height = fh;
        in.language_label_width = 150;
        in.whats_new_width = 140;
        const auto out = frame::header_layout(in);
        EXPECT_FLOAT_EQ(out.height, c.height) << c.what;
        EXPECT_EQ(out.second_row, c.second_row) << c.what;
        EXPECT_FLOAT_EQ(out.right_reserve, c.reserve) << c.what;
        // The second row changes all three positions. For a height of 70 the quick row is centred
        // at (70 - 35) / 2 = 17.5, the language row starts at 76 and its band is 35 + 12 = 47
        // high. Otherwise the quick row sits at 6, the language row at 47, and there is no band.
        if (c.second_row) {
            EXPECT_FLOAT_EQ(out.quick_y, (c.height - fh) / 2) << c.what;
            EXPECT_FLOAT_EQ(out.language_y, c.height + 6) << c.what;
            EXPECT_FLOAT_EQ(out.band_height, fh + 12) << c.what;
        } else {
            EXPECT_FLOAT_EQ(out.quick_y, 6) << c.what;
            EXPECT_FLOAT_EQ(out.language_y, fh + 12) << c.what;
            EXPECT_FLOAT_EQ(out.band_height, 0) << c.what;
        }
    }
}

TEST(WindowFrameLayout, HeaderWidthsAndPositions) {
    frame::HeaderInput in;
    in.menu_look = false;
    in.available_width = 500;  // quick width 0.31 x 500 = 155
    in.viewport_height = 660;
    in.frame_height = fh;
    in.language_label_width = 150;
    in.whats_new_width = 0;
    auto out = frame::header_layout(in);
    EXPECT_FLOAT_EQ(out.quick_width, 155);
    EXPECT_FLOAT_EQ(out.right_block, 155 + 8 + 74);
    // A block's left edge is the area width less the block and half of the side pad, here 20 / 2 =
    // 10, so the quick row starts at 253 and the language row below at 224.
    EXPECT_FLOAT_EQ(out.quick_x, 500 - 237 - 10);
    EXPECT_FLOAT_EQ(out.language_width, 108);  // 500 - 20 - 150 - 8 = 322, held at 108
    EXPECT_FLOAT_EQ(out.language_row, 150 + 8 + 108);
    EXPECT_FLOAT_EQ(out.language_x, 500 - 266 - 10);

    // A narrow area squeezes the language combo to 84 and the row to the pad.
    in.menu_look = true;
    in.available_width = 300;
    in.whats_new_width = 100;
    out = frame::header_layout(in);
    // The quick width is 0.31 of the area, 0.31 x 300 = 93, and has no lower limit at this size.
    // The wide cases above reach its upper limit of 180.
    EXPECT_FLOAT_EQ(out.quick_width, 93);
    EXPECT_FLOAT_EQ(out.language_width, 84);  // 300 - 4 - 150 - 8 - 100 = 38
    EXPECT_FLOAT_EQ(out.language_row, 150 + 8 + 84 + 100);
    // The row is 342 wide and would start at 300 - 342 - 2 = -44. The position is held at half of
    // the menu pad instead, so the row overflows to the right, not to the left.
    EXPECT_FLOAT_EQ(out.language_x, 2);
    in.available_width = 360;  // 360 - 4 - 258 = 98 lies inside the range
    EXPECT_FLOAT_EQ(frame::header_layout(in).language_width, 98);
}

// The first argument selects the menu look, which lists all ten tabs whatever the page. The set-up
// look has Leaderboards and Files, with the current page put in front when it is neither of them.
TEST(WindowFrameLayout, VisibleTabsByLook) {
    using V = std::vector<Page>;
    EXPECT_EQ(frame::visible_tabs(false, Page::files), (V{Page::leaderboards, Page::files}));
    EXPECT_EQ(frame::visible_tabs(false, Page::ready), (V{Page::ready, Page::leaderboards, Page::files}));
    EXPECT_EQ(frame::visible_tabs(false, Page::controls), (V{Page::controls, Page::leaderboards, Page::files}));
    // Pilot has no tab in either look, so unlike Ready or Controls it is not put in front.
    EXPECT_EQ(frame::visible_tabs(false, Page::pilot), (V{Page::leaderboards, Page::files}));
    const V all = {Page::ready, Page::practise, Page::game_settings, Page::controls,     Page::graphics,
                   Page::sound, Page::hud,      Page::replays,       Page::leaderboards, Page::files};
    EXPECT_EQ(frame::visible_tabs(true, Page::files), all);
    EXPECT_EQ(frame::visible_tabs(true, Page::pilot), all);
}

TEST(WindowFrameLayout, ShoulderButtonsCycleTheVisibleTabs) {
    const auto all = frame::visible_tabs(true, Page::ready);
    EXPECT_EQ(frame::shoulder_target(all, Page::ready, 1), Page::practise);
    // Stepping wraps at both ends: one left of the first tab is the last one.
    EXPECT_EQ(frame::shoulder_target(all, Page::ready, -1), Page::files);
    EXPECT_EQ(frame::shoulder_target(all, Page::files, 1), Page::ready);
    // The Pilot page cycles as from Leaderboards.
    EXPECT_EQ(frame::shoulder_target(all, Page::pilot, 1), Page::files);
    EXPECT_EQ(frame::shoulder_target(all, Page::pilot, -1), Page::replays);
    const auto setup_tabs = frame::visible_tabs(false, Page::files);
    // With two tabs, left and right both lead to the other one.
    EXPECT_EQ(frame::shoulder_target(setup_tabs, Page::files, 1), Page::leaderboards);
    EXPECT_EQ(frame::shoulder_target(setup_tabs, Page::files, -1), Page::leaderboards);
    // A page without a tab counts as one past the end.
    const std::vector<Page> two = {Page::replays, Page::files};
    // Sound is not in the list, so its index is taken as 2. Going left gives 1, and going right
    // gives 3, which wraps to 1; both are Files.
    EXPECT_EQ(frame::shoulder_target(two, Page::sound, -1), Page::files);
    EXPECT_EQ(frame::shoulder_target(two, Page::sound, 1), Page::files);
}

// The arguments are chooser open, busy, current page, the page Pilot was opened from, and the home
// page. The checks run in that order, so an open chooser is closed even while busy.
TEST(WindowFrameLayout, BackClosesTheChooserThenFollowsThePage) {
    using B = frame::Back;
    auto back = frame::back_action(true, true, Page::files, Page::replays, Page::files);
    EXPECT_EQ(back.action, B::close_picker);
    back = frame::back_action(false, true, Page::files, Page::replays, Page::files);
    EXPECT_EQ(back.action, B::nothing);
    // Only Pilot uses the return page; home is Ready here and is ignored.
    back = frame::back_action(false, false, Page::pilot, Page::leaderboards, Page::ready);
    EXPECT_EQ(back.action, B::go);
    EXPECT_EQ(back.target, Page::leaderboards);
    // Any other tested page goes home, although a return page is given. Home itself depends on the
    // look: Ready in the menu look, Files in the set-up look.
    back = frame::back_action(false, false, Page::sound, Page::replays, Page::ready);
    EXPECT_EQ(back.target, Page::ready);
    back = frame::back_action(false, false, Page::leaderboards, Page::replays, Page::files);
    EXPECT_EQ(back.target, Page::files);
}

// The space left beside the labels is divided by 20, two sides for each of the ten tabs, and cut
// to whole pixels. If fewer than 80 pixels remain, each side would get less than 4, so the padding
// returns to 8 and the tabs may wrap.
TEST(WindowFrameLayout, MenuTabPaddingSharesTheRest) {
    EXPECT_FLOAT_EQ(frame::menu_tab_padding(900, 600), 15);  // 300 / 20
    EXPECT_FLOAT_EQ(frame::menu_tab_padding(900, 611), 14);  // 289 / 20 = 14.45, cut
    EXPECT_FLOAT_EQ(frame::menu_tab_padding(680, 600), 4);   // exactly 80 left
    EXPECT_FLOAT_EQ(frame::menu_tab_padding(679, 600), 8);   // too little left
    EXPECT_FLOAT_EQ(frame::menu_tab_padding(500, 600), 8);
}

// The arguments are the tabs, the left edge, the right limit and the width of Files. An entry of
// the result is true when that tab stays on the line of the one before it, so the first is always
// false here. Neighbours are 2 pixels apart.
TEST(WindowFrameLayout, TabsWrapBeforeTheRightLimit) {
    using T = frame::TabBox;
    // Tabs 100 wide from x 20: 20..120, 122..222, 224..324.
    const std::vector<T> three = {{Page::ready, 100}, {Page::practise, 100}, {Page::game_settings, 100}};
    // A tab that ends exactly on the limit still fits; one pixel less wraps it.
    EXPECT_EQ(frame::tab_same_line(three, 20, 324, 60), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(frame::tab_same_line(three, 20, 323, 60), (std::vector<bool>{false, true, false}));
    // After a wrap the line starts again at the left.
    EXPECT_EQ(frame::tab_same_line(three, 20, 230, 60), (std::vector<bool>{false, true, false}));
    // The second tab would end at 222 and wraps to 20..120. The third then starts from that new
    // line, would again end at 222, and wraps too.
    EXPECT_EQ(frame::tab_same_line(three, 20, 200, 60), (std::vector<bool>{false, false, false}));
    // Leaderboards wraps when Files would not fit after it, keeping them together.
    const std::vector<T> pair = {{Page::ready, 100}, {Page::leaderboards, 100}, {Page::files, 60}};
    // Leaderboards ends at 222 and Files would end at 224 + 60 = 284, so a limit of 284 just holds
    // both. At 283 Leaderboards already wraps, though it would fit alone, and Files follows it on
    // the new line.
    EXPECT_EQ(frame::tab_same_line(pair, 20, 284, 60), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(frame::tab_same_line(pair, 20, 283, 60), (std::vector<bool>{false, false, true}));
}

// Titles come back as strings and are compared by value. Labels and previews are C strings and
// need STREQ, which compares characters instead of addresses.
TEST(WindowFrameLayout, TitlesAndPreviews) {
    EXPECT_EQ(frame::menu_title(Page::ready, false), "MAIN MENU");
    EXPECT_EQ(frame::menu_title(Page::ready, true), "ランチャー");
    EXPECT_EQ(frame::menu_title(Page::pilot, false), "PILOT");
    EXPECT_EQ(frame::menu_title(Page::leaderboards, false), "LEADERBOARDS");
    EXPECT_EQ(frame::menu_title(Page::hud, true), "HUD");
    EXPECT_EQ(frame::menu_title(Page::practise, true), "練習");
    EXPECT_STREQ(frame::tab_label(Page::files, true), "ファイル");
    // A page without a tab yields an empty label, not a null pointer.
    EXPECT_STREQ(frame::tab_label(Page::pilot, false), "");

    using setup::Game;
    // The flags after the edition are arcade installed, Saturn installed and Japanese. Without an
    // edition the installed flags do not matter. With one, only that edition's own flag decides
    // between its name and the missing text.
    EXPECT_STREQ(frame::quick_preview(std::nullopt, false, false, false), "No game files");
    EXPECT_STREQ(frame::quick_preview(std::nullopt, true, true, true), "データ未登録");
    EXPECT_STREQ(frame::quick_preview(Game::arcade, true, false, false), "Arcade (ST-V)");
    EXPECT_STREQ(frame::quick_preview(Game::arcade, false, true, false), "Arcade (missing)");
    EXPECT_STREQ(frame::quick_preview(Game::saturn, false, true, true), "セガサターン版");
    EXPECT_STREQ(frame::quick_preview(Game::saturn, true, false, false), "Saturn (missing)");
}

// One input is carried through all the steps, so each expectation depends on the fields set before
// it. Keep the order when adding a step.
TEST(WindowFrameLayout, NavigationHintByInputAndPlace) {
    frame::HintInput in;
    in.south_name = "A";
    in.east_name = "B";

    in.home = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "Arrows to move    Enter to select");
    in.home = false;
    EXPECT_EQ(frame::navigation_hint_text(in), "Arrows to move    Enter to select    Esc to go back");
    in.japanese = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "矢印キー：移動　Enter：決定　Esc：戻る");
    in.home = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "矢印キー：移動　Enter：決定");

    // Gamepad texts are English whatever the language.
    in.controller_mode = true;
    // No gamepad is open yet, so no face button can be named and the select part is left out.
    EXPECT_EQ(frame::navigation_hint_text(in), "D-pad move    Shoulders for tabs");
    in.pad_open = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "D-pad move    A select    Shoulders for tabs");
    in.home = false;
    EXPECT_EQ(frame::navigation_hint_text(in), "D-pad move    A select    B back    Shoulders for tabs");
    // Busy or an open chooser removes the shoulder part, as tabs cannot be changed then; select
    // and back remain.
    in.busy = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "D-pad move    A select    B back");
    in.busy = false;
    in.picker_open = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "D-pad move    A select    B back");

    // Capturing outranks everything else: the text is the same with and without controller mode,
    // and stays English although the Japanese flag is still set.
    in.capturing = true;
    EXPECT_EQ(frame::navigation_hint_text(in), "Back / Select or Esc to cancel assignment");
    in.controller_mode = false;
    EXPECT_EQ(frame::navigation_hint_text(in), "Back / Select or Esc to cancel assignment");
}

TEST(WindowFrameLayout, PilotLineTexts) {
    auto t = frame::pilot_texts("", false, false);
    EXPECT_EQ(t.opening, "(No pilot set up, ");
    EXPECT_STREQ(t.sharing, "Share scores and replays: Off");
    t = frame::pilot_texts("Ace", true, false);
    // The line is drawn in three pieces because the middle one is a link. Joined, they must read
    // as one sentence with its brackets closed.
    EXPECT_EQ(t.opening + t.link + t.closing, "(Pilot: Ace, Change pilot)");
    EXPECT_STREQ(t.sharing, "Share scores and replays: On");
    t = frame::pilot_texts("Ace", true, true);
    EXPECT_EQ(t.opening + t.link + t.closing, "（パイロット：Ace、変更する）");
    EXPECT_STREQ(t.sharing, "スコアとリプレイの公開：オン");
}

}  // namespace
