#include "online/score_upload.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "base/preferences.h"
#include "base/utf8_text.h"
#include "base/version.h"
#include "import/file_sync.h"
#include "online/pilot_device.h"
#include "online/replay_file.h"
#include "online/score_queue.h"
#include "online/service_address.h"
#include "online/transfer.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

ReplayTransfer upload(fs::path replay, std::string pilot, fs::path settings_file, bool queued) {
    try {
        const vosca_replay::Tape tape = vosca_replay::read(replay);
        if (tape.automated) throw std::runtime_error("Automated recordings are for local playback only.");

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
            if (!valid_id(id)) throw LinkRequired(link_required_sentence);
            const fs::path grant = device_header(root, pilot_ini.get("pilot", "device", ""));
            std::error_code error;
            if (!fs::is_regular_file(grant, error)) throw LinkRequired(link_required_sentence);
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

        const std::string id = transfer(std::move(args), 2048);
        if (!valid_id(id)) throw RetryTransfer("The server returned an invalid replay link.");
        ReplayTransfer record;
        record.link = replay_prefix() + id;
        return record;
    } catch (const RetryTransfer& failure) {
        ReplayTransfer record;
        record.message = failure.what();
        record.retry = true;
        return record;
    } catch (const std::exception& failure) {
        ReplayTransfer record;
        record.message = failure.what();
        return record;
    }
}

bool queue_number(const std::string& name) {
    return !name.empty() && name.size() <= 20 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// True for "<data>/pending-scores/<number>/<entry>/run.vkr" whose entry is a
// folder of its own. The path comes from a listing of folders the game
// writes into: a link among the entries, or a caller's other path, must not
// lead the deletion of a finished run to a file of someone else's.
bool launcher_queue_run(const fs::path& replay, const fs::path& data_folder) {
    const fs::path entry = replay.parent_path();
    const fs::path queue = entry.parent_path();
    const fs::path entry_name = entry.filename();
    if (replay.filename() != "run.vkr" || entry_name.empty() || entry_name == "." || entry_name == ".." ||
        !queue_number(utf8(queue.filename())) || queue.parent_path() != data_folder / "pending-scores") {
        return false;
    }
    std::error_code error;
    return fs::is_directory(fs::symlink_status(entry, error));
}

}  // namespace

ReplayTransfer share_online(fs::path replay, std::string pilot_name, fs::path settings_file) {
    return upload(std::move(replay), std::move(pilot_name), std::move(settings_file), false);
}

ReplayTransfer submit_pending_score(fs::path replay, fs::path settings_file, const disc::Commit& files,
                                    const ScoreProbe& probe) {
    ReplayTransfer result = upload(replay, {}, settings_file, true);
    if (result.retry || !launcher_queue_run(replay, settings_file.parent_path())) return result;
    const fs::path entry = replay.parent_path();
    std::error_code ignored;
    fs::remove(replay, ignored);
    if (probe.run_deleted) probe.run_deleted(entry);
    // Only an emptied folder goes: anything else the game put there stays.
    // The folder that lost a name is flushed before the outcome is reported:
    // a run that came back after a power cut would be uploaded again.
    if (fs::remove(entry, ignored)) {
        files.flush_folder(entry.parent_path());
    } else {
        files.flush_folder(entry);
    }
    return result;
}

ReplayTransfer submit_pending_score(fs::path replay, fs::path settings_file) {
    return submit_pending_score(std::move(replay), std::move(settings_file), disc::system_commit());
}

}  // namespace setup
