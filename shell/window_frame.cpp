// The window frame: one full-window ImGui window in the set-up or the menu
// look, chosen again on every frame, with the header, the tab bar, the page
// inside a scrolling child, the error line, the hint or the Play page's pilot
// line, and the score card of a finished run. Every page change the frame
// makes from the tabs, the shoulder buttons and Back goes through
// save_options first, so a page's choices are never lost on the way out.
// It holds the members of the state object, Wizard, for the window frame.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/score_card.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/menu_art.h"
#include "shell/window_frame_layout.h"
#include "shell/window_frame_parts.h"
#include "shell/wizard.h"

namespace setup {

namespace {

using frame::text;

// No chosen edition counts as not installed; any edition other than arcade is answered from the
// Saturn flag.
bool edition_installed(const Wizard& w) {
    if (!w.play_edition) return false;
    return *w.play_edition == Game::arcade ? w.arcade_installed : w.saturn_installed;
}

// Both numbers are negative while idle, so zero already means that a capture or a quick set-up
// step is running.
bool capturing(const Wizard& w) { return w.capture_control >= 0 || w.quick_setup.step >= 0; }

// Worked out once per frame and passed around, so the header, the tabs and navigation judge the
// same state even if a page changes it later in the frame.
frame::Terms frame_terms(Wizard& w, float side_margin) {
    frame::Terms t;
    t.menu_look = w.arcade_installed || w.saturn_installed;
    t.home = t.menu_look ? Page::ready : Page::files;
    t.setup_files_page = !t.menu_look && w.page == Page::files;
    t.busy = w.dialog_open() || w.import_task.valid() || !w.pending_imports.empty() || w.transfer_task.valid();
    t.updating = w.update.state == LauncherUpdate::downloading || w.update.state == LauncherUpdate::installing;
    t.blocked = t.busy || t.updating;
    // `ui_busy` was stored at the end of the previous frame. It is needed beside the live checks:
    // the Escape press that closes a popup or ends text entry may already have done so by now, and
    // must not also leave the page.
    t.navigation_allowed = !t.blocked && !capturing(w) && !w.ui_busy && !ImGui::GetIO().WantTextInput &&
                           !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup);
    t.side_margin = side_margin;
    return t;
}

// Back and the shoulder buttons; pressed this frame, never by key repeat.
Page navigate(Wizard& w, const frame::Terms& t) {
    // Starts as the current page, which means no change. The page is not switched here; draw does
    // that after saving.
    Page target = w.page;
    if (!t.navigation_allowed) return target;
    const bool back = ImGui::IsKeyPressed(ImGuiKey_Escape, false) ||
                      ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false) ||
                      ImGui::IsKeyPressed(ImGuiKey_GamepadBack, false);
    if (back) {
        const auto action = frame::back_action(w.picker_open, t.setup_files_page, w.page, w.return_page, t.home);
        if (action.action == frame::Back::close_picker) {
            w.close_picker();
        } else if (action.action == frame::Back::go) {
            target = action.target;
        }
    }
    // Read again after Back, which may just have closed the picker. While it is open the shoulder
    // buttons do nothing.
    if (!w.picker_open) {
        // Gives 1, -1 or 0; both buttons in the same frame cancel out.
        const int delta = (ImGui::IsKeyPressed(ImGuiKey_GamepadR1, false) ? 1 : 0) -
                          (ImGui::IsKeyPressed(ImGuiKey_GamepadL1, false) ? 1 : 0);
        if (delta != 0) target = frame::shoulder_target(frame::visible_tabs(t.menu_look, w.page), w.page, delta);
    }
    return target;
}

