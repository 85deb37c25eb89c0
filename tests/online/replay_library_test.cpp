// The library scan: which files count as the library, their order, the
// selection after a scan, and where a run saved from the leaderboards lives.
#include "online/replay_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::write_file;

// Both ids are 32 lowercase hex digits. id_b begins with f and id_a with 0, so a descending sort
// puts the runs of id_b first; the expected lists below depend on that.
const std::string id_a = "0123456789abcdef0123456789abcdef";
const std::string id_b = "fedcba9876543210fedcba9876543210";

// Paths relative to the data folder: names ending in "/" are folders, the
// others files.
std::vector<std::string> listed(const fs::path& root, const std::vector<fs::path>& replays) {
    // lexically_relative works on the path text alone, and generic_string writes forward slashes
    // on every platform, so the results compare with the literals below. The order of the input is
    // kept, which lets one comparison check both content and order.
    std::vector<std::string> names;
    for (const auto& replay : replays) names.push_back(replay.lexically_relative(root).generic_string());
    return names;
}

TEST(LibraryScan, ListsStampRecordingsAndOnlineRunsNewestFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> made;
        std::vector<std::string> expected;
    };
    // The numbered cases append to this stem. Names compare as text, so " (9)" comes before " (2)"
    // and " (2)" before " (10)", since 9 > 2 > 1 at the first differing character; the bare name
    // is a prefix of the others and comes last.
    const std::string s = "replays/2025-03-07 14.05.09 Saturn";
    const Case cases[] = {
        {"no replays folder", {"settings.ini"}, {}},
        {"an empty replays folder", {"replays/"}, {}},
        {"replays is a file", {"replays"}, {}},
        {"recordings of one second, numbered",
         {s + "/2025-03-07 14.05.09 Saturn.vkr", s + " (2)/2025-03-07 14.05.09 Saturn (2).vkr",
          s + " (9)/2025-03-07 14.05.09 Saturn (9).vkr", s + " (10)/2025-03-07 14.05.09 Saturn (10).vkr",
          "replays/2025-03-08 09.00.00 ST-V Imra/2025-03-08 09.00.00 ST-V Imra.vkr"},
         {"replays/2025-03-08 09.00.00 ST-V Imra/2025-03-08 09.00.00 ST-V Imra.vkr",
          s + " (9)/2025-03-07 14.05.09 Saturn (9).vkr", s + " (2)/2025-03-07 14.05.09 Saturn (2).vkr",
          s + " (10)/2025-03-07 14.05.09 Saturn (10).vkr", s + "/2025-03-07 14.05.09 Saturn.vkr"}},
        {"only a stamp folder's own name counts",
         {s + "/other.vkr", "replays/loose.vkr", "replays/2025-03-09 10.00.00 Saturn/",
          "replays/2025-03-10 10.00.00 Saturn/2025-03-10 10.00.00 Saturn.vkr/"},
         {}},
        {"any .vkr of an online run's folder, before every recording",
         {s + "/2025-03-07 14.05.09 Saturn.vkr", "replays/online/" + id_a + "/Online - Kit - 1,000.vkr",
          "replays/online/" + id_a + "/Online - Replay 01234567.vkr", "replays/online/" + id_a + "/notes.txt",
          "replays/online/" + id_b + "/renamed by hand.vkr", "replays/online/" + id_b + "/folder.vkr/",
          "replays/online/stray.vkr", "replays/online/" + id_b + "/deeper/Online - Deep.vkr"},
         {"replays/online/" + id_b + "/renamed by hand.vkr", "replays/online/" + id_a + "/Online - Replay 01234567.vkr",
          "replays/online/" + id_a + "/Online - Kit - 1,000.vkr", s + "/2025-03-07 14.05.09 Saturn.vkr"}},
        {"an online file is a recording folder like any other name",
         {"replays/online", "replays/2025-03-07 14.05.09 Saturn/2025-03-07 14.05.09 Saturn.vkr"},
         {"replays/2025-03-07 14.05.09 Saturn/2025-03-07 14.05.09 Saturn.vkr"}},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the files of one case out of the next scan.
        TempDir dir;
        for (const auto& name : c.made) {
            if (name.ends_with("/")) {
                fs::create_directories(dir / name);
            } else {
                // One byte is no valid replay, yet the scan is expected to list such files: it
                // goes by name, place and kind, not by content.
                write_file(dir / name, "x");
            }
        }
        const setup::LibraryScan scan = setup::scan_replays(dir.path());
        // Holds for the cases without a replays folder too: having nothing to list still counts as
        // a complete scan.
        EXPECT_TRUE(scan.complete) << c.what;
        EXPECT_EQ(listed(dir.path(), scan.replays), c.expected) << c.what;
    }
}

