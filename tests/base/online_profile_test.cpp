/*
 * Checks how Preferences keeps a player's leaderboard profile in an ini file and ties it to a
 * queue folder under pending-scores beside that file. Some tests write a settings file and read
 * the name and queue back from it. Others save a profile or fill in the defaults, then compare the
 * file text, the folders on disk and the store's values and pending. The number in
 * automatic_scores links the two sides, since it is the name of the queue folder. Failures matter
 * as much as successes: a refused or broken save must leave the store as it was.
 */
#include "base/preferences.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

const std::string name_message =
    "Enter a leaderboard name of up to 20 letters, numbers, spaces, dots, underscores or hyphens.";

// A missing pending-scores folder counts as no queues; without that check directory_iterator would
// throw. The order of the result is unspecified, so callers rely on its size, or on the one entry
// when there is just one.
std::vector<fs::path> queue_folders(const fs::path& data) {
    std::vector<fs::path> folders;
    if (!fs::exists(data / "pending-scores")) return folders;
    for (const auto& entry : fs::directory_iterator(data / "pending-scores")) folders.push_back(entry.path());
    return folders;
}

TEST(BoardName, ValidNamesByLengthAlphabetAndEdges) {
    // Twenty characters is the longest valid name. Spaces may stand inside, even doubled, but not
    // at either end. The accented letter fails because its UTF-8 bytes are outside the allowed
    // alphabet, and the last case passes an explicit length of 3, as the string would otherwise
    // end before its NUL byte.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Ace", true},
        {"A.B_C-D 9", true},
        {"a  b", true},
        {std::string(20, 'x'), true},
        {"", false},
        {std::string(21, 'x'), false},
        {" Ace", false},
        {"Ace ", false},
        {"Ace\t", false},
        {"Ace!", false},
        {"Ac\xC3\xA9", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, valid] : cases) EXPECT_EQ(setup::valid_board_name(name), valid) << name;
}

struct ReadCase {
    std::string online;  // lines of section "online"
    std::string pilot;   // "pilot" of "replays"
    std::string name;
    std::string queue;  // relative to the data folder, "" for none
};

TEST(OnlineProfile, NameFallsBackToPilotButQueueNeedsEverySwitch) {
    const std::string on = "score_uploads = true\nreplay_uploads = true\n";
    // In the first case "Ace!" is not a valid board name, so the name comes from pilot, yet the
    // queue stays empty: it needs a valid board_name of its own. It also needs both upload
    // switches to be exactly "true" ("True" is not enough) and a number of at most 20 digits. That
    // number is kept as text, so 0042 names the folder 0042.
    const std::vector<ReadCase> cases = {
        {on + "board_name = Ace!\nautomatic_scores = 0042\n", "Ace", "Ace", ""},
        {on + "board_name = Ace\nautomatic_scores = 0042\n", "Old", "Ace", "pending-scores/0042"},
        {on + "board_name = Ace\nautomatic_scores = " + std::string(20, '9') + "\n", "", "Ace",
         "pending-scores/" + std::string(20, '9')},
        {on + "board_name = Ace\nautomatic_scores = " + std::string(21, '9') + "\n", "", "Ace", ""},
        {on + "board_name = Ace\nautomatic_scores = off\n", "", "Ace", ""},
        {on + "board_name = Ace\nautomatic_scores = 12a\n", "", "Ace", ""},
        {on + "board_name = Ace\nautomatic_scores =\n", "", "Ace", ""},
        {"score_uploads = True\nreplay_uploads = true\nboard_name = Ace\nautomatic_scores = 1\n", "", "Ace", ""},
        {"score_uploads = true\nboard_name = Ace\nautomatic_scores = 1\n", "", "Ace", ""},
        {on + "automatic_scores = 1\n", "Ace", "Ace", ""},
        {"board_name = x!\n", "bad!", "", ""},
    };
    TempDir dir;
    for (const auto& c : cases) {
        write_file(dir / "settings.ini", "[online]\n" + c.online + "[replays]\npilot = " + c.pilot + "\n");
        const setup::Preferences store(dir / "settings.ini");
        EXPECT_EQ(store.leaderboard_name(), c.name) << c.online;
        // An empty queue is compared with an empty path, because joining "" to the folder would
        // still give a non-empty path.
        EXPECT_EQ(store.score_queue(), c.queue.empty() ? fs::path() : dir / c.queue) << c.online;
    }
}

