// The window frame's header: the set-up look's banner or the menu look's
// title, the quick-play row, the launcher language and What's new.
// It holds the members of the state object, Wizard, for the window frame's header.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <string>

#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/menu_art.h"
#include "shell/window_frame_layout.h"
#include "shell/window_frame_parts.h"
#include "shell/wizard.h"
#include "update/launcher_update.h"

namespace setup::frame {

namespace {

// The index is the language: 0 for English, 1 for Japanese. language_row relies on this order both
// when it shows the current entry and when it reads the pick.
constexpr const char* locales[] = {"English", "日本語"};

ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

// A hover text for the last item, also while it is disabled.
void hover_text(const char* text) { item_tooltip(text, ImGuiHoveredFlags_AllowWhenDisabled); }

// A link that opens `url` in the browser. The toolkit's own URL link shows
// the address where the toolkit puts tooltips, over the tab bar right under
// the header; this one shows it through the kit's placement, like every other
// tooltip, and keeps the toolkit's right-click "Copy Link".
void website_link(const char* label, const char* url) {
    if (ImGui::TextLink(label)) SDL_OpenURL(url);
    item_tooltip(url);
    if (ImGui::BeginPopupContextItem()) {
        if (ImGui::MenuItem("Copy Link")) ImGui::SetClipboardText(url);
        ImGui::EndPopup();
    }
}

// Reserves the space down to screen y `bottom` with a dummy item.
void reserve_down_to(float width, float bottom) {
    // A cursor already past bottom gives a height of zero instead of a negative one. The dummy is
    // what makes the window count the space; moving the cursor alone would not.
    const float height = std::max(0.0f, bottom - ImGui::GetCursorScreenPos().y);
    ImGui::Dummy(ImVec2(width, height));
}

bool installed(const Wizard& w, Game edition) {
    return edition == Game::arcade ? w.arcade_installed : w.saturn_installed;
}

void menu_header(Wizard& w, SDL_Texture* logo, ImVec2 origin, float available, const HeaderLayout& layout) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float h = layout.height;
    float x_after = origin.x + 14.0f;
    float logo_w = 0, logo_h = 0;
    if (logo != nullptr && SDL_GetTextureSize(logo, &logo_w, &logo_h) && logo_h > 0) {
        const float width = std::round(logo_w * (h - 12.0f) / logo_h);
        draw->AddImage(ImTextureRef(reinterpret_cast<ImTextureID>(logo)), ImVec2(origin.x, origin.y + 6.0f),
                       ImVec2(origin.x + width, origin.y + h - 6.0f));
        x_after = origin.x + width + 14.0f;
    }

    // The title box and the link under it count as a block 52 high, centred in the header: 26 for
    // the box, a gap of 6 and 20 for the link. At height 70 the box starts 9 down and the link 41
    // down.
    const ImVec2 box_min(x_after, origin.y + (h - 52.0f) / 2.0f);
    const ImVec2 box_max(origin.x + available - layout.right_reserve, box_min.y + 26.0f);
    menu::Art{w.game_font, w.game_icon_tile}.legend(box_min, box_max, menu_title(w.page, w.japanese), 3, true, false,
                                                    false);
    // The page's heading line: a tooltip over it would hide where the player is.
    keep_tooltips_off(box_min, box_max);

    // The dummy claims the whole header height first, and the cursor it leaves is saved. The link
    // is then placed back inside that area, so without the restore the next item would follow the
    // link.
    ImGui::Dummy(ImVec2(available, h));
    const ImVec2 below = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(x_after, box_min.y + 32.0f));
    website_link(text(w.japanese, "Official website", "公式サイト"), product_page_url);
    ImGui::SetCursorScreenPos(below);
    // Item spacing follows the dummy above, so only the rest of the band is reserved: with height
    // 70, band 35 and spacing 4 the cursor stands at 74, and 31 more reach 105.
    if (layout.second_row) reserve_down_to(available, origin.y + h + layout.band_height);
}

void setup_header(Wizard& w, SDL_Texture* logo, ImVec2 origin, float available, const Terms& t,
                  const HeaderLayout& layout) {
    const char* title = t.setup_files_page ? text(w.japanese, "Game setup", "ゲームの準備")
                                           : text(w.japanese, "Launcher", "ランチャー");
    // The heading face has no Japanese glyphs.
    ImFont* font = w.japanese ? ImGui::GetFont() : w.heading_font;
    vosca_launcher::banner(logo, font, title, product_page_url, text(w.japanese, "Official website", "公式サイト"),
                           layout.height, layout.right_reserve);
    if (layout.second_row) {
        // The band starts at the banner's exact bottom edge, not at the cursor, which already
        // includes item spacing and would leave a strip uncovered. Its colours repeat the banner's
        // gradient.
        const ImVec2 band_min(origin.x, origin.y + layout.height);
        const ImVec2 band_max(origin.x + available, band_min.y + layout.band_height);
        ImGui::GetWindowDrawList()->AddRectFilledMultiColor(band_min, band_max, rgb(30, 41, 73), rgb(15, 30, 48),
                                                            rgb(15, 30, 48), rgb(30, 41, 73));
        reserve_down_to(available, band_max.y);
    }
}

