// The Files page's badges: the installed files' stamps, the arcade images
// verified again on the interface thread when their stamp changes, and the
// Saturn tracks verified on a background task of their own. A check's verdict
// counts only for the exact files it read: any change of the stamp, leaving
// the page or starting an import or a game cancels it and drops its result.
// It holds the members of the state object, Wizard, for the Files page's badges and their check task.
#include <algorithm>
#include <exception>
#include <future>
#include <system_error>
#include <utility>

#include "base/own_thread.h"
#include "import/arcade.h"
#include "import/files_page.h"
#include "import/ps_disc.h"
#include "import/saturn_disc.h"
#include "shell/wizard.h"

namespace setup {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t refresh_period_ms = 250;

// Hashes the three ship files (a few hundred KiB): called once per badge refresh.
bool extra_ship_installed(const fs::path& folder) { return ps_disc::installed(folder); }

// Runs on the check's own thread: reads the data folder's disc and writes
// only `progress`. Every failure is a plain "not verified".
// Tracks that still have the stamps an import handed over count with the
// digests it verified; every other track is read and hashed.
Wizard::SaturnBadgeResult check_saturn_disc(const fs::path& disc_folder, FileStamp stamp,
                                            const disc::KnownDigests& known, disc::Progress& progress) {
    bool ok = false;
    try {
        ok = disc::verified(disc_folder, progress, known);
        // The verdict belongs to the files as stamped when the check began:
        // a track rewritten while it was read proves nothing.
        if (ok) ok = disc::same_stamp(disc::installed_stamp(disc_folder), stamp);
    } catch (const std::exception&) {
        ok = false;
    }
    return Wizard::SaturnBadgeResult{std::move(stamp), ok};
}

}  // namespace

namespace files {

bool zip_selected(const fs::path& zip, const std::optional<arcade::Stamp>& stamp) {
    return !zip.empty() && stamp && disc::file_stamp(zip) == stamp;
}

ArcadeCard arcade_card(bool ready, bool bios_selected, bool game_selected, bool nothing_installed, bool installed) {
    ArcadeCard card;
    card.bios_done = ready || bios_selected;
    card.game_done = ready || game_selected;
    card.bios_highlighted = nothing_installed && !card.bios_done;
    card.game_highlighted = nothing_installed && card.bios_done && !card.game_done;
    card.error_line = installed && !ready;
    if (card.game_done && !card.bios_done) card.progress = ArcadeCard::Progress::game_only;
    if (card.bios_done && !card.game_done) card.progress = ArcadeCard::Progress::bios_only;
    return card;
}

SaturnLine saturn_line(bool verified, bool checking, bool stamp_present, bool installed) {
    if (verified) return SaturnLine::ready;
    if (checking) return SaturnLine::checking;
    if (stamp_present || installed) return SaturnLine::failed;
    return SaturnLine::none;
}

std::optional<float> import_fraction(Game kind, std::int32_t step, std::uint64_t done, std::uint64_t total,
                                     bool cancel) {
    if (cancel) return std::nullopt;
    if (kind == Game::saturn) {
        if (total == 0) return std::nullopt;
        return static_cast<float>(static_cast<double>(std::min(done, total)) / static_cast<double>(total));
    }
    const auto stage = static_cast<std::uint32_t>(step);
    return static_cast<float>(std::min<std::uint32_t>(stage, 3)) / 3.0f;
}

std::string import_label(Game kind, std::int32_t step, bool cancel, bool japanese) {
    std::string label;
    if (cancel) {
        label = japanese ? "中止しています：" : "Stopping ";
    } else if (kind == Game::arcade && step == 0) {
        label = japanese ? "確認中：" : "Checking ";
    } else {
        label = japanese ? "取り込み中：" : "Importing ";
    }
    switch (kind) {
    case Game::arcade: label += "ST-V Arcade"; break;
    case Game::saturn: label += "Sega Saturn"; break;
    default: label += "Imra"; break;
    }
    return label;
}

}  // namespace files

std::future<Wizard::SaturnBadgeResult> Wizard::start_check_on_own_thread(std::function<SaturnBadgeResult()> task) {
    return run_on_own_thread(std::move(task));
}

void Wizard::cancel_saturn_badge_check() {
    if (!saturn_check.valid()) return;
    check_progress.cancel.exchange(true);
    // The future stays: the next refresh collects the cancelled result, drops
    // it and, unless the disc is already verified, starts over.
    saturn_check_started = saturn_verified;
}

void Wizard::refresh_file_badges(std::uint64_t now) {
    const fs::path& data = paths.data_folder;

    if (now >= next_badge_refresh) {
        next_badge_refresh = now + refresh_period_ms;

        std::optional<FileStamp> arcade_now = arcade::installed_stamp(data / "stv");
        if (arcade_now != arcade_stamp) {
            if (!arcade_now) {
                arcade_stamp.reset();
                arcade_ready = false;
            } else {
                arcade_stamp = std::move(arcade_now);
                // Slow (the images are read whole), but only when the files changed.
                const bool verdict = arcade::verified(data / "stv");
                arcade_ready = verdict && arcade::installed_stamp(data / "stv") == arcade_stamp;
            }
        }

        std::optional<FileStamp> saturn_now = disc::installed_stamp(data / "disc");
        if (saturn_now != saturn_stamp) {
            cancel_saturn_badge_check();
            saturn_stamp = std::move(saturn_now);
            saturn_verified = false;
            saturn_check_started = false;
        }

        imra_ready = extra_ship_installed(data / "ps1-imra");
    }

    if (task_ready(saturn_check)) {
        SaturnBadgeResult result = saturn_check.get();
        const bool counts = !check_progress.cancel.load() && saturn_stamp && result.stamp == *saturn_stamp;
        if (counts) {
            saturn_verified = result.verified && disc::same_stamp(disc::installed_stamp(data / "disc"), result.stamp);
        }
    }

    if (saturn_stamp && !saturn_check_started && !saturn_check.valid()) {
        saturn_check_started = true;
        check_progress.cancel.store(false);
        check_progress.done.store(0);
        check_progress.total.store(0);
        disc::Progress& progress = check_progress;
        try {
            saturn_check = saturn_check_start(
                [disc_folder = data / "disc", stamp = *saturn_stamp, known = saturn_known, &progress]() mutable {
                    return check_saturn_disc(disc_folder, std::move(stamp), known, progress);
                });
        } catch (const std::system_error&) {
            // No thread to spare: the badge stays unverified without a word,
            // and no check starts again until the files change.
        }
    }
}

}  // namespace setup