// A click only sets `target`, because draw has to save the current page's options before it
// leaves. A later click in the same frame wins over a target from navigate.
void tab_bar(Wizard& w, const frame::Terms& t, Page& target) {
    const bool ja = w.japanese;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(2.0f, 6.0f));
    float padding_x = 8.0f;
    if (t.menu_look) {
        ImGui::PushFont(ja ? nullptr : w.heading_font, 20.0f);
        float label_sum = 0;
        // Sums the labels at the font they are drawn with, each with the 2 pixels of gap, so the
        // padding can be fitted to the width at hand. The font must be pushed before this.
        for (const frame::Tab& tab : frame::tabs)
            label_sum += ImGui::CalcTextSize(text(ja, tab.english, tab.japanese)).x + 2.0f;
        padding_x = frame::menu_tab_padding(ImGui::GetContentRegionAvail().x, label_sum);
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(padding_x, 8.0f));

    const auto width_of = [&](Page page) {
        return ImGui::CalcTextSize(frame::tab_label(page, ja)).x + 2.0f * padding_x;
    };
    // All tab widths are known before the first button is drawn, since where the rows break
    // depends on them. A label of 50 pixels with padding 8 makes a box of 66.
    std::vector<frame::TabBox> boxes;
    for (const Page page : frame::visible_tabs(t.menu_look, w.page)) boxes.push_back({page, width_of(page)});
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const auto same_line =
        frame::tab_same_line(boxes, ImGui::GetCursorScreenPos().x, viewport->Pos.x + viewport->Size.x - t.side_margin,
                             width_of(Page::files));

    const Page active_tab = frame::tab_page(w.page);
    // The limits start reversed, so the first button sets both and each further one can only widen
    // the band, also over several rows.
    float bar_top = FLT_MAX;
    float bar_bottom = -FLT_MAX;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Page page = boxes[i].page;
        const bool active = page == active_tab;
        if (same_line[i]) ImGui::SameLine(0.0f, 2.0f);
        // While work is running the other tabs are greyed out, but the current page's own tab
        // stays enabled.
        ImGui::BeginDisabled(t.blocked && page != w.page);
        // Counts the colours pushed, 2 or 3 depending on the look, so that the pop below matches.
        int colours = 0;
        if (t.menu_look) {
            ImGui::PushStyleColor(ImGuiCol_Button, active ? IM_COL32(0, 32, 96, 255) : IM_COL32(0, 0, 0, 0));
            ImGui::PushStyleColor(ImGuiCol_Text, active ? IM_COL32(248, 224, 64, 255) : IM_COL32(176, 200, 248, 255));
            colours = 2;
        } else {
            ImGui::PushStyleColor(ImGuiCol_Button, active ? ImVec4(0.085f, 0.13f, 0.2f, 1.0f) : ImVec4(0, 0, 0, 0));
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.115f, 0.16f, 0.225f, 1.0f));
            ImGui::PushStyleColor(ImGuiCol_Text, active ? ImGui::GetStyleColorVec4(ImGuiCol_Text) : muted);
            colours = 3;
        }
        // The page number goes into the ID, so two tabs with the same label would still be
        // separate buttons.
        ImGui::PushID(static_cast<int>(page));
        if (ImGui::Button(frame::tab_label(page, ja))) target = page;
        ImGui::PopID();
        bar_top = std::min(bar_top, ImGui::GetItemRectMin().y);
        bar_bottom = std::max(bar_bottom, ImGui::GetItemRectMax().y);
        ImGui::PopStyleColor(colours);
        if (active) {
            const ImVec2 min = ImGui::GetItemRectMin();
            const ImVec2 max = ImGui::GetItemRectMax();
            const ImU32 line = t.menu_look ? IM_COL32(248, 192, 0, 255) : ImGui::GetColorU32(accent);
            ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x + 8.0f, max.y - 1.0f), ImVec2(max.x - 8.0f, max.y - 1.0f),
                                                line, 2.0f);
        }
        ImGui::EndDisabled();
    }

    // Popped in reverse: frame padding, the font if one was pushed, then the item spacing.
    ImGui::PopStyleVar();
    if (t.menu_look) ImGui::PopFont();
    ImGui::PopStyleVar();
    // A tooltip over the tabs would hide which page the focus is on.
    if (!boxes.empty()) {
        keep_tooltips_off(ImVec2(viewport->Pos.x, bar_top), ImVec2(viewport->Pos.x + viewport->Size.x, bar_bottom));
    }
}

// The Play page's pilot line below the page, measured at font size 16.
struct PilotLine {
    frame::PilotTexts texts;
    float line_width = 0;  // opening, link and closing
    float sharing_width = 0;
    float hint_wrap = 0;
    float bottom_height = 0;  // the whole area below the page
};

