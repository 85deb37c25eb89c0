/*
 * Checks the replay format from both sides and the way a replay file is put in place. The fixtures
 * build bytes from a plain layout, the reader turns them into a Tape or throws a sentence for the
 * player, and the writer must give the same bytes back. Writing goes through a numbered staging
 * folder beside the target: claim a name, write the recording, flush it, move it over the target,
 * flush the folder, remove the staging. The later tests watch or break these steps through the
 * Commit hooks, or kill a child process in the middle of them. The last test reads ship and
 * difficulty from a folder name and opens no file.
 */
#include "online/replay_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/scratch.h"
#include "fixtures/replays.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"

namespace {

using fixtures::replay_bytes;
using fixtures::ReplayLayout;
namespace fs = std::filesystem;

// Every test gets a new fixture object and with it a new folder, so the tests that count directory
// entries start from nothing.
class ReplayFile : public testing::Test {
protected:
    testing_support::TempDir dir;

    // Calls without a name share "run.vkr", each replacing the one before. A test that needs two
    // files at once has to name the second.
    fs::path put(const std::string& bytes, const std::string& name = "run.vkr") {
        testing_support::write_file(dir / name, bytes);
        return dir / name;
    }
    // The reader's message for these bytes, or "" when it accepts them.
    std::string refusal(const std::string& bytes) {
        // Turns the exception into text so that the tables can compare it. A filesystem_error is a
        // runtime_error too, so an unexpected one shows up as a wrong message; any other exception
        // type fails the test by itself.
        try {
            vosca_replay::read(put(bytes));
            return "";
        } catch (const std::runtime_error& e) {
            return e.what();
        }
    }
};

// Valid for runs of 600 frames or more. The frames take in both ends, 0 and 600, as well as
// neighbours, and 0xFFF8 sets the bits of input1 from bit 3 up.
const std::vector<fixtures::ReplayRecord> some_records = {
    {0, 8, 0, 0}, {1, 0xFFF8, 0x0010, 1}, {599, 0, 0, 0}, {600, 0x20, 0x40, 1}};

TEST_F(ReplayFile, EveryAcceptedVersionReadsItsFieldsAndWritesBackTheSameBytes) {
    // A layout lists version, flags, duration, options, difficulty and records. Flag bit 0 is
    // arcade, bit 1 the extra ship and bit 6 ostrevan, so 0xBF is everything except bit 6, and
    // 0x7D leaves out bit 1, which version 2 refuses. legacy_saturn is true for the Saturn runs
    // below version 6: versions 5 and 6 can hold the same Saturn run, and without this mark the
    // writer could not give a version 5 file back unchanged.
    const struct {
        ReplayLayout layout;
        bool arcade, imra, ostrevan, legacy_saturn;
        const char* why;
    } cases[] = {
        {{1, 0x00, 1, 0, 0, {}}, false, false, false, true, "v1 Saturn, shortest run, no record"},
        {{1, 0xBF, 600, 0, 0, some_records}, true, true, false, false, "v1 every flag but bit 6"},
        {{2, 0x41, 600, 31, 0, some_records}, true, false, true, false, "v2 ostrevan, all option bits"},
        {{2, 0x7D, 600, 0, 0, {}}, true, false, true, false, "v2 with the kept bits"},
        {{3, 0x01, 600, 8, 0, some_records}, true, false, false, false, "v3 arcade options 8"},
        {{3, 0x03, 600, 24, 0, {}}, true, true, false, false, "v3 arcade with extra ship options 24"},
        {{4, 0x00, 600, 7, 0, some_records}, false, false, false, true, "v4 Saturn options 7"},
        {{5, 0x41, 600, 31, 8, some_records}, true, false, true, false, "v5 ostrevan difficulty 8"},
        {{5, 0x01, 600, 16, 1, some_records}, true, false, false, false, "v5 arcade options 16"},
        {{5, 0x00, 600, 7, 3, some_records}, false, false, false, true, "v5 Saturn keeps version 5"},
        {{6, 0x12, 1296000, 0, 4, some_records}, false, true, false, false, "v6 Saturn, longest run"},
    };
    for (const auto& c : cases) {
        const std::string bytes = replay_bytes(c.layout);
        const auto path = put(bytes);
        vosca_replay::Tape tape;
        // The tape is declared outside the macro because the checks below still need it.
        ASSERT_NO_THROW(tape = vosca_replay::read(path)) << c.why;
        EXPECT_EQ(tape.arcade, c.arcade) << c.why;
        EXPECT_EQ(tape.imra, c.imra) << c.why;
        EXPECT_EQ(tape.ostrevan, c.ostrevan) << c.why;
        EXPECT_EQ(tape.legacy_saturn, c.legacy_saturn) << c.why;
        EXPECT_EQ(tape.duration, c.layout.duration) << c.why;
        EXPECT_EQ(tape.options, c.layout.options) << c.why;
        EXPECT_EQ(tape.difficulty, c.layout.difficulty) << c.why;
        // The loop indexes both lists by one counter, so unequal sizes must stop the test first.
        ASSERT_EQ(tape.changes.size(), c.layout.records.size()) << c.why;
        for (std::size_t i = 0; i < tape.changes.size(); ++i) {
            EXPECT_EQ(tape.changes[i].frame, c.layout.records[i].frame);
            EXPECT_EQ(tape.changes[i].input1, c.layout.records[i].input1);
            EXPECT_EQ(tape.changes[i].input2, c.layout.records[i].input2);
            EXPECT_EQ(tape.changes[i].flag, c.layout.records[i].flag == 1);
        }
        // A second name keeps the source file as it was. Comparing whole files also covers what
        // the tape's fields do not show, such as the version chosen and the checksum.
        const auto copy = dir / "copy.vkr";
        vosca_replay::write(copy, tape);
        EXPECT_EQ(testing_support::read_file(copy), bytes) << c.why;
    }
}

// 0xBC is 1011 1100 in binary: bits 2, 3, 4, 5 and 7 are set, bits 0, 1 and 6 are clear. Bit 4
// becomes needs_ship_files and bit 7 automated.
TEST_F(ReplayFile, KeptFlagBitsAndAutomatedDecodeFromTheirBits) {
    const auto tape = vosca_replay::read(put(replay_bytes({1, 0xBC, 600, 0, 0, {}})));
    EXPECT_TRUE(tape.bit2);
    EXPECT_TRUE(tape.bit3);
    EXPECT_TRUE(tape.needs_ship_files);
    EXPECT_TRUE(tape.bit5);
    EXPECT_TRUE(tape.automated);
    EXPECT_FALSE(tape.arcade);
    EXPECT_FALSE(tape.imra);
}

TEST_F(ReplayFile, TheWriterPicksTheVersionFromTheTape) {
    // The caller names no version; it follows from the contents. A difficulty leads to 5, or to 6
    // for a Saturn run not marked legacy. Without one, ostrevan gives 2, arcade options 3, Saturn
    // options 4, and a tape with none of these 1.
    const struct {
        vosca_replay::Tape tape;
        int version;
    } cases[] = {
        {{.arcade = false, .duration = 9, .difficulty = 3}, 6},
        {{.arcade = false, .duration = 9, .difficulty = 3, .legacy_saturn = true}, 5},
        {{.arcade = true, .duration = 9, .difficulty = 3}, 5},
        {{.arcade = true, .duration = 9, .ostrevan = true}, 2},
        {{.arcade = true, .duration = 9, .options = 16}, 3},
        {{.arcade = false, .duration = 9, .options = 7}, 4},
        {{.arcade = false, .duration = 9, .legacy_saturn = true}, 1},
    };
    for (const auto& c : cases) {
        const auto bytes = vosca_replay::encode(c.tape);
        // The version is the byte after the four of the magic, so there must be at least five
        // bytes before it is read.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(bytes[4], c.version);
    }
}

TEST_F(ReplayFile, ContentThatBreaksItsVersionsRulesIsRefused) {
    // The options bits are shared out by edition: Saturn runs may use bits 0 to 2, up to 7, other
    // arcade runs bits 3 and 4, that is 8, 16 or 24, and ostrevan all five, up to 31. Versions 3
    // and 4 exist for options and refuse 0. Versions 5 and 6 need a difficulty from 1 to 8. A
    // duration runs from 1 to 1,296,000 frames.
    const struct {
        ReplayLayout layout;
        const char* why;
    } cases[] = {
        {{6, 0x01, 600, 0, 4, {}}, "v6 arcade"},
        {{6, 0x41, 600, 0, 4, {}}, "v6 ostrevan"},
        {{2, 0x01, 600, 0, 0, {}}, "v2 without bit 6"},
        {{2, 0x43, 600, 0, 0, {}}, "v2 with the extra ship"},
        {{2, 0x41, 600, 32, 0, {}}, "v2 options 32"},
        {{2, 0x40, 600, 0, 0, {}}, "v2 Saturn"},
        {{1, 0x41, 600, 0, 0, {}}, "v1 with bit 6"},
        {{3, 0x41, 600, 8, 0, {}}, "v3 with bit 6"},
        {{3, 0x01, 600, 0, 0, {}}, "v3 options 0"},
        {{3, 0x01, 600, 7, 0, {}}, "v3 options 7"},
        {{3, 0x00, 600, 8, 0, {}}, "v3 Saturn"},
        {{4, 0x00, 600, 0, 0, {}}, "v4 options 0"},
        {{4, 0x01, 600, 7, 0, {}}, "v4 arcade"},
        {{5, 0x01, 600, 1, 4, {}}, "v5 arcade options 1"},
        {{5, 0x01, 600, 32, 4, {}}, "v5 arcade options 32"},
        {{5, 0x00, 600, 8, 4, {}}, "v5 Saturn options 8"},
        {{5, 0x01, 600, 8, 0, {}}, "v5 difficulty 0"},
        {{6, 0x00, 600, 0, 9, {}}, "v6 difficulty 9"},
        {{5, 0x41, 600, 0, 0, {}}, "v5 ostrevan difficulty 0"},
        {{1, 0x00, 0, 0, 0, {}}, "duration 0"},
        {{1, 0x00, 1296001, 0, 0, {}}, "duration 1,296,001"},
    };
    for (const auto& c : cases) {
        // These files carry a matching checksum, so it is the rules that refuse them and not the
        // damage check.
        EXPECT_EQ(refusal(replay_bytes(c.layout)), "Invalid replay options or duration.") << c.why;
    }
}

TEST_F(ReplayFile, RecordsThatBreakTheRulesAreRefused) {
    // Frames must rise strictly and stay within the duration, the unused input bits must be 0, and
    // the flag byte is 0 or 1. Accepting other values would break the promise that a file read and
    // written again keeps its bytes.
    const struct {
        std::vector<fixtures::ReplayRecord> records;
        const char* why;
    } cases[] = {
        {{{5, 0, 0, 0}, {5, 0, 0, 0}}, "the same frame twice"},
        {{{6, 0, 0, 0}, {5, 0, 0, 0}}, "a frame going back"},
        {{{601, 0, 0, 0}}, "a frame past the duration"},
        {{{1, 0x0001, 0, 0}}, "input1 bit 0"},
        {{{1, 0, 0x0004, 0}}, "input2 bit 2"},
        {{{1, 0, 0, 2}}, "flag byte 2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(replay_bytes({1, 0x00, 600, 0, 0, c.records})), "Invalid controller data in the replay.")
            << c.why;
    }
    // The same run with its records at the two ends is accepted: the duration itself, 600, is
    // still a valid frame, while 601 above is not.
    EXPECT_EQ(refusal(replay_bytes({1, 0x00, 600, 0, 0, {{0, 0, 0, 1}, {600, 0, 0, 0}}})), "");
}

// The checks have an order: size, magic, version, then checksum and structure. Each file here is
// right for the checks before the one it should fail.
TEST_F(ReplayFile, SizeMagicVersionAndDamageEachHaveTheirMessage) {
    const std::string good = replay_bytes({1, 0x00, 1, 0, 0, {}});
    // The smallest file: 10 bytes of header, made of magic, version, flags and a four-byte
    // duration, and 4 bytes of checksum.
    ASSERT_EQ(good.size(), 14u);
    EXPECT_EQ(refusal(good), "");
    EXPECT_EQ(refusal(good.substr(0, 13)), "Invalid replay file size.");
    EXPECT_EQ(refusal(""), "Invalid replay file size.");
    // The six bytes after the magic are kept and the checksum is made anew, so the changed letter
    // is the sole fault.
    EXPECT_EQ(refusal(fixtures::with_checksum("VKRQ" + good.substr(4, 6))), "Choose a replay file (.vkr).");
    // 0 and 7 lie just outside the versions 1 to 6, and 255 is the most a byte holds. The counter
    // is an int so that a failure prints a number and not a character.
    for (const int version : {0, 7, 255}) {
        EXPECT_EQ(refusal(replay_bytes({static_cast<std::uint8_t>(version), 0, 1, 0, 0, {}})),
                  "Unsupported replay file version.")
            << version;
    }
    // A version 5 body whose length past the header is no whole record,
    // even with a checksum that matches it.
    const std::string v5 = replay_bytes({5, 0x01, 600, 8, 4, {{1, 0, 0, 0}}});
    // The file has 25 bytes: 12 of header, 9 of record and 4 of checksum. Cutting 5 leaves 20, so
    // 8 bytes follow the header where a record takes 9.
    EXPECT_EQ(refusal(fixtures::with_checksum(v5.substr(0, v5.size() - 5))), "The replay is incomplete or damaged.");
    // A header longer than the file allows.
    EXPECT_EQ(refusal(fixtures::with_checksum(std::string("VKRP\x05\x01\x01\x00\x00\x00", 10))),
              "The replay is incomplete or damaged.");
    // The magic counts only at the very start; the reader does not search for it further in.
    EXPECT_EQ(refusal(std::string("\x01\x02", 2) + good), "Choose a replay file (.vkr).");

    try {
        vosca_replay::read(dir / "missing.vkr");
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot open the replay file.");
    }
}

TEST_F(ReplayFile, OneChangedBitAnywhereAfterTheVersionIsDamage) {
    const std::string good = replay_bytes({5, 0x01, 600, 8, 4, some_records});
    // Starts at byte 5 because a change in the first five is reported as a wrong magic or version.
    // Many of these flips also break a rule, for instance in the flags or the difficulty, so the
    // checksum has to be tested before the contents are.
    for (std::size_t byte = 5; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string bad = good;
            bad[byte] = static_cast<char>(bad[byte] ^ (1 << bit));
            ASSERT_EQ(refusal(bad), "The replay is incomplete or damaged.") << "byte " << byte << " bit " << bit;
        }
    }
}

TEST_F(ReplayFile, TheLargestFileIsReadAndOneByteMoreIsRefusedBySize) {
    ReplayLayout largest{5, 0x01, vosca_replay::longest_duration, 8, 1, {}};
    // A record can fall on every frame from 0 to the duration, both included, which makes one more
    // record than the duration.
    largest.records.resize(vosca_replay::longest_duration + 1);
    for (std::uint32_t f = 0; f <= vosca_replay::longest_duration; ++f) largest.records[f].frame = f;
    const std::string bytes = replay_bytes(largest);
    // 12 bytes of header, 1,296,001 records of 9 bytes, 11,664,009 in all, and 4 bytes of checksum
    // give 11,664,025.
    ASSERT_EQ(bytes.size(), 11664025u);
    ASSERT_EQ(bytes.size(), vosca_replay::largest_file);
    EXPECT_EQ(vosca_replay::read(put(bytes)).changes.size(), 1296001u);
    // The extra byte would also spoil the checksum; the size message shows that the size is judged
    // first.
    EXPECT_EQ(refusal(bytes + "x"), "Invalid replay file size.");
}

TEST_F(ReplayFile, WriteReplacesTheTargetWholeAndLeavesNoStagingFolder) {
    const auto target = dir / "x.vkr";
    // 43 bytes of old text against 23 for the new replay: 10 of header, one record of 9 and 4 of
    // checksum. Writing over the old file without cutting it off would leave a tail.
    testing_support::write_file(target, "an older, longer file that must go entirely");
    const vosca_replay::Tape tape{.arcade = true, .duration = 60, .changes = {{1, 8, 16, true}}};
    vosca_replay::write(target, tape);
    EXPECT_EQ(vosca_replay::read(target).changes.size(), 1u);
    // One entry is the target itself, so the staging folder is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(ReplayFile, WriteStepsPastStagingFoldersThatAreTaken) {
    const auto target = dir / "x.vkr";
    const vosca_replay::Tape tape{.arcade = true, .duration = 60};
    // Taken by a writer that is still at work, and by the player's own things.
    fs::create_directory(dir / "x.vkr.tmp-0");
    // The lock marks the folder as in use. It stays in scope to the end of the test, so the second
    // write below finds the name taken as well.
    const setup::ScratchLock writing = setup::claim_scratch_folder(dir / "x.vkr.tmp-0");
    ASSERT_TRUE(writing);
    // A plain file blocks the name just as a folder does, which leaves tmp-2 as the first free
    // one.
    testing_support::write_file(dir / "x.vkr.tmp-1", "a file is in the way too");
    vosca_replay::write(target, tape);
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_TRUE(fs::is_directory(dir / "x.vkr.tmp-0")) << "someone else's folder stays";
    EXPECT_FALSE(fs::exists(dir / "x.vkr.tmp-2")) << "the folder used was removed";

    fs::remove(target);
    // With 0 locked, 1 a file, and 2 to 100 folders holding something of the player's, all 101
    // names are taken. The writer has to give up and not clear one by force.
    for (int n = 2; n <= 100; ++n) testing_support::write_file(dir / ("x.vkr.tmp-" + std::to_string(n)) / "mine", "");
    try {
        vosca_replay::write(target, tape);
        ADD_FAILURE() << "wrote with every staging name taken";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot stage the replay export.");
    }
    // The target of the first write was removed above, so a file here could only come from the
    // failed one.
    EXPECT_FALSE(fs::exists(target));
}

// A directory lists in no fixed order, so the names are sorted to be comparable. The order is by
// character, which puts "run.vkr.tmp-100" before "run.vkr.tmp-7".
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An export killed at the rename that publishes it leaves its staging folder
// beside the player's file, where no start looks. The next export of that
// name removes every staging folder of its name that a killed writer left
// and no writer holds, so its names never run out.
TEST_F(ReplayFile, AnExportKilledAtItsRenameLeavesNothingAfterTheNextExport) {
    const fs::path exports = dir / "Desktop";
    fs::create_directories(exports);
    {
        // A real process is needed: killed, it runs no destructors, so the folder stays and the
        // system lets go of its lock. wait_ready returns once the child has its staging folder,
        // and gives the folder's name.
        testing_support::ScratchChild exporter("export", exports, dir / "export.txt");
        ASSERT_EQ(exporter.wait_ready(), std::vector<std::string>{"run.vkr.tmp-0"});
        ASSERT_TRUE(exporter.kill());
    }
    const fs::path left = exports / "run.vkr.tmp-0";
    ASSERT_EQ(names_in(left), (std::vector<std::string>{".lock", "recording"}));
    // As many such leftovers as there are names.
    for (int n = 1; n <= 100; ++n) {
        // Together with tmp-0 this fills the 101 names. The copies have the writer's files but no
        // process holding their locks.
        fs::copy(left, exports / ("run.vkr.tmp-" + std::to_string(n)), fs::copy_options::recursive);
    }
    // A writer still at work, a folder with the player's own file in it, and
    // another name's leftover stay.
    const setup::ScratchLock writing = setup::claim_scratch_folder(exports / "run.vkr.tmp-100");
    ASSERT_TRUE(writing);
    // The extra file shows that someone else uses the folder, even though the writer's lock file
    // lies in it.
    testing_support::write_file(exports / "run.vkr.tmp-7" / "notes.txt", "mine");
    fs::copy(left, exports / "other.vkr.tmp-0", fs::copy_options::recursive);

    setup::remove_abandoned_scratch(dir / "data");  // the start looks only in the data folder
    vosca_replay::write(exports / "run.vkr", {.arcade = true, .duration = 60});
    EXPECT_EQ(vosca_replay::read(exports / "run.vkr").duration, 60u);
    // Of the 101 folders, 99 are gone; the held tmp-100 and tmp-7 with the note remain. The
    // staging folder of this export is gone as well.
    EXPECT_EQ(names_in(exports),
              (std::vector<std::string>{"other.vkr.tmp-0", "run.vkr", "run.vkr.tmp-100", "run.vkr.tmp-7"}));
    EXPECT_EQ(testing_support::read_file(exports / "run.vkr.tmp-7" / "notes.txt"), "mine");
}

// What is under `folder`, each entry by its path inside: a folder, a link and
// where it points (not followed), or a file and its bytes.
std::map<std::string, std::string> tree_of(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Worked out from the text of the path alone, so a link is named by its own place and not
        // its target's. Forward slashes keep the names equal on every system.
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        // Links have to be asked for first, because is_directory follows a link and would report
        // one to a folder as a folder. The iterator does not descend into linked folders by
        // default.
        if (entry.is_symlink()) {
            tree[name] = "link to " + fs::read_symlink(entry.path()).generic_string();
        } else if (entry.is_directory()) {
            tree[name] = "folder";
        } else {
            tree[name] = "file " + testing_support::read_file(entry.path());
        }
    }
    return tree;
}