TEST(LibraryScan, AFolderThatCannotBeReadEndsTheScanAndSaysSo) {
    TempDir dir;
    write_file(dir / "replays/online" / id_a / "Online - Kit.vkr", "x");
    // A link to itself cannot be followed: the one way to make a folder
    // unreadable when tests run as root.
    std::error_code error;
    // The target is relative to the link's own folder, so the link names itself. The overload with
    // an error code lets a platform that refuses links skip the test instead of throwing.
    fs::create_directory_symlink("loop", dir / "replays/online/loop", error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    const setup::LibraryScan scan = setup::scan_replays(dir.path());
    // Only the flag is checked. Whether the readable run beside the link is still listed is left
    // open here.
    EXPECT_FALSE(scan.complete);
}

TEST(LibraryScan, SortsByPathElementsDescending) {
    std::vector<fs::path> paths = {
        "d/replays/2025-03-07 14.05.09 Saturn (10)/a.vkr",
        "d/replays/online/" + id_a + "/z.vkr",
        "d/replays/2025-03-07 14.05.09 Saturn/a.vkr",
        "d/replays/2025-03-07 14.05.09 Saturn (9)/a.vkr",
        "d/replays/2024-12-31 23.59.59 ST-V/a.vkr",
        "d/replays/online/" + id_b + "/a.vkr",
        "d/replays/online/" + id_a + "/a.vkr",
    };
    // The input is shuffled so that each rule shows: "online" sorts above every stamp because o is
    // greater than 2, id_b above id_a, and z.vkr above a.vkr within one folder.
    setup::sort_replays(paths);
    const std::vector<fs::path> expected = {
        "d/replays/online/" + id_b + "/a.vkr",
        "d/replays/online/" + id_a + "/z.vkr",
        "d/replays/online/" + id_a + "/a.vkr",
        "d/replays/2025-03-07 14.05.09 Saturn (9)/a.vkr",
        "d/replays/2025-03-07 14.05.09 Saturn (10)/a.vkr",
        // Element by element: the shorter folder name sorts below its longer
        // relatives, which a comparison of whole strings (" " < "/") would not give.
        "d/replays/2025-03-07 14.05.09 Saturn/a.vkr",
        "d/replays/2024-12-31 23.59.59 ST-V/a.vkr",
    };
    EXPECT_EQ(paths, expected);
}

TEST(LibraryScan, TheSelectionStaysWhileListedElseTheFirstReplay) {
    // b stands before a on purpose: the fallback must be the first entry as listed, not the
    // smallest name, and the kept selection a is not the first, so keeping it differs from falling
    // back.
    const std::vector<fs::path> library = {"r/b/b.vkr", "r/a/a.vkr"};
    struct Case {
        fs::path selected;
        std::vector<fs::path> replays;
        fs::path expected;
    };
    const Case cases[] = {
        {"r/a/a.vkr", library, "r/a/a.vkr"},
        {"r/gone/gone.vkr", library, "r/b/b.vkr"},
        {"", library, "r/b/b.vkr"},
        {"r/a/a.vkr", {}, ""},
        {"", {}, ""},
    };
    // With an empty list there is nothing to fall back to, so the result is an empty path even
    // when something was selected.
    for (const Case& c : cases) {
        EXPECT_EQ(setup::repair_selection(c.selected, c.replays), c.expected) << c.selected;
    }
}

TEST(LibraryScan, OnlineRunsAreFilesInAFolderOfReplaysOnline) {
    // Nothing is created under this root, so the answers come from the shape of the paths.
    const fs::path root = "data";
    EXPECT_TRUE(setup::online_run(root / "replays/online" / id_a / "Online - Kit.vkr", root));
    EXPECT_FALSE(setup::online_run(root / "replays/2025-03-07 14.05.09 Saturn/2025-03-07 14.05.09 Saturn.vkr", root));
    // Directly in the online folder, without a folder of its own between, a file is no online run.
    EXPECT_FALSE(setup::online_run(root / "replays/online/stray.vkr", root));
    // The right shape under another root is refused as well. The id is wrapped in a path because a
    // literal and a std::string have no / operator between them.
    EXPECT_FALSE(setup::online_run("elsewhere/replays/online" / fs::path(id_a) / "x.vkr", root));
}

}  // namespace
