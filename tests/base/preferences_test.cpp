/*
 * Runs the settings store and the safe write beneath it against real files in temporary folders.
 * The store tests put text in a file, build a Preferences from it, look values up with get, queue
 * changes with set, and compare the whole file after save. Pending changes must be gone after a
 * successful save and still there after a failed one. The later tests call write_settings_file
 * directly, on blocked, missing and linked targets. Failures are compared by their full sentence,
 * so rewording one in the code under test means changing the constants here too.
 */
#include "base/preferences.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::failure_of;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Expected when the temporary file cannot even be created, as when the target's folder is missing.
const std::string save_failed = "Could not save your choices. Check the available storage and try again.";
const std::string update_failed = "Could not update your settings. Close any other copy of the game and try again.";
// Expected when the path leads to something that cannot be replaced by a file: a folder, or links
// that loop.
const std::string not_a_file = "Could not save your choices. The settings file cannot be written.";

// Names in `folder` that a safe write would leave behind.
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The length test must come first: for a shorter name size() - 4 would wrap round and
        // compare would throw. "settings.ini.new" has 16 characters, so its last four are compared
        // from position 12.
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".new") == 0) names.push_back(name);
    }
    return names;
}

TEST(SettingsTrim, StripsOnlyBlanksTabsAndLineEnds) {
    // Blanks between words stay, as in "a b". The last two rows fail if trim is ever built on a
    // wider notion of white space than blank, tab, CR and LF.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  a b \t", "a b"},        {"\r\n\t x\r", "x"}, {" \t\r\n", ""}, {"", ""},
        {"\va\f", "\va\f"},          // other control characters are data
        {"\xC2\xA0x", "\xC2\xA0x"},  // so is a no-break space
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(setup::trim(in), out) << in;
}

// One file text and one lookup in it. An empty `expected` differs from "<default>": "key =" is a
// key that is present with an empty value.
struct ReadCase {
    std::string text;
    std::string section;
    std::string key;
    std::string expected;  // "<default>" when the key must not be seen
};

TEST(SettingsStore, ReadsKeysHeadersAndCommentsByTheIniRules) {
    // A line splits at its first '=', so "a = b = c" gives key "a" and value "b = c". Key and
    // value are trimmed, but a section name is taken exactly as it stands between the brackets. A
    // comment mark counts only at the start of a line, indented or not; later in the line it
    // belongs to the value. When a section comes twice, the later value wins: volume is 40, not
    // 30.
    const std::vector<ReadCase> cases = {
        {"[online]\n  board_name=  Ace Pilot  \n", "online", "board_name", "Ace Pilot"},
        {"[s]\na = b = c\n", "s", "a", "b = c"},
        {"[s]\n=v\n", "s", "", "v"},
        {"[s]\nkey =\n", "s", "key", ""},
        {"[s]\n# volume = 50\n; volume = 50\n", "s", "volume", "<default>"},
        {"[s]\n  # volume = 50\n", "s", "# volume", "<default>"},
        {"[s]\nvalue = a # b ; c\n", "s", "value", "a # b ; c"},
        {"[]\nk = 1\n", "", "k", "1"},
        {"[x]\nk = 1\n", "x", "k", "1"},
        {"[ x ]\nk = 1\n", " x ", "k", "1"},
        {"[ x ]\nk = 1\n", "x", "k", "<default>"},
        {"top = 1\n[a]\n", "", "top", "1"},
        {"[audio]\nvolume = 30\n[video]\n[audio]\nvolume = 40\n", "audio", "volume", "40"},
        {"[a]\r\nk = v\r\n", "a", "k", "v"},
        {"[a]\r\nk = v", "a", "k", "v"},
        {"[Online]\nboard_name = A\n", "online", "board_name", "<default>"},
        {"[audio]\nVolume = 3\n", "audio", "volume", "<default>"},
        {"[a]\nno equals here\n", "a", "no equals here", "<default>"},
    };
    // All cases share one file, so each must write its text before the store is built from it.
    TempDir dir;
    for (const auto& c : cases) {
        write_file(dir / "settings.ini", c.text);
        const setup::Preferences store(dir / "settings.ini");
        EXPECT_EQ(store.get(c.section, c.key, "<default>"), c.expected) << c.text;
        // Loading must queue nothing, or the next save would rewrite lines that nobody changed.
        EXPECT_TRUE(store.pending.empty());
    }
}

