/*
 * Estimates where a score would stand on the online leaderboard and words the answer as a notice.
 * The run's settings come from its replay, choose the board and end up in the notice's last line.
 * Pages are fetched in order and gathered into one list, and each page is checked against the rows
 * before it, so they must be added from the first one without gaps. A board that does not add up
 * throws instead of giving a wrong place, and the notice functions turn that into a result without
 * a place.
 */
#include "online/rank_estimate.h"

#include <charconv>
#include <chrono>
#include <stdexcept>

#include "online/board_format.h"
#include "online/replay_file.h"
#include "online/service_address.h"
#include "online/transfer.h"

namespace setup {
namespace {

constexpr const char* unreadable_board = "Could not read the online leaderboard. Try refreshing it.";
constexpr const char* separator = " \xC2\xB7 ";  // blank, middle dot, blank

[[noreturn]] void bad_board() { throw std::runtime_error(unreadable_board); }

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Ignores case for ASCII letters only, so "Ace" matches "ACE"; other bytes must be equal.
bool same_pilot(std::string_view row, std::string_view own) {
    if (row.size() != own.size()) return false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (fold(row[i]) != fold(own[i])) return false;
    }
    return true;
}

// The service writes scores with thousands commas.
std::uint32_t score_value(std::string_view text) {
    std::uint64_t value = 0;
    bool any_digit = false;
    for (const char c : text) {
        // Commas are skipped wherever they stand: "1,234,500" gives 1234500.
        if (c == ',') continue;
        if (c < '0' || c > '9') bad_board();
        any_digit = true;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so the 64-bit value cannot wrap before a score too large for 32
        // bits is refused.
        if (value > 0xFFFFFFFFull) bad_board();
    }
    if (!any_digit) bad_board();
    return static_cast<std::uint32_t>(value);
}

// Arcade, difficulty 4 and fixes 7 give "ST-V Arcade · Difficulty 4 · Fixed scoring". Ostrevan
// wins over arcade, a difficulty outside 1 to 8 is left out, and fixes 1 to 6 are named only when
// arcade is set.
std::string edition_line(bool ostrevan, bool arcade, std::uint32_t difficulty, int scoring_fixes) {
    std::string line = ostrevan ? "Ostrevan Edition" : arcade ? "ST-V Arcade" : "Sega Saturn";
    if (difficulty >= 1 && difficulty <= 8) line += std::string(separator) + "Difficulty " + std::to_string(difficulty);
    const char* scoring = nullptr;
    if (scoring_fixes == 0) {
        scoring = "Original scoring";
    } else if (scoring_fixes == 7) {
        scoring = "Fixed scoring";
    } else if (scoring_fixes >= 1 && scoring_fixes <= 6 && arcade) {
        scoring = "Partial fixes";
    }
    if (scoring != nullptr) line += std::string(separator) + scoring;
    return line;
}

}  // namespace

// Places count from 1, so 0 is free to mean that the pilot is not on the board.
std::uint32_t RankEstimate::personal_place() const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].personal) return static_cast<std::uint32_t>(i + 1);
    }
    return 0;
}

// Also 0 without an own entry, so project asks personal_place first.
std::uint32_t RankEstimate::personal_best() const {
    for (const auto& entry : entries) {
        if (entry.personal) return entry.score;
    }
    return 0;
}

score_notice::Notice RankEstimate::project(std::uint32_t score, std::uint32_t ship) const {
    if (ship < 1 || ship > 4) return score_notice::result(score, 0, 0);
    const std::uint32_t own = personal_place();
    // A score that only equals the pilot's best keeps the old place.
    if (own != 0 && personal_best() >= score) {
        return {'P', score_notice::score_line(score) + "\nSTILL #" + std::to_string(own)};
    }
    std::uint32_t place = 1;
    for (const auto& entry : entries) {
        // Relies on the falling order that add_rank_page enforces. An equal score stays ahead:
        // against 900, 800 and 700, a new 800 takes place 3.
        if (entry.score < score) break;
        if (!entry.personal) ++place;
    }
    return score_notice::result(score, place, own);
}

// The address knows fixes only as on or off, so 1 to 7 all ask for the same board.
std::string rank_page_address(std::string_view edition, int scoring_fixes, std::uint32_t page) {
    return replay_server() + "/leaderboard?format=single-credit&levels=1&edition=" + std::string(edition) +
           "&settings=all&scoring_fixes=" + (scoring_fixes != 0 ? "on" : "off") +
           "&difficulty=all&verification=verified&page=" + std::to_string(page);
}