// Beside an export lies a folder the player chose: a folder there of a
// staging name goes only when a killed export of ours left it, known by the
// mark its writer puts in its lock file. Everything else stays as it was,
// and the export takes the next name.
TEST_F(ReplayFile, AnExportRemovesOnlyTheStagingFolderAKilledExportLeft) {
    // The killed writer's own files, as it leaves them at the rename.
    const fs::path killed = dir / "killed";
    fs::create_directories(killed);
    {
        // A real killed writer supplies the lock's contents, so the test need not spell out the
        // mark and follows it if it changes.
        testing_support::ScratchChild exporter("export", killed, dir / "export.txt");
        ASSERT_EQ(exporter.wait_ready(), std::vector<std::string>{"run.vkr.tmp-0"});
        ASSERT_TRUE(exporter.kill());
    }
    const std::string lock = testing_support::read_file(killed / "run.vkr.tmp-0" / ".lock");
    const std::string recording = testing_support::read_file(killed / "run.vkr.tmp-0" / "recording");
    // The cases cut the recording after the version byte, at 5, and before its last byte. Those
    // are two different cuts only when there is more than that to cut.
    ASSERT_GT(recording.size(), 5u);

    enum Kind { file, folder, link };
    struct Entry {
        std::string path;   // inside the target's folder
        std::string bytes;  // a file's bytes, or where a link points
        Kind kind = file;
    };
    const std::string s = "x.vkr.tmp-0/";
    // A folder is removed when it holds the writer's lock file, byte for byte, and beside it at
    // most a recording that could be the start of a replay: empty, part of the magic, or the magic
    // with a known version. An empty or foreign lock, version 7, anything more in the folder, or a
    // link in place of the folder or a file keeps it.
    const struct {
        const char* what;
        std::vector<Entry> entries;
        bool removed;
        bool links = false;
    } cases[] = {
        {"killed at the rename", {{s + ".lock", lock}, {s + "recording", recording}}, true},
        {"killed before the recording, or after the rename", {{s + ".lock", lock}}, true},
        {"killed as the recording began", {{s + ".lock", lock}, {s + "recording", ""}}, true},
        {"killed inside the magic", {{s + ".lock", lock}, {s + "recording", "VK"}}, true},
        {"killed after the version", {{s + ".lock", lock}, {s + "recording", recording.substr(0, 5)}}, true},
        {"killed before the last byte",
         {{s + ".lock", lock}, {s + "recording", recording.substr(0, recording.size() - 1)}},
         true},
        {"empty", {{"x.vkr.tmp-0", "", folder}}, false},
        {"the player's recording", {{s + "recording", "my own take\n"}}, false},
        {"the player's empty .lock", {{s + ".lock", ""}}, false},
        {"the player's .lock with text", {{s + ".lock", "mine"}}, false},
        {"the player's recording and .lock", {{s + ".lock", ""}, {s + "recording", "my own take\n"}}, false},
        {"the player's .lock beside a whole replay", {{s + ".lock", ""}, {s + "recording", recording}}, false},
        {"the writer's lock beside the player's recording",
         {{s + ".lock", lock}, {s + "recording", "my own take\n"}},
         false},
        {"a recording of no version written", {{s + ".lock", lock}, {s + "recording", "VKRP\x07"}}, false},
        {"the writer's files and a nested folder",
         {{s + ".lock", lock}, {s + "recording", recording}, {s + "takes/recording", recording}},
         false},
        {"a lock with a line more", {{s + ".lock", lock + "\n"}}, false},
        {"a link to a folder of the writer's files",
         {{"elsewhere/.lock", lock}, {"elsewhere/recording", recording}, {"x.vkr.tmp-0", "elsewhere", link}},
         false,
         true},
        {"a link to the writer's lock",
         {{"elsewhere/.lock", lock}, {s + ".lock", "../elsewhere/.lock", link}, {s + "recording", recording}},
         false,
         true},
        {"a link to the player's file as the recording",
         {{"mine.txt", "my own take\n"}, {s + ".lock", lock}, {s + "recording", "../mine.txt", link}},
         false,
         true},
    };
    const auto& real = vosca_replay::detail::system_commit();
    int number = 0;
    for (const auto& c : cases) {
        // Making links can be forbidden by the system; the other cases still run there.
        if (c.links && !testing_support::symbolic_links_work()) continue;
        // Each case gets its own folder, so what one leaves behind cannot take a name in the next.
        const fs::path exports = dir / ("exports-" + std::to_string(++number));
        fs::create_directories(exports);
        // Entries are made in the order listed, which puts a link's target before the link. The
        // parent is made first because a link needs an existing folder to lie in.
        for (const Entry& e : c.entries) {
            fs::create_directories((exports / e.path).parent_path());
            if (e.kind == folder) {
                fs::create_directories(exports / e.path);
            } else if (e.kind == link) {
                fs::create_symlink(e.bytes, exports / e.path);
            } else {
                testing_support::write_file(exports / e.path, e.bytes);
            }
        }
        // Taken before the export, so the comparison at the end covers every entry that has to
        // stay, down to its bytes and where its links point.
        std::map<std::string, std::string> expected = tree_of(exports);
        if (c.removed)
            std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("x.vkr.tmp-0"); });
        // The tape written below has to encode to the same bytes as the child's recording, so its
        // arcade flag and 600 frames must match what the child exports.
        expected["x.vkr"] = "file " + recording;

        std::string staged_in;
        // A copy of the real steps with just the move replaced. The staging folder no longer
        // exists when the write returns, so its name has to be caught while the file is moved out
        // of it.
        vosca_replay::detail::Commit commit = real;
        commit.move = [&](const fs::path& from, const fs::path& to) {
            staged_in = from.parent_path().filename().string();
            real.move(from, to);
        };
        vosca_replay::detail::write(exports / "x.vkr", {.arcade = true, .duration = 600}, commit);
        // A removed leftover frees name 0 for this same export; one that stays sends it on to name
        // 1.
        EXPECT_EQ(staged_in, c.removed ? "x.vkr.tmp-0" : "x.vkr.tmp-1") << c.what;
        EXPECT_EQ(tree_of(exports), expected) << c.what;
    }
}

