#pragma once
// The Leaderboards page's rules as pure functions: the filter tables, the
// difficulty carried over an edition switch, the Filters count, and the
// paging arithmetic that maps display pages of ten rows onto service pages
// ("batches") of up to 100. The page only draws and asks these.
//
// Batch bookkeeping: `starts` holds the first display page of each batch
// known so far, ascending and always beginning with 1; element k is the
// first display page of batch k + 1.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace setup {

struct BoardEditionFilter {
    const char* english;
    const char* japanese;
    const char* service;     // the edition text the client sends
    int default_difficulty;  // index into the edition's difficulty list
};
// 0 All editions, 1 Arcade, 2 Saturn.
extern const std::array<BoardEditionFilter, 3> board_edition_filters;

struct BoardScoring {
    const char* english;
    const char* japanese;
    const char* service;
};
// 0 Original ("off"), 1 Fixed ("on").
extern const std::array<BoardScoring, 2> scoring_fixes_keys;

struct BoardSettings {
    const char* slug;
    const char* english;
    const char* japanese;
};
// Rows 6 to 8 exist only on the Arcade board with fixed scoring.
extern const std::array<BoardSettings, 9> settings;

struct BoardDifficulty {
    const char* english;
    const char* japanese;
};
// The difficulty list of the board of all editions; index i sends i - 1.
extern const std::array<BoardDifficulty, 10> combined_difficulties;

inline constexpr int all_editions = 0;
inline constexpr int arcade_edition = 1;
inline constexpr int saturn_edition = 2;
inline constexpr std::uint32_t rows_per_page = 10;

// Entries of the edition's difficulty list: 10 for all editions, else 9
// ("Any difficulty", then levels 1 to 8).
int difficulty_count(int edition);

// The label of entry `index` of the edition's difficulty list.
const char* difficulty_label(int edition, int index, bool japanese);

// The difficulty number a request sends: the index - 1 on the board of all
// editions (the arcade level; -1 any, 0 Saturn level 1), the index itself on
// the others (0 any).
std::int32_t difficulty_number(int edition, int difficulty);

// The difficulty index after switching from one edition to another: "any"
// stays "any"; otherwise the same arcade level where the new list has it,
// else "any".
int carried_difficulty(int old_edition, int new_edition, int difficulty);

// How many settings rows the filter offers: 9 on Arcade with fixed scoring, else 6.
int settings_offered(int edition, int scoring);

// The settings index after the rule that rows 6 to 8 exist only on Arcade
// with fixed scoring: an index above 5 elsewhere becomes 0.
int allowed_settings(int edition, int scoring, int settings_index);

// Filters that differ from the edition's defaults (difficulty, settings, scoring).
int active_filters(int edition, int difficulty, int settings_index, int scoring);

// The batch that holds a display page: the count of starts at most `page`.
std::uint32_t batch_of(const std::vector<std::uint32_t>& starts, std::uint32_t page);

// What showing a display page asks for.
struct BoardRequestPlan {
    std::uint32_t board_page = 1;  // the display page to show
    bool drop_board = false;       // the shown rows belong to another batch
    bool fetch = false;            // a request must run
    std::uint32_t service_page = 1;
};
BoardRequestPlan plan_board_request(const std::vector<std::uint32_t>& starts, std::uint32_t board_page,
                                    bool board_shown, std::uint32_t page, bool refresh);

// The bookkeeping after a batch of `rows` rows arrived for the shown page:
// later batches are forgotten, the page is kept inside the batch, and the
// next batch becomes known when the service has more.
void settle_batch(std::vector<std::uint32_t>& starts, std::uint32_t& board_page, std::size_t rows, bool more);

// The first row of the shown display page inside its batch.
std::size_t first_row(const std::vector<std::uint32_t>& starts, std::uint32_t board_page);

// Whether Next leads somewhere: the batch has rows and either more of them
// follow this display page or the service has a further batch.
bool next_page_exists(std::size_t rows, std::size_t first, bool more);

}  // namespace setup
