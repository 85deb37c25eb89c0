// The Files page in real frames: the Saturn check's life (one check on the
// first visit, started over when a track changes or the page is left, none
// after an import), the arcade badge when an installed image changes, the
// cards' layout, highlights and inert state, and the import progress with
// its Cancel button.
#include <gtest/gtest.h>

#include <imgui.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/utf8_text.h"
#include "fixtures/arcade_zips.h"
#include "fixtures/saturn_disc.h"
#include "import/file_stamp.h"
#include "import/saturn_disc.h"
#include "shell/wizard.h"
#include "support/page_harness.h"

namespace {

namespace fs = std::filesystem;
using setup::Game;
using setup::Page;
using SaturnBadgeResult = setup::Wizard::SaturnBadgeResult;
using testing_support::frames_until;
using testing_support::HarnessOptions;
using testing_support::Image;
using testing_support::PageHarness;
using testing_support::TempDir;
using testing_support::write_file;

// Bounds the waits at a gate and the poll for a verdict, so that a missed release ends as a failed
// expectation instead of a hang.
constexpr auto patience = std::chrono::seconds(30);

// The online keys are set, so the first start writes no defaults of its own.
constexpr const char* online_keys = "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n";

// The callback fills the data folder, settings first and then whatever the caller installs, so an
// install step can replace the settings. A null argument becomes an empty function, which is
// tested before the call and leaves a folder with no game.
HarnessOptions with_data(std::function<void(const fs::path&)> install) {
    HarnessOptions options;
    options.prepare = [install = std::move(install)](const fs::path& data) {
        write_file(data / "settings.ini", online_keys);
        if (install) install(data);
    };
    return options;
}

HarnessOptions saturn_installed() {
    return with_data([](const fs::path& data) { fixtures::install_saturn_disc(data / "disc"); });
}

// Starts the wizard's Saturn checks on threads that wait at a gate of the
// test's own, either before the real check runs or after it has given its
// verdict, and counts them. Destroy it before the harness: it opens every
// gate, so the wizard's destructor never waits for a held check.
class HeldChecks {
public:
    // before_check keeps the disc unread, so there is no verdict while the gate is shut.
    // after_check has a verdict but withholds it, which leaves the wizard's future unready: the
    // moment when a change on disk can overtake a finished check.
    enum class Hold { before_check, after_check };

    // Replaces the wizard's starter with one that records a gate and then launches the task. The
    // starter and the tasks hold the state through a shared_ptr, since both can outlive this
    // object.
    HeldChecks(setup::Wizard& wizard, Hold hold) : shared(std::make_shared<Shared>()) {
        wizard.saturn_check_start = [shared = shared, hold](std::function<SaturnBadgeResult()> task) {
            auto gate = std::make_shared<std::promise<void>>();
            std::shared_future<void> opened = gate->get_future().share();
            {
                std::lock_guard lock(shared->mutex);
                shared->gates.push_back(gate);
            }
            // launch::async forces a thread. A deferred task would run inside the wizard's own
            // get() and wait at the gate on the very thread that should open it. A future from
            // std::async also blocks in its destructor until the task ends, hence the need to open
            // the gates first.
            return std::async(std::launch::async, [shared, hold, opened, task = std::move(task)] {
                if (hold == Hold::before_check) opened.wait_for(patience);
                SaturnBadgeResult result = task();
                {
                    std::lock_guard lock(shared->mutex);
                    // Counted after the task has returned and before the second wait, so with
                    // after_check a count of 1 means that the verdict exists while the future is
                    // not ready yet.
                    ++shared->finished;
                }
                if (hold == Hold::after_check) opened.wait_for(patience);
                return result;
            });
        };
    }
    // Gates opened earlier are skipped. The starter stays in the wizard, so a check begun after
    // this would have nobody to open its gate and would wait out the full patience; draw no more
    // frames once this object is gone.
    ~HeldChecks() {
        std::lock_guard lock(shared->mutex);
        for (std::size_t i = 0; i < shared->gates.size(); ++i) open_locked(i);
    }
    HeldChecks(const HeldChecks&) = delete;
    HeldChecks& operator=(const HeldChecks&) = delete;

