/*
 * Checks leaderboard bodies strictly and turns them into rows. The scoped reader picks a parser by
 * edition and header tag, and stamps the edition on boards whose rows do not carry it. Both
 * parsers split the body into views, check the header flag, then read row by row. One bad row
 * rejects the whole page, so a caller never gets a partial board.
 */
#include "online/board_format.h"

#include <regex>
#include <stdexcept>

namespace setup {
namespace {

const std::runtime_error invalid_board("Could not read the online leaderboard. Try refreshing it.");

// Being noreturn, it lets callers use it as a final branch; the throw copies the shared error
// object.
[[noreturn]] void invalid() { throw invalid_board; }

// The body's lines without their line feeds. A line feed after the last
// line is allowed; any other empty line is not (it would be an empty row).
std::vector<std::string_view> lines_of(std::string_view body) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // "a\nb\n" gives "a" and "b", as the loop ends once start reaches the size. "a\n\nb" keeps the
    // empty middle line, which the row checks then refuse.
    while (start < body.size()) {
        const auto end = body.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(body.substr(start));
            break;
        }
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty()) lines.emplace_back();  // an empty body: an empty header line
    return lines;
}

// True for empty text as well, so the caller must rule out an empty column itself.
bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Takes one "c\t" column of a single character from lo to hi off the front.
int take_digit(std::string_view& rest, char lo, char hi) {
    // The length is tested first so that both index reads stay in range. With "3\tabc" and the
    // range 0 to 4 this returns 3 and leaves "abc".
    if (rest.size() < 2 || rest[0] < lo || rest[0] > hi || rest[1] != '\t') invalid();
    const int value = rest[0] - '0';
    rest.remove_prefix(2);
    return value;
}

// The longest texts the row patterns can match. A longer line is refused
// before the pattern runs, so no line, however long, reaches the regex
// engine (whose recursion grows with its input).
constexpr std::size_t longest_tail = 32 + 1 + 20 + 1 + 15 + 1 + 256;
// Adds up to 350, one term per column or tab in the order of the combined pattern; a change to a
// length there must be made here too.
constexpr std::size_t longest_combined_row = 10 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 32 + 1 + 20 + 1 + 15 + 1 + 6 + 1 + 256;

const std::regex& tail_pattern() {
    // Compiled once, on the first call, and then shared. It needs no anchors because regex_match
    // must match the whole text.
    static const std::regex pattern("([0-9a-f]{32})\t([A-Za-z0-9 ._-]{1,20})\t([0-9,]{1,15})\t([^\t\r\n<>]{1,256})",
                                    std::regex::ECMAScript | std::regex::optimize);
    return pattern;
}

const std::regex& combined_pattern() {
    static const std::regex pattern(
        "([1-9][0-9]{0,9})\t([0-4])\t([01])\t([0-6])\t([0-9a-f]{32}|-)\t([A-Za-z0-9 ._-]{1,20})\t([0-9,]{1,15})\t"
        "(arcade|saturn)\t([^\t\r\n<>]{1,256})",
        std::regex::ECMAScript | std::regex::optimize);
    return pattern;
}

bool header_flag(std::string_view header, std::string_view tag) {
    // Exactly tag, tab and one character: "VKS7\t1" has 6 and passes. A trailing carriage return
    // makes it 7 and fails.
    if (header.size() != tag.size() + 2 || !header.starts_with(tag) || header[tag.size()] != '\t') invalid();
    const char flag = header.back();
    if (flag != '0' && flag != '1') invalid();
    return flag == '1';
}

}  // namespace

const std::runtime_error& invalid_board_error() { return invalid_board; }

