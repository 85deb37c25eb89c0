// What the Replays page does with the library, on a launcher state object
// whose game is the stand-in: import, export, the scan's failure line,
// recording, playback with its checks, and the collection of a finished
// replay-service task.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <future>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "fixtures/replays.h"
#include "fixtures/saturn_disc.h"
#include "launch/standin_harness.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ReplayLayout;
using setup::Game;
using setup::Page;
using testing_support::read_file;
using testing_support::write_file;

// A replay of this version, flags, options and difficulty, without records.
std::string replay(std::uint8_t version, std::uint8_t flags, std::uint8_t options = 0, std::uint8_t difficulty = 0) {
    // Duration and records keep the values ReplayLayout starts with; these four are what the tests
    // vary to choose an edition and its needs. They have to fit the rules of the version given, or
    // the reader refuses the bytes.
    ReplayLayout layout;
    layout.version = version;
    layout.flags = flags;
    layout.options = options;
    layout.difficulty = difficulty;
    return fixtures::replay_bytes(layout);
}

// An ostrevan arcade run (version 2) and an arcade run with the extra ship (version 1).
std::string ostrevan_replay() { return replay(2, 0x41, 3); }
// Flags 0x03 are bit 0, arcade, and bit 1, the extra ship. Version 1 refuses bit 6, so the
// ostrevan run above, 0x41 or bits 0 and 6, has to be a version 2 file.
std::string imra_arcade_replay() { return replay(1, 0x03); }

// Source files are kept apart from the library: they lie under "elsewhere", so an import has to
// carry the bytes across folders and a scan of the library does not meet the original.
class ReplayActions : public standin::Fixture {
protected:
    // A name used again overwrites the earlier file; the playback loop relies on this with
    // "play.vkr".
    fs::path source(const std::string& name, const std::string& bytes) {
        const fs::path file = dir / "elsewhere" / name;
        write_file(file, bytes);
        return file;
    }
    // Waits for the stand-in to end; false after 30 s.
    static bool wait(setup::Wizard& w) { return standin::wait_for_game_end(w); }
};

TEST_F(ReplayActions, ImportingAFileThatIsNoReplayCreatesNothing) {
    std::string damaged = fixtures::valid_replay(true);
    // Flips bit 2 of byte 20. That is past the magic and the version, so the file still looks like
    // a replay and fails at its checksum.
    damaged[20] = static_cast<char>(damaged[20] ^ 0x04);
    struct Case {
        std::string name, bytes, message;
    };
    // Each case stops at a different check. The 35 bytes of text are above the 14-byte minimum and
    // fail at the magic, the damaged file gets as far as the checksum, and "VKRP" has the right
    // magic but only 4 bytes, so its size refuses it.
    const Case cases[] = {
        {"notes.vkr", "these are not the bytes of a replay", "Choose a replay file (.vkr)."},
        {"damaged.vkr", damaged, "The replay is incomplete or damaged."},
        {"tiny.vkr", "VKRP", "Invalid replay file size."},
    };
    auto w = make();
    const fs::path earlier = data / "elsewhere-selected.vkr";
    for (const Case& c : cases) {
        // Selection and notice are set anew in each round, so what is checked comes from this
        // import. The error line needs no reset: the three messages differ, and one left over from
        // the round before would not match.
        w->selected_replay = earlier;
        w->info_text = "an earlier notice";
        w->import_replay(source(c.name, c.bytes));
        EXPECT_EQ(w->error_text, c.message) << c.name;
        EXPECT_EQ(w->info_text, "") << c.name;
        EXPECT_EQ(w->selected_replay, earlier) << c.name;
        // The bytes must be checked before a stamp folder is made; otherwise a refused file would
        // leave an empty folder in the library.
        EXPECT_FALSE(fs::exists(data / "replays")) << c.name << ": an invalid import made a folder";
    }
    w->import_replay(dir / "missing.vkr");
    EXPECT_EQ(w->error_text, "Cannot open the replay file.");
    EXPECT_FALSE(fs::exists(data / "replays"));
}