    int started() const {
        std::lock_guard lock(shared->mutex);
        return static_cast<int>(shared->gates.size());
    }
    int finished() const {
        std::lock_guard lock(shared->mutex);
        return shared->finished;
    }
    // Indexes count from 0 in start order. Releasing a check that has not started does nothing and
    // is not remembered, so wait for started() to reach index + 1 first.
    void release(int index) {
        std::lock_guard lock(shared->mutex);
        open_locked(static_cast<std::size_t>(index));
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<std::promise<void>>> gates;
        std::vector<bool> opened;
        int finished = 0;
    };
    // The caller holds the mutex, which is not recursive. The opened list grows here to match
    // gates, its new entries false; testing it matters because a second set_value on a promise
    // throws.
    void open_locked(std::size_t index) {
        if (shared->opened.size() < shared->gates.size()) shared->opened.resize(shared->gates.size());
        if (index >= shared->gates.size() || shared->opened[index]) return;
        shared->opened[index] = true;
        shared->gates[index]->set_value();
    }
    std::shared_ptr<Shared> shared;
};

// Waits, without drawing, until the held checks have given `count` verdicts.
bool verdicts_given(const HeldChecks& checks, int count) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (checks.finished() < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The next pass stamps the installed files at once.
void refresh_now(PageHarness& ui) {
    ui.wizard().next_badge_refresh = 0;
    ui.frame();
}

// A new modification time for one file, its content untouched.
void touch(const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5)); }

// Reads the wizard's state and not the drawn text. A valid future means a task not yet collected,
// even a cancelled one, so this also holds while a stopped check winds down.
bool checking_line(const setup::Wizard& w) { return !w.saturn_verified && w.saturn_check.valid(); }

// Counts exact matches by subtracting the pixels that differ: an image of 100 by 50 with 4990
// differing leaves 10.
std::size_t pixels_of(const Image& image, SDL_Color colour) {
    return image.width * static_cast<std::size_t>(image.height) - image.count_not(colour);
}

// These must equal the colours the page draws, channel by channel, because pixels_of allows no
// tolerance. Change them together with the page, since a check for zero pixels also passes with a
// colour that is used nowhere.
constexpr SDL_Color error_line_colour{255, 181, 150, 255};
constexpr SDL_Color check_mark_colour{106, 221, 167, 255};

// Holding the check before it runs keeps the card in its checking state for as long as the test
// needs, so the forced refreshes meet first a running check and later a verified disc. Neither may
// start another one.
TEST(FilesPageUi, FirstVisitStartsOneSaturnCheckThatEndsVerified) {
    PageHarness ui(saturn_installed());
    ui.frame();
    ASSERT_EQ(ui.wizard().page, Page::ready) << "an installed disc opens the Play page";
    HeldChecks checks(ui.wizard(), HeldChecks::Hold::before_check);

    ASSERT_TRUE(ui.click("Files")) << ui.describe();
    ui.frame();
    ASSERT_EQ(ui.wizard().page, Page::files);
    EXPECT_EQ(checks.started(), 1);
    EXPECT_TRUE(checking_line(ui.wizard())) << "the card says the disc is being checked";

    // Refreshes while it runs start nothing more.
    for (int i = 0; i < 3; ++i) refresh_now(ui);
    EXPECT_EQ(checks.started(), 1);

    checks.release(0);
    ASSERT_TRUE(frames_until(ui, [&] { return !ui.wizard().saturn_check.valid(); }));
    EXPECT_TRUE(ui.wizard().saturn_verified);
    for (int i = 0; i < 3; ++i) refresh_now(ui);
    EXPECT_EQ(checks.started(), 1) << "a verified disc is not checked again";
    EXPECT_TRUE(ui.wizard().saturn_verified);
}

