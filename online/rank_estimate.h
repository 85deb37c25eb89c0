#pragma once
// Where a finished run would place on the online single-credit board, told
// before the run is verified and uploaded: the verified board read page by
// page within a 4-second budget, the run projected onto it, and the score
// notice that announces it.
//
// Contract: load_rank_estimate, live_rank_notice and queued_rank_notice block
// while curl runs and run on the rank-notice task only, never on the
// interface thread. They keep no state. The notices never fail: a rank that
// cannot be had reads "Rank unavailable".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "online/score_notice.h"

namespace setup {

// The verified entries of one edition and scoring setting, best first, as
// load_rank_estimate gathered them: ranks 1, 2, 3, ... without a gap, scores
// never rising, at most one entry of the player's own.
struct RankEstimate {
    struct Entry {
        std::uint32_t score = 0;
        bool personal = false;  // the row carries the player's own pilot name
    };
    std::vector<Entry> entries{};

    // 1-based place of the player's own entry; 0 when there is none.
    std::uint32_t personal_place() const;
    // That entry's score; 0 when there is none.
    std::uint32_t personal_best() const;
    // The two-line notice for a run of this score flown with ship 1 to 4. A
    // run that ties an entry places below it.
    score_notice::Notice project(std::uint32_t score, std::uint32_t ship) const;
};

// The address of one page of the verified board (page from 1).
std::string rank_page_address(std::string_view edition, int scoring_fixes, std::uint32_t page);

// A curl time limit in seconds: six decimals after a point, whatever the
// locale says.
std::string rank_time_limit(double seconds);

// Adds one page's rows to the estimate and tells whether another page must
// be read. The body must be a "VKS5" page; every row must continue the ranks
// without a gap and never raise the score, and a page that says more follow
// must hold exactly 100 rows. A row is the player's own when its pilot name
// equals pilot_name, ASCII letters compared without case; a second own row
// fails. Throws std::runtime_error "Could not read the online leaderboard.
// Try refreshing it." on any of these.
bool add_rank_page(RankEstimate& estimate, const std::string& body, std::string_view pilot_name);

// The verified board of "arcade" or "saturn" with scoring fixes off (0) or
// on (1 to 7), read page by page; every page's request gets what is left of
// 4 seconds and 2 seconds to connect. Throws std::invalid_argument "Invalid
// live rank request." for another edition, an empty name or fixes outside 0
// to 7; "Could not read the online leaderboard. Try refreshing it." for a
// bad page or a spent budget; the transfer's own failures unchanged.
RankEstimate load_rank_estimate(const std::string& edition, const std::string& pilot_name, int scoring_fixes);

// The complete notice: the placement when the rank can be had (ship 1 to 4
// and a pilot name), then the edition line: "Ostrevan Edition", "ST-V
// Arcade" or "Sega Saturn", " · Difficulty <d>" for 1 to 8, and the scoring
// word when there is one.
score_notice::Notice live_rank_notice(std::uint32_t score, std::uint32_t ship, const std::string& pilot_name,
                                      bool ostrevan, bool arcade, std::uint32_t difficulty, int scoring_fixes);

// The rank-notice task of a queued run: the edition, mode, difficulty (the
// given one when the replay has none) and scoring fixes come from the
// replay. An unreadable replay gives the two-line "Rank unavailable" notice.
score_notice::Notice queued_rank_notice(std::uint32_t score, std::uint32_t ship, std::string pilot_name,
                                        std::filesystem::path replay, std::uint32_t difficulty);

}  // namespace setup
