// The in-launcher file chooser in real frames: what it shows for a purpose,
// walking folders with the gamepad (each listing focused on its first button
// and shown from the top), handing one chosen path to the answer box,
// Cancel, an unreadable folder, the root, and saving a replay copy.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "shell/wizard.h"
#include "support/drawn_text.h"
#include "support/page_harness.h"

namespace {

namespace fs = std::filesystem;
using setup::FileDialog;
using testing_support::DrawnItem;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The online keys are set, so the first start writes no defaults of its own.
HarnessOptions quiet_start() {
    // Callers get a copy by value, so a test can still set further options, such as
    // gamepad_at_start, before it builds the harness.
    HarnessOptions options;
    options.prepare = [](const fs::path& data) {
        write_file(data / "settings.ini",
                   "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n");
    };
    return options;
}

// A row as the player reads it: a folder's name after ">  "; a file's after
// blanks, which draw nothing.
std::string folder_row(const std::string& name) { return ">  " + name; }
std::string file_row(const std::string& name) { return name; }

// The visible row showing `shown`; rows are labelled with an ID of their own.
std::optional<DrawnItem> row(const PageHarness& ui, const std::string& shown) {
    // The label "##entry" is the same on each row, so the drawn text is what tells one row from
    // another. A row scrolled out of view may have no item at all.
    return testing_support::find_drawn(ui.items(), "##entry", shown);
}

// Clicks the visible row showing `shown`; false when none shows it.
bool click_row(PageHarness& ui, const std::string& shown) {
    // The position comes from the items as last drawn, so a frame must have been run since the
    // listing changed. True means that a click was sent to the row's centre, not that it had an
    // effect.
    const auto item = row(ui, shown);
    if (!item) return false;
    ui.click_at(item->rect.centre_x(), item->rect.centre_y());
    return true;
}

// Copies the answer box under its lock; the copy is complete before the lock is released, so
// callers can compare it freely.
std::vector<std::string> box_paths(setup::Wizard& w) {
    std::lock_guard lock(w.selection.mutex);
    return w.selection.paths;
}

// Opens the chooser as a gamepad player's browse does, in `folder`.
void open_in(PageHarness& ui, const fs::path& folder, bool file, FileDialog purpose) {
    // The folder and the mode must be set before browse, since the chooser starts in
    // picker_folder. The frames afterwards draw the rows that the tests then look up.
    setup::Wizard& w = ui.wizard();
    w.picker_folder = folder;
    w.controller_mode = true;
    w.browse(file, purpose);
    ui.frame(2);
}

// One walk through the chooser: open for a file purpose, go into a folder and back up, enter it
// again, cancel, then open for a folder purpose. The last step shows that the folder outlives both
// Cancel and a change of purpose.
TEST(FileChooserUi, ListsByPurposeAndKeepsItsFolderAcrossOpenings) {
    PageHarness ui(quiet_start());
    const TempDir dir;
    fs::create_directories(dir / "games" / "Zeta");
    fs::create_directories(dir / "games" / "alpha" / "inner");
    write_file(dir / "games" / "STVBIOS.ZIP", "zip");
    write_file(dir / "games" / "stvbios.zip.bak", "zip");
    ui.frame();
    setup::Wizard& w = ui.wizard();

    open_in(ui, dir / "games", true, FileDialog::bios_zip);
    ASSERT_TRUE(w.picker_open);
    for (const char* shown : {"Up a folder", "Home", "Cancel"}) {
        EXPECT_TRUE(ui.find(shown)) << shown << " missing; drawn: " << ui.describe();
    }
    for (const std::string& shown : {folder_row("Zeta"), folder_row("alpha"), file_row("STVBIOS.ZIP")}) {
        EXPECT_TRUE(row(ui, shown)) << shown << " missing";
    }
    // Of the four entries in "games", the two folders and STVBIOS.ZIP make three rows. "inner"
    // lies one level deeper and is not counted.
    EXPECT_EQ(testing_support::all_drawn(ui.items(), "##entry").size(), 3u) << "stvbios.zip.bak is not listed";
    EXPECT_FALSE(ui.find("Import this folder")) << "a file purpose imports no folder";
    EXPECT_FALSE(ui.find("Choose BIOS ZIP")) << "the chooser stands in place of the Files page";
    // Folders first, each row the full width.
    const auto zeta = row(ui, folder_row("Zeta"));
    const auto alpha = row(ui, folder_row("alpha"));
    const auto bios = row(ui, file_row("STVBIOS.ZIP"));
    // A smaller y is higher on the screen. Zeta stands above alpha because capitals sort before
    // small letters, and the file comes after both although S sorts before Z.
    EXPECT_LT(zeta->rect.y, alpha->rect.y);
    EXPECT_LT(alpha->rect.y, bios->rect.y);

    ASSERT_TRUE(click_row(ui, folder_row("alpha")));
    ui.frame();
    // The click changes the folder, and the frame after it draws the new listing, without which
    // the lookup of "inner" would still see the old rows.
    EXPECT_EQ(w.picker_folder, dir / "games" / "alpha");
    EXPECT_TRUE(row(ui, folder_row("inner")));
    ASSERT_TRUE(ui.click("Up a folder"));
    ui.frame();
    EXPECT_EQ(w.picker_folder, dir / "games");

    // Cancel: closed, the answer box untouched, the folder kept for next time.
    ASSERT_TRUE(click_row(ui, folder_row("alpha")));
    ui.frame();
    ASSERT_TRUE(ui.click("Cancel"));
    EXPECT_FALSE(w.picker_open);
    EXPECT_TRUE(box_paths(w).empty());
    EXPECT_EQ(w.picker_folder, dir / "games" / "alpha");

    // The next opening, for another purpose, starts there.
    w.controller_mode = true;
    // browse is called directly here: open_in would set picker_folder itself and so hide whether
    // the folder was kept.
    w.browse(false, FileDialog::saturn_folder);
    ui.frame(2);
    EXPECT_EQ(w.picker_folder, dir / "games" / "alpha");
    EXPECT_TRUE(ui.find("Import this folder"));
    EXPECT_TRUE(row(ui, folder_row("inner")));
}

// The folder's name is outside ASCII, so the path must survive the way from the file system
// through the chooser into the UTF-8 text of the answer box.
TEST(FileChooserUi, ChoosingAFileLeavesExactlyThatPathInTheBox) {
    PageHarness ui(quiet_start());
    const TempDir dir;
    const fs::path folder = dir / setup::utf8_path("ディスク");
    fs::create_directories(folder);
    write_file(folder / "Game.CUE", "cue");
    write_file(folder / "game.img", "img");
    ui.frame();
    setup::Wizard& w = ui.wizard();

    open_in(ui, folder, true, FileDialog::playstation_disc);
    EXPECT_FALSE(row(ui, file_row("game.img")));
    ASSERT_TRUE(click_row(ui, file_row("Game.CUE"))) << ui.describe();
    EXPECT_FALSE(w.picker_open);
    // Comparing whole vectors also catches a second or left-over path. No frame is run between the
    // click and this check, because the import poll of a later pass would take the answer.
    EXPECT_EQ(box_paths(w), std::vector<std::string>{setup::utf8(folder / "Game.CUE")});
    EXPECT_EQ(w.dialog_kind, FileDialog::playstation_disc) << "the poll dispatches by it";
}

// The listed folder has no entries of its own: the button hands over the folder being shown, not a
// selected row, so an empty listing must not prevent it.
TEST(FileChooserUi, ImportThisFolderHandsTheListedFolderOver) {
    PageHarness ui(quiet_start());
    const TempDir dir;
    fs::create_directories(dir / "disc");
    ui.frame();
    setup::Wizard& w = ui.wizard();

    open_in(ui, dir / "disc", false, FileDialog::saturn_folder);
    ASSERT_TRUE(ui.click("Import this folder"));
    EXPECT_FALSE(w.picker_open);
    EXPECT_EQ(box_paths(w), std::vector<std::string>{setup::utf8(dir / "disc")});
}

TEST(FileChooserUi, EachListingFocusesTheFirstButtonAndStartsAtTheTop) {
    HarnessOptions options = quiet_start();
    options.gamepad_at_start = true;
    PageHarness ui(options);
    const TempDir dir;
    // Gives f10 to f39. With two digits throughout, the order by name is also the order by number,
    // which makes f39 the last row.
    for (int i = 0; i < 30; ++i) fs::create_directories(dir / ("f" + std::to_string(10 + i)));
    // f39 exists already from the loop, so this adds only "inner" to it.
    fs::create_directories(dir / "f39" / "inner");
    ui.frame(2);
    setup::Wizard& w = ui.wizard();

    open_in(ui, dir.path(), false, FileDialog::saturn_folder);
    const auto up = ui.find("Up a folder");
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->focused) << "the first button takes the focus; drawn: " << ui.describe();
    // Where the first button sits while nothing is scrolled; the later checks measure scrolling
    // against this height.
    const float top = up->rect.y;

