// The Practise page: the practise set-up (stage, start point, ship, rank,
// shot power, lives, bombs, what follows a clear) and its start. The set-up
// lives in the wizard and reaches "launcher.ini" only with a started run.
// It holds the members of the state object, Wizard, for the Practise page.
#include <imgui.h>

#include <array>
#include <filesystem>
#include <string>

#include "launch/page_layouts.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/menu_art.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// Moves to screen x on the line just drawn.
void same_line_at(float x) {
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
}

// A row label aligned with the framed widgets that follow it.
void row_label(const char* label) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
}

// One slider column: label, slider from the label column on, and the value.
void slider_column(float x, const PractiseLayout& layout, const char* label, int& value, int low, int high) {
    ImGui::PushID(label);
    ImGui::SetCursorScreenPos(ImVec2(x, ImGui::GetCursorScreenPos().y));
    row_label(label);
    same_line_at(x + layout.label_width);
    ImGui::SetNextItemWidth(layout.slider_width);
    ImGui::SliderInt("##value", &value, low, high, "", ImGuiSliderFlags_ClampOnInput);
    same_line_at(x + layout.value_x);
    ImGui::Text("%d", value);
    ImGui::PopID();
}

// A row of two slider columns.
void slider_row(float x0, const PractiseLayout& layout, const char* left, int& left_value, int left_low, int left_high,
                const char* right, int& right_value, int right_low, int right_high) {
    slider_column(x0, layout, left, left_value, left_low, left_high);
    ImGui::SameLine();
    slider_column(x0 + layout.second_column_x, layout, right, right_value, right_low, right_high);
}

}  // namespace

void Wizard::practise_page() {
    const bool ja = japanese;
    const bool installed = play_edition && (*play_edition == Game::arcade ? arcade_installed : saturn_installed);
    if (!installed) {
        body_text(tr(ja, "Choose an installed edition above or add game files.",
                     "上でバージョンを選択するか、データを追加してください。"),
                  ImVec4(1.0f, 0.976f, 0.92f, 1.0f));
        if (button(tr(ja, "Add game files###add-files", "ゲームデータを追加###add-files"), false, ImVec2(0, 40))) {
            files_focus = play_edition;
            show_page(Page::files);
        }
        return;
    }

    const menu::Art art{game_font, game_icon_tile};
    const ImVec2 region = ImGui::GetContentRegionAvail();
    const int ships = practise_ship_count();
    const PractiseLayout layout = practise_layout(region.x, region.y, ImGui::GetTextLineHeight(), ships);
    const float x0 = ImGui::GetCursorScreenPos().x;
    practise::Options& setup = practise_setup;

    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(layout.spacing, layout.spacing));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(layout.padding_x, layout.padding_y));
    const float r = layout.row_height;

    // The stage and start-point rows: applied together once both are drawn,
    // so a new pair resets the rank to its default exactly once.
    int stage = setup.stage;
    bool boss = setup.start_at_boss;
    ImGui::PushID("stage");
    row_label(tr(ja, "Stage", "ステージ"));
    for (int i = 1; i <= 6; ++i) {
        if (i == 1) {
            same_line_at(x0 + layout.label_width);
        } else {
            ImGui::SameLine();
        }
        const std::string label = std::to_string(i);
        if (art.button(label.c_str(), ImVec2(layout.stage_width, r), setup.stage == i, 2, false)) stage = i;
    }
    ImGui::PopID();

    ImGui::PushID("start-at");
    row_label(tr(ja, "Start at", "開始位置"));
    same_line_at(x0 + layout.label_width);
    if (art.button(tr(ja, "Stage start###stage-start", "ステージ開始###stage-start"), ImVec2(layout.pair_width, r),
                   !setup.start_at_boss, 2, false)) {
        boss = false;
    }
    ImGui::SameLine();
    if (art.button(tr(ja, "Boss###boss", "ボス###boss"), ImVec2(layout.pair_width, r), setup.start_at_boss, 2, false)) {
        boss = true;
    }
    ImGui::PopID();
    choose_practise_start(setup, stage, boss);

    // The ship row: a stored ship beyond the offered ones selects none.
    ImGui::PushID("ship");
    row_label(tr(ja, "Ship", "機体"));
    for (int i = 0; i < ships && i < static_cast<int>(practise::ships.size()); ++i) {
        if (i == 0) {
            same_line_at(x0 + layout.label_width);
        } else {
            ImGui::SameLine();
        }
        if (art.button(practise::ships[static_cast<std::size_t>(i)], ImVec2(layout.ship_width, r), setup.ship == i + 1,
                       2, false)) {
            setup.ship = i + 1;
        }
    }
    ImGui::PopID();

    // Rank and shot power, then lives and bombs: sliders in two columns.
    slider_row(x0, layout, tr(ja, "Rank (0-255)", "ランク (0-255)"), setup.rank, 0, 255,
               tr(ja, "Shot power", "ショット"), setup.shot, 0, 5);
    slider_row(x0, layout, tr(ja, "Lives", "残機"), setup.lives, 1, 10, tr(ja, "Bombs", "ボム"), setup.bombs, 0,
               practise_bomb_limit());

    // The after-clear row.
    ImGui::PushID("after-clear");
    ImGui::SetCursorScreenPos(ImVec2(x0, ImGui::GetCursorScreenPos().y));
    row_label(tr(ja, "After clear", "クリア後"));
    same_line_at(x0 + layout.label_width);
    if (art.button(tr(ja, "Repeat###repeat", "くり返す###repeat"), ImVec2(layout.pair_width, r), setup.repeat, 2,
                   false)) {
        setup.repeat = true;
    }
    ImGui::SameLine();
    if (art.button(tr(ja, "Continue###continue", "続ける###continue"), ImVec2(layout.pair_width, r), !setup.repeat, 2,
                   false)) {
        setup.repeat = false;
    }
    ImGui::PopID();
    ImGui::PopStyleVar();  // frame padding of the choice rows

    // The note on ranking and the start button.
    const char* note =
        setup.repeat
            ? (layout.tall ? tr(ja, "Unranked. Restart with this setup after a clear or game over.",
                                "ランキング対象外。クリア時とゲームオーバー時に同じ設定で再開します。")
                           : tr(ja, "Unranked. Restart on clear or game over.", "ランキング対象外。同じ設定で再開。"))
            : (layout.tall ? tr(ja, "Unranked. Keep your remaining lives and bombs as you play on.",
                                "ランキング対象外。残機とボムを引き継いで続けます。")
                           : tr(ja, "Unranked. Keep lives and bombs.", "ランキング対象外。残機とボムを引き継ぎます。"));
    ImGui::SetCursorScreenPos(ImVec2(x0, ImGui::GetCursorScreenPos().y));
    ImGui::PushFont(nullptr, 16.0f);
    if (layout.tall) {
        body_text(note, muted);
    } else {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + layout.note_wrap);
        ImGui::PushStyleColor(ImGuiCol_Text, muted);
        ImGui::TextUnformatted(note);
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
        same_line_at(x0 + layout.start_x);
    }
    ImGui::PopFont();
    const bool start_blocked = game_process != nullptr || !pending_watch.empty() || transfer_task.valid();
    ImGui::BeginDisabled(start_blocked);
    if (art.button(tr(ja, "Start practise###start-practise", "練習開始###start-practise"),
                   ImVec2(layout.start_width, layout.start_height), true, layout.start_scale, true)) {
        launch(*play_edition, false, std::filesystem::path(), false, false);
    }
    ImGui::EndDisabled();

    ImGui::PopStyleVar();  // item spacing
}

}  // namespace setup