// The edition combo and the play button. True when the button was pressed.
bool quick_play_row(Wizard& w, const Terms& t, const HeaderLayout& layout) {
    // Any one of these locks both controls. For capture_control and quick_setup.step zero already
    // counts as active; only a negative value is idle.
    const bool quick_disabled = t.blocked || w.picker_open || w.capture_control >= 0 || w.quick_setup.step >= 0 ||
                                w.game_process != nullptr || !w.pending_watch.empty();
    const bool ja = w.japanese;

    // Outside the menu look the combo only shows the edition. The play button below does not share
    // this condition and can still start it.
    ImGui::BeginDisabled(quick_disabled || !t.menu_look);
    ImGui::SetNextItemWidth(layout.quick_width);
    if (ImGui::BeginCombo("##quick-edition",
                          quick_preview(w.play_edition, w.arcade_installed, w.saturn_installed, ja))) {
        const struct {
            Game edition;
            const char* label;
        } entries[] = {
            {Game::arcade, text(ja, "Arcade (ST-V)", "アーケード版（ST-V）")},
            {Game::saturn, text(ja, "Sega Saturn", "セガサターン版")},
        };
        for (const auto& entry : entries) {
            const bool present = installed(w, entry.edition);
            const bool selected = w.play_edition == entry.edition;
            ImGui::BeginDisabled(!present);
            if (ImGui::Selectable(entry.label, selected)) {
                w.play_edition = entry.edition;
                w.edition_picked = true;
            }
            if (selected && present) ImGui::SetItemDefaultFocus();
            ImGui::EndDisabled();
            if (!present)
                hover_text(text(ja, "Add this edition's files first.", "先にこの版のデータを取り込んでください。"));
        }
        ImGui::EndCombo();
    } else {
        record_control();
    }
    ImGui::EndDisabled();

    ImGui::SameLine(0.0f, 8.0f);
    // play_edition may be empty; the first test keeps it from being dereferenced then. A chosen
    // edition without its files is not playable either.
    const bool playable = w.play_edition && installed(w, *w.play_edition);
    // Only the part from ### on makes the button's id, so it stays the same item when the page or
    // the language changes its words.
    const char* label = w.page == Page::practise ? text(ja, "Start###quick-play", "練習開始###quick-play")
                                                 : text(ja, "Play###quick-play", "プレイ###quick-play");
    const ImVec2 size(layout.play_width, ImGui::GetFrameHeight());
    ImGui::BeginDisabled(!playable || quick_disabled);
    bool pressed = false;
    if (t.menu_look) {
        pressed = menu::Art{w.game_font, w.game_icon_tile}.button(label, size, true, 2, true);
    } else {
        ImGui::PushStyleColor(ImGuiCol_Button, rgb(106, 221, 167));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(145, 240, 192));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(79, 186, 143));
        ImGui::PushStyleColor(ImGuiCol_Text, rgb(11, 34, 31));
        pressed = ImGui::Button(label, size);
        ImGui::PopStyleColor(4);
    }
    ImGui::EndDisabled();
    record_control();
    if (!playable)
        hover_text(text(ja, "Add game files on Files to play.", "ファイル画面でゲームデータを取り込んでください。"));
    return pressed;
}

// Writes the language first; the texts change only once it is stored.
void choose_language(Wizard& w, bool japanese) {
    // A failure in opening, setting or saving returns before w.japanese is touched, so the
    // interface keeps the language it had and error_text tells why.
    try {
        Preferences launcher_ini(w.paths.data_folder / "launcher.ini");
        launcher_ini.set("interface", "language", japanese ? "ja" : "en");
        launcher_ini.save();
    } catch (const std::exception& error) {
        w.error_text = w.japanese ? "表示言語の設定を保存できませんでした。" : error.what();
        return;
    }
    w.japanese = japanese;
    w.error_text.clear();
}