// Measures without drawing, because the scrolling child above needs to know how much height to
// leave. It must use the same font size and texts as draw_pilot_line, or the two would drift
// apart.
PilotLine measure_pilot_line(const Wizard& w, const std::string& hint, float available) {
    PilotLine p;
    p.texts = frame::pilot_texts(w.settings_ini.leaderboard_name(), w.sharing_scores(), w.japanese);
    ImGui::PushFont(nullptr, 16.0f);
    p.line_width = ImGui::CalcTextSize(p.texts.opening.c_str()).x + ImGui::CalcTextSize(p.texts.link).x +
                   ImGui::CalcTextSize(p.texts.closing).x;
    p.sharing_width = ImGui::CalcTextSize(p.texts.sharing).x;
    // The hint gets what the wider of the two right-hand lines leaves: with 900 available and 400
    // for the text, 492. It stays at 1 or more because ImGui takes a wrap width of zero or less as
    // no wrapping.
    p.hint_wrap = std::max(available - std::max(p.line_width, p.sharing_width) - 8.0f, 1.0f);
    const float hint_height = ImGui::CalcTextSize(hint.c_str(), nullptr, false, p.hint_wrap).y;
    // Room for the taller side: the wrapped hint on the left or the two text lines on the right.
    p.bottom_height = 2.0f * ImGui::GetStyle().ItemSpacing.y +
                      std::max(hint_height, ImGui::GetTextLineHeightWithSpacing() + ImGui::GetTextLineHeight()) + 1.0f;
    ImGui::PopFont();
    return p;
}

void draw_pilot_line(Wizard& w, const PilotLine& p, const std::string& hint, float available, bool updating) {
    ImGui::PushFont(nullptr, 16.0f);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float local_x = ImGui::GetCursorPosX();
    ImGui::PushStyleColor(ImGuiCol_Text, muted);
    ImGui::PushTextWrapPos(local_x + p.hint_wrap);
    ImGui::TextUnformatted(hint.c_str());
    ImGui::PopTextWrapPos();

    // Moves back to the top row and starts so far left that the text ends at the right edge.
    ImGui::SetCursorScreenPos(ImVec2(start.x + available - p.line_width, start.y));
    ImGui::TextUnformatted(p.texts.opening.c_str());
    ImGui::SameLine(0.0f, 0.0f);
    // The frame's own disabled block has ended by now, so the link needs this one during an
    // update.
    ImGui::BeginDisabled(updating);
    ImGui::PushStyleColor(ImGuiCol_TextLink, accent);
    // The click is only remembered here and acted on after the colours and the font are popped.
    const bool change = ImGui::TextLink(p.texts.link);
    ImGui::PopStyleColor();
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::TextUnformatted(p.texts.closing);
    ImGui::SetCursorScreenPos(
        ImVec2(start.x + available - p.sharing_width, start.y + ImGui::GetTextLineHeightWithSpacing()));
    ImGui::TextUnformatted(p.texts.sharing);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    // The pilot page keeps no choices of its own to save.
    if (change) w.show_page(Page::pilot);
}

void pilot_page(Wizard& w) {
    ImGui::SeparatorText(text(w.japanese, "Pilot", "パイロット"));
    w.score_setup();
    if (ImGui::Button(text(w.japanese, "Back", "戻る"), ImVec2(0.0f, 40.0f))) w.show_page(w.return_page);
    if (!w.info_text.empty()) body_text(w.info_text, accent);
}

void dispatch(Wizard& w) {
    // An open picker takes the place of the page, whichever page opened it.
    if (w.picker_open) {
        w.controller_files();
        return;
    }
    // Each Page value has its own case and there is no default, so compilers can warn when a new
    // page is not handled.
    switch (w.page) {
    case Page::files: w.files_page(); break;
    case Page::controls: w.controls_page(); break;
    case Page::graphics: w.graphics_page(); break;
    case Page::sound: w.sound_page(); break;
    case Page::ready: w.ready_page(); break;
    case Page::replays: w.replays_page(); break;
    case Page::leaderboards: w.leaderboards_page(); break;
    case Page::pilot: pilot_page(w); break;
    case Page::game_settings: w.game_settings_page(); break;
    case Page::hud: w.hud_page(); break;
    case Page::practise: w.practise_page(); break;
    }
}

