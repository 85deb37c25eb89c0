/*
 * Checks how temporary files and folders are told apart from the player's own, and that a start
 * clears away what a killed launcher left behind. Most tests run a ScratchChild in some mode, wait
 * until it reports ready, kill it, call remove_abandoned_scratch and compare what is left on disk.
 * An entry goes when its name fits a rule for the place it lies in and no live process holds its
 * lock, which is why several tests keep a second child running beside the dead one. The last three
 * tests work inside the test process, on the lock, the folder and the file objects themselves.
 * Tests that touch the disk use their own TempDir, so no state passes between them.
 */
#include "base/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/preferences.h"
#include "base/settings_reset.h"
#include "import/ps_disc.h"
#include "online/pilot_device.h"
#include "online/replay_file.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::ScratchChild;
using testing_support::write_file;

// Lists one level only. The order of a directory iterator is unspecified, so the names are sorted
// to compare with fixed lists. A missing folder throws and so fails the test that asked.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Judges names alone; nothing is created on disk. After a known prefix the rest must be digits and
// at least one of them: "import-123" passes, while "import-", "import-a1B2" and "import-1 copy" do
// not. The number may be longer than 32 bits can hold, as "replay-import-1234567890123" shows.
TEST(Scratch, NamesTheCleanUpLooksAt) {
    using setup::ScratchKind;
    using setup::ScratchPlace;
    // The place is part of the question, because one name can be scratch in one folder and the
    // player's in another: "12345" is a scratch folder for ship_image and nothing in the data
    // folder.
    struct Case {
        const char* name;
        ScratchPlace place;
        ScratchKind kind;
    };
    const ScratchPlace data = ScratchPlace::data_folder;
    // For files the form is a base name, a number and ".new". "settings.ini.123456.new" fits;
    // "settings.ini.new" has no number, ".1.new" no base name, "notes.12a.new" a letter in the
    // number, and "settings.ini.12.new.txt" goes on after the ending. In pilot_device the base
    // name must also be exactly "authorization", so "notes.1.new" is left alone there.
    const Case cases[] = {
        {"import-123", data, ScratchKind::folder},
        {"arcade-import-4000000000", data, ScratchKind::folder},
        {".settings-reset-98765", data, ScratchKind::folder},
        {"ps1-import-4294967295", data, ScratchKind::folder},
        {"replay-import-1234567890123", data, ScratchKind::folder},
        {"launcher-update-77", data, ScratchKind::folder},
        {"import-a1B2", data, ScratchKind::none},
        {"settings.ini.123456.new", data, ScratchKind::file},
        {"launcher.ini.1.new", data, ScratchKind::file},
        {"import-", data, ScratchKind::none},
        {"ps1-import-", data, ScratchKind::none},
        {"launcher-update-1.zip", data, ScratchKind::none},
        {"import-1 copy", data, ScratchKind::none},
        {"import-../x", data, ScratchKind::none},
        {"Import-1", data, ScratchKind::none},
        {"settings.ini", data, ScratchKind::none},
        {"settings.ini.new", data, ScratchKind::none},
        {".1.new", data, ScratchKind::none},
        {"notes.12a.new", data, ScratchKind::none},
        {"settings.ini.12.new.txt", data, ScratchKind::none},
        {"Saturn", data, ScratchKind::none},
        // Names that are scratch only in their own place.
        {"12345", data, ScratchKind::none},
        {"12345", ScratchPlace::ship_image, ScratchKind::folder},
        {"imra.iso", ScratchPlace::ship_image, ScratchKind::none},
        {"1a", ScratchPlace::ship_image, ScratchKind::none},
        {"x.vkr.tmp-0", data, ScratchKind::none},
        {"x.vkr.tmp-0", ScratchPlace::replay_folder, ScratchKind::folder},
        {"Online - Ace - 1,200.vkr.tmp-100", ScratchPlace::replay_folder, ScratchKind::folder},
        {".tmp-3", ScratchPlace::replay_folder, ScratchKind::none},
        {"x.vkr.tmp-", ScratchPlace::replay_folder, ScratchKind::none},
        {"x.vkr.tmp-1b", ScratchPlace::replay_folder, ScratchKind::none},
        {"x.vkr", ScratchPlace::replay_folder, ScratchKind::none},
        {"import-1", ScratchPlace::replay_folder, ScratchKind::none},
        {"authorization.98765.new", ScratchPlace::pilot_device, ScratchKind::file},
        {"authorization", ScratchPlace::pilot_device, ScratchKind::none},
        {"authorization.new", ScratchPlace::pilot_device, ScratchKind::none},
        {"notes.1.new", ScratchPlace::pilot_device, ScratchKind::none},
        {"authorization.x.1.new", ScratchPlace::pilot_device, ScratchKind::none},
        {"import-1", ScratchPlace::pilot_device, ScratchKind::none},
        {".lock", ScratchPlace::ps1_ship, ScratchKind::file},
        {"imra.bin", ScratchPlace::ps1_ship, ScratchKind::none},
        {"x.lock", ScratchPlace::ps1_ship, ScratchKind::none},
        {".lock", data, ScratchKind::none},
        {".lock", ScratchPlace::ship_image, ScratchKind::none},
    };
    for (const Case& c : cases) {
        // Some names appear in several rows, so the message carries the place too. It is cast
        // because a scoped enum does not print by itself.
        EXPECT_EQ(setup::scratch_kind(c.name, c.place), c.kind) << c.name << " in place " << static_cast<int>(c.place);
    }
}