void whats_new(Wizard& w, const std::string& label, bool offered) {
    const LauncherUpdate& update = w.update;
    const bool pressed = ImGui::Button(label.c_str());
    record_control();
    if (pressed) {
        if (offered) {
            const std::string url = release_notes_url(update.package->version, !update.notes.empty());
            if (!url.empty()) SDL_OpenURL(url.c_str());
        } else {
            // The popup takes the button's label as its id, so it must be opened and begun with
            // the same text at the same id level.
            ImGui::OpenPopup(label.c_str());
        }
    }
    if (update.state == LauncherUpdate::up_to_date) hover_text(text(w.japanese, "You're up to date.", "最新版です。"));
    if (ImGui::BeginPopup(label.c_str())) {
        // Note lines come from a file: never a format string.
        const float wrap = ImGui::GetCursorStartPos().x + 380.0f;
        for (const std::string& line : update.installed_notes) {
            ImGui::Bullet();
            ImGui::SameLine();
            ImGui::PushTextWrapPos(wrap);
            ImGui::TextUnformatted(line.c_str());
            ImGui::PopTextWrapPos();
        }
        ImGui::EndPopup();
    }
}

// Draws the label, the combo and, if notes_shown, the What's new button in one line. The widths
// and the gaps of 8 must match those that draw_header and header_layout add up, or the row would
// no longer end at the right margin.
void language_row(Wizard& w, const Terms& t, const HeaderLayout& layout, const char* label,
                  const std::string& notes_label, bool offered, bool notes_shown) {
    ImGui::BeginDisabled(t.blocked || w.picker_open);
    if (t.menu_look) ImGui::PushFont(nullptr, 16.0f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    if (t.menu_look) ImGui::PopFont();
    ImGui::SameLine(0.0f, 8.0f);
    ImGui::SetNextItemWidth(layout.language_width);
    const int current = w.japanese ? 1 : 0;
    int chosen = current;
    if (ImGui::BeginCombo("##launcher-language", locales[current])) {
        for (int i = 0; i < 2; ++i) {
            if (ImGui::Selectable(locales[i], i == current)) chosen = i;
            if (i == current) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    } else {
        record_control();
    }
    ImGui::EndDisabled();
    // Applied after the list is done, and only on a real change, so picking the current language
    // writes nothing. label and notes_label were built earlier, so they follow in the next frame.
    if (chosen != current) choose_language(w, chosen == 1);

    // This stands outside the disabled block, so What's new stays usable while the language combo
    // is blocked.
    if (notes_shown) {
        ImGui::SameLine(0.0f, 8.0f);
        whats_new(w, notes_label, offered);
    }
}

}  // namespace
}  // namespace setup::frame

namespace setup {

// Works in a fixed order: measure the texts, compute the layout, draw the banner or title, then
// place the two control rows over it and put the cursor back below. Returns whether play was
// pressed; acting on it is left to the caller.
bool Wizard::draw_header(SDL_Texture* logo, const frame::Terms& t) {
    using namespace frame;
    Wizard& w = *this;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float available = ImGui::GetContentRegionAvail().x;
    const ImGuiStyle& style = ImGui::GetStyle();

    const char* language_label = text(w.japanese, "Launcher language", "ランチャーの言語");
    // The label must be measured at the size language_row draws it with. The null font keeps the
    // current face and changes only the size.
    if (t.menu_look) ImGui::PushFont(nullptr, 16.0f);
    const float label_width = ImGui::CalcTextSize(language_label).x;
    if (t.menu_look) ImGui::PopFont();

    const LauncherUpdate& launcher_update = w.update;
    // A failed update still counts as offered as long as its package is known, so its notes stay
    // reachable.
    const bool offered = launcher_update.package && (launcher_update.state == LauncherUpdate::available ||
                                                     launcher_update.state == LauncherUpdate::failed);
    const bool notes_shown = !w.picker_open && (offered || !launcher_update.installed_notes.empty());
    const std::string notes_label = std::string(text(w.japanese, "What's new", "更新内容")) + " \xC2\xB7 " +
                                    (offered ? launcher_update.package->version : std::string(vosca_version));

    HeaderInput in;
    in.menu_look = t.menu_look;
    in.setup_files_page = t.setup_files_page;
    in.available_width = available;
    in.viewport_height = ImGui::GetMainViewport()->Size.y;
    in.frame_height = ImGui::GetFrameHeight();
    in.language_label_width = label_width;
    // The width holds the gap of 8 before the button and the padding on both of its sides: a text
    // of 90 with padding 4 gives 106. Zero when hidden lets header_layout add it without a special
    // case.
    in.whats_new_width =
        notes_shown ? ImGui::CalcTextSize(notes_label.c_str()).x + 8.0f + 2.0f * style.FramePadding.x : 0.0f;
    const HeaderLayout layout = header_layout(in);

    if (t.menu_look) {
        menu_header(w, logo, origin, available, layout);
    } else {
        setup_header(w, logo, origin, available, t, layout);
    }
    const ImVec2 after = ImGui::GetCursorScreenPos();

    ImGui::SetCursorScreenPos(ImVec2(origin.x + layout.quick_x, origin.y + layout.quick_y));
    const bool play = quick_play_row(w, t, layout);
    ImGui::SetCursorScreenPos(ImVec2(origin.x + layout.language_x, origin.y + layout.language_y));
    language_row(w, t, layout, language_label, notes_label, offered, notes_shown);

    ImGui::SetCursorScreenPos(after);
    return play;
}

}  // namespace setup

