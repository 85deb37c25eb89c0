// Score-queue entry names as the game writes them: the points, the game
// version, the ship and the difficulty each follow their rule or read as
// absent.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_input.h"
#include "online/replay_file.h"
#include "online/score_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string name = input.rest();
    const std::uint32_t points = setup::queued_points(name);
    if (points != 0) {
        FUZZ_CHECK(name.starts_with("score-"));
        // For "score-1200-v1.2" the next dash is at 10, so 10 - 6 = 4 characters are taken,
        // "1200". Without a second dash the count is huge and substr stops at the end of the name.
        const std::string digits = name.substr(6, name.find('-', 6) - 6);
        // Ten digits always fit the 64 bits of stoull, so points that wrapped at 32 bits are
        // caught here: 4294967297 can't pass as 1.
        FUZZ_CHECK(!digits.empty() && digits.size() <= 10 && std::stoull(digits) == points);
    }
    const std::string version = setup::queued_game_version(name);
    if (!version.empty()) {
        FUZZ_CHECK(version.size() <= 17 && version.find_first_not_of("0123456789.") == std::string::npos);
        FUZZ_CHECK(name.find("-v" + version) != std::string::npos);
    }
    FUZZ_CHECK(!setup::finished_unannounced(name) || (points != 0 && name.ends_with("-exit")));
    // The name must be a single path component here: a slash or ".." would put run.vkr in some
    // other folder.
    if (name.find('\0') == std::string::npos && name.find('/') == std::string::npos && !name.empty() && name != "." &&
        name != "..") {
        const auto run = std::filesystem::path("queue") / name / "run.vkr";
        const int ship = vosca_replay::reported_ship(run);
        const int difficulty = vosca_replay::reported_difficulty(run);
        FUZZ_CHECK(ship >= 0 && ship <= 4 && difficulty >= 0 && difficulty <= 8);
    }
    return 0;
}
