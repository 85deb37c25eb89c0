// Immediate setting saves: the side rules of the online switches, and a
// failed write that leaves both the live store and the file as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/wizard.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Gives each test its own folder and builds a real wizard on a settings file with known text, so a
// save can be compared both in memory and on disk.
class PreferenceSaves : public testing::Test {
protected:
    // The two paths below are built from this folder. Members are initialised in the order they
    // are declared, so it has to stay first.
    TempDir dir;
    fs::path data = dir / "data";
    fs::path settings = data / "settings.ini";

    void SetUp() override { fs::create_directories(data); }

    // Online keys already set, so the wizard writes no first-run defaults.
    std::unique_ptr<setup::Wizard> make(const std::string& settings_text) {
        // The file is written before the wizard is built, so the wizard starts from this text.
        write_file(settings, settings_text);
        setup::Paths paths{data, dir / "install" / "Game" / "VoscaKelpa", dir / "install" / "Inter-Regular.ttf"};
        return std::make_unique<setup::Wizard>(nullptr, paths);
    }
};

TEST_F(PreferenceSaves, SideRulesOfTheUploadSwitches) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    };
    // Switching either upload key off also turns score uploads off, and a queue that holds a value
    // becomes "off". In the first row one change to replay_uploads rewrites all three keys. An
    // empty or absent automatic_scores is no queue and stays as it is, and switching a key on
    // changes nothing else.
    const Case cases[] = {
        {"replay uploads off with a queue stops scores and the queue in one save",
         "[online]\nautomatic_scores = 123\nreplay_uploads = true\nscore_uploads = true\n", "online", "replay_uploads",
         "false", "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n"},
        {"score uploads off without a queue changes only that key",
         "[online]\nautomatic_scores =\nreplay_uploads = true\nscore_uploads = true\n", "online", "score_uploads",
         "false", "[online]\nautomatic_scores =\nreplay_uploads = true\nscore_uploads = false\n"},
        {"score uploads off with a queue turns the queue off",
         "[online]\nautomatic_scores = 77\nreplay_uploads = true\nscore_uploads = true\n", "online", "score_uploads",
         "false", "[online]\nautomatic_scores = off\nreplay_uploads = true\nscore_uploads = false\n"},
        {"score uploads on needs no side rule",
         "[online]\nautomatic_scores = 77\nreplay_uploads = true\nscore_uploads = false\n", "online", "score_uploads",
         "true", "[online]\nautomatic_scores = 77\nreplay_uploads = true\nscore_uploads = true\n"},
        {"replay uploads off with no queue key adds none", "[online]\nreplay_uploads = true\nscore_uploads = true\n",
         "online", "replay_uploads", "false", "[online]\nreplay_uploads = false\nscore_uploads = false\n"},
        {"the rules look at the key name whatever the section",
         "[online]\nautomatic_scores = 5\nscore_uploads = true\n[other]\n", "other", "replay_uploads", "false",
         "[online]\nautomatic_scores = off\nscore_uploads = false\n[other]\nreplay_uploads = false\n"},
        {"an ordinary game key is written alone",
         "[online]\nautomatic_scores = 5\nscore_uploads = true\n[game]\nscoring_fixes = false\n", "game",
         "scoring_fixes", "true",
         "[online]\nautomatic_scores = 5\nscore_uploads = true\n[game]\nscoring_fixes = true\n"},
    };
    for (const auto& c : cases) {
        auto w = make(c.before);
        // An old message is planted to show that a successful save clears it.
        w->error_text = "old failure";
        w->save_preference(c.section, c.key, c.value);
        // The whole text is compared, so a key that was changed, moved or added by mistake fails
        // the case as well.
        EXPECT_EQ(read_file(settings), c.after) << c.name;
        EXPECT_TRUE(w->error_text.empty()) << c.name;
        EXPECT_TRUE(w->settings_ini.pending.empty()) << c.name;
        // The fallback "-" is no expected value, so a key missing from the live store cannot pass.
        EXPECT_EQ(w->settings_ini.get(c.section, c.key, "-"), c.value) << c.name;
    }
}

TEST_F(PreferenceSaves, FailedWriteLeavesStoreAndFileAsTheyWere) {
    const std::string before = "[online]\nautomatic_scores = 9\nreplay_uploads = true\nscore_uploads = true\n";
    auto w = make(before);
    // A copy, not a reference: it has to keep the values from before the failed save for the
    // comparison below.
    const auto values = w->settings_ini.values;

    // A folder in the way of settings.ini: the new file cannot be renamed over it.
    fs::remove(settings);
    // The settings file had to be removed first, since a folder cannot be made under a name in
    // use. The file put inside it also shows later that the failed save did not clear the folder
    // away.
    fs::create_directory(settings);
    write_file(settings / "inside.txt", "keep");
    // With a queue of 9 this one change touches three keys through the side rules, so all three
    // have to be taken back when the write fails.
    w->save_preference("online", "replay_uploads", "false");
    EXPECT_EQ(w->error_text, "Could not save your choices. The settings file cannot be written.");
    EXPECT_EQ(w->settings_ini.values, values) << "the page shows the old value on the next frame";
    EXPECT_TRUE(w->settings_ini.pending.empty()) << "nothing of the failed change waits for a later save";
    EXPECT_EQ(read_file(settings / "inside.txt"), "keep");
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename(), "settings.ini") << "no temporary file stays behind";
    }

    // With the way clear again, a later save writes its own key and nothing of the failed one.
    fs::remove_all(settings);
    // The folder is not empty, which is why remove_all was needed before the old file could be put
    // back.
    write_file(settings, before);
    w->save_preference("game", "scoring_fixes", "true");
    EXPECT_TRUE(w->error_text.empty());
    // The old text comes first with replay_uploads still true, and the missing section is added
    // after a blank line.
    EXPECT_EQ(read_file(settings), before + "\n[game]\nscoring_fixes = true\n");
}

}  // namespace