TEST(OnlineProfile, BadNameThrowsBeforeAnythingChanges) {
    TempDir dir;
    setup::Preferences store(dir / "settings.ini");
    // An empty name is refused only when sharing is on; "Ace!" is refused even when it is off.
    for (const auto& [share, name] : std::vector<std::pair<bool, std::string>>{{true, ""}, {false, "Ace!"}}) {
        try {
            store.save_leaderboard_profile(share, name);
            ADD_FAILURE() << "no error for '" << name << "'";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), name_message);
        }
    }
    EXPECT_TRUE(store.values.empty());
    EXPECT_TRUE(store.pending.empty());
    EXPECT_FALSE(fs::exists(dir / "settings.ini"));
    EXPECT_FALSE(fs::exists(dir / "pending-scores"));
}

TEST(OnlineProfile, SharingOffWithEmptyNameWritesEmptyNames) {
    TempDir dir;
    setup::Preferences store(dir / "settings.ini");
    store.save_leaderboard_profile(false, "");
    // Sections added to the file get a blank line in front, even the first one, and new keys are
    // written in alphabetical order. The name goes to both board_name and pilot.
    EXPECT_EQ(read_file(dir / "settings.ini"),
              "\n[online]\nautomatic_scores = off\nboard_name = \nreplay_uploads = false\nscore_uploads = false\n"
              "\n[replays]\npilot = \n");
    EXPECT_TRUE(store.pending.empty());
    EXPECT_FALSE(fs::exists(dir / "pending-scores"));
}

TEST(OnlineProfile, EachSwitchOnStartsOneNewEmptyQueueFolder) {
    TempDir dir;
    write_file(dir / "settings.ini", "[online]\nleaderboard_onboarding = offer\nautomatic_scores = off\n");
    setup::Preferences store(dir / "settings.ini");

    // Going from off to on makes the folder, stores its number and turns the onboarding state from
    // "offer" to "joined".
    store.save_leaderboard_profile(true, "Ace");
    auto folders = queue_folders(dir.path());
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(store.score_queue(), folders[0]);
    EXPECT_TRUE(fs::is_empty(folders[0]));
    EXPECT_EQ(store.get("online", "leaderboard_onboarding", ""), "joined");
    const std::string first = store.get("online", "automatic_scores", "");

    // Already on: only the name changes, the queue stays.
    store.save_leaderboard_profile(true, "Ace Two");
    EXPECT_EQ(queue_folders(dir.path()).size(), 1u);
    EXPECT_EQ(store.get("online", "automatic_scores", ""), first);
    EXPECT_EQ(store.leaderboard_name(), "Ace Two");

    store.save_leaderboard_profile(false, "Ace Two");
    EXPECT_EQ(store.get("online", "automatic_scores", ""), "off");
    EXPECT_TRUE(store.score_queue().empty());
    EXPECT_EQ(queue_folders(dir.path()).size(), 1u);  // the old queue stays on disk

    // Switching on again does not go back to the first queue: a new number is chosen and a second
    // folder stands next to the old one.
    store.save_leaderboard_profile(true, "Ace Two");
    folders = queue_folders(dir.path());
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_NE(store.get("online", "automatic_scores", ""), first);
    EXPECT_TRUE(fs::is_directory(store.score_queue()));

    // The file agrees with the store.
    const setup::Preferences reread(dir / "settings.ini");
    // Every save above must have reached the disk, with no value living only in memory.
    EXPECT_EQ(reread.values, store.values);
    EXPECT_EQ(reread.get("replays", "pilot", ""), "Ace Two");
    EXPECT_EQ(reread.get("online", "score_uploads", ""), "true");
    EXPECT_EQ(reread.get("online", "replay_uploads", ""), "true");
}