// Four groups lie side by side in one data folder: scratch of a dead child, scratch of a live one,
// scratch without a lock, and things to keep. One clean-up has to remove the first and third and
// leave the others.
TEST(Scratch, StartRemovesEveryKindAKilledLauncherLeftInItsPlaceAndNoLiveOne) {
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);

    // The child's report goes next to the data folder, not into it, so it cannot mix with the
    // entries under test.
    ScratchChild dead("hold-all", data, dir / "dead.txt");
    const std::vector<std::string> dead_scratch = dead.wait_ready();
    ASSERT_EQ(dead_scratch.size(), 6u);
    // Puts a file into one of the dead child's folders, so that removing the folder has to take
    // its content along.
    write_file(data / dead_scratch[1] / "imra.bin", std::string(2048, 'i'));
    ASSERT_TRUE(dead.kill());
    // Started only after the first child is dead, so that abandoned and held entries of the same
    // kinds are present together when the clean-up runs.
    ScratchChild live("hold-all", data, dir / "live.txt");
    const std::vector<std::string> live_scratch = live.wait_ready();
    ASSERT_EQ(live_scratch.size(), 6u);

    // Left with no lock at all, and the things around them that only look
    // alike or that a hand-over left to the upgrade script.
    const std::vector<std::string> unlocked = {
        "ps1-import-9",
        "replay-import-9",
        "launcher-update-9",
        "saturn-imra/9",
        "replays/r/r.vkr.tmp-99",
        "replays/online/0123456789abcdef0123456789abcdef/Online - Ace.vkr.tmp-0",
        "pilot-devices/ABCD2345/authorization.9.new",
    };
    for (const std::string& name : unlocked) {
        // Only the entry under pilot-devices is a file. The others are folders, which come into
        // being by writing a file inside them.
        if (name.ends_with(".new")) {
            write_file(data / name, "Authorization: Bearer 0");
        } else {
            write_file(data / name / "recording", "partial");
        }
    }
    // Some of these come close to the rules. "12345" is scratch only inside saturn-imra, so the
    // folders of that name under the data folder and under replays stay.
    // "launcher-update-123456789" has the same form as "launcher-update-9" above, which must go,
    // but it holds a .keep file and must stay.
    const std::vector<std::string> kept = {
        "saturn-imra/imra.iso",
        "saturn-imra/tables.txt",
        "replays/r/r.vkr",
        "replays/12345/old.vkr",
        "replays/online/0123456789abcdef0123456789abcdef/Online - Ace.vkr",
        "pilot-devices/ABCD2345/authorization",
        "ps1-imra/imra.bin",
        "12345/mine.txt",
        "launcher-update-123456789/.keep",
        "launcher-update-123456789/Vosca-Kelpa-Ostrevan-Edition-Windows-x64.exe",
    };
    for (const std::string& name : kept) write_file(data / name, "kept");

    setup::remove_abandoned_scratch(data);

    for (const std::string& name : dead_scratch) EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const std::string& name : unlocked) EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const std::string& name : live_scratch) EXPECT_TRUE(fs::exists(data / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(read_file(data / name), "kept") << name;

    // Nothing about the live child's entries changes except that their holder is gone, so the
    // second clean-up shows that the lock was what spared them.
    ASSERT_TRUE(live.kill());
    setup::remove_abandoned_scratch(data);
    for (const std::string& name : live_scratch) EXPECT_FALSE(fs::exists(data / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(data / name)) << name;
}

// Every entry under `folder` with the content of each file, "name/" for a folder.
std::vector<std::string> everything_in(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Relative names with forward slashes read the same on every platform and do not depend on
        // where the folder lies.
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        found.push_back(entry.is_directory() ? name + "/" : name + " = " + read_file(entry.path()));
    }
    // Sorted so that two snapshots of an unchanged folder compare equal whatever order the
    // iterator gives.
    std::sort(found.begin(), found.end());
    return found;
}

// A place under the data folder that is a link leads to a folder of the
// player's (a library kept on another disk, say): the start-up removes
// nothing there, however much it looks like the launcher's leftovers, and
// leaves no lock file behind.
TEST(Scratch, StartRemovesNothingWhereAPlaceOfTheDataFolderIsALink) {
    if (!testing_support::symbolic_links_work()) GTEST_SKIP() << "this build has no symbolic links";
    // The device named here is ABCD2345, while the linked pilot-devices folder holds QQQQ2345, so
    // the player's folder looks like one that no longer belongs to this pilot.
    const std::string pilot_ini = "[pilot]\nid = fedcba9876543210fedcba9876543210\ndevice = ABCD2345\n";
    // The contents are picked to fit the rules of the place they are reached through: ".lock" for
    // ps1-imra, a folder named by digits for saturn-imra, "x.tmp-1" for the replay folders. Only
    // the link stands between them and removal.
    const struct {
        const char* place;
        std::vector<std::string> files;  // the player's, under the linked folder
        const char* empty_folder;        // the player's too, or nullptr
    } cases[] = {
        {"pilot-devices", {"QQQQ2345/notes.txt"}, nullptr},
        {"pilot-devices", {"QQQQ2345/authorization"}, nullptr},
        {"ps1-imra", {".lock", "imra.bin"}, nullptr},
        {"saturn-imra", {"123/mine.txt"}, nullptr},
        {"replays", {"r/x.tmp-1/mine.txt"}, nullptr},
        {"replays/online", {"0123456789abcdef0123456789abcdef/x.tmp-1/mine.txt"}, nullptr},
        {"pending-scores", {}, "1/a-exit-shown"},
    };
    for (const auto& c : cases) {
        // pilot-devices has two rows, so the first file name is added to tell them apart in a
        // failure.
        SCOPED_TRACE(std::string(c.place) + (c.files.empty() ? "" : " with " + c.files[0]));
        testing_support::TempDir dir;
        const fs::path data = dir / "data";
        const fs::path mine = dir / "mine";
        fs::create_directories(data);
        fs::create_directories(mine);
        write_file(data / "pilot.ini", pilot_ini);
        for (const std::string& name : c.files) write_file(mine / name, "mine");
        // An empty folder needs its own step, because the files of the other rows bring their
        // parent folders with them.
        if (c.empty_folder) fs::create_directories(mine / c.empty_folder);
        const fs::path link = data / c.place;
        // For "replays/online" the parent must exist as a real folder, so that only the last part
        // of the path is the link.
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(mine, link);
        const std::vector<std::string> before = everything_in(mine);

        // The start-up's clean-ups, in the order the launcher runs them.
        setup::recover_settings_reset(data);
        setup::remove_abandoned_scratch(data);
        setup::remove_unlinked_pilot_devices(data);

        // Comparing the whole tree catches an added entry or changed content as well as a removal.
        EXPECT_EQ(everything_in(mine), before);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// Every entry whose name a scratch rule knows, anywhere under the data folder.
std::vector<std::string> scratch_under(const fs::path& data) {
    // Looser than the rules themselves: no digits are asked for after "ps1-import-" or ".tmp-", so
    // a leftover with an unexpected ending is reported as well.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("ps1-import-") || name.find(".tmp-") != std::string::npos || name == ".lock") {
            found.push_back(fs::relative(entry.path(), data).generic_string());
        }
    }
    return found;
}

// The rounds share one data folder, so later children write over what earlier ones finished. That
// puts a complete older file at risk too, not just a first write.
TEST(Scratch, ReplayWritesAndShipImportsKilledAtAnyMomentLeaveWholeFilesAndNoScratchAfterTheStart) {
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    for (const char* mode : {"replay", "ps1"}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(mode) + " round " + std::to_string(round));
            // A separate report path for each mode and round keeps one child's ready report from
            // being taken for another's.
            ScratchChild writer(mode, data, dir / (std::string(mode) + "-" + std::to_string(round)));
            ASSERT_FALSE(writer.wait_ready().empty());
            // Moves the kill further into the work each round, from no wait in round 0 to 4900
            // microseconds in round 7.
            std::this_thread::sleep_for(std::chrono::microseconds(700 * round));
            ASSERT_TRUE(writer.kill());

            setup::remove_abandoned_scratch(data);
            EXPECT_EQ(scratch_under(data), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(names_in(data / "replays" / "r"), std::vector<std::string>{"r.vkr"});
    // Reading the replay back with its 500 changes shows a complete file, which its name alone
    // would not.
    EXPECT_EQ(vosca_replay::read(data / "replays" / "r" / "r.vkr").changes.size(), 500u);
    EXPECT_TRUE(ps_disc::installed(data / "ps1-imra"));
    EXPECT_EQ(names_in(data / "ps1-imra"), (std::vector<std::string>{"imra-select.bin", "imra-web.bin", "imra.bin"}));
}

// A download must not go on writing into a folder nobody owns any more.
TEST(Scratch, CurlEndsWithItsLauncherWhenTheLauncherIsKilled) {
    testing_support::TempDir dir;
    ScratchChild launcher("curl", dir.path(), dir / "curl.txt");
    const std::vector<std::string> lines = launcher.wait_ready();
    ASSERT_EQ(lines.size(), 1u);
    // The child's single line is the process id of the curl it started.
    const std::uint64_t curl = std::stoull(lines[0]);
    // Without this check a curl that never ran would pass the expectation at the end.
    ASSERT_TRUE(testing_support::process_running(curl));

    ASSERT_TRUE(launcher.kill());
    // The end of curl may lag a little behind the kill, so it is polled every 5 milliseconds for
    // up to a second instead of being checked once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (testing_support::process_running(curl) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(testing_support::process_running(curl)) << "curl outlived its launcher by a second";
}

TEST(Scratch, StartRemovesWhatAKilledLauncherLeftAndKeepsALiveOne) {
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    write_file(data / "settings.ini", "[game]\nkept = 1\n");

    ScratchChild dead("hold", data, dir / "dead.txt");
    const std::vector<std::string> dead_scratch = dead.wait_ready();
    ASSERT_EQ(dead_scratch.size(), 2u);
    // The first name reported in "hold" mode is a folder; a track inside makes it look like a
    // broken-off import.
    write_file(data / dead_scratch[0] / "track01.bin", std::string(4096, 't'));
    ASSERT_TRUE(dead.kill());

    ScratchChild live("hold", data, dir / "live.txt");
    const std::vector<std::string> live_scratch = live.wait_ready();
    ASSERT_EQ(live_scratch.size(), 2u);

    // Left by an older launcher that held no locks at all, and the player's
    // own things that only look alike.
    fs::create_directories(data / "arcade-import-77");
    write_file(data / ".settings-reset-5" / "settings.ini", "old");
    write_file(data / "launcher.ini.42.new", "partial");
    fs::create_directories(data / "import-photos" / "inside");
    write_file(data / "import-notes.txt", "mine");
    fs::create_directories(data / "Saturn");

    setup::remove_abandoned_scratch(data);

    // The numbers in the live child's names are not known beforehand, so the list is sorted after
    // they are added. Both names of the dead child, the three unlocked leftovers and nothing else
    // are missing from it.
    std::vector<std::string> expected = {"Saturn",       "import-notes.txt", "import-photos",
                                         "settings.ini", live_scratch[0],    live_scratch[1]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(data), expected);
    EXPECT_EQ(read_file(data / "settings.ini"), "[game]\nkept = 1\n");
    // The clean-up has to look at a held folder without deleting its lock file, which is what
    // marks the folder as taken.
    EXPECT_TRUE(fs::exists(data / live_scratch[0] / ".lock"));

    // Once its owner is gone, the live one goes too.
    ASSERT_TRUE(live.kill());
    setup::remove_abandoned_scratch(data);
    EXPECT_EQ(names_in(data),
              (std::vector<std::string>{"Saturn", "import-notes.txt", "import-photos", "settings.ini"}));
}

// The staging folder of a running import, found by name.
std::vector<std::string> staging_in(const fs::path& data) {
    std::vector<std::string> found;
    std::error_code error;
    // The importer may add and remove entries while this runs, so errors end the loop instead of
    // throwing, and whatever was found up to then is returned.
    for (fs::directory_iterator entry(data, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with("import-")) found.push_back(name);
    }
    return found;
}

TEST(Scratch, ImportKilledMidwayLeavesItsTracksOnlyUntilTheNextStart) {
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The kill has to land while the staging folder exists: a few tries.
    std::vector<std::string> left;
    // An import can finish between the moment its folder is seen and the kill. Then nothing is
    // left and the next attempt starts a new child; the loop stops at the first kill that leaves a
    // folder.
    for (int attempt = 0; attempt < 10 && left.empty(); ++attempt) {
        ScratchChild importer("import", data, dir / ("importing-" + std::to_string(attempt)));
        ASSERT_FALSE(importer.wait_ready().empty());
        // Bounds the wait, so that a child that makes no staging folder costs 20 seconds and not a
        // hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (staging_in(data).empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_TRUE(importer.kill());
        left = staging_in(data);
    }
    ASSERT_EQ(left.size(), 1u) << "no kill landed inside an import";

    // A second launcher importing meanwhile keeps its own staging folder.
    ScratchChild live("hold", data, dir / "live.txt");
    const std::vector<std::string> live_scratch = live.wait_ready();
    ASSERT_EQ(live_scratch.size(), 2u);

    setup::remove_abandoned_scratch(data);
    EXPECT_FALSE(fs::exists(data / left[0]));
    // The first name from "hold" mode is itself an "import-" folder, so it is the one staging
    // folder expected to remain.
    EXPECT_EQ(staging_in(data), std::vector<std::string>{live_scratch[0]});
}

TEST(Scratch, SavesKilledAtAnyMomentLeaveAWholeFileAndNothingAfterTheCleanUp) {
    testing_support::TempDir dir;
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The waits run from 0 to 3300 microseconds. Round 0 kills at once and still expects
    // settings.ini, so the child has to complete one save before it reports ready.
    for (int round = 0; round < 12; ++round) {
        const fs::path marker = dir / ("saving-" + std::to_string(round));
        ScratchChild saver("save", data, marker);
        ASSERT_FALSE(saver.wait_ready().empty());
        // Somewhere inside a save: the loop saves back to back.
        std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
        ASSERT_TRUE(saver.kill());

        setup::remove_abandoned_scratch(data);
        EXPECT_EQ(names_in(data), std::vector<std::string>{"settings.ini"}) << "round " << round;
        // The child saves 64 KiB of text; any other size would mean that a partly written file had
        // taken the place of a whole one.
        EXPECT_EQ(read_file(data / "settings.ini").size(), 64u * 1024u) << "round " << round;
    }
}

TEST(Scratch, ClaimFailsWhileAnotherHoldsTheFolderOrAfterItWasRemoved) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "import-1");
    // The returned object is the claim: the folder stays taken until release() is called or the
    // object ends.
    setup::ScratchLock first = setup::claim_scratch_folder(dir / "import-1");
    ASSERT_TRUE(first);
    // Locks belong to the open file: a second open in the same process is
    // refused like another process would be.
    EXPECT_FALSE(setup::claim_scratch_folder(dir / "import-1"));
    // The clean-up is refused the lock as well, although it runs in the process that holds it, so
    // a launcher does not delete its own working folders.
    setup::remove_abandoned_scratch(dir.path());
    EXPECT_TRUE(fs::exists(dir / "import-1" / ".lock"));
    first.release();
    EXPECT_TRUE(setup::claim_scratch_folder(dir / "import-1"));
    // import-2 was never created: claiming takes an existing folder and does not make one.
    EXPECT_FALSE(setup::claim_scratch_folder(dir / "import-2"));
}

