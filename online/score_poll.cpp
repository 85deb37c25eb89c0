// The score queue's poll: the rank notices of runs the game has just
// finished, the notices handed to the running game or shown on the
// launcher's card, and the queued runs uploaded one at a time.
// It holds the members of the state object, Wizard, for the score queue task and the rank notices.
#include <SDL3/SDL.h>

#include <future>
#include <system_error>
#include <vector>

#include "base/own_thread.h"
#include "base/utf8_text.h"
#include "import/file_sync.h"
#include "online/rank_estimate.h"
#include "online/replay_file.h"
#include "online/score_queue.h"
#include "online/score_upload.h"
#include "shell/wizard.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

std::uint64_t display_time(score_notice::Icon icon) { return icon == 'G' || icon == 'P' || icon == 'U' ? 6000 : 12000; }

}  // namespace

void Wizard::poll_scores() {
    poll_pilot_rename();
    poll_pilot();
    if (task_ready(rank_notice_task)) notice_queue.push_back(rank_notice_task.get());
    poll_score_notices();
    const std::uint64_t now = ticks();

    if (task_ready(upload_task)) {
        const ReplayTransfer result = upload_task.get();
        upload_status = result.message;
        if (result.retry) {
            upload_status = "Score saved. Upload will retry when online.";
            uploads_paused_until = now + 60000;
        }
    }

    if (now < next_queue_scan) return;
    next_queue_scan = now + 2000;
    eligible_runs.reset();
    const fs::path queue = settings_ini.score_queue();
    if (queue.empty()) return;
    const bool may_upload = !upload_task.valid() && now >= uploads_paused_until && pilot_linked() &&
                            !pilot_task.valid() && !rename_task.valid();

    // Listed first, then handled: a renamed entry must not turn up again in
    // the same listing.
    std::vector<fs::path> listed;
    std::error_code error;
    for (fs::directory_iterator it(queue, error), end; !error && it != end; it.increment(error)) {
        listed.push_back(it->path());
    }

    const disc::Commit& files = queue_files ? *queue_files : disc::system_commit();
    std::size_t count = 0;
    fs::path candidate;
    for (const fs::path& entry : listed) {
        const fs::path run = entry / "run.vkr";
        std::error_code status;
        if (!fs::is_regular_file(run, status)) continue;
        ++count;
        const std::string name = utf8(entry.filename());
        if (finished_unannounced(name)) {
            if (rank_notice_task.valid()) continue;  // one notice at a time; a later scan announces it
            const fs::path shown = queue / utf8_path(name + "-shown");
            try {
                files.move(entry, shown);
            } catch (const fs::filesystem_error&) {
                continue;  // a later scan tries again
            }
            const fs::path moved = shown / "run.vkr";
            const std::uint32_t points = queued_points(name);
            const auto ship = static_cast<std::uint32_t>(vosca_replay::reported_ship(moved));
            const auto difficulty = static_cast<std::uint32_t>(vosca_replay::reported_difficulty(moved));
            // The new name is flushed before the run is announced: after a
            // power cut an announced run must not come back unannounced.
            rank_notice_task = run_on_own_thread(
                [files, queue, points, ship, board = settings_ini.leaderboard_name(), moved, difficulty] {
                    files.flush_folder(queue);
                    return queued_rank_notice(points, ship, board, moved, difficulty);
                });
            continue;
        }
        if (may_upload && candidate.empty()) candidate = run;
    }
    if (!error) eligible_runs = count;

    if (candidate.empty()) return;
    upload_task = run_on_own_thread(
        [files](const fs::path& run, const fs::path& settings) { return submit_pending_score(run, settings, files); },
        candidate, paths.data_folder / "settings.ini");
}

void Wizard::poll_score_notices() {
    const std::uint64_t now = ticks();
    if (now < notice_until || notice_queue.empty()) return;
    const score_notice::Notice& front = notice_queue.front();
    if (game_process) {
        // The game deletes the file once it has shown the notice; until then
        // the next one waits.
        std::error_code error;
        const fs::file_status status = fs::symlink_status(toast_file, error);
        if (!error && fs::exists(status)) return;
        try {
            write_settings_file(toast_file, std::string(1, front.icon) + "\n" + front.text);
        } catch (const std::exception&) {
            return;  // the next pass tries again
        }
    }
    current_notice = front;
    notice_until = now + display_time(current_notice.icon);
    notice_queue.pop_front();
}

}  // namespace setup
