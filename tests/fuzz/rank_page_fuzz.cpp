// Pages of the verified board as the rank estimate reads them, one after the
// other (inputs separated by a NUL byte): either the one refusal, or entries
// that keep the estimate's order, and a projection that names a place.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "online/rank_estimate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string pilot = input.until('\0');
    setup::RankEstimate estimate;
    try {
        while (!input.empty()) {
            const std::size_t before = estimate.entries.size();
            const bool more = setup::add_rank_page(estimate, input.until('\0'), pilot);
            FUZZ_CHECK(estimate.entries.size() - before <= 100);
            FUZZ_CHECK(!more || estimate.entries.size() - before == 100);
            if (!more) break;
        }
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()) == "Could not read the online leaderboard. Try refreshing it.");
        return 0;
    }
    int own = 0;
    for (std::size_t i = 0; i < estimate.entries.size(); ++i) {
        if (i > 0) FUZZ_CHECK(estimate.entries[i].score <= estimate.entries[i - 1].score);
        own += estimate.entries[i].personal ? 1 : 0;
    }
    FUZZ_CHECK(own <= 1);
    const std::uint32_t score = estimate.entries.empty() ? 7 : estimate.entries.back().score;
    const auto notice = estimate.project(score, 1);
    FUZZ_CHECK(notice.icon == 'G' || notice.icon == 'P');
    FUZZ_CHECK(notice.text.find("\n#") != std::string::npos || notice.text.find("\nSTILL #") != std::string::npos);
    return 0;
}
