// The Replays page: recording, the library with playback and export, imports
// from a file or a copied link, and sharing. Its rules are in
// online/replays_rules.h; what its buttons do is in online/replay_actions.cpp.
// It holds the members of the state object, Wizard, for the Replays page.
#include <SDL3/SDL.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "base/preferences.h"
#include "base/utf8_text.h"
#include "online/replay_service.h"
#include "online/replays_rules.h"
#include "online/score_upload.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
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

const char* record_tip(bool ja) {
    return tr(ja, "Starts a fresh game with separate scores. Quit the game to finish recording.",
              "別のスコアでゲームを開始します。ゲームを終了すると録画が完了します。");
}

// A combo's preview from the disk, drawn on `list` (the page's, which the
// combo's frame was drawn on) over the frame at `corner`, `width` wide and
// clipped before its arrow.
void draw_preview(ImDrawList* list, ImVec2 corner, float width, const std::string& text) {
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const float height = ImGui::GetFrameHeight();
    const ImVec4 clip(corner.x, corner.y, corner.x + width - height, corner.y + height);
    list->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(corner.x + padding.x, corner.y + padding.y),
                  ImGui::GetColorU32(ImGuiCol_Text), text.data(), text.data() + text.size(), 0.0f, &clip);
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

void Wizard::replay_entries() {
    // Only the entries in view are drawn, and the chosen one as the list
    // opens, so that it takes the focus and is scrolled to; the clipper adds
    // the entries a keyboard or gamepad move is heading for.
    const bool opening = ImGui::IsWindowAppearing();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(replays.size()));
    if (opening) {
        const auto chosen = std::find(replays.begin(), replays.end(), selected_replay);
        if (chosen != replays.end()) clipper.IncludeItemByIndex(static_cast<int>(chosen - replays.begin()));
    }
    std::optional<std::filesystem::path> picked;
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const std::filesystem::path& replay = replays[static_cast<std::size_t>(i)];
            const bool chosen = replay == selected_replay;
            // Names come from the disk: neither formats nor IDs.
            push_outside_id(utf8(replay));
            const ImVec2 corner = ImGui::GetCursorScreenPos();
            if (ImGui::Selectable("##replay", chosen)) picked = replay;
            const std::string stem = utf8(replay.stem());
            ImGui::GetWindowDrawList()->AddText(corner, ImGui::GetColorU32(ImGuiCol_Text), stem.data(),
                                                stem.data() + stem.size());
            if (chosen) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
    }
    if (picked) {
        selected_replay = *picked;
        share_link.clear();
        info_text.clear();
        error_text.clear();
    }
}

void Wizard::replays_page() {
    const bool ja = japanese;
    HeldTooltip held;
    ImGui::BeginDisabled(dialog_open() || transfer_task.valid());

    if (arcade_installed || saturn_installed) {
        ImGui::SeparatorText(tr(ja, "Record", "録画"));
        if (arcade_installed) {
            if (button("Record Arcade", true, ImVec2(0.0f, 40.0f))) record_game(Game::arcade, false);
            held.hold(record_tip(ja));
        }
        if (saturn_installed) {
            if (arcade_installed) ImGui::SameLine();
            if (button("Record Saturn", true, ImVec2(0.0f, 40.0f))) record_game(Game::saturn, false);
            held.show_beside_last_item();
            held.hold(record_tip(ja));
        }
    }

    ImGui::SeparatorText(tr(ja, "Replay library", "リプレイ一覧"));
    if (button("Import replay...")) browse(true, FileDialog::replay_open);
    // A record button's tooltip leaves this next control free.
    held.show_beside_last_item();
    ImGui::SameLine();
    if (button("Import copied link")) {
        start_transfer([link = clipboard_link(), data = paths.data_folder] { return fetch_online(link, data); },
                       "Importing replay…");
    }

    if (!selected_replay.empty()) {
        const std::string preview = utf8(selected_replay.stem());
        ImGui::SetNextItemWidth(-FLT_MIN);
        // The preview is drawn by the page, not by the combo, since a "##"
        // in a replay's name would cut it there.
        ImDrawList* page_list = ImGui::GetWindowDrawList();
        const ImVec2 combo_at = ImGui::GetCursorScreenPos();
        const float combo_width = ImGui::GetContentRegionAvail().x;
        const bool open = ImGui::BeginCombo("##recording", "");
        draw_preview(page_list, combo_at, combo_width, preview);
        if (open) {
            replay_entries();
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