TEST(SettingsStore, HeaderWithoutKeysAddsNoSectionAndMissingOrFolderFileIsEmpty) {
    TempDir dir;
    write_file(dir / "a.ini", "[empty]\n# nothing\n");
    EXPECT_TRUE(setup::Preferences(dir / "a.ini").values.empty());
    EXPECT_TRUE(setup::Preferences(dir / "missing.ini").values.empty());
    // A folder at the path reads as no settings instead of throwing; the error comes only at save.
    fs::create_directory(dir / "folder.ini");
    EXPECT_TRUE(setup::Preferences(dir / "folder.ini").values.empty());
}

// Each entry of `sets` is section, key and value in that order, and all three must be present.
// `after` is the whole expected file, not just the changed lines.
struct SaveCase {
    std::string name;
    std::string before;  // "<missing>" for no file
    std::vector<std::vector<std::string>> sets;
    std::string after;
};

TEST(SettingsStore, SaveRewritesOnlyWhatChangedByteForByte) {
    // Lines without a pending key keep their bytes, except that CR LF becomes LF. New keys go in
    // name order at the end of their section, right before the next header, so z set before y is
    // still written after it. In "header twice" the first [a] ends with both n and z unwritten and
    // gets both; the z line in the second [a] is then replaced where it stands, and n is not added
    // again.
    const std::vector<SaveCase> cases = {
        {"missing file", "<missing>", {{"online", "board_name", "Ace"}}, "\n[online]\nboard_name = Ace\n"},
        {"nothing pending, missing file", "<missing>", {}, ""},
        {"nothing pending, CR LF", "x\r\n\r\n; c\r\n", {}, "x\n\n; c\n"},
        {"replaced line loses spacing and tail",
         "[online]\n  board_name=  Old  # c\nother=1\n",
         {{"online", "board_name", "New"}},
         "[online]\nboard_name = New\nother=1\n"},
        {"every duplicate replaced",
         "[audio]\nvolume = 30\nmusic = 5\nvolume = 40\n",
         {{"audio", "volume", "70"}},
         "[audio]\nvolume = 70\nmusic = 5\nvolume = 70\n"},
        {"case matters", "[audio]\nVolume = 30\n", {{"audio", "volume", "70"}}, "[audio]\nVolume = 30\nvolume = 70\n"},
        {"new key before the next header",
         "[audio]\nvolume = 1\n\n# video\n[video]\nw = 2\n",
         {{"audio", "music", "3"}},
         "[audio]\nvolume = 1\n\n# video\nmusic = 3\n[video]\nw = 2\n"},
        {"new key at the end of the last section",
         "[a]\nx = 1",
         {{"a", "z", "2"}, {"a", "y", "3"}},
         "[a]\nx = 1\ny = 3\nz = 2\n"},
        {"new sections sorted after an empty line",
         "[game]\nspeed = 1\n",
         {{"zeta", "k", "1"}, {"alpha", "b", "2"}, {"alpha", "a", "3"}},
         "[game]\nspeed = 1\n\n[alpha]\na = 3\nb = 2\n\n[zeta]\nk = 1\n"},
        {"CR LF in, LF out",
         "[audio]\r\nvolume = 30\r\n; note\r\n",
         {{"audio", "volume", "5"}},
         "[audio]\nvolume = 5\n; note\n"},
        {"comments stay while the key is pending",
         "[audio]\n# volume = 50\n; volume = 50\nvolume = 1\n",
         {{"audio", "volume", "9"}},
         "[audio]\n# volume = 50\n; volume = 50\nvolume = 9\n"},
        {"header twice",
         "[a]\nx = 1\n[b]\ny = 1\n[a]\nz = 1\n",
         {{"a", "z", "2"}, {"a", "n", "5"}},
         "[a]\nx = 1\nn = 5\nz = 2\n[b]\ny = 1\n[a]\nz = 2\n"},
        {"keys before the first header", "top = 1\n[a]\n", {{"", "top", "2"}}, "top = 2\n[a]\n"},
        {"a lone CR stays in its line", "[a]\r\nraw\rline\r\n", {{"a", "k", "v"}}, "[a]\nraw\rline\nk = v\n"},
        {"other sections and keys untouched",
         "; head\n[x]\n a=1 \n[y]\nb =2\n",
         {{"y", "c", "3"}},
         "; head\n[x]\n a=1 \n[y]\nb =2\nc = 3\n"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that "<missing>" does not find the file of the case
        // before.
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        if (c.before != "<missing>") write_file(file, c.before);
        setup::Preferences store(file);
        for (const auto& s : c.sets) store.set(s[0], s[1], s[2]);
        store.save();
        EXPECT_EQ(read_file(file), c.after) << c.name;
        EXPECT_TRUE(store.pending.empty()) << c.name;
        EXPECT_TRUE(leftovers(dir.path()).empty()) << c.name;
    }
}

TEST(SettingsStore, SaveWritesIntoTheFileAsItIsNowAndKeepsOwnView) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    write_file(file, "[a]\nx = 1\n");
    setup::Preferences store(file);
    write_file(file, "[a]\nx = 1\ngame = 7\n");  // the game program wrote meanwhile
    // The store was loaded before game = 7 appeared, so that line survives only because save
    // merges into the file's present content, not into what was loaded.
    store.set("a", "y", "2");
    store.save();
    EXPECT_EQ(read_file(file), "[a]\nx = 1\ngame = 7\ny = 2\n");
    // Saving does not reload: the store still lacks the key that the other program added.
    EXPECT_EQ(store.get("a", "game", "-"), "-");
    EXPECT_EQ(store.get("a", "y", "-"), "2");
}