// The edition in the folder name comes from the flags inside the file, not from the file's name.
// Here 0x41 gives Ostrevan, 0x03 gives ST-V Imra, and plain runs give ST-V or Saturn by the arcade
// bit.
TEST_F(ReplayActions, AnImportGetsAStampFolderOfItsEditionAndBecomesTheSelection) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* edition;  // the stamp's ending
    };
    const Case cases[] = {
        {"ostrevan.vkr", ostrevan_replay(), " Ostrevan"},
        {"ship.vkr", imra_arcade_replay(), " ST-V Imra"},
        {"saturn run.vkr", fixtures::valid_replay(false), " Saturn"},
        {"arcade.vkr", fixtures::valid_replay(true), " ST-V"},
    };
    auto w = make();
    for (const Case& c : cases) {
        const fs::path from = source(c.name, c.bytes);
        // A share link belongs to the replay that was selected when it was made, so a new
        // selection has to clear it.
        w->share_link = "https://example.invalid/r/old";
        w->import_replay(from);
        EXPECT_EQ(w->error_text, "") << c.name;
        EXPECT_EQ(w->info_text, std::string("Imported ") + c.name + ".");
        const fs::path imported = w->selected_replay;
        const std::string folder = setup::utf8(imported.parent_path().filename());
        // regex_match takes the whole name, so an " ST-V Imra" folder cannot pass for " ST-V". The
        // stamp counts to the second; the optional ending, such as " (2)", allows for a name that
        // is already taken.
        EXPECT_TRUE(std::regex_match(
            folder, std::regex(R"(\d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d)" + std::string(c.edition) + R"(( \(\d+\))?)")))
            << folder;
        // Folder and file share one name, and the source's own name survives only in the notice.
        EXPECT_EQ(imported, data / "replays" / imported.parent_path().filename() / (folder + ".vkr"));
        // Written anew by the writer, which gives back the same bytes for every valid file.
        EXPECT_EQ(read_file(imported), c.bytes) << c.name;
        EXPECT_TRUE(fs::exists(from)) << "the source stays where it was";
        EXPECT_EQ(w->share_link, "");
        EXPECT_EQ(std::count(w->replays.begin(), w->replays.end(), imported), 1) << "the library lists it";
    }
    EXPECT_EQ(w->replays.size(), 4u);
}

TEST_F(ReplayActions, ExportWritesTheSelectedReplayThroughTheWriter) {
    auto w = make();
    w->import_replay(source("run.vkr", fixtures::valid_replay(false)));
    // Everything below needs a selection, so a failed import ends the test here.
    ASSERT_EQ(w->error_text, "");

    const fs::path copy = dir / "exports" / "my run.vkr";
    // The folder is made by the test because the writer does not make missing ones, as the second
    // export shows.
    fs::create_directories(copy.parent_path());
    w->error_text = "an earlier error";
    w->export_replay(copy);
    EXPECT_EQ(w->error_text, "");
    EXPECT_EQ(w->info_text, "Exported to " + setup::utf8(copy));
    EXPECT_EQ(read_file(copy), fixtures::valid_replay(false));
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1)
        << "the writer's staging folder is gone";

    // Into a folder that does not exist: the writer's own failure, nothing made.
    w->export_replay(dir / "no such folder" / "x.vkr");
    // This text comes from the file system and differs between systems, so the test asks only that
    // there is one. The notice of the successful export has to go with it.
    EXPECT_NE(w->error_text, "");
    EXPECT_EQ(w->info_text, "");
    EXPECT_FALSE(fs::exists(dir / "no such folder"));

    // A selected file damaged since the scan: the reader's sentence, no copy.
    std::string damaged = fixtures::valid_replay(false);
    damaged.back() = static_cast<char>(damaged.back() ^ 1);
    // The damage is done behind the state's back, in the library file itself. Export must
    // therefore read the file again when asked and not rely on the check made at import.
    write_file(w->selected_replay, damaged);
    w->export_replay(dir / "exports" / "second.vkr");
    EXPECT_EQ(w->error_text, "The replay is incomplete or damaged.");
    EXPECT_FALSE(fs::exists(dir / "exports" / "second.vkr"));
}

