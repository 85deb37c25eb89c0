/*
 * Computes the window frame's geometry, tab choice, back navigation and wording from the values
 * passed in, without drawing or keeping state. header_layout turns measured widths into offsets
 * from the header's top left corner, which the header code adds to its own origin. tab_same_line
 * and menu_tab_padding do the sums for the tabs. The pilot page borrows the leaderboards tab, so
 * tab_page stands between a page and its place among the visible tabs.
 */
#include "shell/window_frame_layout.h"

#include <algorithm>
#include <cmath>

namespace setup::frame {

const char* tab_label(Page page, bool japanese) {
    for (const Tab& tab : tabs) {
        if (tab.page == page) return text(japanese, tab.english, tab.japanese);
    }
    return "";
}

Page tab_page(Page page) { return page == Page::pilot ? Page::leaderboards : page; }

std::vector<Page> visible_tabs(bool menu_look, Page current) {
    std::vector<Page> pages;
    for (const Tab& tab : tabs) {
        if (menu_look || tab.page == Page::files || tab.page == Page::leaderboards || tab.page == current) {
            pages.push_back(tab.page);
        }
    }
    return pages;
}

Page shoulder_target(const std::vector<Page>& visible, Page current, int delta) {
    const int n = static_cast<int>(visible.size());
    if (n == 0) return current;
    const auto found = std::find(visible.begin(), visible.end(), tab_page(current));
    const int position = static_cast<int>(found - visible.begin());  // n when absent
    // The second modulo wraps steps to the left: with 3 tabs, position 0 and delta -1 give index
    // 2. An absent page sits at n, which wraps like position 0, so delta 1 leads to index 1.
    const int index = ((position + delta) % n + n) % n;
    return visible[static_cast<std::size_t>(index)];
}

// The order of the tests is the priority: an open picker closes before its page is left, and the
// set-up files page ignores back altogether. Only the pilot page returns to return_page.
Back back_action(bool picker_open, bool setup_files_page, Page page, Page return_page, Page home) {
    if (picker_open) return {Back::close_picker, page};
    if (setup_files_page) return {Back::nothing, page};
    if (page == Page::pilot) return {Back::go, return_page};
    return {Back::go, home};
}

HeaderLayout header_layout(const HeaderInput& in) {
    HeaderLayout out;
    const float a = in.available_width;
    const float fh = in.frame_height;
    out.pad = in.menu_look ? 2.0f : 10.0f;
    out.play_width = in.menu_look ? 94.0f : 74.0f;
    const float wide = in.menu_look ? 716.0f : 670.0f;

    out.quick_width = std::min(0.31f * a, 180.0f);
    out.right_block = out.quick_width + 8.0f + out.play_width;
    // The combo takes what the rest of the row leaves, within 84 to 108. At the lower limit the
    // row can be wider than the window.
    out.language_width =
        std::clamp(a - 2.0f * out.pad - in.language_label_width - 8.0f - in.whats_new_width, 84.0f, 108.0f);
    out.language_row = in.language_label_width + 8.0f + out.language_width + in.whats_new_width;

    // Here both rows stand at the right of one block. With a frame height of 23 it is 66 high and
    // the rows start at 6 and 35. band_height is not set, so it may be read only when second_row
    // is true.
    if (a >= wide && in.viewport_height >= 520.0f) {
        out.height = 2.0f * fh + 20.0f;
        out.second_row = false;
        out.right_reserve = 2.0f * out.pad + std::max(out.right_block, out.language_row);
        out.quick_y = 6.0f;
        out.language_y = fh + 12.0f;
    } else {
        if (in.viewport_height < 520.0f) {
            out.height = 66.0f;
        } else if (in.setup_files_page) {
            out.height = 80.0f;
        } else {
            out.height = 70.0f;
        }
        out.second_row = true;
        out.right_reserve = 2.0f * out.pad + out.right_block;
        out.quick_y = (out.height - fh) / 2.0f;
        out.language_y = out.height + 6.0f;
        out.band_height = fh + 12.0f;
    }
    out.quick_x = a - out.right_block - out.pad;
    // A row that is too wide starts at the left margin and overflows to the right: for width 300,
    // row 318 and pad 10 the first term is -28, so 10 wins.
    out.language_x = std::max(a - out.language_row - out.pad, out.pad);
    return out;
}

float menu_tab_padding(float available_width, float label_sum) {
    const float rest = available_width - label_sum;
    return rest >= 80.0f ? std::trunc(rest / 20.0f) : 8.0f;
}

// Marks the boxes that continue the current line; the first is always false. With start 0, limit
// 300 and three plain boxes 100 wide, the second ends at 202 and stays, while the third would end
// at 304 and wraps.
std::vector<bool> tab_same_line(const std::vector<TabBox>& boxes, float start_x, float right_limit, float files_width) {
    std::vector<bool> same(boxes.size(), false);
    float right = start_x;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const TabBox& box = boxes[i];
        float x = start_x;
        if (i > 0) {
            float need = right + 2.0f + box.width;
            // The leaderboards tab stays only if files_width and another gap fit after it, so it
            // wraps earlier than its own width demands.
            if (box.page == Page::leaderboards) need += files_width + 2.0f;
            if (need <= right_limit) {
                same[i] = true;
                x = right + 2.0f;
            }
        }
        right = x + box.width;
    }
    return same;
}

