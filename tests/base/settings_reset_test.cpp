/*
 * Checks the reset that takes game settings back to their defaults in settings.ini and
 * launcher.ini, two files meant to change together or not at all. A reset works in a
 * ".settings-reset-" folder with the new and previous text of each file and a journal, replaces
 * settings.ini as number 0 and launcher.ini as number 1, and then drops the folder. The first
 * tests compare the rewritten text byte for byte. The middle ones use ResetProbe callbacks to make
 * a step fail or to change a file at a chosen moment. The last ones leave a reset half done and
 * run recover_settings_reset before remove_abandoned_scratch, as a start does.
 */
#include "base/settings_reset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "base/scratch.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

// What the reset appends when a file has neither section, with [game] before [audio]. It is also
// the whole result for an empty or missing settings.ini.
const std::string reset_tail = "[game]\narcade_difficulty = 4\nsaturn_difficulty = 5\n[audio]\nvolume = 85\n";
const std::string changed_message = "Settings changed in another copy. Try again after closing it.";

// Finds working folders by prefix; rfind with position 0 matches only at the start of the name. An
// empty result means that the reset cleaned up after itself.
std::vector<fs::path> reset_folders(const fs::path& data) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().rfind(".settings-reset-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// Gives back the text of the failure for comparison with the exact message shown to the player.
// The default probe has no callbacks, so the reset runs undisturbed.
std::string reset_error(const fs::path& data, const setup::ResetProbe& probe = {}) {
    return testing_support::failure_of([&] { setup::reset_game_settings(data, probe); });
}

// Each row is a whole file before and after, so that kept lines, their order and their line
// endings are checked along with the removed ones.
TEST(SettingsReset, RewritesSettingsLineByLine) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // A key goes only in the section it belongs to: "vsync" leaves [display] but stays under
    // [online] and under [Display], as section names are case-sensitive. Comments and lines
    // without "=" stay. Defaults go right under the first matching header, so "arcade_difficulty =
    // 4" lands above "=orphan value"; a missing section is appended. A [gamepad ...] section
    // counts only with 32 hex digits in either case: the one with 31 digits and the one ending in
    // "g" keep their lines. "[game] ; difficulty" is no [game] header, so its lines stay and a new
    // section is added.
    const Case cases[] = {
        {"empty file gets both default sections", "", reset_tail},
        {"catalogue keys go, everything else stays",
         "; vsync = 1 stays as a comment\n"
         "top = 1\n"
         "[display]\n"
         "  vsync=1\n"
         "window_size = 1280x960\n"
         "custom = kept\n"
         "# hitboxes = true\n"
         "[Display]\n"
         "vsync = 1\n"
         "[game]\n"
         "arcade_difficulty = 8\n"
         "=orphan value\n"
         "language = ja\n"
         "saturn_difficulty = 1\n"
         "unknown_rule = 3\n"
         "[audio]\n"
         "volume\n"
         "volume = 20\n"
         "menu_volume = 40\n"
         "[touch]\n"
         "style = round\n"
         "[online]\n"
         "board_name = Ace\n"
         "vsync = 1\n"
         "[replays]\n"
         "pilot = Ace\n",
         "; vsync = 1 stays as a comment\n"
         "top = 1\n"
         "[display]\n"
         "custom = kept\n"
         "# hitboxes = true\n"
         "[Display]\n"
         "vsync = 1\n"
         "[game]\n"
         "arcade_difficulty = 4\n"
         "saturn_difficulty = 5\n"
         "=orphan value\n"
         "unknown_rule = 3\n"
         "[audio]\n"
         "volume = 85\n"
         "volume\n"
         "[touch]\n"
         "[online]\n"
         "board_name = Ace\n"
         "vsync = 1\n"
         "[replays]\n"
         "pilot = Ace\n"},
        {"control sections",
         "[keyboard]\n"
         "up = Up, W\n"
         "arcade_coin = A\n"
         "retry_practise = F3\n"
         "stick = left\n"
         "[gamepad]\n"
         "stick = left\n"
         "trigger = 0.5\n"
         "practise = rightstick\n"
         "deadzone = 10\n"
         "[gamepad 0300aBcD5e0400008e02000010010000]\n"
         "a = x\n"
         "stick = right\n"
         "[gamepad 0300abcd5e0400008e0200001001000]\n"
         "a = x\n"
         "stick = right\n"
         "[gamepad 0300abcd5e0400008e0200001001000g]\n"
         "a = x\n",
         "[keyboard]\n"
         "stick = left\n"
         "[gamepad]\n"
         "deadzone = 10\n"
         "[gamepad 0300aBcD5e0400008e02000010010000]\n"
         "[gamepad 0300abcd5e0400008e0200001001000]\n"
         "a = x\n"
         "stick = right\n"
         "[gamepad 0300abcd5e0400008e0200001001000g]\n"
         "a = x\n" +
             reset_tail},
        {"defaults only under the first game header, keys gone from both",
         "[game]\nno_slowdown = true\n[display]\nscale = 2\n[game]\nscoring_fixes = true\nkept = 1\n",
         "[game]\narcade_difficulty = 4\nsaturn_difficulty = 5\n[display]\n[game]\nkept = 1\n"
         "[audio]\nvolume = 85\n"},
        {"game header on a last line without line ending", "x = 1\n[game]",
         "x = 1\n[game]\narcade_difficulty = 4\nsaturn_difficulty = 5\n[audio]\nvolume = 85\n"},
        {"last key line without line ending", "[online]\nvolume = 1", "[online]\nvolume = 1\n" + reset_tail},
        {"headers by the store's rule: text after the bracket, no bracket, blanks inside",
         "[game] ; difficulty\nenable_imra = true\n[ audio ]\nvolume = 3\n[audio\nmenu_volume = 2\n",
         "[game] ; difficulty\nenable_imra = true\n[ audio ]\nvolume = 3\n[audio\nmenu_volume = 2\n" + reset_tail},
        {"added lines take CR LF, copied lines keep their own endings",
         "[display]\r\nvsync = 1\r\nkept = 2\n[game]\r\nnote = x\r\n",
         "[display]\r\nkept = 2\n[game]\r\narcade_difficulty = 4\r\nsaturn_difficulty = 5\r\nnote = x\r\n"
         "[audio]\r\nvolume = 85\r\n"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir data;
        write_file(data / "settings.ini", c.before);
        // Holds a section and key that the reset would change in settings.ini, to show that it
        // goes by file and leaves pilot.ini alone.
        write_file(data / "pilot.ini", "[audio]\nvolume = 1\n");
        setup::reset_game_settings(data.path());
        EXPECT_EQ(read_file(data / "settings.ini"), c.after) << c.name;
        // The store finds every default where the reset put it.
        const setup::Preferences store(data / "settings.ini");
        // "-" is the fallback, so a default the store cannot find shows up as "-" in the failure.
        EXPECT_EQ(store.get("game", "arcade_difficulty", "-"), "4") << c.name;
        EXPECT_EQ(store.get("game", "saturn_difficulty", "-"), "5") << c.name;
        EXPECT_EQ(store.get("audio", "volume", "-"), "85") << c.name;
        // There was no launcher.ini to take overrides from, so none may be created.
        EXPECT_FALSE(fs::exists(data / "launcher.ini")) << c.name;
        EXPECT_EQ(read_file(data / "pilot.ini"), "[audio]\nvolume = 1\n") << c.name;
        EXPECT_TRUE(reset_folders(data.path()).empty()) << c.name;
    }
}

// A reset has to recognise its own output. If the choice of line ending came out differently on
// the second run, the file would change again each time.
TEST(SettingsReset, ASecondResetChangesNothingWhateverTheLineEndings) {
    struct Case {
        const char* name;
        std::string before;
        std::string after_first;
    };
    // Added lines take CR LF when a line that stays has it. With "[display]\r\n" kept, "volume =
    // 85" gets CR LF even under an [audio] header ending in LF; when the only CR LF was on the
    // removed "vsync" line, the added lines take LF. A lone CR does not end a line:
    // "[game]\rarcade_difficulty = 1\r..." is one line and no header, so it is kept and both
    // sections are appended after it.
    const Case cases[] = {
        {"LF", "[online]\nname = a\n[game]\nno_slowdown = true\n",
         "[online]\nname = a\n[game]\narcade_difficulty = 4\nsaturn_difficulty = 5\n[audio]\nvolume = 85\n"},
        {"CR LF", "[online]\r\nname = a\r\n[game]",
         "[online]\r\nname = a\r\n[game]\r\narcade_difficulty = 4\r\nsaturn_difficulty = 5\r\n[audio]\r\n"
         "volume = 85\r\n"},
        // The unended last line's lone CR becomes a CR LF, so every added
        // line takes CR LF at once.
        {"lone CR on the last line", "[online]\nname = a\n[game]\r",
         "[online]\nname = a\n[game]\r\narcade_difficulty = 4\r\nsaturn_difficulty = 5\r\n[audio]\r\n"
         "volume = 85\r\n"},
        {"lone CR only: one line to every reader", "[game]\rarcade_difficulty = 1\rname = a\r",
         "[game]\rarcade_difficulty = 1\rname = a\r\n[game]\r\narcade_difficulty = 4\r\nsaturn_difficulty = 5\r\n"
         "[audio]\r\nvolume = 85\r\n"},
        {"mixed, CR LF only on a line the reset removes", "[display]\nvsync = 1\r\nkept = 2\n",
         "[display]\nkept = 2\n" + reset_tail},
        {"mixed, CR LF on a kept line", "[display]\r\nvsync = 1\nkept = 2\n[audio]\n",
         "[display]\r\nkept = 2\n[audio]\nvolume = 85\r\n[game]\r\narcade_difficulty = 4\r\n"
         "saturn_difficulty = 5\r\n"},
    };
    for (const auto& c : cases) {
        testing_support::TempDir data;
        write_file(data / "settings.ini", c.before);
        setup::reset_game_settings(data.path());
        EXPECT_EQ(read_file(data / "settings.ini"), c.after_first) << c.name;
        setup::reset_game_settings(data.path());
        // Same expected text as after the first run, so the second may neither add the defaults
        // again nor touch an ending.
        EXPECT_EQ(read_file(data / "settings.ini"), c.after_first) << c.name;
        EXPECT_TRUE(reset_folders(data.path()).empty()) << c.name;
    }
}

TEST(SettingsReset, MissingFilesGiveOnlyTheDefaultSettings) {
    testing_support::TempDir data;
    setup::reset_game_settings(data.path());
    EXPECT_EQ(read_file(data / "settings.ini"), reset_tail);
    EXPECT_FALSE(fs::exists(data / "launcher.ini"));
    EXPECT_TRUE(reset_folders(data.path()).empty());
}

TEST(SettingsReset, LauncherIniLosesOnlyItsDisplayOverrides) {
    testing_support::TempDir data;
    write_file(data / "settings.ini", "[game]\nlanguage = ja\n");
    // Only "renderer" and "output_resolution" under [display] are to go. The same "renderer" under
    // [other], "vsync" under [game] and "language" under [interface] stay, although settings.ini
    // loses keys of such names. No defaults are added here either.
    write_file(data / "launcher.ini",
               "[interface]\r\nlanguage = ja\r\nlast_game = saturn\r\n"
               "[display]\r\nrenderer = opengl\r\noutput_resolution = 1920x1080\r\nwindow = 2\r\n"
               "[practise]\r\nstage = 3\r\n[other]\r\nrenderer = kept\r\n[game]\r\nvsync = 1\r\n");
    setup::reset_game_settings(data.path());
    EXPECT_EQ(read_file(data / "launcher.ini"),
              "[interface]\r\nlanguage = ja\r\nlast_game = saturn\r\n"
              "[display]\r\nwindow = 2\r\n"
              "[practise]\r\nstage = 3\r\n[other]\r\nrenderer = kept\r\n[game]\r\nvsync = 1\r\n");
    EXPECT_EQ(read_file(data / "settings.ini"),
              "[game]\narcade_difficulty = 4\nsaturn_difficulty = 5\n"
              "[audio]\nvolume = 85\n");
}

TEST(SettingsReset, FilesAlreadyInResetFormAreLeftAlone) {
    testing_support::TempDir data;
    // The defaults already stand where the reset would put them, and "stick" is not one of its
    // keys under [keyboard], so the rewritten text equals the old.
    const std::string settings = "[online]\nboard_name = Ace\n" + reset_tail + "[keyboard]\nstick = 1\n";
    const std::string launcher = "[display]\nwindow = 1\n";
    write_file(data / "settings.ini", settings);
    write_file(data / "launcher.ini", launcher);
    // A replaced file would be a new file: the second names would then
    // point at something else.
    fs::create_hard_link(data / "settings.ini", data / "settings.link");
    fs::create_hard_link(data / "launcher.ini", data / "launcher.link");

    setup::reset_game_settings(data.path());

    // equivalent() compares the identity of the files, not their text, so it would notice a
    // replacement by an identical copy.
    EXPECT_TRUE(fs::equivalent(data / "settings.ini", data / "settings.link"));
    EXPECT_TRUE(fs::equivalent(data / "launcher.ini", data / "launcher.link"));
    EXPECT_EQ(read_file(data / "settings.ini"), settings);
    EXPECT_TRUE(reset_folders(data.path()).empty());

    // The same lines spaced differently are put into the reset's form.
    write_file(data / "settings.ini", "[game]\narcade_difficulty=4\nsaturn_difficulty = 5\n[audio]\nvolume = 85\n");
    setup::reset_game_settings(data.path());
    EXPECT_EQ(read_file(data / "settings.ini"), reset_tail);
}

TEST(SettingsReset, AFolderInAFilesPlaceIsRefusedBeforeAnyWrite) {
    testing_support::TempDir data;
    // launcher.ini has a line to remove, so finding it unchanged shows that both files are checked
    // before either is replaced.
    write_file(data / "launcher.ini", "[display]\nrenderer = gl\n");
    fs::create_directory(data / "settings.ini");
    EXPECT_EQ(reset_error(data.path()), "Settings are not an accessible regular file.");
    EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = gl\n");
    EXPECT_TRUE(fs::is_directory(data / "settings.ini"));
    EXPECT_TRUE(reset_folders(data.path()).empty());

    // Links that loop name no file either.
    if (!testing_support::symbolic_links_work()) return;
    fs::remove(data / "settings.ini");
    // The target is relative to the link's own folder, so the link points to itself and cannot be
    // resolved.
    fs::create_symlink("settings.ini", data / "settings.ini");
    EXPECT_EQ(reset_error(data.path()), "Settings are not an accessible regular file.");
    EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = gl\n");
}

TEST(SettingsReset, LinkedFilesAreResetAtTheirTargetAndStayLinks) {
    // The same rule as a save: players keep settings in synced folders.
    if (!testing_support::symbolic_links_work()) GTEST_SKIP() << "this build has no symbolic links";
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    write_file(dir / "synced" / "settings.ini", "[display]\nvsync = 1\n");
    write_file(dir / "synced" / "launcher.ini", "[display]\nrenderer = gl\nkept = 1\n");
    // One link has an absolute target and the other a relative one, which must be resolved from
    // the data folder and not from the current directory.
    fs::create_symlink(dir / "synced" / "settings.ini", data / "settings.ini");
    fs::create_symlink("../synced/launcher.ini", data / "launcher.ini");

    setup::reset_game_settings(data);
    // Putting the new file at the link's own path would turn the link into a plain file and leave
    // the synced copy with the old text.
    EXPECT_TRUE(fs::is_symlink(data / "settings.ini"));
    EXPECT_TRUE(fs::is_symlink(data / "launcher.ini"));
    // The [display] header stays although its only key is gone; the reset removes key lines, not
    // sections.
    EXPECT_EQ(read_file(dir / "synced" / "settings.ini"), "[display]\n" + reset_tail);
    EXPECT_EQ(read_file(dir / "synced" / "launcher.ini"), "[display]\nkept = 1\n");
    EXPECT_EQ(read_file(data / "settings.ini"), "[display]\n" + reset_tail);
    EXPECT_TRUE(reset_folders(data).empty());
}

TEST(SettingsReset, FailedCopyWriteLeavesBothFilesAndNoFolder) {
    testing_support::TempDir data;
    write_file(data / "settings.ini", "[display]\nvsync = 1\n");
    write_file(data / "launcher.ini", "[display]\nrenderer = gl\n");
    setup::ResetProbe probe;
    // Called once the working folder exists and before the copies are written, which leaves room
    // to block one of them.
    probe.folder_created = [](const fs::path& folder) {
        // A folder with content where the launcher.ini copy should go.
        write_file(folder / "1.next" / "blocker", "x");
    };
    EXPECT_EQ(reset_error(data.path(), probe), "Could not save your choices. The settings file cannot be written.");
    // All copies are written before the first replacement, so a failure at this stage leaves
    // nothing to undo and the working folder can go.
    EXPECT_EQ(read_file(data / "settings.ini"), "[display]\nvsync = 1\n");
    EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = gl\n");
    EXPECT_TRUE(reset_folders(data.path()).empty());
}

TEST(SettingsReset, FailedSecondReplacementRestoresTheFileAlreadyReplaced) {
    testing_support::TempDir data;
    write_file(data / "settings.ini", "[display]\nvsync = 1\n");
    write_file(data / "launcher.ini", "[display]\nrenderer = gl\n");
    setup::ResetProbe probe;
    // Runs before each replacement with the number of the file. At number 1, settings.ini already
    // has its new text and launcher.ini is still the old one.
    probe.before_commit = [&](const fs::path&, int file_index) {
        if (file_index != 1) return;
        EXPECT_EQ(read_file(data / "settings.ini"), "[display]\n" + reset_tail);
        throw fs::filesystem_error("disk gone", std::make_error_code(std::errc::io_error));
    };
    // The original exception reaches the caller, but only after settings.ini has been put back
    // from its saved text.
    EXPECT_THROW(setup::reset_game_settings(data.path(), probe), fs::filesystem_error);
    EXPECT_EQ(read_file(data / "settings.ini"), "[display]\nvsync = 1\n");
    EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = gl\n");
    EXPECT_TRUE(reset_folders(data.path()).empty());
}

// Undoing depends on what was there before: an old settings.ini gets its text back, and one that
// the reset itself created is deleted. The CR LF text in the first case checks that the old bytes
// return unchanged.
TEST(SettingsReset, ChangeByAnotherCopyUndoesTheReset) {
    struct Case {
        const char* name;
        bool settings_existed;
    };
    for (const Case c : {Case{"settings.ini put back", true}, Case{"new settings.ini removed", false}}) {
        testing_support::TempDir data;
        if (c.settings_existed) write_file(data / "settings.ini", "[display]\r\nvsync = 1\r\n");
        write_file(data / "launcher.ini", "[display]\nrenderer = gl\n");
        setup::ResetProbe probe;
        probe.before_commit = [&](const fs::path&, int file_index) {
            // Changes launcher.ini between the moment the reset read it and the moment it would
            // replace it. The reset has to notice that the text is no longer what it started from.
            if (file_index == 1) write_file(data / "launcher.ini", "[display]\nrenderer = other\n");
        };
        EXPECT_EQ(reset_error(data.path(), probe), changed_message) << c.name;
        if (c.settings_existed) {
            EXPECT_EQ(read_file(data / "settings.ini"), "[display]\r\nvsync = 1\r\n") << c.name;
        } else {
            EXPECT_FALSE(fs::exists(data / "settings.ini")) << c.name;
        }
        // The other copy's change wins; undoing the reset must not put the older launcher.ini over
        // it.
        EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = other\n") << c.name;
        EXPECT_TRUE(reset_folders(data.path()).empty()) << c.name;
    }
}

TEST(SettingsReset, FailedRestoreKeepsTheBackupsAndNamesTheirFolder) {
    testing_support::TempDir data;
    write_file(data / "settings.ini", "[display]\nvsync = 1\n");
    write_file(data / "launcher.ini", "[display]\nrenderer = gl\n");
    setup::ResetProbe probe;
    // Both files change at the last moment. launcher.ini makes the reset stop, and settings.ini no
    // longer holds the text that the reset wrote, so restoring it would overwrite someone's newer
    // choice.
    probe.before_commit = [&](const fs::path&, int file_index) {
        if (file_index != 1) return;
        write_file(data / "launcher.ini", "[display]\nrenderer = other\n");
        write_file(data / "settings.ini", "[display]\nvsync = 0\n");
    };
    const std::string error = reset_error(data.path(), probe);

    const auto folders = reset_folders(data.path());
    // Asserted because the first folder is used below, both for the name in the message and for
    // the backup in it.
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(error,
              "Settings could not be restored. The previous settings are in " + folders[0].filename().string() + ".");
    // "0.previous" is the text of settings.ini from before the reset, now the only copy of it.
    EXPECT_EQ(read_file(folders[0] / "0.previous"), "[display]\nvsync = 1\n");
    EXPECT_EQ(read_file(data / "settings.ini"), "[display]\nvsync = 0\n");
    EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = other\n");

    // The backups the message points to outlive the next start.
    setup::recover_settings_reset(data.path());
    setup::remove_abandoned_scratch(data.path());
    EXPECT_EQ(read_file(folders[0] / "0.previous"), "[display]\nvsync = 1\n");
}

// At a start each file is compared with its new and its previous text. Files holding one of the
// two can be moved forward or back; a file holding neither was changed by someone and is left as
// it is.
TEST(SettingsReset, AStartSettlesAResetKilledBetweenItsTwoReplacements) {
    const std::string settings_before = "[display]\nvsync = 1\n";
    const std::string launcher_before = "[display]\nrenderer = gl\n";
    const std::string settings_after = "[display]\n" + reset_tail;
    const std::string launcher_after = "[display]\n";
    struct Case {
        const char* name;
        const char* settings_since;  // written by someone after the kill, or null
        const char* launcher_since;
        std::string settings_expected;
        std::string launcher_expected;
    };
    // After the kill settings.ini is new and launcher.ini old. Untouched, launcher.ini still has
    // its previous text and the reset is finished. With "renderer = mine" it can no longer be
    // replaced, so settings.ini goes back to "vsync = 1". With both changed there is nothing left
    // that the reset may touch, and only its folder goes.
    const Case cases[] = {
        {"finished when nobody touched the files", nullptr, nullptr, settings_after, launcher_after},
        {"undone when launcher.ini changed since", nullptr, "[display]\nrenderer = mine\n", settings_before,
         "[display]\nrenderer = mine\n"},
        {"left alone when both changed since", "[display]\nvsync = 0\n", "[display]\nrenderer = mine\n",
         "[display]\nvsync = 0\n", "[display]\nrenderer = mine\n"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        const fs::path data = dir / "data";
        fs::create_directories(data);
        write_file(data / "settings.ini", settings_before);
        write_file(data / "launcher.ini", launcher_before);

        // In "reset" mode the child stops between the two replacements and waits there; the two
        // checks after its report confirm that state.
        testing_support::ScratchChild reset("reset", data, dir / "marker");
        ASSERT_EQ(reset.wait_ready().size(), 1u) << c.name;
        EXPECT_EQ(read_file(data / "settings.ini"), settings_after) << c.name;
        EXPECT_EQ(read_file(data / "launcher.ini"), launcher_before) << c.name;

        // A start beside the live reset leaves it alone.
        setup::recover_settings_reset(data);
        setup::remove_abandoned_scratch(data);
        EXPECT_EQ(reset_folders(data).size(), 1u) << c.name;
        EXPECT_EQ(read_file(data / "launcher.ini"), launcher_before) << c.name;

        ASSERT_TRUE(reset.kill()) << c.name;
        // Written after the kill, so these count as changes made since. A null leaves the file as
        // the reset left it.
        if (c.settings_since) write_file(data / "settings.ini", c.settings_since);
        if (c.launcher_since) write_file(data / "launcher.ini", c.launcher_since);
        // Recovery comes first because it works from the texts stored in the folder; the clean-up
        // after it is for scratch that is no longer needed.
        setup::recover_settings_reset(data);
        setup::remove_abandoned_scratch(data);
        EXPECT_EQ(read_file(data / "settings.ini"), c.settings_expected) << c.name;
        EXPECT_EQ(read_file(data / "launcher.ini"), c.launcher_expected) << c.name;
        EXPECT_TRUE(reset_folders(data).empty()) << c.name;
    }
}

TEST(SettingsReset, AJournalNamingAFileTwiceIsSettledByItsFirstEntryOnly) {
    testing_support::TempDir data;
    const fs::path folder = data / ".settings-reset-7";
    write_file(data / "settings.ini", "[game]\n");
    // Each journal line is a number and a file name, and the number leads to that entry's "next"
    // and "previous" texts.
    write_file(folder / "journal", "0 settings.ini\n1 settings.ini\n");
    write_file(folder / "0.next", "[game]\n");
    write_file(folder / "0.previous", "[display]\nvsync = 1\n");
    // Taken by itself, the second entry fits the file with neither text, since settings.ini holds
    // "[game]". That would look like a change made since and call for undoing entry 0, which would
    // bring back the old "[display]" text.
    write_file(folder / "1.next", "[display]\nvsync = 1\n");
    write_file(folder / "1.previous", "[other]\n");
    // The file holds its first entry's new text: the set is settled, and
    // stays so however often a start looks at it.
    for (int start = 0; start < 2; ++start) {
        // Run twice, because a wrong reading might only show when the next start meets the result
        // of the one before.
        setup::recover_settings_reset(data.path());
        EXPECT_EQ(read_file(data / "settings.ini"), "[game]\n") << start;
    }
}

TEST(SettingsReset, AStartDropsAResetThatDiedBeforeItsFirstReplacement) {
    testing_support::TempDir data;
    write_file(data / "settings.ini", "[display]\nvsync = 1\n");
    write_file(data / "launcher.ini", "[display]\nrenderer = gl\n");
    // As a killed reset leaves it: copies written, no journal yet.
    write_file(data / ".settings-reset-9" / "0.next", "[game]\n");
    // Without a journal no replacement has begun, so the files in the data folder are still the
    // right ones and the copies can be dropped. "0.next" differs from settings.ini, so wrongly
    // finishing this reset would show.
    write_file(data / ".settings-reset-9" / "0.previous", "[display]\nvsync = 1\n");
    setup::recover_settings_reset(data.path());
    setup::remove_abandoned_scratch(data.path());
    EXPECT_EQ(read_file(data / "settings.ini"), "[display]\nvsync = 1\n");
    EXPECT_EQ(read_file(data / "launcher.ini"), "[display]\nrenderer = gl\n");
    // Nobody holds this folder and nothing is left to recover from it, so the start removes it
    // like other abandoned scratch.
    EXPECT_TRUE(reset_folders(data.path()).empty());
}

}  // namespace
