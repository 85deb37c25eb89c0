// The Game page: difficulty, slowdown, the game's language, the editions'
// own switches, the extra ship and the reset of every game setting. Each
// change is written at once; the page keeps no state of its own besides the
// reset confirmation, which the toolkit keeps open under its identifier.
// It holds the members of the state object, Wizard, for the Game page.
#include <imgui.h>

#include <algorithm>
#include <exception>
#include <string>

#include "base/settings_reset.h"
#include "base/vocabularies.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// IM_COL32 takes red, green, blue and alpha, so this is an opaque dark blue; it fills only the
// button of the current level.
constexpr ImU32 selected_button = IM_COL32(0, 32, 96, 255);

// The row of the eight level buttons; true with `level` set when the player
// chose another level.
bool difficulty_buttons(int& level, int default_level) {
    const float spacing = 4.0f;
    // Eight buttons leave seven gaps of 4 pixels, hence the 28. A row 400 pixels wide gives (400 -
    // 28) / 8 = 46.5 per button; a row of 800 would give 96.5 and is held at 62.
    const float width = std::min((ImGui::GetContentRegionAvail().x - 28.0f) / 8.0f, 62.0f);
    const ImU32 mark = ImGui::GetColorU32(accent);
    bool changed = false;
    for (int i = 1; i <= 8; ++i) {
        if (i > 1) ImGui::SameLine(0.0f, spacing);
        const bool current = i == level;
        // The pop below tests the same `current`, fixed before a click can change `level`, so
        // pushes and pops stay paired.
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, selected_button);
        const bool pressed =
            ImGui::Button(vosca_difficulty::compact_names[static_cast<std::size_t>(i - 1)], ImVec2(width, 38.0f));
        // The Slowdown row's tooltip leaves the level above it free.
        record_control();
        if (current) ImGui::PopStyleColor();
        // These calls describe the last item submitted, so they must come before the next button
        // is drawn.
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // A 3-pixel bar at the lower edge marks the current level, and a dot in the upper right
        // corner marks the default; one button can carry both.
        if (current) draw->AddRectFilled(ImVec2(min.x, max.y - 3.0f), max, mark);
        if (i == default_level) draw->AddCircleFilled(ImVec2(max.x - 7.0f, min.y + 7.0f), 2.5f, mark);
        // A click on the level already chosen reports no change, so the caller writes nothing.
        if (pressed && !current) {
            level = i;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

void Wizard::game_settings_page() {
    const bool ja = japanese;
    const bool game_running = game_process != nullptr;

    // A checkbox for a [game] switch written at once.
    const auto game_checkbox = [&](const char* label, const char* key, bool default_on) {
        // A missing key takes the default, while a stored text other than exactly "true" counts as
        // off.
        bool on = settings_ini.get("game", key, default_on ? "true" : "false") == "true";
        if (ImGui::Checkbox(label, &on)) save_preference("game", key, on ? "true" : "false");
    };

    // Without a chosen edition there is no key to read or write, so the difficulty row is left
    // out.
    if (play_edition) {
        const bool arcade = *play_edition == Game::arcade;
        ImGui::TextUnformatted(arcade ? tr(ja, "Difficulty · Arcade (ST-V)", "難易度：アーケード版")
                                      : tr(ja, "Difficulty · Sega Saturn", "難易度：セガサターン版"));
        ImGui::SameLine(0.0f, 16.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, muted);
        ImGui::TextUnformatted(arcade ? tr(ja, "4 · Arcade default", "4：アーケードの標準")
                                      : tr(ja, "5 · Default (Arcade equivalent)", "5：標準（アーケードの標準に相当）"));
        ImGui::PopStyleColor();
        // Each edition has its own key and default, so changing the level of one leaves the other
        // as it was.
        const std::string key(arcade ? vosca_difficulty::arcade_key : vosca_difficulty::saturn_key);
        const int default_level = arcade ? vosca_difficulty::arcade_default : vosca_difficulty::saturn_default;
        int level = vosca_difficulty::level(settings_ini.get("game", key, ""), default_level);
        if (difficulty_buttons(level, default_level)) {
            // The level is stored by name, not by number. Levels run from 1 and the table from 0,
            // so level 8 is stored as entry 7.
            save_preference("game", key.c_str(), vosca_difficulty::compact_names[static_cast<std::size_t>(level - 1)]);
        }
        ImGui::Spacing();
        ImGui::Separator();
    }

    // Row position 1 means the slowdown is removed, and it is position 1 that is stored as "true"
    // below.
    int slowdown = slowdown_removed(settings_ini) ? 1 : 0;
    if (vosca_menu::option_row(ja ? vosca_speed_setting::label_ja : vosca_speed_setting::label, slowdown,
                               ja ? vosca_speed_setting::names_ja : vosca_speed_setting::names,
                               ja ? vosca_speed_setting::help_ja : vosca_speed_setting::help)) {
        save_preference("game", vosca_speed_setting::key.data(), slowdown == 1 ? "true" : "false");
    }

    int language = vosca_language::choice(settings_ini.get("game", std::string(vosca_language::key), "japanese"));
    if (vosca_menu::option_row(tr(ja, "In-game language", "ゲーム内の言語"), language, vosca_language::names,
                               nullptr)) {
        save_preference("game", vosca_language::key.data(),
                        vosca_language::keys[static_cast<std::size_t>(language)].data());
    }

    if (saturn_installed) game_checkbox("Fast Saturn loading", "saturn_fast_loading", false);
    if (arcade_installed) game_checkbox("Fast ST-V startup", "arcade_quick_boot", true);

    ImGui::SeparatorText(vosca_imra::heading);
    if (imra_installed) {
        bool imra = imra_enabled(settings_ini);
        if (ImGui::Checkbox(vosca_imra::launcher_label, &imra)) {
            save_preference("game", vosca_imra::key.data(), imra ? "true" : "false");
        }
    } else if (button(vosca_imra::install_label, false, ImVec2(0.0f, 40.0f))) {
        // The page has just changed, so the rest of this one is skipped. Leaving here is possible
        // because each style push above is already popped and no popup or disabled block is open.
        show_page(Page::files);
        return;
    }

    if (arcade_installed) {
        ImGui::SeparatorText("Arcade");
        // The bullet switch needs both editions: the arcade one to use it and the Saturn disc for
        // the graphics. With the arcade edition alone, a hint takes its place.
        if (saturn_installed) {
            game_checkbox("Saturn bullet graphics", "arcade_saturn_bullets", false);
        } else {
            body_text("Import the Saturn disc to select its bullet graphics.", muted);
        }
    }

    ImGui::Separator();
    ImGui::Spacing();
    // Both counters are negative when idle, so zero already counts as a capture in progress and
    // blocks the reset.
    const bool capturing = capture_control >= 0 || quick_setup.step >= 0;
    ImGui::BeginDisabled(game_running || capturing);
    if (button(tr(ja, "Reset settings", "設定をリセット"), false, ImVec2(0.0f, 40.0f))) {
        // Only the text from "###" on makes the identifier, and BeginPopupModal below must use the
        // same one at the same ID level, or the popup would not appear.
        ImGui::OpenPopup("###confirm-settings-reset");
    }
    ImGui::EndDisabled();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The popup keeps 16 pixels free on each side of a narrow window: a width of 400 gives 368.
    // From 512 up it stays at 480. A height of 0 fits the content.
    ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x - 32.0f, 480.0f), 0.0f));
    if (ImGui::BeginPopupModal("###confirm-settings-reset", nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.976f, 0.92f, 1.0f));
        ImGui::TextUnformatted(tr(ja, "Reset game settings?", "ゲーム設定をリセットしますか？"));
        ImGui::PopStyleColor();
        body_text(tr(ja,
                     "Restores controls, graphics, sound, HUD and gameplay defaults for both editions. Applies next "
                     "time you play.",
                     "両バージョンの操作・画面・音声・HUD・ゲーム設定を初期値に戻します。次の起動から反映されます。"),
                  muted);
        body_text(tr(ja, "Game files, saves, replays, pilot and sharing settings stay as they are.",
                     "ゲームデータ、セーブ、リプレイ、パイロットと公開設定はそのままです。"),
                  muted);
        ImGui::Spacing();
        bool close = button(tr(ja, "Cancel", "キャンセル"), false, ImVec2(0.0f, 36.0f));
        // This applies to the item just drawn, so it must directly follow Cancel; the first
        // confirm press then cancels instead of resetting.
        ImGui::SetItemDefaultFocus();
        ImGui::SameLine();
        // The popup stays open across frames, so the running game is checked here again and not
        // only at the button that opened it.
        ImGui::BeginDisabled(game_running);
        const bool reset = button(tr(ja, "Reset both editions", "両方をリセット"), true, ImVec2(0.0f, 36.0f));
        ImGui::EndDisabled();
        // The `false` turns off key repeat, so a key held down counts once.
        if (ImGui::IsKeyPressed(ImGuiKey_Escape, false) || ImGui::IsKeyPressed(ImGuiKey_GamepadFaceRight, false) ||
            ImGui::IsKeyPressed(ImGuiKey_GamepadBack, false)) {
            close = true;
        }
        if (reset) {
            try {
                // If this throws, the lines below are skipped: the settings in memory stay as they
                // were and the player sees the reason.
                reset_game_settings(paths.data_folder);
                // A fresh read, not the old store: a change still pending on
                // it (a Graphics save that failed) would otherwise be written
                // back over the reset by the next immediate save.
                settings_ini = Preferences(paths.data_folder / "settings.ini");
                // Runs after the store has been replaced, the same order as when a game ends.
                load_choices();
                info_text = tr(ja, "Game settings restored. Your next launch uses the defaults.",
                               "設定を初期値に戻しました。次の起動から反映されます。");
                error_text.clear();
            } catch (const std::exception& error) {
                error_text = std::string(tr(ja, "Could not reset settings. ", "設定をリセットできませんでした。")) +
                             error.what();
                info_text.clear();
            }
            // The popup closes after a failure too, since the outcome is told outside it.
            close = true;
        }
        if (close) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }

    if (!info_text.empty()) body_text(info_text, accent);
}

}  // namespace setup