namespace vosca_launcher {

// Paints the gradient, logo and title straight on the draw list, then submits a dummy for the
// whole area and the link as real items. A caption line stands in for a null logo, the current
// font for a null font.
void banner(SDL_Texture* logo, ImFont* font, const char* title, const char* url, const char* link_label, float height,
            float right_reserve) {
    // A low viewport overrides the height passed in. header_layout uses the same limit and value,
    // so both must change together or the controls would miss the banner.
    if (ImGui::GetMainViewport()->Size.y < 520.0f) height = 66.0f;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 max(min.x + available, min.y + height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 left = IM_COL32(30, 41, 73, 255), right = IM_COL32(15, 30, 48, 255);
    draw->AddRectFilledMultiColor(min, max, left, right, right, left);
    draw->PushClipRect(min, max, true);

    float text_x = min.x + 16.0f;
    float caption_height = 16.0f;
    float logo_w = 0, logo_h = 0;
    if (logo != nullptr && SDL_GetTextureSize(logo, &logo_w, &logo_h) && logo_h > 0) {
        const float width = logo_w * (height - 14.0f) / logo_h;
        draw->AddImage(ImTextureRef(reinterpret_cast<ImTextureID>(logo)), ImVec2(min.x + 16.0f, min.y + 7.0f),
                       ImVec2(min.x + 16.0f + width, max.y - 7.0f));
        text_x = min.x + 16.0f + width + 16.0f;
        caption_height = 0.0f;
    }
    const float title_size = height < 80.0f ? 19.0f : 26.0f;
    const float link_height = ImGui::GetTextLineHeight() + 4.0f;
    // Caption, title and link are centred as one block; link_height includes the 4 between title
    // and link. With a logo, height 80 and a line height of 13, the gap above is (80 - 0 - 26 -
    // 17) / 2 = 18.5.
    const float text_top = min.y + (height - caption_height - title_size - link_height) / 2.0f;
    if (caption_height > 0.0f) {
        draw->AddText(ImGui::GetFont(), 13.0f, ImVec2(text_x, text_top), IM_COL32(255, 195, 90, 255),
                      "VOSCA KELPA OSTREVAN EDITION");
    }
    const float title_top = text_top + caption_height;
    const ImVec4 title_clip(min.x, min.y, max.x - right_reserve, max.y);
    draw->AddText(font != nullptr ? font : ImGui::GetFont(), title_size, ImVec2(text_x, title_top),
                  ImGui::GetColorU32(ImGuiCol_Text), title, nullptr, 0.0f, &title_clip);
    draw->AddLine(ImVec2(min.x, max.y - 1.0f), ImVec2(max.x, max.y - 1.0f), IM_COL32(59, 80, 110, 255), 2.0f);
    // Drawn over the line before it, this accent ends at the logo's right edge. Without a logo
    // text_x - 16 equals min.x, so it has no length.
    draw->AddLine(ImVec2(min.x, max.y - 1.0f), ImVec2(text_x - 16.0f, max.y - 1.0f), IM_COL32(255, 166, 65, 255), 2.0f);
    draw->PopClipRect();

    ImGui::Dummy(ImVec2(available, height));
    const ImVec2 below = ImGui::GetCursorScreenPos();
    // The title is the page's heading line: tooltips leave it free.
    ImFont* title_font = font != nullptr ? font : ImGui::GetFont();
    // Measured at the size it was drawn with. The minimum below keeps a clipped title from
    // claiming the space of the controls at the right.
    const float title_width = title_font->CalcTextSizeA(title_size, FLT_MAX, 0.0f, title).x;
    setup::keep_tooltips_off(ImVec2(text_x, title_top),
                             ImVec2(std::min(text_x + title_width, title_clip.z), title_top + title_size));
    ImGui::SetCursorScreenPos(ImVec2(text_x, title_top + title_size + 4.0f));
    setup::frame::website_link(link_label, url);
    ImGui::SetCursorScreenPos(below);
}

}  // namespace vosca_launcher
