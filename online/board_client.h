#pragma once
// The leaderboard client: fetches one service page (up to 100 rows) of a
// single-credit board, keeps it as an offline copy, and serves that copy
// when the service cannot be reached or sends something unreadable.
//
// Contract: the functions run as the body of the Leaderboards page's task,
// never on the interface thread; every input arrives by value and nothing of
// the wizard is touched. They block while curl runs (at most 90 seconds).
// Failures throw std::runtime_error whose text is the sentence for the
// player; a page served from the offline copy carries the failure's text and
// " Showing saved scores." in its message instead.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "online/board_format.h"

namespace setup {

// The request address of one board page: the service address, the fixed
// path and keys, "&board=combined" for the board of all editions, the query
// part (settings and scoring), the difficulty text and the page.
std::string board_address(std::uint32_t page, std::string_view edition, std::string_view query_part,
                          std::string_view difficulty_text);

// One page of the board named by edition ("all", "arcade", "saturn"), the
// settings slug, the scoring fixes ("off", "on") and the difficulty number.
ReplayBoard fetch_replay_board(std::uint32_t page, std::filesystem::path data_folder, std::string edition,
                               std::string settings, std::int32_t difficulty, std::string scoring_fixes);

// The worker behind it, with the cache key (the slug, plus
// "/scoring-fixes-on" for fixed scoring) and the query part
// ("&settings=...&scoring_fixes=...") already made.
ReplayBoard fetch_board_page(std::uint32_t page, std::filesystem::path data_folder, std::string edition,
                             std::string cache_key, std::string query_part, std::int32_t difficulty);

}  // namespace setup
