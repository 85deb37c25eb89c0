// What the Replays page does with the library: the scan, recording, playback,
// import, export, the start of a replay-service task and the collection of
// its result, watch links included. Interface thread only; the tasks get
// copies and hand back a ReplayTransfer.
// It holds the members of the state object, Wizard, for the Replays page's actions and the replay-service tasks.
#include <SDL3/SDL.h>

#include <exception>
#include <future>
#include <system_error>
#include <utility>

#include "base/own_thread.h"
#include "base/utf8_text.h"
#include "online/board_format.h"
#include "online/replay_file.h"
#include "online/replay_library.h"
#include "online/replay_service.h"
#include "shell/wizard.h"

namespace setup {

void Wizard::refresh_replays() {
    share_link.clear();
    LibraryScan scan = scan_replays(paths.data_folder);
    replays = std::move(scan.replays);
    selected_replay = repair_selection(selected_replay, replays);
    if (!scan.complete) error_text = "Could not read the replay library.";
}

void Wizard::record_game(Game game, bool ostrevan) {
    try {
        const auto replay = new_replay(paths.data_folder, game == Game::arcade, false, ostrevan);
        launch(game, false, replay, true, ostrevan);
        if (!game_process) {
            // Non-recursive: only the empty folder made for this recording goes.
            std::error_code ignored;
            std::filesystem::remove(replay.parent_path(), ignored);
        }
    } catch (const std::exception& error) {
        error_text = error.what();
    }
}

void Wizard::watch_replay() {
    try {
        const vosca_replay::Tape tape = vosca_replay::read(selected_replay);
        const char* missing = nullptr;
        if (tape.arcade ? !arcade_installed : !saturn_installed) {
            missing = tape.arcade ? "Install ST-V Arcade for this replay." : "Install Saturn for this replay.";
        } else if ((tape.imra || tape.needs_ship_files) && !imra_installed) {
            missing = "Install Imra to watch this replay.";
        } else if ((tape.options & 0x10) != 0 && !saturn_installed) {
            missing = "Install the Saturn disc to watch this replay with Saturn bullet graphics.";
        }
        if (missing != nullptr) {
            show_page(Page::files);
            info_text = missing;
            return;
        }
        launch(tape.arcade ? Game::arcade : Game::saturn, tape.imra, selected_replay, false, tape.ostrevan);
    } catch (const std::exception& error) {
        error_text = error.what();
    }
}

void Wizard::export_replay(const std::filesystem::path& destination) {
    info_text.clear();
    error_text.clear();
    try {
        // Written anew by the writer: the copy carries a fresh checksum and
        // never a damaged byte of the library's file.
        vosca_replay::write(destination, vosca_replay::read(selected_replay));
        info_text = "Exported to " + utf8(destination);
    } catch (const std::exception& error) {
        error_text = error.what();
    }
}

void Wizard::import_replay(const std::filesystem::path& source) {
    info_text.clear();
    error_text.clear();
    try {
        // Read first: a file that is not a replay leaves no folder behind.
        const vosca_replay::Tape tape = vosca_replay::read(source);
        const auto target = new_replay(paths.data_folder, tape.arcade, tape.imra, tape.ostrevan);
        try {
            vosca_replay::write(target, tape);
        } catch (...) {
            std::error_code ignored;
            std::filesystem::remove(target.parent_path(), ignored);
            throw;
        }
        selected_replay = target;
        share_link.clear();
        refresh_replays();
        info_text = "Imported " + utf8(source.filename()) + ".";
    } catch (const std::exception& error) {
        error_text = error.what();
    }
}

void Wizard::start_transfer(std::function<ReplayTransfer()> task, const char* notice) {
    try {
        transfer_task = run_on_own_thread(std::move(task));
    } catch (const std::system_error&) {
        // The system is short of threads for a moment; the player can try again.
        error_text = "Could not start the transfer. Close other programs and try again.";
        return;
    }
    share_link.clear();
    error_text.clear();
    info_text = notice;
}

void Wizard::poll_replay_transfer() {
    if (!pending_watch.empty() && !transfer_task.valid()) {
        // A watch link waits for the game, an import, a chooser and a quit.
        if (game_process || import_task.valid()) return;
        if (!dialog_open() && !picker_open && !quit_requested) {
            show_page(Page::replays);
            OnlineRun run;
            run.id = pending_watch;
            run.pilot = "Replay " + pending_watch.substr(0, 8);
            pending_watch.clear();
            start_transfer([run = std::move(run), data = paths.data_folder] { return save_online_run(run, data); },
                           "Opening replay…");
        }
    }

    if (!task_ready(transfer_task)) {
        return;
    }
    // The tasks return their failures in the record; anything else they throw
    // is a fault for the frame loop.
    const ReplayTransfer result = transfer_task.get();
    error_text = result.message;
    info_text.clear();

    if (!result.saved.empty()) {
        selected_replay = result.saved;
        refresh_replays();
        info_text = "Saved to your replay library.";
        watch_replay();
    } else if (!result.downloaded.empty()) {
        import_replay(result.downloaded);
        std::error_code ignored;
        std::filesystem::remove_all(result.downloaded.parent_path(), ignored);
    } else if (!result.link.empty()) {
        share_link = result.link;
        info_text = SDL_SetClipboardText(share_link.c_str())
                        ? "Link copied. Downloads open after playback verification."
                        : "Replay shared.";
    }
}

}  // namespace setup
