// The Replays page: recording, the library with playback and export, imports
// from a file or a copied link, and sharing. Its rules are in
// online/replays_rules.h; what its buttons do is in online/replay_actions.cpp.
#include <SDL3/SDL.h>
#include <imgui.h>

#include <string>

#include "online/replay_service.h"
#include "online/replays_rules.h"
#include "online/score_upload.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/preferences.h"
#include "shell/utf8_text.h"
#include "shell/wizard.h"

namespace setup {

namespace {

constexpr ImVec4 label_colour{1.0f, 0.976f, 0.92f, 1.0f};

// The clipboard's text, blanks and line ends trimmed; empty when it holds none.
std::string clipboard_link() {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    std::string link = trim(text);
    SDL_free(text);
    return link;
}

void record_tooltip(bool ja) {
    item_tooltip(tr(ja, "Starts a fresh game with separate scores. Quit the game to finish recording.",
                    "別のスコアでゲームを開始します。ゲームを終了すると録画が完了します。"));
}

}  // namespace

void Wizard::share_replay_controls() {
    const bool ja = japanese;
    ImGui::Spacing();
    const ShareRules rules = share_rules(settings_ini.online_enabled("score_uploads"), include_score, pilot_linked(),
                                         settings_ini.leaderboard_name());
    if (rules.checkbox) ImGui::Checkbox("Include my score on the leaderboard", &include_score);
    if (rules.pilot_hint) {
        body_text(tr(ja, "Set up a pilot on this device in Leaderboards to include your score.",
                     "スコアを送信するには、ランキングでこの端末のパイロットを設定してください。"),
                  muted);
    }
    ImGui::BeginDisabled(!rules.can_share);
    if (button("Share & copy link", true, ImVec2(0.0f, 40.0f))) {
        start_transfer([replay = selected_replay, name = rules.name,
                        settings = paths.data_folder / "settings.ini"] { return share_online(replay, name, settings); },
                       "Sharing replay…");
    }
    ImGui::EndDisabled();
}

void Wizard::replays_page() {
    const bool ja = japanese;
    ImGui::BeginDisabled(dialog_open() || transfer_task.valid());

    if (arcade_installed || saturn_installed) {
        ImGui::SeparatorText(tr(ja, "Record", "録画"));
        if (arcade_installed) {
            if (button("Record Arcade", true, ImVec2(0.0f, 40.0f))) record_game(Game::arcade, false);
            record_tooltip(ja);
        }
        if (saturn_installed) {
            if (arcade_installed) ImGui::SameLine();
            if (button("Record Saturn", true, ImVec2(0.0f, 40.0f))) record_game(Game::saturn, false);
            record_tooltip(ja);
        }
    }

    ImGui::SeparatorText(tr(ja, "Replay library", "リプレイ一覧"));
    if (button("Import replay...")) browse(true, FileDialog::replay_open);
    ImGui::SameLine();
    if (button("Import copied link")) {
        start_transfer([link = clipboard_link(), data = paths.data_folder] { return fetch_online(link, data); },
                       "Importing replay…");
    }

    if (!selected_replay.empty()) {
        const std::string preview = utf8(selected_replay.stem());
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::BeginCombo("##recording", preview.c_str())) {
            for (const auto& replay : replays) {
                const std::string id = utf8(replay);
                const std::string stem = utf8(replay.stem());
                const bool chosen = replay == selected_replay;
                ImGui::PushID(id.c_str());
                if (ImGui::Selectable(stem.c_str(), chosen)) {
                    selected_replay = replay;
                    share_link.clear();
                    info_text.clear();
                    error_text.clear();
                }
                if (chosen) ImGui::SetItemDefaultFocus();
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        if (button("Play replay", true, ImVec2(0.0f, 40.0f))) watch_replay();
        ImGui::SameLine();
        if (button("Export replay...", false, ImVec2(0.0f, 40.0f))) browse(true, FileDialog::replay_save);
        if (share_block_shown(selected_replay, paths.data_folder, settings_ini.online_enabled("replay_uploads"))) {
            share_replay_controls();
        }
    } else {
        body_text(controller_mode ? "Record a game or import a .vkr replay to start your library."
                                  : "You can also drop a .vkr replay here.",
                  muted);
    }
    ImGui::EndDisabled();

    if (!share_link.empty()) {
        body_text(share_link, label_colour);
        if (button("Copy link again")) SDL_SetClipboardText(share_link.c_str());
    }
    if (!info_text.empty()) body_text(info_text, accent);
}

}  // namespace setup