TEST_F(ReplayFile, EmptyFoldersOfEveryStagingNameLeaveTheExportNoName) {
    // An empty folder has no lock file to tell whose it is, so it counts as the player's. The
    // names end at 100, which makes 101 folders.
    for (int n = 0; n <= 100; ++n) fs::create_directory(dir / ("x.vkr.tmp-" + std::to_string(n)));
    EXPECT_EQ(
        testing_support::failure_of([&] { vosca_replay::write(dir / "x.vkr", {.arcade = true, .duration = 60}); }),
        "Cannot stage the replay export.");
    EXPECT_FALSE(fs::exists(dir / "x.vkr"));
    for (int n = 0; n <= 100; ++n) EXPECT_TRUE(fs::is_directory(dir / ("x.vkr.tmp-" + std::to_string(n)))) << n;
}

TEST_F(ReplayFile, AFailedRenameLeavesTheTargetAndRemovesTheStaging) {
    // A non-empty folder where the file should go cannot be replaced by it.
    const auto target = dir / "x.vkr";
    // The folder must hold something, since some systems let an empty one be replaced. The file
    // inside also shows that the target was not cleared before the move.
    testing_support::write_file(target / "inside", "kept");
    // The file-system error itself has to reach the caller, and the staging folder must be removed
    // on this way out too.
    EXPECT_THROW(vosca_replay::write(target, {.duration = 60}), fs::filesystem_error);
    EXPECT_EQ(testing_support::read_file(target / "inside"), "kept");
    EXPECT_FALSE(fs::exists(dir / "x.vkr.tmp-0"));
    // A missing parent folder is a file-system failure too.
    EXPECT_THROW(vosca_replay::write(dir / "no" / "such" / "x.vkr", {.duration = 60}), fs::filesystem_error);
}

