/*
 * Runs whole imports into a temporary data folder and looks at what is left on disk and in
 * Progress. An import settles the chosen path to a folder or a combined image, copies and hashes
 * the tracks into a staging folder named "import-", flushes them, moves the files into the disc
 * folder and returns the digests with their stamps. A failure or cancel shows as an exception
 * whose sentence is checked, with the old disc still in place and the staging folder gone. Later
 * tests pass in a RecordingCommit to see the order of flushes and moves or to make a flush go
 * wrong.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/saturn_disc.h"
#include "import/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"
#include "import/staging.h"
#include "support/recording_commit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::eventually;
using testing_support::FlushTrouble;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// Tracks only; the sheet is not counted. `total` and `done` must both end on this sum.
const std::uint64_t disc_bytes = [] {
    std::uint64_t sum = 0;
    for (int n = 1; n <= 52; ++n) sum += fixtures::saturn_track_size(n);
    return sum;
}();

// Spelt out here and not taken from disc::detail::name, so a wrong name there fails these tests
// instead of agreeing with itself.
std::string track_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "track%02d.bin", n);
    return name;
}

// Folders named "import-" left in `parent` (a staging folder must never stay).
std::vector<std::string> staging_left(const fs::path& parent) {
    // `parent` must exist, since the iterator throws on a missing folder. Files would count as
    // well as folders: only the start of the name is compared.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(parent)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("import-", 0) == 0) left.push_back(name);
    }
    return left;
}

// Runs the import while another thread watches the progress record the way
// the Files page does, and reports whether `done` was ever seen above `total`.
struct Watched {
    disc::Progress progress;
    std::atomic<bool> overrun{false};

    void run(const fs::path& source, const fs::path& dest) {
        std::atomic<bool> finished{false};
        std::thread watcher([&] {
            while (!finished.load()) {
                // `total` is read before `done`, and 0 is passed over because the import has not
                // set it yet.
                const auto total = progress.total.load();
                if (progress.done.load() > total && total != 0) overrun = true;
            }
        });
        try {
            disc::import(source, dest, progress);
        } catch (...) {
            // The watcher must be joined on this path too: destroying a std::thread that is still
            // joinable ends the program. The exception then goes on to the test.
            finished = true;
            watcher.join();
            throw;
        }
        finished = true;
        watcher.join();
    }
};

void expect_installed_disc(const fs::path& disc) {
    for (int n = 1; n <= 52; ++n) {
        ASSERT_TRUE(fs::is_regular_file(disc / track_name(n))) << track_name(n);
        // EXPECT_TRUE on the comparison keeps a mismatch from printing whole tracks, which
        // EXPECT_EQ would do.
        EXPECT_TRUE(read_file(disc / track_name(n)) == fixtures::saturn_track(n)) << track_name(n) << " differs";
    }
    EXPECT_EQ(read_file(disc / "game.cue"), fixtures::expected_saturn_cue());
}

struct Source {
    const char* what;
    // Lays out the player's files under `root` and returns the path chosen.
    std::function<fs::path(const fs::path& root)> lay_out;
};

TEST(SaturnImport, EverySourceFormInstallsTheDisc) {
    // Choosing one file inside a folder of tracks stands for the whole folder, whether that file
    // is a track or a sheet. A combined image is instead split into the tracks it holds.
    const Source sources[] = {
        {"folder of loose tracks with mixed-case names",
         [](const fs::path& root) {
             fixtures::write_saturn_tracks(root / "rip");
             return root / "rip";
         }},
        {"combined image chosen directly",
         [](const fs::path& root) {
             write_file(root / "rip" / "Brannoch.IMG", fixtures::saturn_image());
             return root / "rip" / "Brannoch.IMG";
         }},
        {"combined image among other files in a chosen folder",
         [](const fs::path& root) {
             write_file(root / "rip" / "Brannoch.bin", fixtures::saturn_image());
             write_file(root / "rip" / "readme.txt", "not a track");
             // Neither the stray file nor the folder named like a BIN may disturb the search for
             // the image.
             write_file(root / "rip" / "stray.bin", std::string(2352 * 60, 'x'));
             fs::create_directories(root / "rip" / "sub.bin");
             return root / "rip";
         }},
        {"one track chosen inside the folder",
         [](const fs::path& root) {
             fixtures::write_saturn_tracks(root / "rip");
             return root / "rip" / fixtures::saturn_loose_name(17);
         }},
        {"a cue sheet chosen inside the folder, never read",
         [](const fs::path& root) {
             fixtures::write_saturn_tracks(root / "rip");
             write_file(root / "rip" / "Brannoch.CUE", "garbage that is no cue sheet\r\n");
             return root / "rip" / "Brannoch.CUE";
         }},
        {"two copies of one track",
         [](const fs::path& root) {
             fixtures::write_saturn_tracks(root / "rip");
             // The second copy finds its row already taken. It must add neither a step nor bytes,
             // or the totals below come out too high.
             write_file(root / "rip" / "copy of track 30.bin", fixtures::saturn_track(30));
             return root / "rip";
         }},
        {"a damaged copy of every track beside the good one",
         [](const fs::path& root) {
             // Whatever order the folder lists them in (by name or by time
             // either way, or hashed), some damaged copies come before their
             // good twins: their rejected bytes must not stay in `done`.
             for (int n = 1; n <= 52; ++n) {
                 std::string damaged = fixtures::saturn_track(n);
                 // One flipped bit keeps the size, so the file is tried for its row and fails only
                 // by its digest.
                 damaged[100] = static_cast<char>(damaged[100] ^ 1);
                 const bool damaged_first = n % 2 == 0;
                 // The good file's name starts with "m ", so "a " sorts before it and "z " after
                 // it; even tracks get the damaged copy first and odd tracks get it last. The
                 // write order below does the same for the file times.
                 const fs::path bad = root / "rip" / ((damaged_first ? "a " : "z ") + std::to_string(n) + ".bin");
                 const fs::path good = root / "rip" / ("m " + fixtures::saturn_loose_name(n));
                 if (damaged_first) write_file(bad, damaged);
                 write_file(good, fixtures::saturn_track(n));
                 if (!damaged_first) write_file(bad, damaged);
             }
             return root / "rip";
         }},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        TempDir dir;
        const fs::path chosen = source.lay_out(dir / "player");
        const fs::path data = dir / "data";
        Watched run;
        ASSERT_NO_THROW(run.run(chosen, data / "disc"));
        expect_installed_disc(data / "disc");
        // One step per accepted track, so rejected copies do not count here either.
        EXPECT_EQ(run.progress.step.load(), 52);
        EXPECT_EQ(run.progress.total.load(), disc_bytes);
        EXPECT_EQ(run.progress.done.load(), disc_bytes);
        EXPECT_FALSE(run.overrun.load());
        EXPECT_TRUE(staging_left(data).empty());
        EXPECT_TRUE(disc::installed(data / "disc"));
    }
}

// Files are moved one by one into the existing folder. Swapping the whole folder would pass for
// the tracks but lose notes.txt.
TEST(SaturnImport, ReplacesAnOlderDiscAndKeepsOtherFiles) {
    TempDir dir;
    const fs::path disc = dir / "data" / "disc";
    write_file(disc / "track01.bin", "old track");
    write_file(disc / "game.cue", "old sheet");
    write_file(disc / "notes.txt", "the player's own file");
    fixtures::write_saturn_tracks(dir / "rip");
    disc::Progress progress;
    disc::import(dir / "rip", disc, progress);
    expect_installed_disc(disc);
    EXPECT_EQ(read_file(disc / "notes.txt"), "the player's own file");
}

struct Failure {
    const char* what;
    std::function<fs::path(const fs::path& root)> lay_out;
    std::string message;
};

TEST(SaturnImport, FailuresGiveThePlayersSentence) {
    const std::string wrong_disc =
        "This copy does not match the Japanese Rev A Saturn disc. Choose Brannoch, disc version 2.000.";
    const std::string no_tracks = "No BIN tracks here. Choose the extracted Saturn folder.";
    const std::string wrong_kind = "Choose Saturn BIN tracks, or select ST-V Arcade for arcade ZIPs.";
    // A chosen file is refused by its extension, whatever it holds: even a real track 1 fails
    // without one. ".bin" has no extension either, because a leading dot belongs to the name.
    const Failure failures[] = {
        {"missing source", [](const fs::path& root) { return root / "nowhere"; },
         "Location not found. Choose your game folder."},
        {"a ZIP",
         [](const fs::path& root) {
             write_file(root / "brannoch.zip", "PK");
             return root / "brannoch.zip";
         },
         wrong_kind},
        {"a file without extension",
         [](const fs::path& root) {
             write_file(root / "track01", fixtures::saturn_track(1));
             return root / "track01";
         },
         wrong_kind},
        {"a hidden file whose only dot comes first",
         [](const fs::path& root) {
             write_file(root / ".bin", fixtures::saturn_track(1));
             return root / ".bin";
         },
         wrong_kind},
        {"only sub-folders and other files",
         [](const fs::path& root) {
             // Good tracks, but one level down: sub-folders are not searched.
             fixtures::write_saturn_tracks(root / "rip" / "Disc 1");
             write_file(root / "rip" / "cover.jpg", "jpeg");
             return root / "rip";
         },
         no_tracks},
        {"an empty folder",
         [](const fs::path& root) {
             fs::create_directories(root / "rip");
             return root / "rip";
         },
         no_tracks},
        {"tracks of the right sizes but other content",
         [](const fs::path& root) {
             // The sizes fit rows 1 to 3, the digests do not. With no track accepted the answer is
             // the wrong disc, not "Found 0 of 52".
             for (int n : {1, 2, 3}) {
                 write_file(root / "rip" / track_name(n), std::string(fixtures::saturn_track_size(n), 'z'));
             }
             return root / "rip";
         },
         wrong_disc},
        {"files of no track's size",
         [](const fs::path& root) {
             write_file(root / "rip" / "a.bin", std::string(2352 * 200, 'a'));
             write_file(root / "rip" / "empty.bin", "");
             return root / "rip";
         },
         wrong_disc},
        {"51 tracks",
         [](const fs::path& root) {
             std::vector<int> numbers;
             for (int n = 1; n <= 52; ++n) {
                 // Leaves out one track only, so the number in the message is fixed.
                 if (n != 17) numbers.push_back(n);
             }
             fixtures::write_saturn_tracks(root / "rip", numbers);
             return root / "rip";
         },
         "Found 51 of 52 tracks. Track 17 is missing or different. Keep every original track together and "
         "choose the folder again."},
        {"combined image with a changed fifth track, good tracks beside it",
         [](const fs::path& root) {
             fixtures::write_saturn_tracks(root / "rip");
             // The image was chosen, so the good tracks beside it must not fill in for the bad
             // one.
             std::string image = fixtures::saturn_image();
             std::uint64_t at = 0;
             // The sizes of tracks 1 to 4 add up to the offset of track 5. Counting stops at the
             // first bad track, so 4 are found although tracks 6 to 52 are intact.
             for (int n = 1; n < 5; ++n) at += fixtures::saturn_track_size(n);
             image[at + 5] = static_cast<char>(image[at + 5] ^ 0x40);
             write_file(root / "rip" / "whole.bin", image);
             return root / "rip" / "whole.bin";
         },
         "Found 4 of 52 tracks. Track 5 is missing or different. Keep every original track together and "
         "choose the folder again."},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        TempDir dir;
        const fs::path chosen = failure.lay_out(dir / "player");
        const fs::path data = dir / "data";
        // An old track in the target shows whether a failed import wrote over it; game.cue is left
        // out to show that nothing was added.
        write_file(data / "disc" / "track01.bin", "old track");
        Watched run;
        try {
            run.run(chosen, data / "disc");
            ADD_FAILURE() << "import succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), failure.message);
        }
        EXPECT_EQ(read_file(data / "disc" / "track01.bin"), "old track");
        EXPECT_FALSE(fs::exists(data / "disc" / "game.cue"));
        EXPECT_TRUE(staging_left(data).empty());
        EXPECT_FALSE(run.overrun.load());
        // Bytes of rejected files are taken back, so `done` stays within `total` after a failure
        // too.
        EXPECT_LE(run.progress.done.load(), run.progress.total.load());
    }
}

TEST(SaturnImport, CancelLeavesTheOldDiscAndNoStagingFolder) {
    for (bool image : {false, true}) {
        SCOPED_TRACE(image ? "combined image" : "folder");
        TempDir dir;
        fixtures::install_saturn_disc(dir / "data" / "disc");
        // Makes the old track differ from the one being imported, so a replacement would show.
        write_file(dir / "data" / "disc" / "track03.bin", "older than the new one");
        fs::path chosen = dir / "rip";
        if (image) {
            chosen = dir / "rip" / "whole.img";
            write_file(chosen, fixtures::saturn_image());
        } else {
            fixtures::write_saturn_tracks(chosen);
        }
        disc::Progress progress;
        // Set before the start, so not even one track is copied: step and done stay 0.
        progress.cancel = true;
        try {
            disc::import(chosen, dir / "data" / "disc", progress);
            ADD_FAILURE() << "import succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Import cancelled. Your original files are safe.");
        }
        EXPECT_EQ(read_file(dir / "data" / "disc" / "track03.bin"), "older than the new one");
        EXPECT_EQ(read_file(dir / "data" / "disc" / "game.cue"), fixtures::expected_saturn_cue());
        EXPECT_TRUE(staging_left(dir / "data").empty());
        EXPECT_EQ(progress.done.load(), 0u);
        EXPECT_EQ(progress.step.load(), 0);
    }
}

// Cancelling from another thread mid-copy: wherever it lands, the import
// either finishes whole or leaves the old disc and no staging folder.
TEST(SaturnImport, CancelFromTheInterfaceThreadNeverHalfReplaces) {
    TempDir dir;
    fixtures::write_saturn_tracks(dir / "rip");
    fixtures::install_saturn_disc(dir / "data" / "disc");
    write_file(dir / "data" / "disc" / "game.cue", "old sheet");
    disc::Progress progress;
    std::atomic<bool> finished{false};
    // Waits for ten tracks so that the cancel lands mid-copy. `finished` ends the wait if the
    // import stops sooner; without it the join below could hang.
    std::thread canceller([&] {
        while (progress.step.load() < 10 && !finished.load()) std::this_thread::yield();
        progress.cancel.exchange(true);
    });
    std::string message;
    try {
        disc::import(dir / "rip", dir / "data" / "disc", progress);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    finished = true;
    canceller.join();
    // An empty message means that nothing was thrown. Timing decides this, so the run is skipped
    // and not failed.
    if (message.empty()) {
        GTEST_SKIP() << "the import finished before the cancel arrived";
    }
    // The longer sentence comes from a cancel during the copy, the shorter from one while the
    // sheet is flushed, as the tests of copy_hash and of flushing show.
    EXPECT_TRUE(message == "Import cancelled. Your original files are safe." || message == "Import cancelled.")
        << message;
    EXPECT_EQ(read_file(dir / "data" / "disc" / "game.cue"), "old sheet");
    EXPECT_TRUE(staging_left(dir / "data").empty());
}

TEST(SaturnImport, CopyHashCopiesAndHashesInOnePass) {
    TempDir dir;
    const std::string bytes = fixtures::saturn_track(52);  // more than one 64 KiB chunk
    write_file(dir / "in", "head" + bytes + "tail");
    disc::Progress progress;
    // Offset 4 skips "head" and the length stops before "tail", as when one track is cut from a
    // combined image. Index 51 is track 52.
    EXPECT_EQ(disc::detail::copy_hash(dir / "in", 4, bytes.size(), dir / "out", progress),
              disc::detail::tracks()[51].sha1);
    EXPECT_TRUE(read_file(dir / "out") == bytes);
    EXPECT_EQ(progress.done.load(), bytes.size());
}

TEST(SaturnImport, CopyHashFailuresGiveThePlayersSentence) {
    struct Case {
        const char* what;
        std::string input;
        bool output_blocked;
        bool cancel;
        const char* message;
    } cases[] = {
        {"source ends early", std::string(100, 'a'), false, false,
         "A disc file could not be read. Copy the original files to this computer and try again."},
        {"staging file cannot be created", std::string(200, 'a'), true, false,
         "There is not enough writable space for the game. Free 650 MB and try again."},
        {"cancel", std::string(200, 'a'), false, true, "Import cancelled. Your original files are safe."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // A folder of the same name stops the output file from being created.
        if (c.output_blocked) fs::create_directories(dir / "out");
        write_file(dir / "in", c.input);
        disc::Progress progress;
        progress.cancel = c.cancel;
        try {
            // Asks for 200 bytes, so an input of 100 ends halfway.
            disc::detail::copy_hash(dir / "in", 0, 200, dir / "out", progress);
            ADD_FAILURE() << "copy succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(SaturnImport, StagingNameInUseIsDrawnAgain) {
    TempDir dir;
    fs::create_directories(dir / "import-7");
    write_file(dir / "import-7" / "keep", "someone else's");
    // import-7 is taken, so both sevens are passed over and 8 is used. draws.at would throw on a
    // fourth draw.
    std::vector<std::uint32_t> draws{7, 7, 8};
    std::size_t next = 0;
    {
        const disc::StagingFolder staging(dir.path(), "import-", [&] { return draws.at(next++); });
        EXPECT_EQ(staging.path(), dir / "import-8");
        EXPECT_TRUE(fs::is_directory(staging.path()));
        EXPECT_EQ(read_file(dir / "import-7" / "keep"), "someone else's");
    }
    EXPECT_FALSE(fs::exists(dir / "import-8")) << "the guard removes its own folder";
    EXPECT_EQ(read_file(dir / "import-7" / "keep"), "someone else's") << "and only its own";
}

// The shipped table before the release's data is filled in: nothing may be
// taken for a track, not even empty files that "match" a size of 0.
TEST(SaturnImport, UnfilledTableAcceptsNothing) {
    TempDir dir;
    for (int n = 1; n <= 52; ++n) write_file(dir / "rip" / track_name(n), "");
    write_file(dir / "rip" / "whole.bin", "");
    const auto unfilled = disc::detail::make_table({});
    // Empty files have the size 0 of each row, and the empty image has the sum 0 of the table;
    // both ways in must be refused.
    for (const fs::path& chosen : {dir / "rip", dir / "rip" / "whole.bin"}) {
        SCOPED_TRACE(chosen.string());
        disc::Progress progress;
        try {
            disc::detail::import(chosen, dir / "data" / "disc", unfilled, progress);
            ADD_FAILURE() << "import succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "This copy does not match the Japanese Rev A Saturn disc. Choose Brannoch, disc version "
                         "2.000.");
        }
        // The refusal comes without a target folder being left behind.
        EXPECT_FALSE(fs::exists(dir / "data" / "disc"));
        EXPECT_EQ(progress.step.load(), 0);
    }
}

// A power cut may keep any prefix of the writes: the tracks' bytes must be on
// the disk before their names replace the installed ones, and the new names
// before the import returns and the caller writes its marker. The tracks are
// flushed behind the copy: the first flush is held until every track has
// been accepted, which only a flusher beside the copy lets happen.
TEST(SaturnImport, TracksAreFlushedBehindTheCopyBeforeTheMovesAndTheFoldersBeforeTheReturn) {
    TempDir dir;
    fixtures::write_saturn_tracks(dir / "rip");
    fixtures::install_saturn_disc(dir / "data" / "disc");
    disc::Progress progress;
    bool first = true;
    bool copy_went_on = false;
    testing_support::RecordingCommit recording;
    recording.before_flush = [&](const fs::path&) {
        // exchange lets only the first flush wait. It waits for step 52; if the copy itself waited
        // for flushes, the steps would stand still and copy_went_on would stay false.
        if (std::exchange(first, false)) copy_went_on = eventually([&] { return progress.step.load() == 52; });
    };
    disc::detail::import(dir / "rip", dir / "data" / "disc", disc::detail::tracks(), progress, recording);
    recording.record("marker");  // what the import flow does once the import has returned
    std::vector<std::string> calls = recording.calls();
    expect_installed_disc(dir / "data" / "disc");
    EXPECT_TRUE(copy_went_on) << "the copy waited for a flush";

    // The tracks are flushed in the order they were found, which is the
    // folder's listing order: each once, all before the sheet.
    ASSERT_GE(calls.size(), 52u);
    // Only the 52 track flushes are sorted, so the order of the rest is still checked. Two-digit
    // names sort in track order.
    std::sort(calls.begin(), calls.begin() + 52);
    std::vector<std::string> expected;
    for (int n = 1; n <= 52; ++n) expected.push_back("flush " + track_name(n));
    expected.push_back("flush game.cue");
    for (int n = 1; n <= 52; ++n) expected.push_back("move " + track_name(n) + " to disc");
    // The sheet is moved after the tracks. Then the disc folder is flushed for its new names, and
    // its parent for the disc folder itself.
    expected.push_back("move game.cue to disc");
    expected.push_back("flush folder disc");
    expected.push_back("flush folder data");
    expected.push_back("marker");
    EXPECT_EQ(calls, expected);
}

// A flush that fails, throws, or during which the player cancels leaves the
// installed disc as it was and no staging folder; the flusher's own failure
// gives the sentence of a file that could not be saved.
TEST(SaturnImport, FlushFailureOrCancelLeavesTheOldDisc) {
    const std::string not_saved = "The game files could not be saved. Check the available storage and try again.";
    // A flush that reports failure gives the storage sentence, one that throws passes its own
    // message on unchanged, and a cancel during the sheet's flush gives the short sentence.
    struct Case {
        const char* what;
        const char* file;  // the file whose flush goes wrong
        FlushTrouble how;
        std::string message;
    } cases[] = {
        {"a track cannot be flushed", "track30.bin", FlushTrouble::fails, not_saved},
        {"the first track cannot be flushed", "track01.bin", FlushTrouble::fails, not_saved},
        {"the sheet cannot be flushed", "game.cue", FlushTrouble::fails, not_saved},
        {"the flush throws", "track07.bin", FlushTrouble::throws, "no flushing today"},
        {"cancelled while the sheet is flushed", "game.cue", FlushTrouble::cancels, "Import cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fixtures::write_saturn_tracks(dir / "rip");
        fs::create_directories(dir / "data" / "disc");
        write_file(dir / "data" / "disc" / "track01.bin", "old track");
        disc::Progress progress;
        testing_support::RecordingCommit failing;
        failing.trouble_at(c.file, c.how, progress);
        EXPECT_EQ(testing_support::failure_of([&] {
                      disc::detail::import(dir / "rip", dir / "data" / "disc", disc::detail::tracks(), progress,
                                           failing);
                  }),
                  c.message);
        const auto calls = failing.calls();
        const auto is_move = [](const std::string& call) { return call.starts_with("move "); };
        // Moves start only after the last file has been flushed, so trouble in a flush means no
        // move at all.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), is_move), 0);
        EXPECT_EQ(read_file(dir / "data" / "disc" / "track01.bin"), "old track");
        EXPECT_TRUE(staging_left(dir / "data").empty());
    }
}

// The import hands over each track's digest with the stamp of the installed
// file; the disc check counts a track with it while that stamp holds, and
// reads the track again once it changed. Its verdict is always the full
// check's.
TEST(SaturnImport, HandedOverDigestsSpareOnlyTheUnchangedTracks) {
    // Bytes are read only for tracks whose stamp changed. A touched track is read and still
    // passes; a rewritten one is read and fails. A changed sheet fails without a track being read,
    // since the sheet is judged by its text.
    struct Case {
        const char* what;
        std::function<void(const fs::path& disc)> change;
        std::uint64_t read;  // bytes the check reads with the digests
        bool verified;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, 0, true},
        {"one track touched",
         [](const fs::path& disc) {
             fs::last_write_time(disc / "track05.bin",
                                 fs::last_write_time(disc / "track05.bin") + std::chrono::seconds(5));
         },
         fixtures::saturn_track_size(5), true},
        {"one track rewritten with other bytes",
         [](const fs::path& disc) {
             std::string bytes = read_file(disc / "track07.bin");
             bytes[100] = static_cast<char>(bytes[100] ^ 1);
             write_file(disc / "track07.bin", bytes);
         },
         fixtures::saturn_track_size(7), false},
        {"sheet changed", [](const fs::path& disc) { write_file(disc / "game.cue", "other sheet"); }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fixtures::write_saturn_tracks(dir / "rip");
        disc::Progress progress;
        const disc::KnownDigests known = disc::import(dir / "rip", dir / "data" / "disc", progress);
        const fs::path disc = dir / "data" / "disc";
        // One entry per track; the sheet has none.
        ASSERT_EQ(known.size(), 52u);
        const auto stamp = disc::installed_stamp(disc);
        ASSERT_TRUE(stamp);
        for (std::size_t i = 0; i < 52; ++i) {
            // The stamp must be that of the file in its final place, or the next check would read
            // the track again.
            EXPECT_EQ(known[i].stamp, (*stamp)[i]) << "track " << i + 1;
            EXPECT_EQ(known[i].sha1, disc::detail::tracks()[i].sha1) << "track " << i + 1;
        }
        EXPECT_TRUE(disc::verified_by_known(disc, known));

        c.change(disc);
        // Separate records, because `done` adds up and only the bytes read with the digests are
        // compared below.
        disc::Progress with_digests;
        disc::Progress full;
        EXPECT_EQ(disc::verified(disc, with_digests, known), c.verified);
        EXPECT_EQ(disc::verified(disc, full), c.verified) << "the full check agrees";
        EXPECT_EQ(with_digests.done.load(), c.read);
        // Without reading, a touched track cannot be confirmed, so the answer is false although
        // the disc is good.
        EXPECT_EQ(disc::verified_by_known(disc, known), c.read == 0 && c.verified)
            << "without reading, only unchanged tracks count";
    }
}

// The copy runs on another thread while this one hashes the bytes already
// copied, chunk by chunk: the digest and the copy must still follow the
// bytes in order, from the given offset on.
TEST(SaturnImport, CopyHashKeepsTheOrderAcrossManyChunks) {
    TempDir dir;
    // 21 MiB and 12345 bytes, 22032441 in all: many 64 KiB chunks with a partial one at the end.
    std::string bytes((std::size_t{21} << 20) + 12345, '\0');
    // A xorshift generator from a fixed nonzero start (zero would stay zero). The bytes are the
    // same in each run and do not repeat from chunk to chunk, so swapped chunks change the digest.
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    write_file(dir / "file", bytes);
    disc::Progress progress;
    // The expected digest is computed from the buffer in memory in one call on the portable path,
    // so it does not depend on how copy_hash splits the file.
    EXPECT_EQ(disc::detail::copy_hash(dir / "file", 0, bytes.size(), dir / "out", progress),
              disc::sha1(bytes.data(), bytes.size(), disc::Sha1Path::portable));
    EXPECT_TRUE(read_file(dir / "out") == bytes);
    EXPECT_EQ(progress.done.load(), bytes.size());
    disc::Progress tail;
    // 7 MiB + 5 = 7340037 is no multiple of a chunk, so the copy starts at an uneven place in the
    // file.
    const std::size_t offset = (std::size_t{7} << 20) + 5;
    EXPECT_EQ(disc::detail::copy_hash(dir / "file", offset, bytes.size() - offset, dir / "tail", tail),
              disc::sha1(bytes.data() + offset, bytes.size() - offset, disc::Sha1Path::portable));

    disc::Progress reading;
    EXPECT_EQ(disc::file_sha1(dir / "file", reading), disc::sha1(bytes.data(), bytes.size()));
    EXPECT_EQ(reading.done.load(), bytes.size());
}

}  // namespace