// Takes 0xRRGGBB and makes it opaque: 0xF8C000 becomes 248, 192, 0.
ImU32 packed(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

void score_card(const Wizard& w) {
    // `notice_until` is on SDL's millisecond clock; once it is reached the card is no longer
    // drawn, though the notice itself stays.
    if (w.current_notice.text.empty() || SDL_GetTicks() >= w.notice_until) return;
    const score_notice::Presentation p = score_notice::present(w.current_notice.icon, w.current_notice.text);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const int scale = score_notice::card_scale(viewport->Size.y);
    const float s = static_cast<float>(scale);
    const int width = score_notice::card_width(p);
    // The card sits in the bottom right corner in scaled units: at scale 2 and width 100 its left
    // edge is 212 pixels from the right and its top 104 from the bottom.
    const float x = viewport->Pos.x + viewport->Size.x - static_cast<float>(width + 6) * s;
    const float y = viewport->Pos.y + viewport->Size.y - 52.0f * s;
    // The foreground list is drawn over every window, so the page cannot cover the card.
    ImDrawList* draw = ImGui::GetForegroundDrawList();

    if (w.game_font) {
        // The drawing code works in card units; this callback scales each rectangle and moves it
        // to the card's corner.
        score_notice::draw_card(p, *w.game_font, [&](int cx, int cy, int cw, int ch, std::uint32_t rgb) {
            draw->AddRectFilled(ImVec2(x + static_cast<float>(cx) * s, y + static_cast<float>(cy) * s),
                                ImVec2(x + static_cast<float>(cx + cw) * s, y + static_cast<float>(cy + ch) * s),
                                packed(rgb));
        });
        return;
    }
    // Without the game's glyphs the card is drawn in the heading face.
    draw->AddRectFilled(ImVec2(x, y), ImVec2(x + static_cast<float>(width) * s, y + score_notice::card_height * s),
                        IM_COL32(0, 8, 24, 255));
    ImFont* font = w.heading_font != nullptr ? w.heading_font : ImGui::GetFont();
    // Kept in a variable because the table below only holds a view of it.
    const std::string placement = score_notice::placement_line(p);
    const struct {
        std::string_view text;
        float base;
        float row;
        ImU32 colour;
    } lines[] = {
        {p.title, 11.0f, 9.0f, IM_COL32(248, 192, 0, 255)},
        {p.score, 18.0f, 23.0f, IM_COL32(224, 232, 248, 255)},
        {placement, 11.0f, 37.0f, IM_COL32(248, 192, 0, 255)},
    };
    for (const auto& line : lines) {
        const char* begin = line.text.data();
        const char* end = begin + line.text.size();
        // Measured at the base size; font_line turns that into the final size and position for
        // this scale.
        const float measured = font->CalcTextSizeA(line.base, FLT_MAX, 0.0f, begin, end).x;
        const auto placed = score_notice::font_line(line.base, measured, line.row, width, scale);
        draw->AddText(font, placed.size, ImVec2(x + placed.left, y + placed.top), line.colour, begin, end);
    }
}

}  // namespace

