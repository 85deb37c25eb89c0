#pragma once
// A data folder set up for score sharing, as the Pilot page leaves it: a
// board name with both upload switches on and a score queue, a linked pilot
// in "pilot.ini" and its device grant file. Tests change single keys after.
#include <filesystem>
#include <string>

#include "fixtures/replays.h"
#include "support/temp_dir.h"

namespace score_profile {

inline const std::string pilot_id = "00112233445566778899aabbccddeeff";
inline const std::string device = "ABCDEFGH";
inline const std::string token = std::string(32, 'a') + std::string(32, '7');
inline const std::string queue_number = "1234";
inline const std::string replay_id = "fedcba9876543210fedcba9876543210";

struct Profile {
    std::filesystem::path data;
    std::filesystem::path settings = data / "settings.ini";
    std::filesystem::path queue = data / "pending-scores" / queue_number;
    std::filesystem::path grant = data / "pilot-devices" / device / "authorization";

    explicit Profile(std::filesystem::path folder) : data(std::move(folder)) {
        std::filesystem::create_directories(queue);
        std::filesystem::create_directories(grant.parent_path());
        write_settings("true", "true");
        testing_support::write_file(data / "pilot.ini",
                                    "[pilot]\nid = " + pilot_id + "\ndevice = " + device + "\ndevice_owned = true\n");
        testing_support::write_file(grant, "Authorization: Bearer " + token + "\n");
    }

    void write_settings(const std::string& replay_uploads, const std::string& score_uploads,
                        const std::string& board_name = "Ace Pilot") const {
        testing_support::write_file(
            settings, "[online]\nboard_name = " + board_name + "\nreplay_uploads = " + replay_uploads +
                          "\nscore_uploads = " + score_uploads + "\nautomatic_scores = " + queue_number + "\n");
    }

    // A queue entry holding a valid replay; returns its "run.vkr".
    std::filesystem::path entry(const std::string& name,
                                const std::string& bytes = fixtures::valid_replay(false)) const {
        const auto folder = queue / name;
        std::filesystem::create_directories(folder);
        testing_support::write_file(folder / "run.vkr", bytes);
        return folder / "run.vkr";
    }
};

// A valid replay with the automated flag (bit 7) set.
inline std::string automated_replay() {
    fixtures::ReplayLayout layout;
    layout.flags = 0x80;
    return fixtures::replay_bytes(layout);
}

}  // namespace score_profile
