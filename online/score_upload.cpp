#include "online/score_upload.h"

#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "online/pilot_device.h"
#include "online/replay_file.h"
#include "online/score_queue.h"
#include "online/service_address.h"
#include "online/transfer.h"
#include "shell/preferences.h"
#include "shell/utf8_text.h"
#include "update/launcher_update.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

constexpr const char* link_needed = "A verified pilot on this device is needed to upload saved scores.";

// A failure that refuses this very run: the queue may let it go.
struct RunRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Outcome {
    ReplayTransfer record{};
    // The service accepted the run or refused it for good.
    bool settled = false;
};

Outcome upload(fs::path replay, std::string pilot, fs::path settings_file, bool queued) {
    Outcome outcome;
    try {
        vosca_replay::Tape tape;
        try {
            tape = vosca_replay::read(replay);
        } catch (const std::exception& fault) {
            throw RunRefused(fault.what());
        }
        if (tape.automated) throw RunRefused("Automated recordings are for local playback only.");

        const Preferences settings(settings_file);
        if (queued) pilot = settings.get("online", "board_name", "");
        if (!pilot.empty() && !valid_board_name(pilot)) {
            throw std::runtime_error("Use letters, numbers, spaces, dots, underscores or hyphens for your pilot name.");
        }
        if (settings.get("online", "replay_uploads", "false") != "true") {
            throw std::runtime_error("Replay uploads are off under Leaderboards > Pilot.");
        }
        if (!pilot.empty() && settings.get("online", "score_uploads", "false") != "true") {
            throw std::runtime_error("Score uploads are off under Leaderboards > Pilot.");
        }
        const std::string entry = utf8(replay.parent_path().filename());
        if (queued) {
            const fs::path queue = settings.score_queue();
            // Element by element, as written: a run from a queue the player
            // has since left must not go out under today's settings.
            if (pilot.empty() || queue.empty() || replay.parent_path().parent_path() != queue) {
                throw std::runtime_error("Online highscore settings changed.");
            }
        }

        std::vector<std::string> args = {"--header", "Content-Type: application/octet-stream", "--header",
                                         "X-Vosca-Pilot: " + pilot};
        if (!pilot.empty()) {
            const fs::path root = settings_file.parent_path();
            const Preferences pilot_ini(root / "pilot.ini");
            const std::string id = pilot_ini.get("pilot", "id", "");
            if (!valid_id(id)) throw LinkRequired(link_needed);
            const fs::path grant = device_header(root, pilot_ini.get("pilot", "device", ""));
            std::error_code error;
            if (!fs::is_regular_file(grant, error)) throw LinkRequired(link_needed);
            // curl reads the bearer token from the grant file itself.
            args.insert(args.end(),
                        {"--header", "@" + utf8(grant), "--header", "X-Vosca-Account: 1", "--header",
                         "X-Vosca-Owner: " + id, "--header", std::string("X-Vosca-Upload-Version: ") + vosca_version});
            const std::string version = queued ? queued_game_version(entry) : std::string();
            if (!version.empty()) args.insert(args.end(), {"--header", "X-Vosca-Game-Version: " + version});
        }
        if (queued) {
            if (const std::uint32_t points = queued_points(entry)) {
                args.insert(args.end(), {"--header", "X-Vosca-Reported-Score: " + std::to_string(points)});
                if (const int ship = vosca_replay::reported_ship(replay)) {
                    args.insert(args.end(), {"--header", "X-Vosca-Reported-Ship: " + std::to_string(ship)});
                }
            }
        }
        args.insert(args.end(), {"--data-binary", "@" + utf8(replay), replay_server() + "/api/replays"});

        auto [status, body] = transfer_http(std::move(args), 2048, 90);
        // Only the service's own short explanation refuses the run; an empty
        // or long body may come from anything on the way.
        const bool refusal =
            (status == "400" || status == "409" || status == "422") && !body.empty() && body.size() <= 200;
        std::string id;
        try {
            id = answer_for_status(status, std::move(body));
        } catch (const RetryTransfer&) {
            throw;
        } catch (const std::exception& failure) {
            if (refusal) throw RunRefused(failure.what());
            throw;
        }
        if (!valid_id(id)) throw RetryTransfer("The server returned an invalid replay link.");
        outcome.record.link = replay_prefix() + id;
        outcome.settled = true;
    } catch (const RetryTransfer& failure) {
        outcome.record = ReplayTransfer{};
        outcome.record.message = failure.what();
        outcome.record.retry = true;
    } catch (const RunRefused& failure) {
        outcome.record = ReplayTransfer{};
        outcome.record.message = failure.what();
        outcome.settled = true;
    } catch (const std::exception& failure) {
        outcome.record = ReplayTransfer{};
        outcome.record.message = failure.what();
    }
    return outcome;
}

}  // namespace

ReplayTransfer share_online(fs::path replay, std::string pilot_name, fs::path settings_file) {
    return upload(std::move(replay), std::move(pilot_name), std::move(settings_file), false).record;
}

ReplayTransfer submit_pending_score(fs::path replay, fs::path settings_file) {
    Outcome outcome = upload(replay, {}, std::move(settings_file), true);
    if (outcome.settled) {
        std::error_code ignored;
        fs::remove(replay, ignored);
        // Only an emptied folder goes: anything else the game put there stays.
        fs::remove(replay.parent_path(), ignored);
    }
    return std::move(outcome.record);
}

}  // namespace setup
