// A leaderboard body from the service or the offline cache, asked for as
// any edition and difficulty: either one of the three refusals, or at most
// 100 runs whose every column keeps its grammar.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "online/board_format.h"
#include "online/service_address.h"

namespace {

// True for empty text as well, so the checks below test for empty first.
bool only(const std::string& text, const char* allowed) { return text.find_first_not_of(allowed) == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t choice = input.byte();
    // One byte picks both: 14 gives 14 % 3 = 2, saturn, and 14 / 3 = 4, difficulty 4. The values 0
    // to 26 reach each of the 27 pairs once.
    const char* edition = choice % 3 == 0 ? "all" : choice % 3 == 1 ? "arcade" : "saturn";
    const int difficulty = (choice / 3) % 9;
    const std::string body = input.rest();
    // A failed FUZZ_CHECK aborts instead of throwing, so the catch below can't hide one. An
    // exception that is not a runtime_error escapes and ends the run.
    try {
        const setup::ReplayBoard board = setup::parse_scoped_board(body, difficulty, edition);
        FUZZ_CHECK(board.runs.size() <= 100 && board.message.empty());
        for (const auto& run : board.runs) {
            FUZZ_CHECK(!run.rank.empty() && run.rank.size() <= 10 && run.rank[0] != '0' &&
                       only(run.rank, "0123456789"));
            // Only the combined board may hold a run without an id.
            FUZZ_CHECK(setup::valid_id(run.id) || (run.id.empty() && std::string(edition) == "all"));
            FUZZ_CHECK(!run.pilot.empty() && run.pilot.size() <= 20 &&
                       only(run.pilot, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ._-"));
            FUZZ_CHECK(!run.score.empty() && run.score.size() <= 15 && only(run.score, "0123456789,"));
            FUZZ_CHECK(!run.detail.empty() && run.detail.size() <= 256 &&
                       run.detail.find_first_of(std::string("\t\r\n<>")) == std::string::npos);
            FUZZ_CHECK(run.ship >= 0 && run.ship <= 4 && run.stage >= 0 && run.stage <= 6);
            // On the combined board an unverified run must come without an id; a single-edition
            // board may mark a run that has one.
            FUZZ_CHECK(!(run.unverified && !run.id.empty() && std::string(edition) == "all"));
            const int stamped = std::string(edition) == "arcade" ? 1 : 2;
            // A single-edition board must stamp its runs with the edition asked for, 1 for arcade
            // and 2 for saturn. The combined board mixes both, so either number passes there.
            FUZZ_CHECK(std::string(edition) == "all" ? (run.edition == 1 || run.edition == 2) : run.edition == stamped);
        }
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        FUZZ_CHECK(message == "Could not read the online leaderboard. Try refreshing it." ||
                   message == "All editions is unavailable. Choose Arcade or Saturn." ||
                   message == "Single-credit scores are unavailable.");
    }
    return 0;
}
