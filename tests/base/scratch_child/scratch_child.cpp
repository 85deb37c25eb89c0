// A launcher stand-in for the scratch tests: it takes scratch in a data folder
// the way the launcher does, says so through a marker file, and then waits to
// be killed (or runs until killed).
//
//   vosca-scratch-child hold <data> <marker>   a staging folder and a safe
//       write's temporary file, both held; marker lines name them
//   vosca-scratch-child save <data> <marker>   saves settings.ini in a loop
//   vosca-scratch-child import <data> <marker> imports a synthetic Saturn
//       disc (from "rip" beside the data folder) into the data folder, over
//       and over
//   vosca-scratch-child reset <data> <marker>  a settings reset that stops
//       for good between its two replacements
//   vosca-scratch-child hold-all <data> <marker> one held piece of every
//       other kind of scratch, each in its place; marker lines name them
//       relative to the data folder
//   vosca-scratch-child replay <data> <marker> writes a library replay
//       (data/replays/r/r.vkr) over and over
//   vosca-scratch-child ps1 <data> <marker>    imports a synthetic PlayStation
//       disc (from "ps1" beside the data folder, its ISO image) into data/ps1-imra, over
//       and over
//   vosca-scratch-child curl <data> <marker>   starts a curl in place (a
//       stand-in that runs for a minute); the marker holds its process id
//   vosca-scratch-child ps1-moved <data> <marker> imports a synthetic
//       PlayStation disc (as "ps1" above) into a missing data/ps1-imra and
//       stops right after its staging folder became data/ps1-imra, lock file
//       and all ("moved"); when the system refuses that rename the import
//       goes on file by file, and the marker says "imported" at its end
//   vosca-scratch-child update-unstarted <data> <marker> hands the package
//       "package" beside the data folder, in a held "launcher-update-<n>"
//       folder, to the upgrade script of the installation "install" beside
//       it, and stops right before the script starts; the marker names the
//       folder
//   vosca-scratch-child update-marked <data> <marker> the same, stopping
//       once the script runs and the folder is marked as its own
//   vosca-scratch-child pilot <data> <marker>  creates the pilot "Ace" with
//       the service in VOSCA_TEST_SERVICE; the test kills it while the
//       service holds back its answer
//   vosca-scratch-child score <data> <marker>  submits the one queued run of
//       data/pending-scores/<queue>/<entry>, stopping for good right after
//       the run's file is deleted; the marker names the entry
//   vosca-scratch-child export <folder> <marker> writes a replay to
//       folder/run.vkr, stopping for good at the rename that publishes it
#include <SDL3/SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/preferences.h"
#include "base/process.h"
#include "base/scratch.h"
#include "base/settings_reset.h"
#include "base/utf8_text.h"
#include "fixtures/ps_disc.h"
#include "fixtures/saturn_disc.h"
#include "import/file_sync.h"
#include "import/imra_ship.h"
#include "import/ps_disc.h"
#include "import/saturn_disc.h"
#include "online/pilot_device.h"
#include "online/replay_file.h"
#include "online/replay_service.h"
#include "online/score_upload.h"
#include "update/launcher_update.h"

namespace fs = std::filesystem;

namespace {

void mark(const fs::path& marker, const std::string& text) {
    const fs::path partial = fs::path(marker) += ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        out << text;
    }
    fs::rename(partial, marker);
}