std::string rank_time_limit(double seconds) {
    // "%f" of printf would follow LC_NUMERIC and could write "3,5": curl
    // reads that as 3 seconds.
    char buffer[64];
    // Writes 3.5 as "3.500000" in any locale. to_chars adds no terminator, so the string's length
    // comes from the returned pointer.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 6);
    return std::string(buffer, written.ptr);
}

// Returns whether another page is needed. After a throw the estimate may hold part of the page and
// must be dropped.
bool add_rank_page(RankEstimate& estimate, const std::string& body, std::string_view pilot_name) {
    if (!body.starts_with("VKS5\t")) bad_board();
    const ReplayBoard board = parse_replay_board(body);
    for (const auto& run : board.runs) {
        // Ranks run on across pages: after 100 entries the next row must read "101", so a skipped
        // or repeated row is caught.
        if (run.rank != std::to_string(estimate.entries.size() + 1)) bad_board();
        const std::uint32_t score = score_value(run.score);
        // Equal scores may follow each other, but a rising one would break the early stop in
        // project.
        if (!estimate.entries.empty() && score > estimate.entries.back().score) bad_board();
        const bool personal = same_pilot(run.pilot, pilot_name);
        if (personal && estimate.personal_place() != 0) bad_board();
        estimate.entries.push_back({score, personal});
    }
    if (!board.more) return false;
    // A page that promises more must hold 100 rows, so each further request follows real progress.
    if (board.runs.size() != 100) bad_board();
    return true;
}

RankEstimate load_rank_estimate(const std::string& edition, const std::string& pilot_name, int scoring_fixes) {
    if ((edition != "arcade" && edition != "saturn") || pilot_name.empty() || scoring_fixes < 0 || scoring_fixes > 7) {
        throw std::invalid_argument("Invalid live rank request.");
    }
    using clock = std::chrono::steady_clock;
    // The four seconds cover all pages together: if the first takes 1.5 seconds, the second may
    // take at most about 2.5.
    const auto deadline = clock::now() + std::chrono::seconds(4);
    RankEstimate estimate;
    for (std::uint32_t page = 1;; ++page) {
        const double remaining = std::chrono::duration<double>(deadline - clock::now()).count();
        if (remaining < 0.01) bad_board();
        // Later options win in curl: these narrow the transfer's own limits.
        const std::string body =
            transfer({"--connect-timeout", "2", "--max-time", rank_time_limit(remaining), "--header",
                      "Cache-Control: no-cache", rank_page_address(edition, scoring_fixes, page)},
                     131072);
        if (!add_rank_page(estimate, body, pilot_name)) return estimate;
    }
}

score_notice::Notice live_rank_notice(std::uint32_t score, std::uint32_t ship, const std::string& pilot_name,
                                      bool ostrevan, bool arcade, std::uint32_t difficulty, int scoring_fixes) {
    // Starts without a place, so a bad ship, an empty name or a failed estimate still leaves a
    // notice for the edition line.
    score_notice::Notice notice = score_notice::result(score, 0, 0);
    if (ship >= 1 && ship <= 4 && !pilot_name.empty()) {
        try {
            notice = load_rank_estimate(arcade ? "arcade" : "saturn", pilot_name, scoring_fixes).project(score, ship);
        } catch (...) {
            // Any failure of the estimate keeps "Rank unavailable".
        }
    }
    notice.text += "\n" + edition_line(ostrevan, arcade, difficulty, scoring_fixes);
    return notice;
}

score_notice::Notice queued_rank_notice(std::uint32_t score, std::uint32_t ship, std::string pilot_name,
                                        std::filesystem::path replay, std::uint32_t difficulty) {
    try {
        const vosca_replay::Tape tape = vosca_replay::read(replay);
        // The replay's own difficulty wins, and the caller's fills in when it is 0. The mask keeps
        // the low three bits, so options 15 gives 7, within the range load_rank_estimate accepts.
        return live_rank_notice(score, ship, pilot_name, tape.ostrevan, tape.arcade,
                                tape.difficulty != 0 ? tape.difficulty : difficulty, tape.options & 7);
    } catch (...) {
        // No edition line here, as an unreadable replay does not tell the edition.
        return score_notice::result(score, 0, 0);
    }
}

}  // namespace setup