TEST(OnlineProfile, InactiveProfileWithANumberOnlyGetsTheName) {
    TempDir dir;
    write_file(dir / "settings.ini", "[online]\nautomatic_scores = off\nscore_uploads = true\n");
    setup::Preferences store(dir / "settings.ini");
    // automatic_scores is already "off", so saving with sharing off leaves the switches alone:
    // score_uploads stays true and no replay_uploads is added. Where automatic_scores is absent,
    // as in SharingOffWithEmptyNameWritesEmptyNames, the same call writes all of them.
    store.save_leaderboard_profile(false, "Ace");
    EXPECT_EQ(read_file(dir / "settings.ini"),
              "[online]\nautomatic_scores = off\nscore_uploads = true\nboard_name = Ace\n\n[replays]\npilot = Ace\n");
}

TEST(OnlineProfile, FailedFolderOrSaveLeavesTheStoreUnchanged) {
    {
        TempDir dir;
        // A plain file where the queue's parent folder belongs makes creating the folder fail,
        // before any settings file is written.
        write_file(dir / "pending-scores", "a file in the way");
        setup::Preferences store(dir / "settings.ini");
        // An unsaved change is put in first, so the test also shows that a failed save neither
        // loses it nor writes it out.
        store.set("game", "speed", "1");
        const auto before = store;
        EXPECT_THROW(store.save_leaderboard_profile(true, "Ace"), std::filesystem::filesystem_error);
        EXPECT_EQ(store.values, before.values);
        EXPECT_EQ(store.pending, before.pending);
        EXPECT_FALSE(fs::exists(dir / "settings.ini"));
    }
    {
        TempDir dir;
        fs::create_directory(dir / "settings.ini");  // cannot be read nor replaced
        setup::Preferences store(dir / "settings.ini");
        const auto before = store;
        EXPECT_THROW(store.save_leaderboard_profile(true, "Ace"), std::runtime_error);
        EXPECT_EQ(store.values, before.values);
        EXPECT_TRUE(store.pending.empty());
        // The folder is made before the settings are saved. A failed save can therefore leave an
        // unused folder behind, but the settings never name a queue that was not created.
        EXPECT_EQ(queue_folders(dir.path()).size(), 1u);  // made before the save, stays empty
    }
}

TEST(OnlineProfile, FirstRunDefaultsKeepTheNameAndRunOnlyOnce) {
    TempDir dir;
    // score_uploads is present but empty, which counts as not set, so the defaults still apply.
    // Its line is filled in where it stands, the missing keys follow at the end of the section,
    // and board_name is taken over from pilot.
    write_file(dir / "settings.ini", "[online]\nscore_uploads =\n[replays]\npilot = Ace\n");
    setup::Preferences store(dir / "settings.ini");
    store.initialize_leaderboard_defaults();
    EXPECT_EQ(read_file(dir / "settings.ini"),
              "[online]\nscore_uploads = false\nautomatic_scores = off\nboard_name = Ace\n"
              "leaderboard_onboarding = offer\nreplay_uploads = false\n[replays]\npilot = Ace\n");

    // Any one of these keys with a value, even a meaningless "x", marks the profile as already set
    // up. The call then changes nothing, neither in memory nor in the file.
    for (const char* key : {"automatic_scores", "score_uploads", "replay_uploads"}) {
        write_file(dir / "settings.ini", std::string("[online]\n") + key + " = x\n");
        setup::Preferences set_up(dir / "settings.ini");
        set_up.initialize_leaderboard_defaults();
        EXPECT_TRUE(set_up.pending.empty()) << key;
        EXPECT_EQ(read_file(dir / "settings.ini"), std::string("[online]\n") + key + " = x\n");
    }
}

}  // namespace