// The verdict for the old files is ready but held when the track changes. The wizard has to notice
// the new stamp, ask the check to stop, wait for it, discard its good result and then run a second
// check.
TEST(FilesPageUi, TouchedTrackCancelsTheCheckDropsItsVerdictAndStartsAgain) {
    PageHarness ui(saturn_installed());
    HeldChecks checks(ui.wizard(), HeldChecks::Hold::after_check);
    ui.wizard().show_page(Page::files);
    ui.frame();
    ASSERT_EQ(checks.started(), 1);
    // The check has read the whole disc and found it good, but the launcher
    // has not collected it yet when a track changes.
    ASSERT_TRUE(verdicts_given(checks, 1));
    touch(ui.data_folder() / "disc" / "track07.bin");

    refresh_now(ui);
    const setup::Wizard& w = ui.wizard();
    // Both checks go through the one check_progress, so the second waits for the first to end:
    // clearing the flag earlier would take back the request to stop.
    EXPECT_TRUE(w.check_progress.cancel.load()) << "the running check is asked to stop";
    EXPECT_TRUE(w.saturn_check.valid()) << "the old task is still awaited";
    EXPECT_EQ(checks.started(), 1) << "no second check while the first one runs";
    ASSERT_TRUE(w.saturn_stamp);
    EXPECT_EQ(w.saturn_stamp, disc::installed_stamp(ui.data_folder() / "disc")) << "the new stamp is kept";
    EXPECT_TRUE(checking_line(w));

    checks.release(0);
    ASSERT_TRUE(frames_until(ui, [&] { return checks.started() == 2; }));
    EXPECT_FALSE(w.saturn_verified) << "the good verdict was for the old files and is dropped";
    EXPECT_FALSE(w.check_progress.cancel.load()) << "the new check starts with a clear cancel flag";
    EXPECT_TRUE(checking_line(w));

    checks.release(1);
    ASSERT_TRUE(frames_until(ui, [&] { return !w.saturn_check.valid(); }));
    EXPECT_TRUE(w.saturn_verified) << "the touched track has the same content";
    EXPECT_EQ(checks.started(), 2);
}

// Here the files stay the same and the page change alone ends the check. Leaving clears
// saturn_check_started, which lets the return begin anew, but the new check waits until the
// cancelled task has been collected.
TEST(FilesPageUi, LeavingThePageCancelsTheCheckAndReturningStartsItOver) {
    PageHarness ui(saturn_installed());
    HeldChecks checks(ui.wizard(), HeldChecks::Hold::after_check);
    setup::Wizard& w = ui.wizard();
    w.show_page(Page::files);
    ui.frame();
    ASSERT_EQ(checks.started(), 1);
    // The disc is good and unchanged, but the page is left before the
    // launcher has collected the verdict.
    ASSERT_TRUE(verdicts_given(checks, 1));

    w.show_page(Page::ready);
    ui.frame();
    EXPECT_TRUE(w.check_progress.cancel.load());
    EXPECT_FALSE(w.saturn_check_started);

    // Back while the cancelled task has not ended: it is still the one shown.
    w.show_page(Page::files);
    ui.frame(3);
    EXPECT_EQ(checks.started(), 1);
    EXPECT_TRUE(checking_line(w)) << "no error line while the cancelled check ends";

    checks.release(0);
    ASSERT_TRUE(frames_until(ui, [&] { return checks.started() == 2; }));
    EXPECT_FALSE(w.saturn_verified) << "the cancelled check's verdict never counts";
    checks.release(1);
    ASSERT_TRUE(frames_until(ui, [&] { return !w.saturn_check.valid(); }));
    EXPECT_TRUE(w.saturn_verified);
}

