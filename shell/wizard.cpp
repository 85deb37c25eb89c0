// It holds the members of the state object, Wizard, for start-up and
// shut-down: the constructor, which first settles what a killed launcher left
// in the data folder, and the destructor.
#include "shell/wizard.h"

#include <system_error>
#include <utility>

#include "base/scratch.h"
#include "base/settings_reset.h"
#include "online/pilot_device.h"

namespace setup {

namespace {

// Runs before any file of the data folder is read: a settings reset killed
// halfway is settled first (it reads its scratch), then what killed launchers
// left behind is removed, and a device grant that no "pilot.ini" recorded.
Paths settled(Paths folders) {
    recover_settings_reset(folders.data_folder);
    remove_abandoned_scratch(folders.data_folder);
    remove_unlinked_pilot_devices(folders.data_folder);
    return folders;
}

}  // namespace

Wizard::Wizard(SDL_Window* main_window, Paths folders)
    : window(main_window),
      paths(settled(std::move(folders))),
      update(paths.data_folder, paths.font_file.parent_path()),
      settings_ini(paths.data_folder / "settings.ini"),
      pilot_ini(paths.data_folder / "pilot.ini") {
    {
        const Preferences launcher_ini(paths.data_folder / "launcher.ini");
        japanese = launcher_ini.get("interface", "language", "en") == "ja";
        remembered_edition = remembered_play_edition(launcher_ini);
        practise_setup.ship = 1;
        if (practise::decode(launcher_ini.get("practise", "setup", ""), practise_setup) && practise_setup.rank == 0 &&
            launcher_ini.get("practise", "setup_version", "").empty()) {
            // Set-ups written before the version key stored 0 for "the stage's default".
            practise_setup.rank = practise::default_rank(practise_setup.stage, practise_setup.start_at_boss);
        }
    }

    refresh_games();
    sync_play_edition();
    show_page(saturn_installed || arcade_installed ? Page::ready : Page::files);
    load_choices();

    // A first run writes the online defaults; a failure must not stop the
    // launcher, so it only reaches the pilot section's message.
    try {
        Preferences copy = settings_ini;
        copy.initialize_leaderboard_defaults();
        settings_ini = std::move(copy);
    } catch (const std::exception& error) {
        pilot_message = error.what();
    }
    include_score = settings_ini.online_enabled("score_uploads");

    int count = 0;
    if (SDL_JoystickID* ids = SDL_GetGamepads(&count)) {
        for (int i = 0; i < count; ++i) open_controller(ids[i]);
        SDL_free(ids);
    }
    controller_mode = !pads.empty();
}

Wizard::~Wizard() {
    cancel_saturn_badge_check();
    if (saturn_check.valid()) saturn_check.wait();
    if (upload_task.valid()) upload_task.wait();

    std::error_code ignored;
    if (!toast_file.empty()) {
        std::filesystem::remove(toast_file, ignored);
        auto hud = toast_file;
        hud += ".hud";
        std::filesystem::remove(hud, ignored);
    }

    if (transfer_task.valid()) {
        try {
            const ReplayTransfer result = transfer_task.get();
            if (!result.downloaded.empty()) {
                std::filesystem::remove_all(result.downloaded.parent_path(), ignored);
            }
        } catch (...) {
            // A failed transfer left nothing to clean up.
        }
    }

    import_progress.cancel.store(true);
    if (import_task.valid()) import_task.wait();

    pads.clear();
    test_stream.reset();
    // Releasing the handle does not stop the game: a running game keeps running.
    game_process.reset();
}

}  // namespace setup