    // Down to the last folder: the list scrolls with the cursor.
    // "Import this folder", then the 30 rows.
    for (int i = 0; i < 31; ++i) ui.gamepad_button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    // The cursor starts on "Up a folder". Press 1 reaches "Import this folder", and presses 2 to
    // 31 pass through the 30 rows, f10 to f39.
    const auto last = row(ui, folder_row("f39"));
    ASSERT_TRUE(last);
    ASSERT_TRUE(last->focused) << ui.describe();
    ASSERT_LT(ui.find("Up a folder")->rect.y, top) << "the chooser should have scrolled down";

    // The south button activates the focused row, which enters f39.
    ui.gamepad_button(SDL_GAMEPAD_BUTTON_SOUTH);
    ui.frame(2);
    EXPECT_EQ(w.picker_folder, dir / "f39");
    const auto up_again = ui.find("Up a folder");
    ASSERT_TRUE(up_again);
    EXPECT_TRUE(up_again->focused) << ui.describe();
    EXPECT_FLOAT_EQ(up_again->rect.y, top) << "the new folder is shown from its top";
    EXPECT_TRUE(row(ui, folder_row("inner"))->visible);
}

// The text drawn in the chooser above its first line of buttons: the heading
// and the folder's path when they are in view.
std::string above_buttons(const PageHarness& ui) {
    // Home marks the lower edge of the text wanted. The strip runs from the top of the content
    // window down to that button: with the window at y 40 and Home at y 160 it is 120 high. The
    // result is empty when either of the two is not found.
    const auto home = ui.find("Home");
    for (const DrawnItem& item : ui.items()) {
        if (item.window && item.label.starts_with("###setup/content") && home) {
            return testing_support::drawn_text({item.rect.x, item.rect.y, item.rect.w, home->rect.y - item.rect.y});
        }
    }
    return {};
}