// A power cut keeps only what was flushed: the recording's bytes must be on
// the disk before its name replaces the player's file, and the new name
// before the write returns.
TEST_F(ReplayFile, TheRecordingIsFlushedBeforeItReplacesTheTargetAndTheFolderAfter) {
    const auto target = dir / "x.vkr";
    testing_support::write_file(target, "the player's older export");
    const vosca_replay::Tape tape{.arcade = true, .duration = 60, .changes = {{1, 8, 16, true}}};
    // One list for the steps and the return, so their order can be compared in a single check.
    std::vector<std::string> calls;
    const auto& real = vosca_replay::detail::system_commit();
    // The members are, in order, the file's flush, the folder's flush and the move. Each hook
    // notes its call and then does the real step, so the write works as usual.
    const vosca_replay::detail::Commit recording{
        [&](const fs::path& file) {
            // Flushed whole: every byte the target will hold is in it now.
            calls.push_back("flush " + file.filename().string() + " of " + std::to_string(fs::file_size(file)));
            return real.flush_file(file);
        },
        [&](const fs::path& folder) {
            calls.push_back("flush folder " + folder.filename().string());
            return real.flush_folder(folder);
        },
        [&](const fs::path& from, const fs::path& to) {
            calls.push_back("move " + from.parent_path().filename().string() + "/" + from.filename().string() + " to " +
                            to.filename().string());
            real.move(from, to);
        },
    };
    vosca_replay::detail::write(target, tape, recording);
    // Marks the return in the same list: a folder flush put off until after it would come later or
    // be missing.
    calls.push_back("returned");

    // 23 bytes for this tape: a version 1 header of 10, one record of 9 and the checksum of 4.
    const std::string size = std::to_string(vosca_replay::encode(tape).size());
    EXPECT_EQ(calls, (std::vector<std::string>{"flush recording of " + size, "move x.vkr.tmp-0/recording to x.vkr",
                                               "flush folder " + dir.path().filename().string(), "returned"}));
    EXPECT_EQ(vosca_replay::read(target).changes.size(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(ReplayFile, ARecordingThatCannotBeFlushedLeavesTheTargetAndNoStaging) {
    const auto target = dir / "x.vkr";
    testing_support::write_file(target, "the player's older export");
    const auto& real = vosca_replay::detail::system_commit();
    bool moved = false;
    // The flush reports failure by returning false and throws nothing, so the writer has to check
    // the result and raise the error itself. The other two steps are real, and a move made by
    // mistake would truly replace the target.
    const vosca_replay::detail::Commit failing{
        [](const fs::path&) { return false; },
        real.flush_folder,
        [&](const fs::path& from, const fs::path& to) {
            moved = true;
            real.move(from, to);
        },
    };
    try {
        vosca_replay::detail::write(target, {.arcade = true, .duration = 60}, failing);
        ADD_FAILURE() << "the write succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot save the replay. Check available space.");
    }
    // The failure must come before the move: after it, the older export would already be lost.
    EXPECT_FALSE(moved);
    EXPECT_EQ(testing_support::read_file(target), "the player's older export");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Works on the text of the path, so none of these files exist. The two values are found
// independently: one can be 0 while the other is read.
TEST(ReportedRun, ShipAndDifficultyComeFromTheQueueFolderName) {
    // For the ship, "score-" must come first, and the next hyphen, looked for from index 6, must
    // begin "-ship", a digit and a hyphen. In "score-12-34-ship3-level5-x" that hyphen is at index
    // 8 and "34" follows, so the ship is 0. The level comes from the first "-level" anywhere,
    // needs a hyphen after its digit and runs from 1 to 8. What does not fit gives 0.
    const struct {
        const char* folder;
        int ship, difficulty;
    } cases[] = {
        {"score-1234-ship3-level5-arcade-20260101", 3, 5},
        {"score-1234-ship1-level8-", 1, 8},
        {"score-1234-ship5-level5-x", 0, 5},
        {"score-1234-ship0-level1-x", 0, 1},
        {"score-12-34-ship3-level5-x", 0, 5},  // a hyphen inside the points
        {"score-1234-ship3", 0, 0},            // no "-" after the digit
        {"score-1234-ship3level5-x", 0, 0},
        {"Score-1234-ship3-level5-x", 0, 5},  // the prefix is case-sensitive; the level needs none
        {"run-1234-ship3-level5-x", 0, 5},
        {"score-1234-ship3-level9-x", 3, 0},
        {"score-1234-ship3-level3", 3, 0},  // level3 at the very end of the name
        {"score-1234-ship3-level0-x", 3, 0},
        {"score--ship2-level2-x", 2, 2},             // the first "-" from index 6 on
        {"score-1234-ship3-level2x-level4-", 3, 0},  // only the first "-level" counts
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        // The folder directly around the file is the one that counts. An empty name adds no
        // folder, so there "42" is read and gives 0 for both.
        const auto file = fs::path("pending-scores") / "42" / c.folder / "run.vkr";
        EXPECT_EQ(vosca_replay::reported_ship(file), c.ship) << c.folder;
        EXPECT_EQ(vosca_replay::reported_difficulty(file), c.difficulty) << c.folder;
    }
    // A bare file name has no folder to read, which has to give 0 as well and not fail.
    EXPECT_EQ(vosca_replay::reported_ship("run.vkr"), 0);
    EXPECT_EQ(vosca_replay::reported_difficulty("run.vkr"), 0);
}

}  // namespace
