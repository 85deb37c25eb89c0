// The update screens drawn headless: what the start-up screen and the inline
// status show in each state, and what their controls do.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/temp_dir.h"
#include "tests/fixtures/saturn_disc.h"
#include "update/launcher_update.h"
#include "update/update_screens.h"

namespace {

namespace fs = std::filesystem;
using setup::LauncherUpdate;
using testing_support::PageHarness;

// The hash comes before the size here, the reverse of their order in a manifest record.
setup::ReleasePackage offered() {
    return {"0.5.0", "Vosca-Kelpa-Ostrevan-Edition-Windows-x64.exe", std::string(64, 'a'), 1000};
}

// Checks stay off (the test main's switch), so each test sets the state itself.
void offer(PageHarness& ui, int state = LauncherUpdate::available) {
    // The package is set for every state, since a download under way or a failed one also refers
    // to it.
    ui.wizard().update.package = offered();
    ui.wizard().update.state = state;
}

TEST(StartupUpdateScreen, AnswersWhenSeveralControlsWereUsedInOneFrame) {
    namespace su = setup::startup_update;
    // The arguments are dismiss, upgrade and notes, and the first true one wins. Leaving therefore
    // beats an upgrade pressed in the same frame, and nothing is downloaded.
    EXPECT_EQ(su::answer(true, true, true), su::dismissed);
    EXPECT_EQ(su::answer(false, true, true), su::start_upgrade);
    EXPECT_EQ(su::answer(false, false, true), su::open_notes);
    EXPECT_EQ(su::answer(false, false, false), su::keep);
}

TEST(StartupUpdateScreen, OfferIsShownUntilEscapeDismissesIt) {
    for (const bool ja : {false, true}) {
        // A new harness for each language, because the first pass ends with the screen dismissed.
        PageHarness ui;
        ui.wizard().japanese = ja;
        offer(ui);
        ui.frame_loop().startup_screen = true;
        ui.frame(2);
        // Controls are looked up by their label, so a change of wording on the screen has to be
        // made here too.
        const char* download = ja ? "更新する" : "Download and install";
        const char* later = ja ? "あとで" : "Later";
        ASSERT_TRUE(ui.find(download)) << ui.describe();
        ASSERT_TRUE(ui.find(later)) << ui.describe();
        EXPECT_TRUE(ui.find(ja ? "更新内容" : "What's new"));
        EXPECT_FALSE(ui.find("Files")) << "the pages wait behind the screen";
        ui.press(SDLK_ESCAPE);
        ui.frame();
        EXPECT_FALSE(ui.frame_loop().startup_screen);
        // Dismissing clears only the screen's flag; the offer keeps its state.
        EXPECT_EQ(ui.wizard().update.state, LauncherUpdate::available) << "leaving does not upgrade";
    }
}

TEST(StartupUpdateScreen, DownloadFollowsTheUpdateAndEscapeDoesNothingThen) {
    PageHarness ui;
    // The state and progress are set by hand and no transfer runs, so the screen is tested without
    // any timing.
    offer(ui, LauncherUpdate::downloading);
    ui.wizard().update.progress = 0.25f;
    ui.frame_loop().startup_screen = true;
    ui.frame(2);
    // The cancel button takes the place of "Later": during a download the screen offers no way to
    // put the update off.
    EXPECT_TRUE(ui.find("Cancel download")) << ui.describe();
    EXPECT_FALSE(ui.find("Later"));
    ui.press(SDLK_ESCAPE);
    EXPECT_TRUE(ui.frame_loop().startup_screen);

    // The package is still set, so this failure is a failed download and offers a retry of it. The
    // Files page test uses the same state without a package, where it means a failed check.
    ui.wizard().update.state = LauncherUpdate::failed;
    ui.wizard().update.message = "Download failed. Check your connection and free space.";
    ui.frame();
    EXPECT_TRUE(ui.find("Retry update")) << ui.describe();
}

TEST(StartupUpdateScreen, DownloadAndInstallStartsTheDownload) {
    PageHarness ui;
    offer(ui);
    ui.frame_loop().startup_screen = true;
    ui.frame(2);
    // How soon the failure arrives depends on timing, so the check below accepts either state.
    ASSERT_TRUE(ui.click("Download and install"));
    // Nothing listens at the test programs' service address: the download
    // starts and then fails, with the package kept for a retry.
    EXPECT_TRUE(ui.wizard().update.state == LauncherUpdate::downloading ||
                ui.wizard().update.state == LauncherUpdate::failed);
    EXPECT_TRUE(ui.wizard().update.package);
    // Starting the download must not close the screen, which goes on to show its progress or
    // failure.
    EXPECT_TRUE(ui.frame_loop().startup_screen);
}

TEST(InlineUpdateStatus, OfferBoxInBothLooksAndItsHolds) {
    for (const bool menu_look : {false, true}) {
        testing_support::HarnessOptions options;
        if (menu_look) {
            // The disc has to be in the data folder before the harness starts, so it is installed
            // through the options and not afterwards.
            options.prepare = [](const fs::path& data) { fixtures::install_saturn_disc(data / "disc"); };
        }
        PageHarness ui(options);
        offer(ui);
        ui.frame(2);
        auto button = ui.find("Download and install");
        ASSERT_TRUE(button) << ui.describe();
        EXPECT_TRUE(button->enabled);
        if (menu_look) {
            // The minimum width holds for the menu look only; the minimum height below holds for
            // both.
            EXPECT_GE(button->rect.w, 336.0f);
        }
        EXPECT_GE(button->rect.h, 48.0f);

        // Both holds rest at -1, and any index from 0 up counts as busy. The quick setup hold is
        // tried with step 0, which a plain test for nonzero would miss.
        ui.wizard().capture_control = 3;
        ui.frame();
        // The button stays on the screen while held, only disabled.
        EXPECT_FALSE(ui.find("Download and install")->enabled);
        // Released before the next hold is set, so that each one is shown to disable the button by
        // itself.
        ui.wizard().capture_control = -1;
        ui.wizard().quick_setup.step = 0;
        ui.frame();
        EXPECT_FALSE(ui.find("Download and install")->enabled);
        ui.wizard().quick_setup.step = -1;
    }
}

TEST(InlineUpdateStatus, AFailingPageSaveKeepsTheUpgradeFromStarting) {
    PageHarness ui;
    offer(ui);
    ui.wizard().page = setup::Page::graphics;
    ui.frame(2);
    // The settings file cannot be written: a folder stands in its place.
    fs::remove(ui.data_folder() / "settings.ini");
    fs::create_directory(ui.data_folder() / "settings.ini");
    // The click itself succeeds, as the button is enabled; it is the save it sets off that fails
    // and stops the upgrade.
    ASSERT_TRUE(ui.click("Download and install")) << ui.describe();
    EXPECT_EQ(ui.wizard().update.state, LauncherUpdate::available);
    // The player must be told why nothing started, so the failed save has to leave an error text.
    EXPECT_FALSE(ui.wizard().error_text.empty());
}

TEST(InlineUpdateStatus, CheckAgainOnlyOnTheFilesPage) {
    PageHarness ui;
    ASSERT_EQ(ui.wizard().page, setup::Page::files);

    // Not yet time for the automatic retry of a failed check.
    ui.wizard().update.next_check = UINT64_MAX;
    ui.wizard().update.state = LauncherUpdate::failed;
    ui.wizard().update.message = "Could not check for updates.";
    ui.frame();
    ASSERT_TRUE(ui.click("Check again")) << ui.describe();
    // The check started again (and fails again: nothing listens at the test address).
    EXPECT_TRUE(ui.wizard().update.state == LauncherUpdate::checking ||
                ui.wizard().update.state == LauncherUpdate::failed);

    ui.wizard().page = setup::Page::ready;
    // The click above started a new check, so the retry time and the state are set again to make
    // the page the one difference.
    ui.wizard().update.next_check = UINT64_MAX;
    ui.wizard().update.state = LauncherUpdate::failed;
    ui.frame();
    EXPECT_FALSE(ui.find("Check again")) << "only the Files page shows the check's status";
}

TEST(InlineUpdateStatus, FilesPageLineByState) {
    testing_support::TempDir data, install;
    testing_support::write_file(install / "VERSION", "0.4.59\n");
    // Built without a harness: the line is computed from the update's state alone, with no page
    // drawn.
    LauncherUpdate update(data.path(), install.path());
    struct Case {
        int state;
        bool notes;
        bool ja;
        std::string line;
    };
    const Case cases[] = {
        {LauncherUpdate::idle, false, false, ""},
        {LauncherUpdate::checking, false, false, "Checking for updates\xE2\x80\xA6"},
        {LauncherUpdate::checking, false, true, "更新を確認中\xE2\x80\xA6"},
        {LauncherUpdate::up_to_date, false, false, "Version 0.4.58 is up to date."},
        {LauncherUpdate::up_to_date, false, true, "バージョン 0.4.58（最新）"},
        {LauncherUpdate::up_to_date, true, false, ""},
        {LauncherUpdate::failed, false, false, "Could not check for updates."},
    };
    // Set once for all rows, which also shows that the message appears in the failed state and
    // does not leak into the others.
    update.message = "Could not check for updates.";
    for (const auto& c : cases) {
        update.state = c.state;
        // One object serves all rows, so the notes are cleared as well as set. Otherwise the two
        // notes of the sixth row would still be there for the failed row after it.
        update.installed_notes = c.notes ? std::vector<std::string>{"One", "Two"} : std::vector<std::string>{};
        EXPECT_EQ(setup::files_page_update_line(update, c.ja), c.line) << c.state << " " << c.notes << c.ja;
    }
}

}  // namespace