// A long path can wrap in the middle of a name. Joining the lines turns "f6", line end, "9" back
// into "f69", so that a search for the name finds it.
std::string without_line_ends(std::string text) {
    std::erase(text, '\n');
    return text;
}

// Entering a short folder could bring the view back to the top merely because there is nothing to
// scroll. Here the folder entered is as long as the one left, so a scroll position carried over
// would show as a moved button, a missing heading or a missing first row.
TEST(FileChooserUi, EnteringAFolderFromFarDownAListShowsItsHeadingAndFocusesUpAFolder) {
    HarnessOptions options = quiet_start();
    options.gamepad_at_start = true;
    PageHarness ui(options);
    const TempDir dir;
    // Both folders are longer than the view, so both can scroll.
    for (int i = 0; i < 60; ++i) fs::create_directories(dir / "outer" / ("f" + std::to_string(10 + i)));
    // f69 is the last of the 60 folders f10 to f69, and it gets 60 folders of its own, g10 to g69.
    for (int i = 0; i < 60; ++i) fs::create_directories(dir / "outer" / "f69" / ("g" + std::to_string(10 + i)));
    ui.frame(2);
    setup::Wizard& w = ui.wizard();

    open_in(ui, dir / "outer", false, FileDialog::saturn_folder);
    const auto up = ui.find("Up a folder");
    ASSERT_TRUE(up && up->focused) << ui.describe();
    const float top = up->rect.y;
    ASSERT_NE(above_buttons(ui).find("Choose Saturn disc folder"), std::string::npos) << above_buttons(ui);

    // Stops as soon as f69 has the focus. "Import this folder" and 60 rows need 61 presses, so 80
    // leaves some room and still ends the loop if the focus gets stuck. The row is looked up
    // before its focus is read because it may not be drawn yet.
    for (int i = 0; i < 80 && !(row(ui, folder_row("f69")) && row(ui, folder_row("f69"))->focused); ++i) {
        ui.gamepad_button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    }
    ASSERT_TRUE(row(ui, folder_row("f69")) && row(ui, folder_row("f69"))->focused);
    ASSERT_LT(ui.find("Home")->rect.y, top) << "the list should have scrolled down";

    ui.gamepad_button(SDL_GAMEPAD_BUTTON_SOUTH);
    ui.frame(3);
    ASSERT_EQ(w.picker_folder, dir / "outer" / "f69");
    const auto up_again = ui.find("Up a folder");
    ASSERT_TRUE(up_again);
    EXPECT_TRUE(up_again->focused) << "Up a folder takes the focus";
    EXPECT_FLOAT_EQ(up_again->rect.y, top) << "the new folder is shown from its top";
    const std::string heading = without_line_ends(above_buttons(ui));
    EXPECT_NE(heading.find("Choose Saturn disc folder"), std::string::npos) << heading;
    EXPECT_NE(heading.find("f69"), std::string::npos) << "the path line shows: " << heading;
    // Rows far outside the view are not drawn, so finding g10 means that the list is near its
    // start.
    EXPECT_TRUE(row(ui, folder_row("g10"))) << "the new listing starts at its first entry";
}