[[noreturn]] void wait_forever() {
    for (;;) SDL_Delay(1000);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vosca-scratch-child <mode> <data folder> <marker file>\n");
        return 2;
    }
    const std::string mode = argv[1];
    const fs::path data = setup::utf8_path(argv[2]);
    const fs::path marker = setup::utf8_path(argv[3]);
    int counter = 0;
    if (mode == "hold") {
        setup::ScratchFolder staging(data, [&] { return "import-" + std::to_string(++counter); });
        setup::ScratchFile temporary(data / "settings.ini", "cannot create");
        if (!temporary.write_and_flush("[game]\n")) return 1;
        mark(marker, staging.path().filename().string() + "\n" + temporary.path().filename().string() + "\n");
        wait_forever();
    }
    if (mode == "save") {
        std::string text(64 * 1024, 'x');
        for (;;) {
            text[static_cast<std::size_t>(counter) % text.size()] = 'y';
            setup::write_settings_file(data / "settings.ini", text);
            if (counter++ == 0) mark(marker, "saving\n");
        }
    }
    if (mode == "import") {
        const fs::path rip = data.parent_path() / "rip";
        fixtures::write_saturn_tracks(rip);
        mark(marker, "importing\n");
        for (;;) {
            disc::Progress progress;
            disc::import(rip, data / "Saturn", progress);
        }
    }
    if (mode == "hold-all") {
        const std::shared_ptr<setup::ScratchFolder> download =
            setup::create_import_folder(data, [&] { return static_cast<std::uint64_t>(++counter); });
        setup::ScratchFolder ps1(data, [&] { return "ps1-import-" + std::to_string(++counter); });
        setup::ScratchFolder update(data, [&] { return "launcher-update-" + std::to_string(++counter); });
        fs::create_directories(data / "saturn-imra");
        setup::ScratchFolder ship(data / "saturn-imra", [&] { return std::to_string(++counter); });
        fs::create_directories(data / "replays" / "r");
        setup::ScratchFolder replay(data / "replays" / "r", [&] { return "r.vkr.tmp-" + std::to_string(++counter); });
        fs::create_directories(data / "pilot-devices" / "ABCD2345");
        setup::ScratchFile grant(data / "pilot-devices" / "ABCD2345" / "authorization", "cannot create");
        std::string lines;
        for (const fs::path& held :
             {download->path(), ps1.path(), update.path(), ship.path(), replay.path(), grant.path()}) {
            lines += fs::relative(held, data).generic_string() + "\n";
        }
        mark(marker, lines);
        wait_forever();
    }
    if (mode == "replay") {
        const fs::path target = data / "replays" / "r" / "r.vkr";
        fs::create_directories(target.parent_path());
        vosca_replay::Tape tape{.arcade = true, .duration = 600};
        for (std::uint32_t frame = 1; frame <= 500; ++frame) tape.changes.push_back({frame, 8, 16, false});
        for (;;) {
            vosca_replay::write(target, tape);
            if (counter++ == 0) mark(marker, "writing\n");
        }
    }
    if (mode == "ps1") {
        const fs::path disc = data.parent_path() / "ps1";
        fixtures::write_ps_disc(disc);
        for (;;) {
            disc::Progress progress;
            ps_disc::import(disc / "imra.iso", data / "ps1-imra", progress);
            if (counter++ == 0) mark(marker, "importing\n");
        }
    }
    if (mode == "ps1-moved") {
        const fs::path disc_folder = data.parent_path() / "ps1";
        fixtures::write_ps_disc(disc_folder);
        const fs::path ship = data / "ps1-imra";
        disc::Commit commit = disc::system_commit();
        commit.move = [&](const fs::path& from, const fs::path& to) {
            disc::system_commit().move(from, to);
            if (to == ship) {
                mark(marker, "moved\n");
                wait_forever();
            }
        };
        disc::Progress progress;
        ps_disc::detail::import(
            disc_folder / "imra.iso", ship, ps_disc::ship_table, progress, [] { return 1u; }, commit);
        mark(marker, "imported\n");
        wait_forever();
    }
    if (mode == "update-unstarted" || mode == "update-marked") {
        const fs::path beside = data.parent_path();
        setup::ScratchFolder scratch(data, [&] { return "launcher-update-" + std::to_string(++counter); });
        fs::copy_file(beside / "package", scratch.path() / "package.exe");
        const setup::ReleasePackage package{"0.5.0", "package.exe", std::string(64, '0'),
                                            fs::file_size(beside / "package")};
        setup::HandOffProbe probe;
        const auto stop = [&] {
            mark(marker, scratch.path().filename().string() + "\n");
            wait_forever();
        };
        (mode == "update-unstarted" ? probe.before_start : probe.marked) = stop;
        setup::install_update(package, scratch.path(), beside / "install", nullptr, 60000, nullptr, probe);
        return 1;  // the probe never returns
    }
    if (mode == "curl") {
        const std::string program = VOSCA_TEST_CHILD;
        const char* args[] = {program.c_str(), "sleep", "60000", nullptr};
        const setup::ChildProcess curl = setup::start_curl(args, false);
        if (!curl) return 1;
        const auto pid = SDL_GetNumberProperty(SDL_GetProcessProperties(curl.get()), SDL_PROP_PROCESS_PID_NUMBER, 0);
        mark(marker, std::to_string(pid) + "\n");
        wait_forever();
    }
    if (mode == "pilot") {
        setup::create_native_pilot(data, "Ace");
        return 1;  // the test kills it during the request
    }
    if (mode == "score") {
        fs::path run;
        for (const auto& queue : fs::directory_iterator(data / "pending-scores")) {
            for (const auto& entry : fs::directory_iterator(queue.path())) run = entry.path() / "run.vkr";
        }
        setup::ScoreProbe probe;
        probe.run_deleted = [&](const fs::path& entry) {
            mark(marker, entry.filename().string() + "\n");
            wait_forever();
        };
        setup::submit_pending_score(run, data / "settings.ini", disc::system_commit(), probe);
        return 1;  // the probe never returns
    }
    if (mode == "export") {
        vosca_replay::detail::Commit commit = vosca_replay::detail::system_commit();
        commit.move = [&](const fs::path& from, const fs::path&) {
            mark(marker, from.parent_path().filename().string() + "\n");
            wait_forever();
        };
        vosca_replay::detail::write(data / "run.vkr", vosca_replay::Tape{.arcade = true, .duration = 600}, commit);
        return 1;  // the rename never returns
    }
    if (mode == "reset") {
        setup::ResetProbe probe;
        probe.before_commit = [&](const fs::path& folder, int file_index) {
            if (file_index != 1) return;
            mark(marker, folder.filename().string() + "\n");
            wait_forever();
        };
        setup::reset_game_settings(data, probe);
        return 1;  // the probe never returns
    }
    return 2;
}
