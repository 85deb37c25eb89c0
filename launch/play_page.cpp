// The Play page: choose the edition and the bomb scoring rules, start a
// normal game, and switch replay recording of plain runs on or off. Both
// settings are written at once; the page keeps no state of its own.
// It holds the members of the state object, Wizard, for the Play page.
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/vocabularies.h"
#include "launch/page_layouts.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/menu_art.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// A heading in the game's pixel font over a reserved line of invisible text,
// so the layout keeps the line's height whatever font draws the heading.
void pixel_heading(const menu::Art& art, const char* text) {
    // The corner is noted before the invisible text moves the cursor, because the visible heading
    // is drawn at screen coordinates afterwards.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const float line = ImGui::GetTextLineHeight();
    const float height = std::max(line, 16.0f);
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 0));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    // A font line below 16 pixels is raised to 16 by a zero-width item on the same line. Without
    // it the drawn heading could reach into the row below.
    if (height > line) {
        ImGui::SameLine(0, 0);
        ImGui::Dummy(ImVec2(0, height));
    }
    art.legend(min, ImVec2(min.x + width, min.y + height), text, 2, false, false, false);
}

// Vertical space between the page's groups; nothing at all when there is no room.
void vertical_gap(float gap) {
    // Moving the cursor adds no item, so the style's item spacing is not added a second time.
    if (gap > 0) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + gap);
}

void show_scoring_tooltip(bool japanese, bool mixed) {
    std::string text = tr(japanese, "Original uses the released Arcade and Saturn scoring rules.",
                          "オリジナルは発売時の得点ルールを使用します。");
    text += '\n';
    text += tr(japanese,
               "Fixed restores skipped bomb bonuses, caps each at 32,000, and lets you carry "
               "more than seven bombs.",
               "修正版は抜けていたボムボーナスを復元します。1回の上限は32,000点で、ボムを8個以上持てます。");
    if (mixed) {
        text += '\n';
        text += tr(
            japanese,
            "Older individual settings were mixed, so Original is active. Choose Fixed to "
            "enable all three.",
            "以前の個別設定が混在しているため、オリジナルを使用します。すべて有効にするには修正版を選んでください。");
    }
    // The second argument follows the font size: at size 20 it is 500 pixels.
    show_tooltip(text, 25 * ImGui::GetFontSize());
}

}  // namespace

