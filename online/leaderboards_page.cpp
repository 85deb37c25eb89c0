// The Leaderboards page: the online single-credit boards by edition and
// filters, ten rows per display page over batches of up to 100 fetched by
// the leaderboard task, and the Watch button of a listed run. The paging and
// filter rules are in online/leaderboards_rules.h; this file only draws.
//
// Rows, pilot names, details, the board's note and errors come from the
// service: they are drawn unformatted, never as a format string.
// It holds the members of the state object, Wizard, for the Leaderboards page and its board task.
#include <imgui.h>

#include <algorithm>
#include <future>
#include <string>
#include <utility>

#include "base/own_thread.h"
#include "online/board_client.h"
#include "online/leaderboards_rules.h"
#include "online/replay_service.h"
#include "online/ship_icon.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {
namespace {

ImU32 packed(std::uint32_t rgb) { return IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255); }

// Width of a button with this label, its hidden "##" part left out.
float button_width(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// Places the next item of `width` against `right` (screen x): on the line of
// the last item when it fits after it and the item spacing, else on a line
// of its own.
void right_aligned(float width, float right) {
    const float after_last = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
    if (after_last + width <= right) ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(right - width, ImGui::GetCursorScreenPos().y));
}

// The ship's picture in squares of a thirteenth of the line height, at the cursor.
void ship_picture(int ship) {
    const float cell = ImGui::GetTextLineHeight() / 13.0f;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 14; ++column) {
            const std::uint32_t rgb = ship_icon::cell_colour(ship, row, column);
            if (rgb == 0) continue;
            const ImVec2 min(at.x + static_cast<float>(column) * cell, at.y + static_cast<float>(row) * cell);
            draw->AddRectFilled(min, ImVec2(min.x + cell, min.y + cell), packed(rgb));
        }
    }
    ImGui::Dummy(ImVec2(14.0f * cell, 13.0f * cell));
}