std::string menu_title(Page page, bool japanese) {
    std::string title;
    if (page == Page::ready) {
        title = text(japanese, "MAIN MENU", "ランチャー");
    } else if (page == Page::pilot) {
        title = text(japanese, "PILOT", "パイロット");
    } else {
        title = tab_label(page, japanese);
    }
    // Only ASCII letters change. The bytes of Japanese characters in UTF-8 lie outside a to z and
    // pass through intact.
    for (char& c : title) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return title;
}

const char* quick_preview(std::optional<Game> edition, bool arcade_installed, bool saturn_installed, bool japanese) {
    if (!edition) return text(japanese, "No game files", "データ未登録");
    if (*edition == Game::arcade) {
        return arcade_installed ? text(japanese, "Arcade (ST-V)", "アーケード版")
                                : text(japanese, "Arcade (missing)", "アーケード版なし");
    }
    return saturn_installed ? text(japanese, "Sega Saturn", "セガサターン版")
                            : text(japanese, "Saturn (missing)", "サターン版なし");
}

std::string navigation_hint_text(const HintInput& in) {
    if (in.capturing) return "Back / Select or Esc to cancel assignment";
    if (!in.controller_mode) {
        if (in.home) return text(in.japanese, "Arrows to move    Enter to select", "矢印キー：移動　Enter：決定");
        return text(in.japanese, "Arrows to move    Enter to select    Esc to go back",
                    "矢印キー：移動　Enter：決定　Esc：戻る");
    }
    // The gamepad texts exist in English only.
    std::string hint = "D-pad move";
    if (in.pad_open) {
        hint += "    " + in.south_name + " select";
        if (!in.home) hint += "    " + in.east_name + " back";
    }
    if (!in.picker_open && !in.busy) hint += "    Shoulders for tabs";
    return hint;
}

// The sentence is split so the link can be drawn on its own. Joined in order, the English parts
// for the name Ann read "(Pilot: Ann, Change pilot)", so opening must carry the separator.
PilotTexts pilot_texts(const std::string& name, bool sharing, bool japanese) {
    PilotTexts t;
    if (name.empty()) {
        t.opening = text(japanese, "(No pilot set up, ", "（パイロット未設定、");
    } else {
        t.opening = japanese ? "（パイロット：" + name + "、" : "(Pilot: " + name + ", ";
    }
    t.link = text(japanese, "Change pilot", "変更する");
    t.closing = text(japanese, ")", "）");
    t.sharing = sharing ? text(japanese, "Share scores and replays: On", "スコアとリプレイの公開：オン")
                        : text(japanese, "Share scores and replays: Off", "スコアとリプレイの公開：オフ");
    return t;
}

}  // namespace setup::frame