// The starter throws what std::async throws when no thread can be had. The wizard must swallow it
// and treat the attempt as made for this stamp; otherwise the refreshes would keep trying.
TEST(FilesPageUi, CheckThatCannotStartIsSilentUntilTheDiscChanges) {
    PageHarness ui(saturn_installed());
    setup::Wizard& w = ui.wizard();
    int attempts = 0;
    w.saturn_check_start = [&attempts](std::function<SaturnBadgeResult()>) -> std::future<SaturnBadgeResult> {
        ++attempts;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    w.show_page(Page::files);
    ui.frame();
    for (int i = 0; i < 3; ++i) refresh_now(ui);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(w.error_text.empty());
    EXPECT_FALSE(w.saturn_verified);

    touch(ui.data_folder() / "disc" / "game.cue");
    refresh_now(ui);
    EXPECT_EQ(attempts, 2) << "a changed disc is worth another try";
}

TEST(FilesPageUi, NoCheckStartsRightAfterAnImport) {
    TempDir source;
    fixtures::write_saturn_tracks(source.path());
    PageHarness ui(with_data(nullptr));
    HeldChecks checks(ui.wizard(), HeldChecks::Hold::before_check);
    setup::Wizard& w = ui.wizard();
    ui.frame();
    ASSERT_EQ(w.page, Page::files);

    // What a folder dropped on the window becomes.
    w.start_import(setup::utf8(source.path()), std::nullopt, arcade::ZipKind::any);
    ASSERT_TRUE(w.import_task.valid()) << w.error_text;
    ASSERT_TRUE(frames_until(ui, [&] { return !w.import_task.valid(); }));

    EXPECT_EQ(w.info_text, "Sega Saturn is ready to play.");
    EXPECT_TRUE(w.saturn_installed);
    EXPECT_TRUE(w.saturn_verified) << "the import has just compared every track";
    for (int i = 0; i < 3; ++i) refresh_now(ui);
    EXPECT_EQ(checks.started(), 0);
    EXPECT_TRUE(w.saturn_verified);

    // Until the installed files change.
    touch(ui.data_folder() / "disc" / "track01.bin");
    refresh_now(ui);
    EXPECT_EQ(checks.started(), 1);
    EXPECT_FALSE(w.saturn_verified);

    // The check hashes the changed track again and counts the others with
    // the digests the import handed over.
    checks.release(0);
    ASSERT_TRUE(frames_until(ui, [&] { return !w.saturn_check.valid(); }));
    EXPECT_TRUE(w.saturn_verified) << "the touched track has the same content";
    // Here done holds the bytes this check read, so a pass over the whole disc would show the sum
    // of the track sizes instead.
    EXPECT_EQ(w.check_progress.done.load(), fixtures::saturn_track_size(1)) << "only the touched track was read";
}

// Unlike the Saturn disc, the arcade images are judged within the frame that refreshes them:
// arcade_ready is up to date straight after refresh_now, with no task to wait for.
TEST(FilesPageUi, ChangedArcadeImageShowsItsFailureLine) {
    PageHarness ui(with_data([](const fs::path& data) {
        fs::create_directories(data / "stv");
        fixtures::write_arcade_images(data / "stv");
    }));
    setup::Wizard& w = ui.wizard();
    w.show_page(Page::files);
    ui.frame();
    ASSERT_TRUE(w.arcade_installed);
    EXPECT_TRUE(w.arcade_ready);
    Image good = ui.screenshot();
    EXPECT_EQ(pixels_of(good, error_line_colour), 0u);
    EXPECT_GT(pixels_of(good, check_mark_colour), 0u) << "both arcade buttons carry check marks";

    // Same size, other content.
    const fs::path cabinet = ui.data_folder() / "stv" / "cabinet.bin";
    std::string bytes = testing_support::read_file(cabinet);
    // An XOR with a mask that is not zero changes the byte whatever it held, and the file keeps
    // its length.
    bytes[5] = static_cast<char>(bytes[5] ^ 0x5A);
    write_file(cabinet, bytes);
    touch(cabinet);

    refresh_now(ui);
    EXPECT_TRUE(w.arcade_installed);
    EXPECT_FALSE(w.arcade_ready);
    Image bad = ui.screenshot();
    EXPECT_GT(pixels_of(bad, error_line_colour), 0u) << "the card shows its failure line";
    EXPECT_EQ(pixels_of(bad, check_mark_colour), 0u) << "no check marks without chosen ZIPs";

    // Vanished images: no badge, and nothing left to fail.
    fs::remove(cabinet);
    refresh_now(ui);
    EXPECT_FALSE(w.arcade_ready);
    EXPECT_FALSE(w.arcade_stamp);
}

TEST(FilesPageUi, CardsSitSideBySideWhenWideAndStackWhenNarrow) {
    PageHarness ui(with_data(nullptr));
    ui.frame(2);
    auto bios = ui.find("Choose BIOS ZIP");
    auto game = ui.find("Choose Arcade Game ZIP");
    auto saturn = ui.find("Choose Saturn disc folder");
    auto disc = ui.find("Choose PlayStation disc");
    ASSERT_TRUE(bios && game && saturn && disc) << ui.describe();
    EXPECT_FLOAT_EQ(saturn->rect.y, bios->rect.y);
    EXPECT_GT(saturn->rect.x, bios->rect.x + bios->rect.w);
    EXPECT_FLOAT_EQ(bios->rect.h, 42.0f);
    EXPECT_FLOAT_EQ(disc->rect.h, 36.0f);
    EXPECT_FLOAT_EQ(disc->rect.w, 360.0f);

    SDL_SetWindowSize(ui.window(), 600, 560);
    ui.frame(3);
    bios = ui.find("Choose BIOS ZIP");
    game = ui.find("Choose Arcade Game ZIP");
    saturn = ui.find("Choose Saturn disc folder");
    ASSERT_TRUE(bios && game && saturn) << ui.describe();
    EXPECT_GT(saturn->rect.y, game->rect.y + game->rect.h);
    EXPECT_FLOAT_EQ(saturn->rect.x, bios->rect.x);
    EXPECT_FLOAT_EQ(saturn->rect.w, bios->rect.w) << "each card takes the full width";
}

TEST(FilesPageUi, HighlightMovesToTheGameZipOnceTheBiosIsChosen) {
    TempDir zips;
    fixtures::write_arcade_set(zips.path());
    PageHarness ui(with_data(nullptr));
    ui.move_mouse(1.0f, 1.0f);  // away from every card
    setup::Wizard& w = ui.wizard();

    // Samples one pixel of a button's fill. Rectangles are in ImGui units and the screenshot in
    // pixels, so the point is scaled: with an image 2400 wide for a display of 1200, a button at
    // 40, 100 is read at 112, 206. A missing button fails the test and gives a zero colour, which
    // highlighted() rejects.
    const auto fill_of = [&](const char* label) {
        const auto item = ui.find(label);
        EXPECT_TRUE(item) << ui.describe();
        if (!item) return SDL_Color{};
        const Image image = ui.screenshot();
        const float scale = static_cast<float>(image.width) / ImGui::GetIO().DisplaySize.x;
        // Inside the button, clear of its bar, label and chevron.
        return image.at(static_cast<int>((item->rect.x + 16.0f) * scale),
                        static_cast<int>((item->rect.y + 3.0f) * scale));
    };
    const auto highlighted = [](SDL_Color c) { return c.r == 47 && c.g == 62 && c.b == 105; };

    ui.frame(2);
    EXPECT_TRUE(highlighted(fill_of("Choose BIOS ZIP")));
    EXPECT_FALSE(highlighted(fill_of("Choose Arcade Game ZIP")));
    EXPECT_TRUE(highlighted(fill_of("Choose Saturn disc folder")));
    EXPECT_FALSE(highlighted(fill_of("Choose PlayStation disc")));

    // The BIOS as the import task leaves it after validating it.
    const fs::path bios = zips.path() / "stvbios.zip";
    w.pending_arcade.bios_zip = bios;
    w.pending_arcade.bios_stamp = disc::file_stamp(bios);
    ASSERT_TRUE(w.pending_arcade.bios_stamp);
    ui.frame();
    EXPECT_FALSE(highlighted(fill_of("Choose BIOS ZIP")));
    EXPECT_TRUE(highlighted(fill_of("Choose Arcade Game ZIP")));
    EXPECT_GT(pixels_of(ui.screenshot(), check_mark_colour), 0u) << "the BIOS button has its check mark";

    // Replaced after it was validated: chosen no more, on the very next frame.
    touch(bios);
    // No refresh is forced here: the chosen ZIP is compared with its stamp as the page is drawn,
    // while the tests of installed files have to make a refresh due first.
    ui.frame();
    EXPECT_TRUE(highlighted(fill_of("Choose BIOS ZIP")));
    EXPECT_EQ(pixels_of(ui.screenshot(), check_mark_colour), 0u);
}

// Sets the open flag by hand in place of showing a real dialog. The mutex is needed because a
// dialog's callback may write the box from another thread.
TEST(FilesPageUi, CardsAreInertWhileASystemDialogIsOpen) {
    PageHarness ui(with_data(nullptr));
    ui.frame();
    {
        std::lock_guard lock(ui.wizard().selection.mutex);
        ui.wizard().selection.open = true;
    }
    ui.frame();
    for (const char* label :
         {"Choose BIOS ZIP", "Choose Arcade Game ZIP", "Choose Saturn disc folder", "Choose PlayStation disc"}) {
        const auto item = ui.find(label);
        ASSERT_TRUE(item) << label << ": " << ui.describe();
        EXPECT_FALSE(item->enabled) << label;
    }
    // The click may or may not report success on an inert item, so this fails only if the click
    // landed and the Saturn folder became the dialog's purpose as well.
    EXPECT_FALSE(ui.click("Choose Saturn disc folder") && ui.wizard().dialog_kind == setup::FileDialog::saturn_folder)
        << "a click on an inert card opens nothing";
    {
        std::lock_guard lock(ui.wizard().selection.mutex);
        ui.wizard().selection.open = false;
    }
    ui.frame();
    const auto item = ui.find("Choose Saturn disc folder");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->enabled);
}