ReplayBoard parse_replay_board(const std::string& body) {
    const auto lines = lines_of(body);
    const std::string_view header = lines[0];
    const std::string_view tag = header.substr(0, 4);
    int level = 0;  // leading columns after rank: 1 ship, 2 unverified, 3 stage
    if (tag == "VKS4") {
        level = 0;
    } else if (tag == "VKS5") {
        level = 1;
    } else if (tag == "VKS6") {
        level = 2;
    } else if (tag == "VKS7") {
        level = 3;
    } else {
        invalid();
    }

    ReplayBoard board;
    board.more = header_flag(header, tag);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Tested before the row is read, so a body with a 101st row is refused rather than cut to
        // 100.
        if (board.runs.size() == 100) invalid();
        std::string_view rest = lines[i];
        OnlineRun run;
        const auto tab = rest.find('\t');
        // The tab's position is the rank's length, so 1 to 10 digits pass. "12\t" gives 2, while
        // "012\t" fails on its leading zero.
        if (tab == std::string_view::npos || tab < 1 || tab > 10 || rest[0] == '0' ||
            !all_digits(rest.substr(0, tab))) {
            invalid();
        }
        run.rank = std::string(rest.substr(0, tab));
        rest.remove_prefix(tab + 1);
        // Columns build up with the tag and must be taken in this order. A VKS6 row starting
        // "3\t2\t1\t" gives rank 3, ship 2 and unverified true; stage stays 0 and the rest goes to
        // the tail pattern.
        if (level >= 1) run.ship = take_digit(rest, '0', '4');
        if (level >= 2) run.unverified = take_digit(rest, '0', '1') == 1;
        if (level >= 3) run.stage = take_digit(rest, '0', '6');

        if (rest.size() > longest_tail) invalid();
        std::match_results<std::string_view::const_iterator> m;
        if (!std::regex_match(rest.begin(), rest.end(), m, tail_pattern())) invalid();
        // str() copies each group, so the rows stay valid after the body they were matched in is
        // gone.
        run.id = m[1].str();
        run.pilot = m[2].str();
        run.score = m[3].str();
        run.detail = m[4].str();
        board.runs.push_back(std::move(run));
    }
    return board;
}

ReplayBoard parse_combined_board(const std::string& body) {
    const auto lines = lines_of(body);
    ReplayBoard board;
    board.more = header_flag(lines[0], "VKS8");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (board.runs.size() == 100) invalid();
        const std::string_view row = lines[i];
        if (row.size() > longest_combined_row) invalid();
        std::match_results<std::string_view::const_iterator> m;
        if (!std::regex_match(row.begin(), row.end(), m, combined_pattern())) invalid();
        OnlineRun run;
        run.rank = m[1].str();
        run.ship = m[2].str()[0] - '0';
        run.unverified = m[3].str() == "1";
        run.stage = m[4].str()[0] - '0';
        // A run still awaiting verification has no downloadable replay yet.
        if (run.unverified && m[5].str() != "-") invalid();
        // "-" becomes an empty id. A verified row may hold it too, and is accepted.
        run.id = m[5].str() == "-" ? std::string() : m[5].str();
        run.pilot = m[6].str();
        run.score = m[7].str();
        run.edition = m[8].str() == "arcade" ? 1 : 2;
        run.detail = m[9].str();
        board.runs.push_back(std::move(run));
    }
    return board;
}

ReplayBoard parse_scoped_board(const std::string& body, std::int32_t difficulty, std::string_view edition) {
    if (edition == "all") {
        // The tab is part of the test, so a longer tag that merely begins with "VKS8" does not
        // match.
        if (body.starts_with("VKS8\t")) return parse_combined_board(body);
        throw std::runtime_error("All editions is unavailable. Choose Arcade or Saturn.");
    }
    const bool accepted = body.starts_with("VKS5\t") || body.starts_with("VKS6\t") || body.starts_with("VKS7\t") ||
                          (body.starts_with("VKS4\t") && difficulty == 0);
    if (!accepted) throw std::runtime_error("Single-credit scores are unavailable.");
    ReplayBoard board = parse_replay_board(body);
    // Rows of these bodies name no edition, so it comes from the request: 1 for arcade, 2 for
    // saturn, 0 for any other text.
    const std::int32_t stamp = edition == "arcade" ? 1 : edition == "saturn" ? 2 : 0;
    for (auto& run : board.runs) run.edition = stamp;
    return board;
}

}  // namespace setup
