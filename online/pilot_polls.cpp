// Whether a pilot is usable on this device, the sharing switch, and the two
// polls that bring the pilot tasks' results (creation, link check, rename)
// back into the launcher's state.
// It holds the members of the state object, Wizard, for the pilot tasks and their polls.
#include <exception>
#include <future>
#include <stdexcept>
#include <utility>

#include "base/own_thread.h"
#include "online/pilot_device.h"
#include "online/pilot_record.h"
#include "online/pilot_rules.h"
#include "shell/drawing_kit.h"
#include "shell/wizard.h"

namespace setup {
namespace {

constexpr std::uint64_t check_interval_ms = 60000;
constexpr std::uint64_t condition_retry_ms = 3000;

std::filesystem::path pilot_file(const Paths& paths) { return paths.data_folder / "pilot.ini"; }
std::filesystem::path settings_file(const Paths& paths) { return paths.data_folder / "settings.ini"; }

}  // namespace

bool Wizard::pilot_linked() const {
    if (pilot_unverified) return false;
    return has_local_pilot_link(paths.data_folder, pilot_ini.get("pilot", "id", ""),
                                pilot_ini.get("pilot", "device", ""));
}

bool Wizard::sharing_scores() const { return pilot_linked() && !settings_ini.score_queue().empty(); }

bool Wizard::save_score_choice(bool share, const std::string& name) {
    try {
        // The store replaces itself only once the file is saved.
        settings_ini.save_leaderboard_profile(share, name);
    } catch (const std::exception& error) {
        pilot_message = error.what();
        return false;
    }
    include_score = settings_ini.online_enabled("score_uploads");
    pilot_message.clear();
    // The score poll scans the queue on its next pass and may upload at once.
    next_queue_scan = 0;
    uploads_paused_until = 0;
    return true;
}

void Wizard::begin_native_pilot(const std::string& name) {
    if (game_process || pilot_task.valid() || !valid_new_pilot_name(name)) return;
    share_after_create = share_new_pilot;
    taken_name.clear();
    creating_pilot = true;
    pilot_failed = false;
    pilot_message.clear();
    pilot_task = run_on_own_thread([root = paths.data_folder, name] { return create_native_pilot(root, name); });
}

void Wizard::poll_pilot() {
    const std::uint64_t now = ticks();
    if (pilot_task.valid()) {
        // A new pilot changes the settings the running game was given: it
        // waits for the game to end. A check changes nothing the game holds.
        if (creating_pilot && game_process) return;
        if (!task_ready(pilot_task)) return;
        const bool creation = creating_pilot;
        try {
            const PilotLink link = pilot_task.get();
            if (creation) {
                Preferences pilot(pilot_file(paths));
                const std::string stored_id = pilot.get("pilot", "id", "");
                if (!stored_id.empty() && stored_id != link.id) {
                    throw std::runtime_error("This profile already belongs to another pilot.");
                }
                if (link.id.empty() || !has_local_pilot_link(paths.data_folder, link.id, link.device)) {
                    throw std::runtime_error("The new pilot could not be verified. Retry the same name.");
                }
                if (stored_id == link.id) {
                    // Another launcher recorded it first: take its files as they are.
                    pilot_ini = std::move(pilot);
                    settings_ini = Preferences(settings_file(paths));
                    include_score = settings_ini.online_enabled("score_uploads");
                    pilot_message.clear();
                } else {
                    record_new_pilot(paths.data_folder, link);
                    settings_ini = Preferences(settings_file(paths));
                    pilot_ini = Preferences(pilot_file(paths));
                    include_score = false;
                    pilot_message.clear();
                    next_queue_scan = 0;
                    uploads_paused_until = 0;
                    if (share_after_create) save_score_choice(true, link.name);
                }
                share_new_pilot = false;
            } else {
                const std::string id = pilot_ini.get("pilot", "id", "");
                const std::string device = pilot_ini.get("pilot", "device", "");
                if (link.grant_missing || link.id.empty() || link.id != id || link.device != device) {
                    // Until the launcher restarts: no further check, no uploads.
                    pilot_unverified = true;
                } else {
                    pilot_message.clear();
                    if (settings_ini.leaderboard_name() != link.name) {
                        // The service's name wins over a local one.
                        Preferences copy = settings_ini;
                        copy.set("online", "board_name", link.name);
                        copy.set("replays", "pilot", link.name);
                        copy.save();
                        settings_ini = std::move(copy);
                    }
                }
            }
        } catch (const PilotCreateError& error) {
            pilot_ini = Preferences(pilot_file(paths));
            pilot_failed = true;
            pilot_message = japanese ? pilot_create_japanese(error.kind) : error.what();
            if (error.kind == 0) taken_name = trim(pilot_name.data());
        } catch (const std::exception& error) {
            pilot_message = error.what();
            if (creation) {
                pilot_failed = true;
                pilot_ini = Preferences(pilot_file(paths));
            }
        }
        creating_pilot = false;
        share_after_create = false;
        next_pilot_check = now + check_interval_ms;
        return;
    }
    if (now < next_pilot_check) return;
    next_pilot_check = now + condition_retry_ms;
    if (rename_task.valid() || !pilot_linked() || !settings_ini.online_enabled("score_uploads")) return;
    pilot_task = run_on_own_thread([root = paths.data_folder, device = pilot_ini.get("pilot", "device", "")] {
        return check_pilot_link(root, device);
    });
}

void Wizard::poll_pilot_rename() {
    if (!rename_task.valid() || game_process || !task_ready(rename_task)) return;
    next_pilot_check = ticks() + check_interval_ms;
    try {
        const PilotLink link = rename_task.get();
        const Preferences pilot(pilot_file(paths));
        if (pilot.get("pilot", "id", "") != link.id || pilot.get("pilot", "device", "") != link.device ||
            !has_local_pilot_link(paths.data_folder, link.id, link.device)) {
            rename_error = tr(japanese, "This pilot changed during the request. No local changes made.",
                              "処理中にパイロットが変わりました。この端末の設定は変更していません。");
            return;
        }
        Preferences settings(settings_file(paths));
        settings.set("online", "board_name", link.name);
        settings.set("replays", "pilot", link.name);
        settings.save();
        settings_ini = std::move(settings);
        renaming = false;
        rename_notice = tr(japanese, "Pilot name changed.", "パイロット名を変更しました。");
        rename_error.clear();
        // The shown leaderboard batch still carries the old name.
        board.reset();
    } catch (const PilotRenameError& error) {
        rename_error = japanese ? pilot_rename_japanese(error.kind) : error.what();
    } catch (const std::exception&) {
        rename_error = tr(japanese, "Could not save the confirmed name. Retry the same name.",
                          "確認した名前を保存できません。同じ名前で再試行してください。");
    }
}

}  // namespace setup