// Covers a listing in which the entries are all held but only those near the view are drawn. The
// cursor must still be able to reach rows that did not exist as items when the key was pressed, by
// single steps, by jumps to either end and by pages.
TEST(FileChooserUi, ALongFolderDrawsTheRowsInViewAndTheKeysWalkToItsEnd) {
    HarnessOptions options = quiet_start();
    options.gamepad_at_start = true;
    PageHarness ui(options);
    const TempDir dir;
    char name[32];
    for (int i = 0; i < 1200; ++i) {
        // Four padded digits keep the order by name equal to the order by number, r0000 to r1199,
        // so a count of key presses can be turned into a row name.
        std::snprintf(name, sizeof name, "r%04d.vkr", i);
        write_file(dir / name, "x");
    }
    ui.frame(2);
    setup::Wizard& w = ui.wizard();

    open_in(ui, dir.path(), true, FileDialog::replay_open);
    ASSERT_EQ(w.picker_entries.size(), 1200u);
    std::size_t submitted = 0;
    // Counts the row items of the last frame, whatever their text, to compare with the 1200
    // entries held.
    for (const DrawnItem& item : ui.items()) submitted += item.label == "##entry" ? 1 : 0;
    EXPECT_GT(submitted, 0u);
    EXPECT_LT(submitted, 60u) << "only the rows in view are drawn";

    // The gamepad walks down row by row, past what was first drawn.
    for (int i = 0; i < 120; ++i) ui.gamepad_button(SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    // A file purpose has no "Import this folder", so the first press goes from "Up a folder" to
    // r0000 and press 120 reaches r0119.
    const auto walked = row(ui, file_row("r0119.vkr"));
    ASSERT_TRUE(walked) << "the row under the cursor is drawn";
    EXPECT_TRUE(walked->focused);

    // The keyboard takes over: End to the last row, Home back to the top,
    // then page by page down to the last row again, which Space chooses.
    const auto focused_row = [&](const std::string& entry) {
        // A row that is not drawn counts as not focused, so this can be asked about rows far
        // outside the view.
        const auto item = row(ui, file_row(entry));
        return item && item->focused;
    };
    // One step on from r0119 must give r0120: the keyboard goes on from where the gamepad left the
    // cursor instead of starting again at the top.
    ui.press(SDLK_DOWN);
    ASSERT_TRUE(focused_row("r0120.vkr"));
    ui.press(SDLK_END);
    ui.frame(2);
    ASSERT_TRUE(focused_row("r1199.vkr")) << "End reaches the last entry";
    ui.press(SDLK_HOME);
    ui.frame(2);
    ASSERT_TRUE(ui.find("Up a folder") && ui.find("Up a folder")->focused) << "Home goes back to the top";
    // The limit of 400 only ends the loop if paging gets stuck before the last row.
    for (int i = 0; i < 400 && !focused_row("r1199.vkr"); ++i) ui.press(SDLK_PAGEDOWN);
    ASSERT_TRUE(focused_row("r1199.vkr")) << "Page Down reaches the last entry";
    ui.press(SDLK_UP);
    ASSERT_TRUE(focused_row("r1198.vkr"));
    ui.press(SDLK_DOWN);
    // Looked at before the next pass's import poll takes the answer.
    ui.key(SDLK_SPACE, true);
    EXPECT_FALSE(w.picker_open);
    EXPECT_EQ(box_paths(w), std::vector<std::string>{setup::utf8(dir / "r1199.vkr")});
    // The key is let go only after the checks, so that the box is read right after the key went
    // down.
    ui.key(SDLK_SPACE, false);
}

// In Dear ImGui labels, "##" hides the text after it and "###" builds the ID only from what
// follows. Used directly as labels, "a###x.vkr" and "b###x.vkr" would share one ID, and "run
// ##1.vkr" would show only "run ".
TEST(FileChooserUi, NamesWithIdMarksShowWholeAndStayApart) {
    PageHarness ui(quiet_start());
    const TempDir dir;
    for (const char* name : {"run ##1.vkr", "a###x.vkr", "b###x.vkr"}) write_file(dir / name, "x");
    fs::create_directories(dir / "##folder");
    ui.frame();
    setup::Wizard& w = ui.wizard();

    open_in(ui, dir.path(), true, FileDialog::replay_open);
    const auto folder = row(ui, folder_row("##folder"));
    const auto run = row(ui, file_row("run ##1.vkr"));
    const auto a = row(ui, file_row("a###x.vkr"));
    const auto b = row(ui, file_row("b###x.vkr"));
    ASSERT_TRUE(folder && run && a && b) << "every name is drawn whole";
    EXPECT_NE(a->id, b->id) << "a \"###\" in a name does not make two rows one";
    // Choosing the second of the two similar rows shows that the click reaches its own entry and
    // not the other one.
    ASSERT_TRUE(click_row(ui, file_row("b###x.vkr")));
    EXPECT_EQ(box_paths(w), std::vector<std::string>{setup::utf8(dir / "b###x.vkr")});
}

TEST(FileChooserUi, UnreadableFolderKeepsTheChooserOpenWithItsWayOut) {
    PageHarness ui(quiet_start());
    const TempDir dir;
    write_file(dir / "not a folder", "x");
    ui.frame();
    setup::Wizard& w = ui.wizard();

    for (const bool japanese : {false, true}) {
        // Set before the chooser opens, so that both the buttons and the error text are produced
        // in this language.
        w.japanese = japanese;
        open_in(ui, dir / "not a folder", false, FileDialog::game_folder);
        EXPECT_TRUE(w.picker_open);
        EXPECT_EQ(w.picker_error, japanese ? "このフォルダーを開けません。別の場所を選んでください。"
                                           : "Could not read this folder. Choose another location.");
        ASSERT_TRUE(ui.click(japanese ? "上の階層へ" : "Up a folder")) << ui.describe();
        ui.frame();
        // The parent can be read, so going up both leaves the bad location and clears the error.
        EXPECT_EQ(w.picker_folder, dir.path());
        EXPECT_EQ(w.picker_error, "");
        // Closes the chooser, so that the second language starts with a fresh opening.
        ASSERT_TRUE(ui.click(japanese ? "キャンセル" : "Cancel"));
    }
}

TEST(FileChooserUi, AtTheRootThereIsNoWayUp) {
    PageHarness ui(quiet_start());
    ui.frame();
    const TempDir dir;
    // Taken from the temporary folder's own path: "/" on POSIX systems, a drive's root on Windows.
    const fs::path root = dir.path().root_path();
    open_in(ui, root, false, FileDialog::game_folder);
    EXPECT_EQ(ui.wizard().picker_folder, root);
    EXPECT_FALSE(ui.find("Up a folder")) << ui.describe();
    EXPECT_TRUE(ui.find("Home"));
    EXPECT_TRUE(ui.find("Import this folder"));
    EXPECT_FALSE(ui.wizard().picker_entries.empty());
    // Each drive root needs its own button, since there is no way up from here to another drive.
    // Where the list is empty, nothing is checked.
    for (const std::string& drive : setup::chooser::drive_roots()) EXPECT_TRUE(ui.find(drive)) << drive;
}

TEST(FileChooserUi, SavingAReplayCopyNeverReplacesAFile) {
    PageHarness ui(quiet_start());
    const TempDir dir;
    // The length is given because the text holds a zero byte, at which a plain literal would end
    // after "VKR". It is 3 letters, 3 control bytes, 13 characters of text and 2 for the line end,
    // 21 in all.
    const std::string replay("VKR\0\x01\x02 recorded run\r\n", 21);
    write_file(dir / "library" / "run.vkr", replay);
    fs::create_directories(dir / "out");
    ui.frame();
    setup::Wizard& w = ui.wizard();
    // The source of the copy; its file name, run.vkr, becomes the name in the chosen folder.
    w.selected_replay = dir / "library" / "run.vkr";

    open_in(ui, dir / "out", true, FileDialog::replay_save);
    EXPECT_FALSE(ui.find("Import this folder"));
    ASSERT_TRUE(ui.click("Save a copy here")) << ui.describe();
    EXPECT_FALSE(w.picker_open);
    EXPECT_EQ(read_file(dir / "out" / "run.vkr"), replay);
    EXPECT_EQ(w.info_text, "Exported to " + setup::utf8(dir / "out" / "run.vkr"));
    EXPECT_TRUE(box_paths(w).empty()) << "the copy does not go through the answer box";

    // Again into the same folder: refused, the file there untouched.
    write_file(dir / "out" / "run.vkr", "the player's own");
    // Cleared so that the message of the first export cannot stand in for one from the refused
    // attempt.
    w.info_text.clear();
    open_in(ui, dir / "out", true, FileDialog::replay_save);
    ASSERT_TRUE(ui.click("Save a copy here"));
    EXPECT_TRUE(w.picker_open);
    EXPECT_EQ(w.picker_error, "That replay already exists here. Choose another folder.");
    EXPECT_EQ(read_file(dir / "out" / "run.vkr"), "the player's own");
    EXPECT_EQ(w.info_text, "");

    // A folder that went away meanwhile.
    fs::create_directories(dir / "gone");
    // The chooser is still open after the refusal, so another folder can be listed directly. It is
    // removed only after that: the listing succeeds, and it is the copy that meets the missing
    // folder.
    w.list_folder(dir / "gone");
    fs::remove(dir / "gone");
    ui.frame();
    ASSERT_TRUE(ui.click("Save a copy here"));
    EXPECT_TRUE(w.picker_open);
    EXPECT_EQ(w.picker_error, "Could not write here. Choose another folder.");
    // A failed save must not create the missing folder again.
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

}  // namespace
