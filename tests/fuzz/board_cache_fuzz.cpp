// A stored leaderboard page, whatever the file holds: read back exactly as
// the reader reads the same bytes fresh from the service, or refused as
// unreadable when it is empty or over the size limit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "online/board_cache.h"
#include "online/board_format.h"

namespace {

// The reader's verdict on some bytes: the text it threw, or the rows as one text.
std::string verdict(const std::function<setup::ReplayBoard()>& read) {
    try {
        const setup::ReplayBoard board = read();
        std::string rows = board.more ? "more\n" : "last\n";
        for (const auto& run : board.runs) {
            rows += run.rank + "\t" + run.id + "\t" + run.pilot + "\t" + run.score + "\t" + run.detail + "\t" +
                    std::to_string(run.ship) + std::to_string(run.stage) + std::to_string(run.edition) +
                    (run.unverified ? "u" : "v") + "\n";
        }
        FUZZ_CHECK(board.message.empty());
        return rows;
    } catch (const std::runtime_error& e) {
        return std::string("error: ") + e.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t choice = input.byte();
    const char* edition = choice % 3 == 0 ? "all" : choice % 3 == 1 ? "arcade" : "saturn";
    const int difficulty = static_cast<int>((choice / 3) % 10) - 1;
    // Past the size limit now and then, so the refusal is fuzzed too.
    std::string body = input.rest();
    if (choice >= 250) body.append(setup::board_byte_limit, ' ');

    const auto file = fuzz::fresh_folder() / "1.scores.stages";
    fuzz::write_bytes(file, body);
    const std::string stored = verdict([&] { return setup::read_score_file(file, difficulty, edition); });
    if (body.empty() || body.size() > setup::board_byte_limit) {
        FUZZ_CHECK(stored == "error: Could not read the online leaderboard. Try refreshing it.");
    } else {
        FUZZ_CHECK(stored == verdict([&] { return setup::parse_scoped_board(body, difficulty, edition); }));
    }
    return 0;
}