TEST_F(ReplayActions, AScanThatCannotReadTheLibrarySaysSoAndKeepsWhatItListed) {
    auto w = make();
    w->import_replay(source("run.vkr", fixtures::valid_replay(false)));
    const fs::path kept = w->selected_replay;
    std::error_code error;
    fs::create_directories(data / "replays" / "online");
    // The link's target is relative to its own folder, so "loop" points at itself. Following it
    // ends in a file-system error, which makes the scan fail without touching permissions.
    fs::create_directory_symlink("loop", data / "replays" / "online" / "loop", error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    w->error_text.clear();
    w->share_link = "https://example.invalid/r/old";
    w->refresh_replays();
    EXPECT_EQ(w->error_text, "Could not read the replay library.");
    EXPECT_EQ(w->share_link, "");
    // A folder lists in the system's own order, so the recording may or may
    // not have been reached before the link; the selection is valid either way.
    EXPECT_TRUE(w->selected_replay == kept || w->selected_replay.empty());

    // fs::remove takes away the link itself and does not follow it. With the recording's folder
    // gone too, the next scan meets just the empty "online" folder and has to succeed.
    fs::remove(data / "replays" / "online" / "loop");
    fs::remove_all(kept.parent_path());
    w->error_text.clear();
    w->refresh_replays();
    EXPECT_EQ(w->error_text, "");
    EXPECT_TRUE(w->replays.empty());
    EXPECT_EQ(w->selected_replay, fs::path()) << "a deleted selection leaves an empty library empty";
}

TEST_F(ReplayActions, RecordingStartsTheGameWithANewStampFolderAndRemovesItWhenNothingStarted) {
    // The disc must be in place before make(), because the new state already knows what is
    // installed when it is returned.
    fixtures::install_saturn_disc(data / "disc");
    auto w = make();
    w->record_game(Game::saturn, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    ASSERT_TRUE(wait(*w));
    const auto args = report().args;
    const auto at = std::find(args.begin(), args.end(), "--record-replay");
    ASSERT_NE(at, args.end());
    // The path is a separate argument after the option. Both checks must stop the test, since the
    // next line dereferences the position after it.
    ASSERT_NE(at + 1, args.end());
    const fs::path recording = setup::utf8_path(*(at + 1));
    // The layout is replays / stamp / stamp.vkr, so the library is two levels above the recording.
    EXPECT_EQ(recording.parent_path().parent_path(), data / "replays");
    EXPECT_TRUE(setup::utf8(recording.parent_path().filename()).ends_with(" Saturn"));
    EXPECT_EQ(setup::utf8(recording.filename()), setup::utf8(recording.parent_path().filename()) + ".vkr");

    // A game that cannot start keeps no empty folder behind.
    fs::remove_all(data / "replays");
    auto broken = make(dir / "no game here" / "VoscaKelpa");
    broken->record_game(Game::saturn, false);
    EXPECT_FALSE(broken->game_process);
    EXPECT_NE(broken->error_text, "");
    // is_empty throws on a missing folder, so its existence is settled first. The library folder
    // stays; only the stamp folder made for this recording is taken back.
    ASSERT_TRUE(fs::is_directory(data / "replays"));
    EXPECT_TRUE(fs::is_empty(data / "replays"));
}

TEST_F(ReplayActions, PlaybackNamesWhatIsMissingOnTheFilesPage) {
    struct Case {
        const char* what;
        std::string bytes;
        bool arcade, saturn, imra;
        const char* message;
    };
    // An arcade run of version 5 with options bit 4, value 16, and difficulty 3. The run itself
    // needs the arcade game, while this option also asks for the Saturn disc.
    const std::string saturn_bullets = replay(5, 0x01, 0x10, 3);
    // Flag bit 4 alone: a Saturn run without the extra ship that still needs the ship's files.
    const std::string ship_files = replay(1, 0x10);
    // In each row exactly one of the three installs is missing, so the message can only be about
    // that one.
    const Case cases[] = {
        {"arcade run", fixtures::valid_replay(true), false, true, true, "Install ST-V Arcade for this replay."},
        {"Saturn run", fixtures::valid_replay(false), true, false, true, "Install Saturn for this replay."},
        {"extra ship", imra_arcade_replay(), true, true, false, "Install Imra to watch this replay."},
        {"ship files", ship_files, true, true, false, "Install Imra to watch this replay."},
        {"Saturn bullets on arcade", saturn_bullets, true, false, true,
         "Install the Saturn disc to watch this replay with Saturn bullet graphics."},
    };
    auto w = make();
    for (const Case& c : cases) {
        // Selected directly, without an import: playback takes a file from outside the library
        // too.
        w->selected_replay = source("play.vkr", c.bytes);
        w->arcade_installed = c.arcade;
        w->saturn_installed = c.saturn;
        w->imra_installed = c.imra;
        // The round before left the page on Files, so without this line the page check would pass
        // by itself.
        w->page = Page::replays;
        w->watch_replay();
        EXPECT_FALSE(w->game_process) << c.what;
        EXPECT_EQ(w->page, Page::files) << c.what;
        EXPECT_EQ(w->info_text, c.message) << c.what;
    }
    // An unreadable file is no matter of missing installs: the reader's sentence goes to the error
    // line and the page does not change.
    w->selected_replay = source("bad.vkr", "these are not the bytes of a replay");
    w->page = Page::replays;
    w->watch_replay();
    EXPECT_EQ(w->error_text, "Choose a replay file (.vkr).");
    EXPECT_EQ(w->page, Page::replays);
}

TEST_F(ReplayActions, PlaybackStartsTheGameWithTheReplay) {
    fixtures::install_saturn_disc(data / "disc");
    auto w = make();
    ASSERT_TRUE(w->saturn_installed);
    w->import_replay(source("run.vkr", fixtures::valid_replay(false)));
    w->watch_replay();
    ASSERT_TRUE(w->game_process) << w->error_text;
    ASSERT_TRUE(wait(*w));
    const auto args = report().args;
    const auto at = std::find(args.begin(), args.end(), "--play-replay");
    ASSERT_NE(at, args.end());
    ASSERT_NE(at + 1, args.end());
    // The game gets the library's copy, which the import selected, not the file under "elsewhere".
    EXPECT_EQ(setup::utf8_path(*(at + 1)), w->selected_replay);
}

// A finished task handed to the poll as the page's task would hand it.
std::future<setup::ReplayTransfer> finished(setup::ReplayTransfer result) {
    // The value is set before the future is handed out, so the poll finds the task ready at once.
    // The shared result outlives the promise, which ends with this function.
    std::promise<setup::ReplayTransfer> promise;
    promise.set_value(std::move(result));
    return promise.get_future();
}

// The steps run on one state in sequence: each hands over a finished task, polls once, and checks
// what came of it. Later steps build on the earlier ones, as the last poll expects the link of the
// step before.
TEST_F(ReplayActions, TheTransferPollAppliesAFinishedTask) {
    auto w = make();

    // A failure: its sentence on the error line, the notice gone.
    w->info_text = "Importing replay…";
    w->transfer_task = finished({.message = "This replay link could not be found."});
    w->poll_replay_transfer();
    // Taking the result leaves the future invalid, and that is how the next poll can tell there is
    // nothing to collect.
    EXPECT_FALSE(w->transfer_task.valid());
    EXPECT_EQ(w->error_text, "This replay link could not be found.");
    EXPECT_EQ(w->info_text, "");

    // A download: imported into the library, its temporary folder removed.
    const fs::path folder = data / "replay-import-42";
    const std::string id = "0123456789abcdef0123456789abcdef";
    write_file(folder / (id + ".vkr"), fixtures::valid_replay(true));
    w->transfer_task = finished({.downloaded = folder / (id + ".vkr")});
    w->poll_replay_transfer();
    EXPECT_EQ(w->error_text, "");
    EXPECT_EQ(w->info_text, "Imported " + id + ".vkr.");
    EXPECT_FALSE(fs::exists(folder));
    // front() on an empty list is undefined, so the size has to stop the test.
    ASSERT_EQ(w->replays.size(), 1u);
    EXPECT_EQ(w->selected_replay, w->replays.front());
    EXPECT_EQ(read_file(w->selected_replay), fixtures::valid_replay(true));

    // A share link the clipboard refuses (no video here): the link stays on the page.
    w->transfer_task = finished({.link = "https://127.0.0.1/r/" + id});
    w->poll_replay_transfer();
    EXPECT_EQ(w->share_link, "https://127.0.0.1/r/" + id);
    EXPECT_EQ(w->info_text, "Replay shared.");

    // Nothing to collect: nothing changes.
    w->poll_replay_transfer();
    EXPECT_EQ(w->share_link, "https://127.0.0.1/r/" + id);
}

}  // namespace