TEST(SettingsStore, FailedSaveKeepsPendingAndACopyCarriesIt) {
    TempDir dir;
    const fs::path file = dir / "later" / "settings.ini";
    setup::Preferences store(file);
    store.set("a", "k", "v");
    // Taken before the failing save, so it records what must still be pending afterwards.
    const setup::Preferences copy = store;
    EXPECT_EQ(failure_of([&] { store.save(); }), save_failed);
    EXPECT_EQ(store.pending, copy.pending);
    EXPECT_EQ(store.get("a", "k", "-"), "v");

    // The same store is saved again without another set, so the value can only come from the
    // changes kept after the failure.
    fs::create_directory(dir / "later");
    store.save();
    EXPECT_EQ(read_file(file), "\n[a]\nk = v\n");
    EXPECT_TRUE(store.pending.empty());
    // The copy has its own pending changes; saving the original does not clear them.
    EXPECT_EQ(copy.pending.at("a").at("k"), "v");
}

TEST(SettingsStore, AFolderInTheFilesPlaceIsNeverReplacedAndSaidToBeUnwritable) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    fs::create_directory(file);
    // This file would be lost if the write removed or replaced the folder.
    write_file(file / "inside.txt", "keep");
    setup::Preferences store(file);
    store.set("online", "board_name", "Ace");
    EXPECT_EQ(failure_of([&] { store.save(); }), not_a_file);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(read_file(file / "inside.txt"), "keep");
    EXPECT_EQ(store.pending.at("online").at("board_name"), "Ace");
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(SettingsStore, OnlineEnabledOnlyForTheExactWordTrue) {
    TempDir dir;
    write_file(dir / "s.ini", "[online]\na = true\nb = TRUE\nc = 1\nd = yes\ne =\nf = True\n[other]\ng = true\n");
    const setup::Preferences store(dir / "s.ini");
    EXPECT_TRUE(store.online_enabled("a"));
    // g is "true" but stands under [other], so it must not count; an absent key is off as well.
    for (const char* key : {"b", "c", "d", "e", "f", "g", "absent"}) EXPECT_FALSE(store.online_enabled(key)) << key;
}