void run_tooltip(const OnlineRun& run, bool ja) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(25.0f * ImGui::GetFontSize());
    if (run.ship >= 1 && run.ship <= 4) {
        ship_picture(run.ship);
        ImGui::SameLine();
    }
    ImGui::TextUnformatted(run.pilot.c_str());
    const char* edition = run.edition == 1   ? tr(ja, "Arcade", "アーケード")
                          : run.edition == 2 ? tr(ja, "Saturn", "サターン")
                                             : tr(ja, "Unknown edition", "バージョン不明");
    ImGui::TextUnformatted(edition);
    if (run.stage != 0) {
        const std::string stage = std::to_string(run.stage);
        ImGui::TextUnformatted((ja ? "ステージ " + stage : "Stage " + stage).c_str());
    }
    if (!run.detail.empty()) ImGui::TextUnformatted(run.detail.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

// The task is collected only while the page is drawn: a result that
// arrives on another page waits until the page is shown again.
void collect_board(Wizard& w) {
    if (!task_ready(w.board_task)) return;
    std::future<ReplayBoard> task = std::move(w.board_task);
    try {
        w.board = task.get();
        settle_batch(w.batch_starts, w.board_page, w.board->runs.size(), w.board->more);
    } catch (const std::exception& error) {
        w.board_error = error.what();
        if (w.board) w.board_error += " Showing previous scores.";
    }
}

// The heading and the pilot button at the right; true when it was pressed.
bool heading_row(Wizard& w, float right) {
    const bool ja = w.japanese;
    ImGui::PushFont(ja ? nullptr : w.heading_font, ImGui::GetFontSize() * 1.2f);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(tr(ja, "High scores", "ハイスコア"));
    ImGui::PopFont();

    const bool linked = w.pilot_linked();
    const char* pilot_label =
        linked ? tr(ja, "Pilot###leaderboards-pilot", "パイロット###leaderboards-pilot")
               : tr(ja, "Set up pilot###leaderboards-pilot", "パイロットを設定###leaderboards-pilot");
    right_aligned(button_width(pilot_label), right);
    if (linked || w.arcade_installed || w.saturn_installed) return w.button(pilot_label, !linked);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(106, 221, 167, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(145, 240, 192, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(79, 186, 143, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(11, 34, 31, 255));
    const bool pressed = ImGui::Button(pilot_label);
    ImGui::PopStyleColor(4);
    return pressed;
}

// One button per edition; true when another edition was chosen.
bool edition_buttons(Wizard& w) {
    bool changed = false;
    for (int e = 0; e < static_cast<int>(board_edition_filters.size()); ++e) {
        if (e != 0) ImGui::SameLine();
        const BoardEditionFilter& filter = board_edition_filters[static_cast<std::size_t>(e)];
        if (w.button(tr(w.japanese, filter.english, filter.japanese), e == w.board_edition) && e != w.board_edition) {
            w.board_difficulty = carried_difficulty(w.board_edition, e, w.board_difficulty);
            w.board_edition = e;
            changed = true;
        }
    }
    return changed;
}

// The scoring, difficulty and settings choices of the filters pop-up; true
// when one of them changed.
bool filter_choices(Wizard& w, int& scoring) {
    const bool ja = w.japanese;
    bool changed = false;
    ImGui::BeginGroup();
    ImGui::TextUnformatted(tr(ja, "Bomb scoring bugs", "ボムの得点バグ"));
    for (int s = 0; s < static_cast<int>(scoring_fixes_keys.size()); ++s) {
        if (s != 0) ImGui::SameLine();
        const BoardScoring& row = scoring_fixes_keys[static_cast<std::size_t>(s)];
        if (w.button(tr(ja, row.english, row.japanese), s == scoring) && s != scoring) {
            scoring = s;
            changed = true;
        }
    }
    ImGui::EndGroup();
    // The pointer alone: a focused button under the keyboard or gamepad
    // would otherwise cover the combos below with the tooltip.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_NoNavOverride |
                             ImGuiHoveredFlags_AllowWhenDisabled)) {
        show_tooltip(ja ? "オリジナルは発売時の得点ルールを使用します。\n"
                          "修正版は抜けていたボムボーナスを復元します。1回の上限は32,000点で、ボムを8個以上持てます。\n"
                          "古いアーケードの記録には修正が一部だけ適用されています。"
                        : "Original uses the released Arcade and Saturn scoring rules.\n"
                          "Fixed restores skipped bomb bonuses, caps each at 32,000, and lets you carry more "
                          "than seven bombs.\n"
                          "Older Arcade runs can use a subset of the fixes.",
                     25.0f * ImGui::GetFontSize());
    }

    ImGui::SetNextItemWidth(15.0f * ImGui::GetFontSize());
    if (ImGui::BeginCombo(tr(ja, "Difficulty", "難易度"), difficulty_label(w.board_edition, w.board_difficulty, ja))) {
        for (int i = 0; i < difficulty_count(w.board_edition); ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(difficulty_label(w.board_edition, i, ja), i == w.board_difficulty)) {
                w.board_difficulty = i;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    const BoardSettings& shown = settings[static_cast<std::size_t>(w.board_settings)];
    ImGui::SetNextItemWidth(15.0f * ImGui::GetFontSize());
    if (ImGui::BeginCombo(tr(ja, "Settings", "設定"), tr(ja, shown.english, shown.japanese))) {
        for (int i = 0; i < settings_offered(w.board_edition, scoring); ++i) {
            const BoardSettings& row = settings[static_cast<std::size_t>(i)];
            if (ImGui::Selectable(tr(ja, row.english, row.japanese), i == w.board_settings)) {
                w.board_settings = i;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

// The filters button at the right, counting the active filters, and its
// pop-up; true when a filter changed.
bool filters_button(Wizard& w, float right, bool fetching) {
    int& scoring = w.board_scoring[static_cast<std::size_t>(w.board_edition)];
    const int active = active_filters(w.board_edition, w.board_difficulty, w.board_settings, scoring);
    std::string filters = tr(w.japanese, "Filters", "フィルター");
    if (active != 0) filters += " (" + std::to_string(active) + ")";
    filters += "###score-filters";
    right_aligned(button_width(filters.c_str()), right);
    if (w.button(filters.c_str(), active != 0)) ImGui::OpenPopup("score-filters-popup");

    bool changed = false;
    if (ImGui::BeginPopup("score-filters-popup")) {
        ImGui::BeginDisabled(fetching);
        changed = filter_choices(w, scoring);
        ImGui::EndDisabled();
        ImGui::EndPopup();
    }
    return changed;
}

// Loading and error lines, then the rows of the display page; true when a
// next page exists.
bool board_body(Wizard& w) {
    const bool ja = w.japanese;
    ImGui::Spacing();
    if (w.board_task.valid()) body_text(tr(ja, "Loading scores\u2026", "読み込み中\u2026"), muted);
    if (!w.board_error.empty()) body_text(w.board_error, error_color);

    if (!w.board) return false;
    const std::size_t first = first_row(w.batch_starts, w.board_page);
    const bool next_exists = next_page_exists(w.board->runs.size(), first, w.board->more);
    if (!w.board->message.empty()) body_text(w.board->message, muted);
    if (!w.board->runs.empty()) {
        w.score_rows(w.board->runs, first);
    } else {
        body_text(tr(ja, "No scores yet.", "スコアはまだありません。"), muted);
    }
    return next_exists;
}

// Previous, the page number and Next, where there is more than one page.
void page_turns(Wizard& w, bool next_exists) {
    if (w.board_page <= 1 && !next_exists) return;
    const bool ja = w.japanese;
    ImGui::Spacing();
    std::uint32_t wanted = w.board_page;
    ImGui::BeginDisabled(w.board_page == 1);
    if (ImGui::Button(tr(ja, "Previous", "前へ"))) wanted = w.board_page - 1;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::Text(ja ? "%u ページ" : "Page %u", w.board_page);
    ImGui::SameLine();
    ImGui::BeginDisabled(!next_exists);
    if (ImGui::Button(tr(ja, "Next", "次へ"))) wanted = w.board_page + 1;
    ImGui::EndDisabled();
    if (wanted != w.board_page) {
        w.request_board(wanted, false);
        ImGui::SetScrollY(0.0f);
    }
}

}  // namespace

std::uint32_t Wizard::board_batch(std::uint32_t board_number) const { return batch_of(batch_starts, board_number); }

void Wizard::request_board(std::uint32_t board_number, bool refresh) {
    const BoardRequestPlan plan =
        plan_board_request(batch_starts, board_page, board.has_value(), board_number, refresh);
    board_page = plan.board_page;
    if (plan.drop_board) board.reset();
    if (!plan.fetch) return;
    board_error.clear();
    const auto edition = static_cast<std::size_t>(board_edition);
    board_task = run_on_own_thread(
        fetch_replay_board, plan.service_page, paths.data_folder, std::string(board_edition_filters[edition].service),
        std::string(settings[static_cast<std::size_t>(board_settings)].slug),
        difficulty_number(board_edition, board_difficulty),
        std::string(scoring_fixes_keys[static_cast<std::size_t>(board_scoring[edition])].service));
}

void Wizard::online_run_controls(const OnlineRun& run) {
    const bool ja = japanese;
    if (run.id.empty()) {
        ImGui::BeginDisabled();
        ImGui::TextUnformatted(tr(ja, "Unavailable", "再生不可"));
        ImGui::EndDisabled();
        return;
    }
    if (!button(tr(ja, "Watch", "再生"))) return;
    const std::filesystem::path file = online_replay_path(run, paths.data_folder);
    const bool saved = std::find(replays.begin(), replays.end(), file) != replays.end();
    const std::string notice =
        saved ? "Opening replay\u2026"
              : "Downloading " + run.pilot + (run.score.empty() ? "" : " - " + run.score) + "\u2026";
    start_transfer([run, data = paths.data_folder] { return save_online_run(run, data); }, notice.c_str());
}

void Wizard::score_rows(const std::vector<OnlineRun>& runs, std::size_t first) {
    const bool ja = japanese;
    const ImVec2 cell_padding(8.0f, 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, cell_padding);
    if (ImGui::BeginTable("scores", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn(tr(ja, "Rank", "順位"), ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableSetupColumn(tr(ja, "Pilot", "パイロット"), ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn(tr(ja, "Score", "スコア"), ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableSetupColumn("##replay", ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableHeadersRow();
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(9.0f, 2.0f));
        const bool window_hovered = ImGui::IsWindowHovered();
        const std::size_t end = std::min(first + rows_per_page, runs.size());
        for (std::size_t i = first; i < end; ++i) {
            const OnlineRun& run = runs[i];
            const std::string& identity = run.id.empty() ? run.rank : run.id;
            push_outside_id(identity);
            ImGui::TableNextRow();

            ImGui::TableSetColumnIndex(0);
            // Text cells sit on the Watch button's baseline.
            ImGui::AlignTextToFramePadding();
            const ImVec2 row_min(ImGui::GetCursorScreenPos().x - cell_padding.x,
                                 ImGui::GetCursorScreenPos().y - cell_padding.y);
            if (run.rank.empty()) {
                ImGui::TextColored(muted, "%s", "\u2013");
            } else {
                ImGui::PushStyleColor(ImGuiCol_Text, run.rank == "1" ? accent : muted);
                ImGui::TextUnformatted(run.rank.c_str());
                ImGui::PopStyleColor();
            }

            ImGui::TableSetColumnIndex(1);
            ImGui::TextUnformatted(run.pilot.c_str());

            ImGui::TableSetColumnIndex(2);
            const float score_width = ImGui::CalcTextSize(run.score.c_str()).x;
            ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                                 std::max(0.0f, ImGui::GetContentRegionAvail().x - score_width));
            ImGui::TextUnformatted(run.score.c_str());

            ImGui::TableSetColumnIndex(3);
            const float row_right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x + cell_padding.x;
            if (run.unverified) {
                ImGui::PushStyleColor(ImGuiCol_Text, muted);
                ImGui::TextUnformatted(tr(ja, "Unverified", "未検証"));
                ImGui::PopStyleColor();
            } else {
                online_run_controls(run);
            }
            const ImVec2 row_max(row_right, row_min.y + ImGui::GetFrameHeight());
            if (window_hovered && ImGui::IsMouseHoveringRect(row_min, row_max, false)) run_tooltip(run, ja);
            ImGui::PopID();
        }
        ImGui::PopStyleVar();
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

void Wizard::leaderboards_page() {
    collect_board(*this);

    const bool ja = japanese;
    const float right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    ImGui::BeginDisabled(transfer_task.valid());
    const bool open_pilot = heading_row(*this, right);

    // Nothing that starts a request works while one runs.
    const bool fetching = board_task.valid();
    ImGui::BeginDisabled(fetching);
    bool changed = edition_buttons(*this);
    changed = filters_button(*this, right, fetching) || changed;
    ImGui::EndDisabled();

    board_settings =
        allowed_settings(board_edition, board_scoring[static_cast<std::size_t>(board_edition)], board_settings);
    if (changed) {
        board.reset();
        batch_starts = {1};
        request_board(1, false);
    }

    const bool next_exists = board_body(*this);

    ImGui::BeginDisabled(board_task.valid());
    page_turns(*this, next_exists);
    ImGui::Spacing();
    ImGui::Separator();
    if (ImGui::Button(tr(ja, "Refresh", "更新"))) request_board(board_page, true);
    ImGui::EndDisabled();

    share_scores_control(true);
    if (!info_text.empty()) body_text(info_text, accent);
    ImGui::EndDisabled();

    if (open_pilot) show_page(Page::pilot);
}

}  // namespace setup
