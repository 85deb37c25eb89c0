/*
 * Drives the launcher's own update as a state machine that the caller advances through poll.
 * Checking fetches a small text file with curl; a newer package in it makes an offer, whose notes
 * are then fetched on the side. Upgrading downloads the package and gives it to install_update on
 * a thread of its own. Each transfer shares the one curl process and the one scratch folder, so a
 * running one must be stopped or finished before the next begins. Errors travel as exceptions to
 * the public methods, which turn them into the failed state and its message.
 */
#include "update/launcher_update.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "base/own_thread.h"
#include "base/process.h"
#include "base/utf8_text.h"
#include "base/whole_file.h"

namespace setup {
namespace {

constexpr std::uint64_t check_interval_ms = 300000;
constexpr std::uint64_t manifest_limit = 4096;
constexpr std::uint64_t notes_limit = 2048;

// Only the exact value "1" switches the checks off; "0", "true" or an unset variable leaves them
// on.
bool checks_switched_off() {
    const char* value = SDL_getenv("ZIZEVEZEVUDOZA");
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

LauncherUpdate::LauncherUpdate(std::filesystem::path data_folder_in, std::filesystem::path install_folder_in)
    : data_folder(std::move(data_folder_in)), install_folder(std::move(install_folder_in)) {
    if (const WholeFile text = read_whole_file(install_folder / "vosca-kelpa-release-notes.txt", notes_limit)) {
        installed_notes = parse_release_notes(text.bytes);
    }
    if (checks_switched_off()) return;
    if (update_detail::installed_version(install_folder) != vosca_version) return;
    install_root = install_folder.lexically_normal();
    // A path ending in a separator has an empty filename: "games/kelpa/" stays so after
    // normalising, and parent_path makes it "games/kelpa".
    if (install_root.filename().empty()) install_root = install_root.parent_path();
    check();
}

LauncherUpdate::~LauncherUpdate() {
    // The child goes first, as it may still be writing into the folder removed at the end.
    if (curl) stop_curl();
    if (install.valid()) {
        // Ends the hand-off's wait for the script at its next turn, so that the wait below does
        // not last the full time limit.
        stop_install->store(true);
        install.wait();
        // A script this task started may read the package after we are
        // gone, as after the hand-off's own time limit; a folder nothing was
        // handed from goes.
        if (handed->load()) leave_scratch();
    }
    if (!scratch.empty()) clean();
}

void LauncherUpdate::fail(const std::string& text) {
    state = failed;
    message = text;
    clean();
}

void LauncherUpdate::clean() {
    held_scratch.reset();  // removes the folder, still held while it goes
    scratch.clear();
}

void LauncherUpdate::leave_scratch() {
    // Must come before the reset, which would otherwise remove the folder.
    if (held_scratch) held_scratch->keep();
    held_scratch.reset();
    scratch.clear();
}

void LauncherUpdate::stop_curl() {
    if (!curl) return;
    SDL_KillProcess(curl.get(), true);
    // Blocks until the killed process is gone, so callers may remove or reuse its output folder
    // straight after.
    SDL_WaitProcess(curl.get(), true, nullptr);
    curl.reset();
}

void LauncherUpdate::prepare_scratch() {
    clean();
    bool named = false;
    try {
        held_scratch.emplace(data_folder, [&named] {
            // One name: one that exists (or that a clean-up took) is refused.
            if (named) throw std::runtime_error("Could not create an update folder.");
            named = true;
            return "launcher-update-" + std::to_string(SDL_GetPerformanceCounter());
        });
    } catch (const std::filesystem::filesystem_error& error) {
        // The code's message alone, since what() would also put the paths into the text shown to
        // the player.
        throw std::runtime_error(error.code().message());
    }
    scratch = held_scratch->path();
}

// Only starts the transfer and returns; poll notices its end. With --fail an HTTP error gives a
// non-zero exit code, which the finish methods rely on, and --disable has to come first for curl
// to skip its config file.
void LauncherUpdate::download(const std::string& address, const std::filesystem::path& file, std::uint64_t max_bytes,
                              int max_seconds) {
    const std::string program = system_curl();
    const std::string seconds = std::to_string(max_seconds);
    const std::string bytes = std::to_string(max_bytes);
    const std::string output = utf8(file);
    const char* args[] = {program.c_str(), "--disable",     "--silent",          "--fail",
                          "--proto",       "=https",        "--connect-timeout", "5",
                          "--max-time",    seconds.c_str(), "--max-filesize",    bytes.c_str(),
                          "--output",      output.c_str(),  address.c_str(),     nullptr};
    curl = start_curl(args, false);
    if (!curl) throw std::runtime_error("Could not start the system downloader.");
}

void LauncherUpdate::check() {
    if (curl || state == downloading || state == installing) return;
    // Set before anything can fail, so a failed check also waits the full interval: one made at
    // 120000 ms is repeated from 420000 ms on.
    next_check = SDL_GetTicks() + check_interval_ms;
    notes.clear();
    package.reset();
    try {
        prepare_scratch();
        state = checking;
        download(download_base() + "vosca-kelpa-updates.txt", scratch / "release.txt", manifest_limit, 10);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void LauncherUpdate::upgrade() {
    if ((state != available && state != failed) || !package) return;
    // The notes occupy the curl process and the folder that the package needs now. Stopping them
    // comes before prepare_scratch, which removes that folder.
    if (notes_download) {
        stop_curl();
        notes_download = false;
    }
    try {
        prepare_scratch();
        progress = 0.0f;
        state = downloading;
        download(download_base() + "v" + package->version + "/" + package->file, scratch / package->file, package->size,
                 900);
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void LauncherUpdate::cancel_download() {
    if (state != downloading || !curl) return;
    stop_curl();
    clean();
    // The package is kept, so upgrade can start the same download again.
    state = available;
}

// `now` must come from SDL_GetTicks, the clock next_check is set by.
void LauncherUpdate::poll(std::uint64_t now) {
    try {
        if (state == installing) {
            poll_install();
            return;
        }
        if (!curl) {
            // A failure that still has a package is not checked again, as check would drop the
            // offer the player can retry.
            if (now >= next_check && (state == up_to_date || (state == failed && !package))) check();
            return;
        }
        if (!notes_download && state == downloading) {
            std::error_code error;
            const auto size = std::filesystem::file_size(scratch / package->file, error);
            if (!error && package->size > 0) {
                // 3 MB on disk of a 12 MB package gives 0.25. Until curl has created the file, the
                // size query fails and progress stays as it was.
                progress = std::min(1.0f, static_cast<float>(size) / static_cast<float>(package->size));
            }
        }
        if (!SDL_WaitProcess(curl.get(), false, nullptr)) return;
        const int code = curl_exit_code(curl.get());
        // Released before the finish methods run, because finish_transfer may start the notes
        // download in the same member.
        curl.reset();
        if (notes_download) {
            finish_notes(code);
        } else {
            finish_transfer(code);
        }
    } catch (const HandOffTimedOut& e) {
        // The script may still be working in the scratch folder: leave it.
        leave_scratch();
        // The folder is already let go of here, so the clean-up inside fail finds nothing to
        // remove.
        fail(e.what());
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void LauncherUpdate::poll_install() {
    if (!install.valid()) throw std::runtime_error("The update could not be installed. Try again.");
    if (!task_ready(install)) return;
    // Moved out first, so that a get which throws leaves no task behind for the destructor to wait
    // on.
    auto task = std::move(install);
    task.get();  // a failure of the hand-off leaves through poll's handler
    leave_scratch();
    state = handing_over;
}

void LauncherUpdate::finish_transfer(int exit_code) {
    const bool manifest = state == checking;
    if (exit_code != 0) {
        throw std::runtime_error(manifest ? "Could not check for updates."
                                          : "Download failed. Check your connection and free space.");
    }
    const auto file = manifest ? scratch / "release.txt" : scratch / package->file;
    const auto size = std::filesystem::file_size(file);  // the file system's own text when unreadable
    if (!manifest) {
        if (size != package->size) throw std::runtime_error("The update download is incomplete.");
        // Looked at again because the download can take up to 900 seconds, in which the installed
        // files may have been replaced.
        if (update_detail::installed_version(install_folder) != vosca_version) {
            throw std::runtime_error("Your installation changed. Reopen the launcher to check its version.");
        }
        // Both flags are shared with the task and may still be set from an earlier attempt, so
        // they are cleared before the new one starts.
        stop_install->store(false);
        handed->store(false);
        install = run_on_own_thread(install_update, *package, scratch, install_root, stop_install, hand_off_limit_ms,
                                    handed, HandOffProbe{});
        state = installing;
        return;
    }
    if (size > manifest_limit) throw std::runtime_error("Invalid release details.");
    const WholeFile text = read_whole_file(file, manifest_limit);
    if (!text) throw std::runtime_error("Invalid release details.");
    package = newer_package(text.bytes, vosca_version, update_package_name(install_root));
    if (!package) {
        state = up_to_date;
        clean();
        return;
    }
    // Set before the notes are requested: from here a failure to fetch them no longer affects the
    // offer.
    state = available;
    try {
        download(release_notes_url(package->version, true), scratch / "notes.txt", notes_limit, 3);
        notes_download = true;
    } catch (const std::exception&) {
        // An offer without notes is still an offer.
        clean();
    }
}

void LauncherUpdate::finish_notes(int exit_code) {
    notes_download = false;
    // On a failed transfer the notes stay empty, as check left them, and the state remains
    // available.
    if (exit_code == 0) {
        if (const WholeFile text = read_whole_file(scratch / "notes.txt", notes_limit)) {
            notes = parse_release_notes(text.bytes);
        }
    }
    clean();
}

}  // namespace setup
