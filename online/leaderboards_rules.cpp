/*
 * Turns filter choices and page numbers into what a leaderboard request asks for and what part of
 * its reply is shown. Filter choices are indices into the tables here, so row order carries
 * meaning. For paging, plan_board_request decides whether a fetch is needed, settle_batch then
 * records the arrived batch, and first_row and next_page_exists work from the result. The caller
 * owns the list of batch starts, and batch_of is the one lookup they share.
 */
#include "online/leaderboards_rules.h"

#include <algorithm>

namespace setup {

// The three default indices name the same level: combined index 5 is Arcade 4 / Saturn 5.
const std::array<BoardEditionFilter, 3> board_edition_filters = {{
    {"All editions", "全バージョン", "all", 5},
    {"Arcade", "アーケード", "arcade", 4},
    {"Saturn", "サターン", "saturn", 5},
}};

const std::array<BoardScoring, 2> scoring_fixes_keys = {{
    {"Original", "オリジナル", "off"},
    {"Fixed", "修正版", "on"},
}};

// settings_offered shortens this list by count alone, so the conditional rows must stay last; row
// 0 is the fallback and counts as no filter.
const std::array<BoardSettings, 9> settings = {{
    {"all", "All settings", "すべての設定"},
    {"slowdown", "Slowdown on", "処理落ちあり"},
    {"no-slowdown", "Slowdown off", "処理落ちなし"},
    {"original", "Original roster and timing", "オリジナルの機体とタイミング"},
    {"four-ships", "Four-ship roster", "4機体"},
    {"reduced-lag", "Reduced lag", "入力遅延軽減"},
    {"bonus-step", "Bonus step fix", "ボーナス段階修正"},
    {"bonus-cap", "Bonus cap", "ボーナス上限"},
    {"bomb-stock", "Extended bomb stock", "ボム所持数拡張"},
}};

const std::array<BoardDifficulty, 10> combined_difficulties = {{
    {"Any difficulty", "すべての難易度"},
    {"Saturn 1 only", "サターン 1"},
    {"Arcade 1 / Saturn 2", "アーケード 1 / サターン 2"},
    {"Arcade 2 / Saturn 3", "アーケード 2 / サターン 3"},
    {"Arcade 3 / Saturn 4", "アーケード 3 / サターン 4"},
    {"Standard (Arcade 4 / Saturn 5)", "標準（アーケード 4 / サターン 5）"},
    {"Arcade 5 / Saturn 6", "アーケード 5 / サターン 6"},
    {"Arcade 6 / Saturn 7", "アーケード 6 / サターン 7"},
    {"Arcade 7 / Saturn 8", "アーケード 7 / サターン 8"},
    {"Arcade 8 only", "アーケード 8"},
}};

int difficulty_count(int edition) { return edition == all_editions ? 10 : 9; }

const char* difficulty_label(int edition, int index, bool japanese) {
    if (edition == all_editions) {
        const BoardDifficulty& row = combined_difficulties[static_cast<std::size_t>(index)];
        return japanese ? row.japanese : row.english;
    }
    // Entry 0 only keeps index equal to level; the next line returns before it could be read.
    static constexpr std::array<const char*, 9> levels = {"", "1", "2", "3", "4", "5", "6", "7", "8"};
    if (index == 0) return japanese ? combined_difficulties[0].japanese : combined_difficulties[0].english;
    return levels[static_cast<std::size_t>(index)];
}

std::int32_t difficulty_number(int edition, int difficulty) {
    return edition == all_editions ? difficulty - 1 : difficulty;
}

int carried_difficulty(int old_edition, int new_edition, int difficulty) {
    // Without this, "any" on Arcade would pass for arcade level 0 and become "Saturn 1 only" on
    // the combined board.
    if (difficulty == 0) return 0;
    // Arcade level k is Saturn level k + 1; the board of all editions counts
    // in arcade levels (0 for Saturn level 1) one below its list index.
    const int arcade_level = old_edition == arcade_edition ? difficulty : difficulty - 1;
    if (new_edition == all_editions) return arcade_level + 1;
    // Saturn 1 has no arcade level and falls back to 0, as Arcade 8 does when going to Saturn.
    if (new_edition == arcade_edition) return arcade_level >= 1 && arcade_level <= 8 ? arcade_level : 0;
    return arcade_level >= 0 && arcade_level <= 7 ? arcade_level + 1 : 0;
}

int settings_offered(int edition, int scoring) { return edition == arcade_edition && scoring == 1 ? 9 : 6; }

int allowed_settings(int edition, int scoring, int settings_index) {
    return settings_index >= settings_offered(edition, scoring) ? 0 : settings_index;
}

int active_filters(int edition, int difficulty, int settings_index, int scoring) {
    const auto e = static_cast<std::size_t>(edition);
    return (difficulty != board_edition_filters[e].default_difficulty ? 1 : 0) + (settings_index != 0 ? 1 : 0) +
           (scoring != 0 ? 1 : 0);
}

// With starts {1, 11}, page 10 gives 1 and page 11 gives 2. Pages must be at least 1, because
// callers index starts with the result minus one.
std::uint32_t batch_of(const std::vector<std::uint32_t>& starts, std::uint32_t page) {
    return static_cast<std::uint32_t>(std::upper_bound(starts.begin(), starts.end(), page) - starts.begin());
}

BoardRequestPlan plan_board_request(const std::vector<std::uint32_t>& starts, std::uint32_t board_page,
                                    bool board_shown, std::uint32_t page, bool refresh) {
    BoardRequestPlan plan;
    plan.board_page = page;
    plan.service_page = batch_of(starts, page);
    if (plan.service_page == batch_of(starts, board_page)) {
        // A page turn inside the shown batch draws from memory.
        plan.fetch = refresh || !board_shown;
    } else {
        plan.drop_board = board_shown;
        plan.fetch = true;
    }
    return plan;
}

void settle_batch(std::vector<std::uint32_t>& starts, std::uint32_t& board_page, std::size_t rows, bool more) {
    const std::uint32_t batch = batch_of(starts, board_page);
    starts.resize(batch);
    // An empty batch still counts as one page, so the clamp below cannot move the page before its
    // batch. From start 1, 37 rows make 4 pages and next is 5, so page 7 becomes 4.
    const auto pages =
        static_cast<std::uint32_t>(rows <= rows_per_page ? 1 : (rows + rows_per_page - 1) / rows_per_page);
    const std::uint32_t next = starts[batch - 1] + pages;
    board_page = std::min(board_page, next - 1);
    if (more && rows > 0) starts.push_back(next);
}

std::size_t first_row(const std::vector<std::uint32_t>& starts, std::uint32_t board_page) {
    const std::uint32_t batch = batch_of(starts, board_page);
    // With starts {1, 11}, page 13 begins at row 20 of batch 2.
    return static_cast<std::size_t>(board_page - starts[batch - 1]) * rows_per_page;
}

bool next_page_exists(std::size_t rows, std::size_t first, bool more) {
    // An empty batch has no next page even if more is set, matching settle_batch, which then
    // records no further start.
    return rows > 0 && (first + rows_per_page < rows || more);
}

}  // namespace setup