void Wizard::ready_page() {
    // play_edition is optional and is brought up to date before it is read. If it is still empty,
    // the page draws nothing.
    sync_play_edition();
    if (!play_edition) return;
    // The copy holds for the whole frame. Pressing an edition button changes play_edition, but the
    // highlight, the installed check and the launch below go on using the old edition until the
    // next frame.
    const Game edition = *play_edition;
    const bool ja = japanese;
    const menu::Art art{game_font, game_icon_tile};

    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 region = ImGui::GetContentRegionAvail();
    // The measuring comes before the tighter spacing is pushed, so the layout starts from the
    // spacing normally in force.
    const PlayLayout layout = play_layout(PlayMetrics{region.x, region.y, style.ItemSpacing.x, style.ItemSpacing.y,
                                                      ImGui::GetTextLineHeight(), ImGui::GetFrameHeight()});
    if (layout.tight_spacing) ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(style.ItemSpacing.x, 4));
    const ImVec2 choice(layout.choice_width, layout.choice_height);

    // Edition.
    if (layout.heading) {
        vertical_gap(layout.gap);
        pixel_heading(art, tr(ja, "Select edition", "バージョンを選択"));
    }
    // ImGui takes the id from the part after ###, so the button keeps its identity when the
    // language changes the visible label.
    if (art.button(tr(ja, "Arcade (ST-V)###edition-arcade", "アーケード版（ST-V）###edition-arcade"), choice,
                   edition == Game::arcade, 2, false)) {
        play_edition = Game::arcade;
        // The flag is set on any press, even on the edition already selected.
        edition_picked = true;
    }
    ImGui::SameLine();
    if (art.button(tr(ja, "Sega Saturn###edition-saturn", "セガサターン版###edition-saturn"), choice,
                   edition == Game::saturn, 2, false)) {
        play_edition = Game::saturn;
        edition_picked = true;
    }

    // Bomb scoring rules.
    vertical_gap(layout.gap);
    // Both buttons compare against this one reading, and pressing the rule in force writes
    // nothing. A missing setting counts as Original, so pressing Original then leaves it missing.
    const bool fixed = scoring_fixed(settings_ini);
    // The group turns the heading and both buttons into one item, so the hover check after
    // EndGroup covers the whole block, including the space between the buttons.
    ImGui::BeginGroup();
    pixel_heading(art, ja ? vosca_scoring::label_ja : vosca_scoring::label);
    if (art.button(tr(ja, "Original###scoring-original", "オリジナル###scoring-original"), choice, !fixed, 2, false) &&
        fixed) {
        save_preference("game", vosca_scoring::key, "false");
    }
    ImGui::SameLine();
    if (art.button(tr(ja, "Fixed###scoring-fixed", "修正版###scoring-fixed"), choice, fixed, 2, false) && !fixed) {
        save_preference("game", vosca_scoring::key, "true");
    }
    ImGui::EndGroup();
    if (tooltip_allowed()) show_scoring_tooltip(ja, scoring_mixed(settings_ini));
    vertical_gap(layout.gap);

    const bool installed = edition == Game::arcade ? arcade_installed : saturn_installed;
    if (installed) {
        // Play.
        const char* play_label = edition == Game::arcade
                                     ? tr(ja, "Play (Arcade)###play", "プレイ（アーケード版）###play")
                                     : tr(ja, "Play (Saturn)###play", "プレイ（サターン版）###play");
        if (art.button(play_label, ImVec2(ImGui::GetContentRegionAvail().x, layout.play_height), true,
                       layout.play_scale, true)) {
            launch(edition, false, std::filesystem::path(), false, false);
        }

        // Record toggle: a plain button with a red dot and the state word
        // drawn over it, by the value in force once a press is saved.
        const char* off_word = tr(ja, "Off", "オフ");
        const char* on_word = tr(ja, "On", "オン");
        const char* toggle_label = tr(ja, "Record replay###record-run", "リプレイを記録###record-run");
        // Room is kept for the wider of the two words, so the button does not change size when it
        // is switched.
        const float word_width = std::max(ImGui::CalcTextSize(off_word).x, ImGui::CalcTextSize(on_word).x);
        // The sum is 30 for the dot's side, the label, 16 of space, the word and 12 at the right
        // edge. A label of 100 and a word of 24 give 182. The last argument of CalcTextSize leaves
        // the ### id out of the measurement.
        const float toggle_width = ImGui::CalcTextSize(toggle_label, nullptr, true).x + 30 + 16 + word_width + 12;
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(30, layout.toggle_padding_y));
        // Left alignment starts the label right after the 30 pixels of padding, clear of the dot
        // centred at 15.
        ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0f, 0.5f));
        const bool toggled = ImGui::Button(toggle_label, ImVec2(toggle_width, 0));
        ImGui::PopStyleVar(2);
        if (toggled) save_preference("replays", "record_run", record_run() ? "false" : "true");
        // The setting is read again after the write, so the dot, the word and the note below all
        // follow the same value.
        const bool recording = record_run();
        // These calls describe the last item drawn, so they must come before anything else is
        // added after the button.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        const float middle = (min.y + max.y) / 2;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        const ImU32 red = ImGui::GetColorU32(ImVec4(1.0f, 0.24f, 0.26f, 1.0f));
        if (recording) {
            draw->AddCircleFilled(ImVec2(min.x + 15, middle), 6, red, 20);
        } else {
            draw->AddCircle(ImVec2(min.x + 15, middle), 6, red, 20, 2);
        }
        const char* word = recording ? on_word : off_word;
        draw->AddText(ImVec2(max.x - 12 - word_width, middle - ImGui::GetTextLineHeight() / 2),
                      ImGui::GetColorU32(recording ? accent : muted), word);

        // What recording means for this run.
        const char* required = tr(ja, "Required for replay uploads.", "リプレイの送信には記録が必要です。");
        const char* state =
            !recording ? tr(ja, "Load state available. No score submission.", "ロード可。スコア送信なし。")
            : sharing_scores() ? tr(ja, "Sharing on. Load state disabled.", "公開オン。ロード不可。")
                               : tr(ja, "Local only. Load state disabled.", "ローカル保存。ロード不可。");
        ImGui::SameLine();
        // A null font keeps the current face and changes only the size. It is pushed before the
        // measuring, so the widths compared below are those of the text as drawn.
        ImGui::PushFont(nullptr, 16.0f);
        const float room = ImGui::GetContentRegionAvail().x;
        // Both notes go on one line only if they fit together with the space between them.
        // Otherwise the second one moves into a tooltip on the first.
        const bool beside =
            room >= ImGui::CalcTextSize(required).x + style.ItemSpacing.x + ImGui::CalcTextSize(state).x;
        ImGui::PushStyleColor(ImGuiCol_Text, muted);
        ImGui::TextUnformatted(required);
        // The hover is read while the first note is still the last item, but the tooltip opens
        // after the colour and font are popped, so it does not inherit the muted, smaller text.
        const bool hovered = !beside && tooltip_allowed();
        if (beside) {
            ImGui::SameLine();
            ImGui::TextUnformatted(state);
        }
        ImGui::PopStyleColor();
        ImGui::PopFont();
        if (hovered) show_tooltip(state);
    } else {
        body_text(edition == Game::arcade
                      ? tr(ja, "Arcade files haven't been added yet.", "アーケード版のデータは未登録です。")
                      : tr(ja, "Saturn files haven't been added yet.", "サターン版のデータは未登録です。"),
                  muted);
        const char* set_up = edition == Game::arcade
                                 ? tr(ja, "Set up Arcade###set-up", "アーケード版を準備###set-up")
                                 : tr(ja, "Set up Sega Saturn###set-up", "セガサターン版を準備###set-up");
        // Nothing is installed from here: the press switches to the files page and passes on which
        // edition was wanted.
        if (button(set_up, false, ImVec2(ImGui::GetContentRegionAvail().x, layout.setup_button_height))) {
            show_page(Page::files);
            files_focus = edition;
        }
    }

    // The condition matches the push near the top, and the only early return comes before that
    // push, so the style stack stays balanced.
    if (layout.tight_spacing) ImGui::PopStyleVar();
}

}  // namespace setup