// Draws one frame in a fixed order: navigation, header, tabs, page change, content, bottom area.
// Navigation and tabs only propose a page in `target`; it is switched in one place, once
// save_options has agreed.
void Wizard::draw(SDL_Texture* logo) {
    const bool menu_look = arcade_installed || saturn_installed;
    // Pushed first and popped last, also when a page throws.
    const menu::Style look(menu_look);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Keeps the content at 910 pixels on a wide window, with margins of at least 20: a width of
    // 1280 gives 185 on each side.
    const float side_margin = std::max(20.0f, (viewport->Size.x - 910.0f) / 2.0f);
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(side_margin, 12.0f));
    ImGui::Begin("###setup", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    // The padding is read by Begin, so it can be popped at once and does not reach the child or
    // popups.
    ImGui::PopStyleVar();
    if (menu_look) menu_outline(5.0f);

    sync_play_edition();
    const frame::Terms t = frame_terms(*this, side_margin);
    Page target = navigate(*this, t);

    const bool play = draw_header(logo, t);
    // The order of the tests matters: options are saved only for a start that can go ahead, and a
    // refused save stops the launch.
    if (play && edition_installed(*this) && save_options()) {
        const Page from = page;
        launch(*play_edition, false, {}, false, false);
        // A start refused for missing data has opened Files with its reason;
        // the frame's earlier target must not take the player back.
        if (page != from) target = page;
    }
    // Comes after the launch, so a game started in this very frame can already count as running.
    update_controls(t.busy || game_process != nullptr || !pending_watch.empty());

    // Covers the tabs and the page until EndDisabled below the child, so an update blocks both.
    ImGui::BeginDisabled(t.updating);
    if (!picker_open) tab_bar(*this, t, target);
    // A refused save has put its reason on the error line; the page stays.
    if (target != page && save_options()) show_page(target);

    const float available = ImGui::GetContentRegionAvail().x;
    const std::string hint = navigation_hint(t.blocked);
    // Any page change has been made by now, so the hint, the bottom area and the content all
    // belong to the new page. The answer is kept, so measuring and drawing agree even if the page
    // changes while it is drawn.
    const bool with_pilot_line = page == Page::ready && !picker_open && edition_installed(*this);
    PilotLine pilot;
    float bottom_height = ImGui::GetFrameHeightWithSpacing();
    if (with_pilot_line) {
        pilot = measure_pilot_line(*this, hint, available);
        bottom_height = pilot.bottom_height;
    }

    if (!picker_open) ImGui::Separator();
    // Gives every page its own ID for the child, and with it its own scroll position; 101 lies
    // outside the page numbers 0 to 10.
    ImGui::PushID(picker_open ? 101 : static_cast<int>(page));
    ImGui::PushStyleVar(ImGuiStyleVar_SeparatorTextPadding, ImVec2(0.0f, 5.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_SeparatorTextBorderSize, 1.0f);
    // A new listing starts at its top in the very frame that focuses its
    // first button: scrolled later, the focus would scroll the list back
    // down to that button and leave the heading above it off the view.
    if (picker_open && picker_scroll_top) {
        ImGui::SetNextWindowScroll(ImVec2(-1.0f, 0.0f));
        picker_scroll_top = false;
    }
    // The negative height leaves `bottom_height` free below the child. The flag lets keyboard and
    // gamepad focus move between the child and the tabs.
    ImGui::BeginChild("content", ImVec2(0.0f, -bottom_height), ImGuiChildFlags_NavFlattened);
    // Focuses the first control the page draws next, so it must come right before dispatch. It is
    // cleared at once, or the focus would be pulled back on every frame.
    if (focus_request) {
        ImGui::SetKeyboardFocusHere();
        ImGui::SetNavCursorVisible(true);
        focus_request = false;
    }
    dispatch(*this);
    if (!error_text.empty() && (page != Page::files || picker_open)) body_text(error_text, error_color);
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::EndDisabled();
    ImGui::PopID();
    ImGui::Separator();

    if (with_pilot_line) {
        draw_pilot_line(*this, pilot, hint, available, t.updating);
    } else {
        body_text(hint, muted);
    }

    // Stored for the next frame's frame_terms, which uses it to hold back navigation.
    ui_busy = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup) || ImGui::GetIO().WantTextInput ||
              ImGui::IsAnyItemActive() || capturing(*this);
    ImGui::End();
    // After the window, so that a tooltip is placed knowing every control of
    // the page, and inside the look, whose colours it takes.
    draw_tooltips();

    // Drawn outside the window, so it appears on every page and over an open picker.
    score_card(*this);
}

std::string Wizard::navigation_hint(bool busy) const {
    frame::HintInput in;
    in.capturing = capturing(*this);
    const Page home = arcade_installed || saturn_installed ? Page::ready : Page::files;
    in.home = !picker_open && page == home;
    in.controller_mode = controller_mode;
    in.japanese = japanese;
    const auto pad = pads.find(current_pad);
    // Without an open pad the button names are left unset; the names are asked of the current pad,
    // so the hint matches its own labels.
    in.pad_open = pad != pads.end();
    if (in.pad_open) {
        in.south_name = friendly_pad(pad->second.get(), SDL_GetGamepadStringForButton(SDL_GAMEPAD_BUTTON_SOUTH));
        in.east_name = friendly_pad(pad->second.get(), SDL_GetGamepadStringForButton(SDL_GAMEPAD_BUTTON_EAST));
    }
    in.picker_open = picker_open;
    in.busy = busy;
    return frame::navigation_hint_text(in);
}

}  // namespace setup