TEST(SafeWrite, ReplacesTheTargetWholeWithNothingLeftBehind) {
    TempDir dir;
    const fs::path target = dir / "pilot.ini";
    // These 28 bytes are longer than the 21 written next, so writing over them without truncating
    // would leave a tail.
    write_file(target, "old content that is longer\r\n");
    using namespace std::string_literals;
    // The s suffix keeps the zero byte and what follows it; a plain literal would end after 14
    // bytes. The CR LF must survive too, since this call writes the text as given, unlike save.
    const std::string text = "line\r\nbinary \x01\x00 kept\n"s;
    ASSERT_EQ(text.size(), 21u);
    setup::write_settings_file(target, text);
    EXPECT_EQ(read_file(target), text);
    EXPECT_TRUE(leftovers(dir.path()).empty());

    setup::write_settings_file(dir / "new.ini", "");
    EXPECT_EQ(read_file(dir / "new.ini"), "");
}

TEST(SafeWrite, FailuresGiveTheirSentenceAndLeaveNoTemporaryFile) {
    TempDir dir;
    // A folder in the target's place: the temporary file is written, the
    // rename fails, the folder stays as it was.
    const fs::path blocked = dir / "settings.ini";
    fs::create_directory(blocked);
    write_file(blocked / "inside.txt", "keep");
    EXPECT_EQ(failure_of([&] { setup::write_settings_file(blocked, "x"); }), not_a_file);
    EXPECT_EQ(read_file(blocked / "inside.txt"), "keep");
    EXPECT_TRUE(leftovers(dir.path()).empty());

    // The target's folder is missing: the temporary file cannot be made.
    EXPECT_EQ(failure_of([&] { setup::write_settings_file(dir / "gone" / "x.ini", "x"); }), save_failed);
    // The write must not create missing folders on its own.
    EXPECT_FALSE(fs::exists(dir / "gone"));

    // Links that loop name no file at all.
    if (!testing_support::symbolic_links_work()) return;
    // The first argument is what the link points to, the second is where it is made.
    fs::create_symlink("loop-b.ini", dir / "loop-a.ini");
    fs::create_symlink("loop-a.ini", dir / "loop-b.ini");
    EXPECT_EQ(failure_of([&] { setup::write_settings_file(dir / "loop-a.ini", "x"); }), not_a_file);
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST(SafeWrite, WritesThroughLinksToTheirFinalTarget) {
    if (!testing_support::symbolic_links_work()) GTEST_SKIP() << "this build has no symbolic links";
    TempDir dir;
    // data/settings.ini -> ../synced/link.ini -> real.ini (relative to the
    // link's own folder), as a player keeps settings in a synced folder.
    fs::create_directories(dir / "data");
    write_file(dir / "synced" / "real.ini", "[game]\r\nlevel = 1\r\n");
    fs::create_symlink("real.ini", dir / "synced" / "link.ini");
    fs::create_symlink(dir / "synced" / "link.ini", dir / "data" / "settings.ini");

    setup::Preferences store(dir / "data" / "settings.ini");
    EXPECT_EQ(store.get("game", "level", "-"), "1");
    store.set("game", "level", "2");
    store.save();
    // Renaming onto the given path would turn the link into a plain file, so both links are
    // checked as well as the content.
    EXPECT_TRUE(fs::is_symlink(dir / "data" / "settings.ini"));
    EXPECT_TRUE(fs::is_symlink(dir / "synced" / "link.ini"));
    EXPECT_EQ(read_file(dir / "synced" / "real.ini"), "[game]\nlevel = 2\n");
    // Both folders are searched, as a temporary file could have been left beside the link or
    // beside its target.
    EXPECT_TRUE(leftovers(dir / "data").empty());
    EXPECT_TRUE(leftovers(dir / "synced").empty());

    // A link whose target does not exist yet gets it created.
    fs::create_symlink(dir / "synced" / "later.ini", dir / "data" / "launcher.ini");
    setup::write_settings_file(dir / "data" / "launcher.ini", "a = 1\n");
    // is_symlink looks at the link itself, without following it.
    EXPECT_TRUE(fs::is_symlink(dir / "data" / "launcher.ini"));
    EXPECT_EQ(read_file(dir / "synced" / "later.ini"), "a = 1\n");
}

}  // namespace