TEST(Scratch, FolderIsRemovedWithItsOwnerAndNamesTakenAreSkipped) {
    testing_support::TempDir dir;
    fs::create_directories(dir / "import-1");
    fs::create_directories(dir / "import-2");
    setup::ScratchLock held = setup::claim_scratch_folder(dir / "import-2");
    // Counts the calls of the name maker. It is asked again for each name already taken, so it
    // gives import-1, import-2 and then import-3.
    int next = 0;
    fs::path made;
    {
        setup::ScratchFolder staging(dir.path(), [&] { return "import-" + std::to_string(++next); });
        made = staging.path();
        // import-1 exists already; import-2 exists and is held.
        EXPECT_EQ(made, dir / "import-3");
        // A file in a subfolder means that the owner's destructor has to remove a whole tree.
        write_file(made / "sub" / "track.bin", "data");
    }
    EXPECT_FALSE(fs::exists(made));
    // The folders that were skipped belong to others and must outlive the staging folder, whether
    // locked or not.
    EXPECT_TRUE(fs::exists(dir / "import-1"));
    EXPECT_TRUE(fs::exists(dir / "import-2"));
}

TEST(Scratch, TemporaryFileIsHeldUntilCommittedOrDropped) {
    testing_support::TempDir dir;
    const fs::path target = dir / "settings.ini";
    {
        setup::ScratchFile temporary(target, "no");
        ASSERT_TRUE(temporary.write_and_flush("a = 1\n"));
        // Run while the temporary file is still open, to show that its holder protects it before
        // the commit.
        setup::remove_abandoned_scratch(dir.path());
        EXPECT_TRUE(fs::exists(temporary.path()));
        ASSERT_TRUE(temporary.commit(target));
    }
    EXPECT_EQ(read_file(target), "a = 1\n");
    fs::path dropped;
    {
        // Goes out of scope without a commit, so the destructor has to delete the file; the path
        // is kept outside the block to check that.
        setup::ScratchFile temporary(target, "no");
        dropped = temporary.path();
        ASSERT_TRUE(temporary.write_and_flush("b = 2\n"));
    }
    EXPECT_FALSE(fs::exists(dropped));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.ini"});
}

}  // namespace
