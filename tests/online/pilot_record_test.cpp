// A new pilot goes into "settings.ini" and "pilot.ini" together: both files
// new, or both as they were, also across a failure or a crash between the
// two writes.
#include "online/pilot_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/preferences.h"
#include "base/scratch.h"
#include "base/settings_reset.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

// The code and name match the open creation in pilot_before, so recording this link completes that
// creation and must empty both of its keys.
const setup::PilotLink link{"ABCD2345", "fedcba9876543210fedcba9876543210", "Ace", false};
// Mixes values that must change with things that must survive: the comment line and the unrelated
// [game] section.
const std::string settings_before = "; kept\n[online]\nautomatic_scores = 123\nscore_uploads = true\n[game]\nx = 1\n";
const std::string pilot_before = "[native_pilot_creation]\ncode = ABCD2345\nattempted_name = Ace\n";

// Finds transaction folders by their prefix, directly under data and not deeper. An empty result
// after a call means that it cleaned up behind itself.
std::vector<fs::path> transaction_folders(const fs::path& data) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().starts_with(".settings-reset-")) found.push_back(entry.path());
    }
    return found;
}

class PilotRecord : public testing::Test {
protected:
    testing_support::TempDir data;

    void SetUp() override {
        // Both files exist beforehand with known text, so a rollback can be checked by comparing
        // whole files.
        write_file(data / "settings.ini", settings_before);
        write_file(data / "pilot.ini", pilot_before);
    }
};

TEST_F(PilotRecord, WritesThePilotAndSwitchesSharingOff) {
    setup::record_new_pilot(data.path(), link);
    const setup::Preferences settings(data / "settings.ini");
    EXPECT_EQ(settings.get("online", "automatic_scores", ""), "off");
    EXPECT_EQ(settings.get("online", "score_uploads", ""), "false");
    EXPECT_EQ(settings.get("online", "replay_uploads", ""), "false");
    EXPECT_EQ(settings.get("online", "board_name", ""), "Ace");
    EXPECT_EQ(settings.get("replays", "pilot", ""), "Ace");
    EXPECT_EQ(settings.get("game", "x", ""), "1");
    // The comment is still the first line, so the file is edited and not written anew from its
    // keys.
    EXPECT_TRUE(read_file(data / "settings.ini").starts_with("; kept\n"));
    const setup::Preferences pilot(data / "pilot.ini");
    EXPECT_EQ(pilot.get("pilot", "id", ""), link.id);
    EXPECT_EQ(pilot.get("pilot", "device", ""), "ABCD2345");
    EXPECT_EQ(pilot.get("pilot", "device_owned", ""), "true");
    EXPECT_EQ(pilot.get(setup::native_pilot_section, "code", "?"), "");
    EXPECT_EQ(pilot.get(setup::native_pilot_section, "attempted_name", "?"), "");
    EXPECT_TRUE(transaction_folders(data.path()).empty());
}

TEST_F(PilotRecord, AFailureBetweenTheTwoWritesPutsSettingsBack) {
    setup::ResetProbe probe;
    bool settings_was_new = false;
    // The hook runs before a file is put in place and gets its index: 0 for "settings.ini", 1 for
    // "pilot.ini". Throwing at 1 therefore lands between the two writes.
    probe.before_commit = [&](const fs::path&, int index) {
        if (index != 1) return;
        // Noted inside the hook because the rollback removes the evidence. Without it the test
        // would also pass if "settings.ini" had never been written.
        settings_was_new = read_file(data / "settings.ini") != settings_before;
        throw std::runtime_error("The disk went away.");
    };
    EXPECT_THROW(setup::record_new_pilot(data.path(), link, probe), std::runtime_error);
    EXPECT_TRUE(settings_was_new) << "the failure came between the two writes";
    EXPECT_EQ(read_file(data / "settings.ini"), settings_before);
    EXPECT_EQ(read_file(data / "pilot.ini"), pilot_before);
    EXPECT_TRUE(transaction_folders(data.path()).empty());
}