// The import is a bare promise, so no thread runs and the test decides when it ends. The kind is
// set along with the task because the bar and label depend on it; 250 of 1000 bytes is a quarter.
TEST(FilesPageUi, RunningImportShowsOnlyItsProgressAndCancelStopsIt) {
    PageHarness ui(with_data(nullptr));
    setup::Wizard& w = ui.wizard();
    ui.frame();
    std::promise<setup::Wizard::ImportResult> import;
    w.import_kind = Game::saturn;
    w.import_task = import.get_future();
    w.import_progress.total.store(1000);
    w.import_progress.done.store(250);
    ui.frame();

    auto cancel = ui.find("Cancel");
    ASSERT_TRUE(cancel) << ui.describe();
    EXPECT_TRUE(cancel->enabled);
    EXPECT_FLOAT_EQ(cancel->rect.h, 40.0f);
    EXPECT_FALSE(ui.find("Choose BIOS ZIP")) << "the cards wait for the import";

    ASSERT_TRUE(ui.click("Cancel"));
    EXPECT_TRUE(w.import_progress.cancel.load());
    ui.frame();
    cancel = ui.find("Cancel");
    ASSERT_TRUE(cancel);
    EXPECT_FALSE(cancel->enabled) << "pressed once is enough";

    // The import ends at its next check; the poll collects it without a word.
    import.set_value(setup::Wizard::ImportResult{"Import cancelled.", std::nullopt, false});
    ui.frame(2);
    EXPECT_FALSE(w.import_task.valid());
    // The cancelled result carries a message, yet the error line stays empty: a stop the player
    // asked for is not reported as a failure.
    EXPECT_TRUE(w.error_text.empty());
    EXPECT_TRUE(ui.find("Choose BIOS ZIP")) << ui.describe();
}

}  // namespace
