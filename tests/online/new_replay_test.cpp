// The folder a new recording goes into: its name, the numbering on a clash,
// and the failures that must not loop.
#include "online/replay_library.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::write_file;

// The third flag replaces the edition's name whatever the first one says, and the second adds "
// Imra" behind either. The time uses dots because Windows allows no colon in a file name.
TEST(NewReplay, TheStampNamesTheLocalTimeAndTheEdition) {
    struct Case {
        bool arcade, imra, ostrevan;
        const char* name;
    };
    const Case cases[] = {
        {false, false, false, "2025-03-07 14.05.09 Saturn"},  {true, false, false, "2025-03-07 14.05.09 ST-V"},
        {true, true, false, "2025-03-07 14.05.09 ST-V Imra"}, {false, true, false, "2025-03-07 14.05.09 Saturn Imra"},
        {true, false, true, "2025-03-07 14.05.09 Ostrevan"},  {false, true, true, "2025-03-07 14.05.09 Ostrevan Imra"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setup::replay_stamp(2025, 3, 7, 14, 5, 9, c.arcade, c.imra, c.ostrevan), c.name);
    }
    // Every field is padded to its full width, the year to four digits, so names sort by time.
    EXPECT_EQ(setup::replay_stamp(987, 12, 31, 0, 0, 0, false, false, false), "0987-12-31 00.00.00 Saturn");
}

// The first folder gets the bare stamp and the count begins at 2. The returned name is the one
// really used, so a caller must build its path from that and not from the stamp.
TEST(NewReplay, ATakenNameGetsTheNextNumber) {
    TempDir dir;
    const std::string stamp = "2025-03-07 14.05.09 Saturn";
    EXPECT_EQ(setup::create_replay_folder(dir.path(), stamp), stamp);
    EXPECT_EQ(setup::create_replay_folder(dir.path(), stamp), stamp + " (2)");
    EXPECT_EQ(setup::create_replay_folder(dir.path(), stamp), stamp + " (3)");
    // A file holding a name counts as taken.
    write_file(dir / (stamp + " (4)"), "");
    EXPECT_EQ(setup::create_replay_folder(dir.path(), stamp), stamp + " (5)");
    for (int n = 6; n <= 10; ++n) setup::create_replay_folder(dir.path(), stamp);
    // Ten takes two digits, so the numbering does not end with the single ones.
    EXPECT_TRUE(std::filesystem::is_directory(dir / (stamp + " (10)")));
}

TEST(NewReplay, AFolderThatCannotBeMadeThrowsInsteadOfCounting) {
    TempDir dir;
    // The parent folder does not exist, so no number could help. If this failure passed for a
    // taken name, the search would go on counting.
    EXPECT_THROW(setup::create_replay_folder(dir / "missing", "stamp"), std::filesystem::filesystem_error);
}

TEST(NewReplay, MakesTheLibraryAndAnEmptyStampFolderAndNamesTheFileInIt) {
    TempDir dir;
    const auto root = dir / "data";
    const auto replay = setup::new_replay(root, true, true, false);
    const auto folder = replay.parent_path();
    EXPECT_EQ(folder.parent_path(), root / "replays");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the game writes the file";
    EXPECT_EQ(replay.filename().string(), folder.filename().string() + ".vkr");
    // The clock is real, so only the form can be checked. The library is new, so no number follows
    // the edition.
    EXPECT_TRUE(std::regex_match(folder.filename().string(),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\\.[0-9]{2}\\.[0-9]{2} ST-V Imra")));

    const auto second = setup::new_replay(root, true, true, false);
    // Within the same second the second folder gets a number, and later it gets another stamp, so
    // the paths differ either way.
    EXPECT_NE(second.parent_path(), folder);
}

TEST(NewReplay, ALibraryThatCannotBeMadeThrowsTheFileSystemError) {
    TempDir dir;
    // A plain file sits where the library folder belongs, so making the folder has to fail.
    write_file(dir / "replays", "a file in the way");
    EXPECT_THROW(setup::new_replay(dir.path(), false, false, false), std::filesystem::filesystem_error);
}

}  // namespace