TEST_F(PilotRecord, AnotherCopysWriteToPilotIniUndoesTheSettings) {
    setup::ResetProbe probe;
    probe.before_commit = [&](const fs::path&, int index) {
        // By now "settings.ini" is already new, so noticing the foreign change must also undo that
        // first write.
        if (index == 1) write_file(data / "pilot.ini", "[pilot]\nid = 00000000000000000000000000000000\n");
    };
    // Caught by hand instead of with EXPECT_THROW because the message matters as well as the type.
    try {
        setup::record_new_pilot(data.path(), link, probe);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Settings changed in another copy. Try again after closing it.");
    }
    EXPECT_EQ(read_file(data / "settings.ini"), settings_before);
    // The other copy's text stays: the rollback restores "settings.ini" but does not put the old
    // "pilot.ini" over a newer one.
    EXPECT_EQ(read_file(data / "pilot.ini"), "[pilot]\nid = 00000000000000000000000000000000\n");
}

// A launcher killed after writing "settings.ini" leaves the transaction's
// folder; the next start finishes the pair from it.
TEST_F(PilotRecord, AStartFinishesAPilotKilledBetweenTheTwoWrites) {
    // The name lacks the transaction prefix, so the copy does not pass for a transaction until it
    // is renamed below.
    const fs::path crashed = data / "crashed";
    std::string settings_after;
    setup::ResetProbe probe;
    probe.before_commit = [&](const fs::path& folder, int index) {
        if (index != 1) return;
        // The state at the kill: the folder as it is and the first file new.
        // A killed owner holds no lock, so the lock file stays out (Windows
        // would not even let it be read while held).
        fs::create_directory(crashed);
        // Copied while the hook runs, because the exception thrown below makes the call roll back
        // and remove its own folder.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != ".lock") fs::copy(entry.path(), crashed / entry.path().filename());
        }
        settings_after = read_file(data / "settings.ini");
        throw std::runtime_error("killed");
    };
    EXPECT_THROW(setup::record_new_pilot(data.path(), link, probe), std::runtime_error);
    // Rebuilds the moment of the kill after the rollback: the folder gets a name that recovery
    // looks for, "settings.ini" is new again and "pilot.ini" is still old.
    fs::rename(crashed, data / ".settings-reset-77");
    write_file(data / "settings.ini", settings_after);

    // Recovery goes forward, not back: "settings.ini" keeps its new text and "pilot.ini" gets the
    // new id. The folder has to be gone after these two calls together.
    setup::recover_settings_reset(data.path());
    setup::remove_abandoned_scratch(data.path());
    EXPECT_EQ(read_file(data / "settings.ini"), settings_after);
    EXPECT_EQ(setup::Preferences(data / "pilot.ini").get("pilot", "id", ""), link.id);
    EXPECT_TRUE(transaction_folders(data.path()).empty());
}

// A journal may only name the settings files: one that names anything else
// is not followed.
TEST(SettingsTransaction, AJournalNamingAnotherFileIsIgnored) {
    testing_support::TempDir data;
    write_file(data / "settings.ini", "[a]\nb = 1\n");
    write_file(data / "other.txt", "mine");
    const fs::path folder = data / ".settings-reset-5";
    // The replacement text for entry 0, which the journal pairs with a file name. If either line
    // were followed, "other.txt" would read "overwritten"; seen from the transaction folder,
    // "../other.txt" is that same file.
    write_file(folder / "0.next", "overwritten");
    write_file(folder / "journal", "0 other.txt\n0 ../other.txt\n");
    setup::recover_settings_reset(data.path());
    EXPECT_EQ(read_file(data / "other.txt"), "mine");
    EXPECT_EQ(read_file(data / "settings.ini"), "[a]\nb = 1\n");
}

}  // namespace
