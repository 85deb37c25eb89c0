#pragma once
// The rules of the window frame that do not need the toolkit: which tabs
// show, where the header's controls go, where the tab bar wraps, what Back
// and the shoulder buttons do, and the texts the frame chooses. The frame's
// drawing code measures texts and passes the sizes in; everything here is a
// pure function, pinned by table tests.
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"

namespace setup::frame {

// The product's public web page behind the header's link.
inline constexpr const char* product_page_url = "https://voscakelpa.example/";

// The player's language: the English text or its Japanese twin.
inline const char* text(bool japanese, const char* english, const char* japanese_text) {
    return japanese ? japanese_text : english;
}

struct Tab {
    Page page;
    const char* english;
    const char* japanese;
};

// The tabs in display order.
inline constexpr Tab tabs[] = {
    {Page::ready, "Play", "プレイ"},
    {Page::practise, "Practise", "練習"},
    {Page::game_settings, "Game", "ゲーム"},
    {Page::controls, "Controls", "操作"},
    {Page::graphics, "Graphics", "画面"},
    {Page::sound, "Sound", "音声"},
    {Page::hud, "HUD", "HUD"},
    {Page::replays, "Replays", "リプレイ"},
    {Page::leaderboards, "Leaderboards", "ランキング"},
    {Page::files, "Files", "ファイル"},
};

// The tab's label; the Pilot page, which has no tab, gives "".
const char* tab_label(Page page, bool japanese);

// The page whose tab is shown active: the Pilot page belongs to Leaderboards.
Page tab_page(Page page);

// The visible tabs in display order: all ten in the menu look; Files,
// Leaderboards and the current page in the set-up look.
std::vector<Page> visible_tabs(bool menu_look, Page current);

// The page the shoulder buttons move to: delta steps from the current page's
// tab (the Pilot page counts as Leaderboards), wrapping around. A page
// without a visible tab counts as one past the end.
Page shoulder_target(const std::vector<Page>& visible, Page current, int delta);

// Back (Escape, the gamepad's Back or right face button).
struct Back {
    enum Action { close_picker, nothing, go } action = nothing;
    Page target = Page::files;
};
Back back_action(bool picker_open, bool setup_files_page, Page page, Page return_page, Page home);

// Header sizes. Widths are measured by the caller: the label "Launcher
// language" and the What's-new button (its label width + 8 + 2 x frame
// padding, 0 when the button is hidden).
struct HeaderInput {
    bool menu_look = false;
    bool setup_files_page = false;
    float available_width = 0;  // of the content area
    float viewport_height = 0;
    float frame_height = 0;
    float language_label_width = 0;
    float whats_new_width = 0;
};

// Positions are relative to the content area's top-left corner at the start
// of the header.
struct HeaderLayout {
    float pad = 0;
    float play_width = 0;
    float quick_width = 0;     // the edition combo
    float right_block = 0;     // combo, gap and play button
    float language_width = 0;  // the language combo
    float language_row = 0;    // label, gap, combo and What's new
    float height = 0;
    bool second_row = false;  // the language row sits in a band below the header
    float right_reserve = 0;  // kept free of the title at the header's right side
    float quick_x = 0, quick_y = 0;
    float language_x = 0, language_y = 0;
    float band_height = 0;  // 0 without a second row
};
HeaderLayout header_layout(const HeaderInput& in);

// The menu look's tab padding: the width left after all ten labels (each
// label_width + 2, summed by the caller) shared out over the ten tabs' two
// sides when at least 80 pixels are left, else 8.
float menu_tab_padding(float available_width, float label_sum);

// Line breaks of the tab bar. Widths are the tabs' full widths in display
// order; a tab stays on the line when it and the 2-pixel gap fit before
// right_limit. Leaderboards also keeps room for the Files tab after it, so
// the two stay together. Returns, per tab, whether it follows on the same
// line (always false for the first).
struct TabBox {
    Page page;
    float width;
};
std::vector<bool> tab_same_line(const std::vector<TabBox>& boxes, float start_x, float right_limit, float files_width);

// The menu look's header title: the page's name in capitals.
std::string menu_title(Page page, bool japanese);

// The quick edition combo's preview.
const char* quick_preview(std::optional<Game> edition, bool arcade_installed, bool saturn_installed, bool japanese);

// The texts of the navigation hint below the page.
struct HintInput {
    bool capturing = false;  // a control capture or a Quick Setup step runs
    bool home = false;       // the chooser is closed and the look's home page is shown
    bool controller_mode = false;
    bool japanese = false;
    bool pad_open = false;
    std::string south_name;  // the open pad's south face button, as the player knows it
    std::string east_name;   // its east face button
    bool picker_open = false;
    bool busy = false;
};
std::string navigation_hint_text(const HintInput& in);

// The pilot line of the Play page.
struct PilotTexts {
    std::string opening;
    const char* link;
    const char* closing;
    const char* sharing;
};
PilotTexts pilot_texts(const std::string& name, bool sharing, bool japanese);

}  // namespace setup::frame
