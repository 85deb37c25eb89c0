#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/scratch.h"
#include "fixtures/iso9660.h"
#include "fixtures/ps_disc.h"
#include "import/file_sync.h"
#include "import/imra_ship.h"
#include "import/ps_disc.h"
#include "support/scratch_child.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::failure_of;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

const std::vector<std::string> ship_files{"imra.bin", "imra-web.bin", "imra-select.bin"};

// Entries of `folder` whose names start with `prefix`.
std::vector<std::string> left_in(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}

void import(const fs::path& source, const fs::path& destination, disc::Progress& progress, std::uint32_t number = 7,
            const ps_disc::ShipTable& table = ps_disc::ship_table) {
    ps_disc::detail::import(source, destination, table, progress, [number] { return number; });
}

TEST(PsDiscImport, IsoBinWithCueAndBinAloneGiveIdenticalShipFiles) {
    TempDir dir;
    const std::string iso = fixtures::ps_iso();
    write_file(dir / "disc" / "game.iso", iso);
    write_file(dir / "disc" / "Game (Track 1).bin", fixtures::raw_mode2(iso, 150));
    write_file(
        dir / "disc" / "game.cue",
        "FILE \"Game (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
    write_file(dir / "disc" / "alone.bin", fixtures::raw_mode1(iso));

    std::vector<std::string> first;
    for (const char* source : {"game.iso", "game.cue", "alone.bin"}) {
        SCOPED_TRACE(source);
        const fs::path destination = dir / source / "data" / "ps1-imra";
        disc::Progress progress;
        import(dir / "disc" / source, destination, progress);
        EXPECT_EQ(progress.step.load(), 3);
        EXPECT_TRUE(ps_disc::installed(destination));
        std::vector<std::string> files;
        for (const auto& name : ship_files) files.push_back(read_file(destination / name));
        if (first.empty()) first = files;
        EXPECT_EQ(files, first);
        EXPECT_TRUE(left_in(destination.parent_path(), "ps1-import-").empty());
        EXPECT_EQ(left_in(destination, "").size(), 3u) << "no .previous files after a first import";
    }
}

TEST(PsDiscImport, ReplacesADamagedFolderKeepingBackupsAndLeavesAValidOneAlone) {
    TempDir dir;
    write_file(dir / "game.iso", fixtures::ps_iso());
    const fs::path destination = dir / "data" / "ps1-imra";
    disc::Progress first;
    import(dir / "game.iso", destination, first);

    // The same disc again: the folder is already valid and stays as it is.
    const auto time = fs::last_write_time(destination / "imra.bin");
    disc::Progress again;
    import(dir / "game.iso", destination, again, 8);
    EXPECT_EQ(again.step.load(), 3);
    EXPECT_EQ(fs::last_write_time(destination / "imra.bin"), time);
    EXPECT_EQ(left_in(destination, "").size(), 3u);

    // A damaged ship file: all three old files become backups.
    std::vector<std::string> old;
    for (const auto& name : ship_files) old.push_back(read_file(destination / name));
    old[0][5000] ^= 1;
    write_file(destination / "imra.bin", old[0]);
    ASSERT_FALSE(ps_disc::installed(destination));
    disc::Progress repair;
    import(dir / "game.iso", destination, repair, 9);
    EXPECT_TRUE(ps_disc::installed(destination));
    for (std::size_t i = 0; i < ship_files.size(); ++i) {
        EXPECT_EQ(read_file(destination / (ship_files[i] + ".previous")), old[i]) << ship_files[i];
    }
    EXPECT_TRUE(left_in(dir / "data", "ps1-import-").empty());

    // An old file that cannot be moved aside (a folder holds its backup's
    // name) stops the replacement before anything is lost.
    write_file(destination / "imra.bin", "damaged");
    fs::remove(destination / "imra.bin.previous");
    write_file(destination / "imra.bin.previous" / "keep", "x");
    disc::Progress stuck;
    EXPECT_EQ(failure_of([&] { import(dir / "game.iso", destination, stuck, 10); }),
              "Cannot replace the existing ship files. Please retry the import.");
    EXPECT_EQ(read_file(destination / "imra.bin"), "damaged");
    fs::remove_all(destination / "imra.bin.previous");

    // A folder in the way of a ship file stops the replacement.
    write_file(destination / "imra.bin", "damaged");
    fs::remove(destination / "imra-web.bin");
    fs::create_directories(destination / "imra-web.bin" / "inside");
    disc::Progress blocked;
    EXPECT_EQ(failure_of([&] { import(dir / "game.iso", destination, blocked, 10); }),
              "Cannot replace a ship file. Check the PS1 import folder.");
    EXPECT_TRUE(left_in(dir / "data", "ps1-import-").empty());
}

TEST(PsDiscImport, CancelAndStagingRefusalsLeaveTheShipFolderUntouched) {
    TempDir dir;
    write_file(dir / "game.iso", fixtures::ps_iso());
    const fs::path destination = dir / "data" / "ps1-imra";
    write_file(destination / "imra.bin", "old ship");

    // Asked before the start: seen once the image is open.
    disc::Progress early;
    early.cancel = true;
    EXPECT_EQ(failure_of([&] { import(dir / "game.iso", destination, early); }), "Import cancelled.");
    EXPECT_EQ(early.step.load(), 0);

    // Asked while the third donor is decoded: seen after the staged files
    // were proven, the last point before the ship folder is touched.
    disc::Progress late;
    EXPECT_EQ(failure_of([&] {
                  ps_disc::detail::import(dir / "game.iso", destination, ps_disc::ship_table, late, [&late] {
                      late.cancel = true;
                      return 11u;
                  });
              }),
              "Import cancelled.");
    EXPECT_EQ(late.step.load(), 2);
    EXPECT_EQ(read_file(destination / "imra.bin"), "old ship");
    EXPECT_EQ(left_in(destination, "").size(), 1u);
    EXPECT_TRUE(left_in(dir / "data", "ps1-import-").empty());

    // A staging folder of the drawn number already there: one try only.
    write_file(dir / "data" / "ps1-import-12" / "keep", "someone else's");
    disc::Progress taken;
    EXPECT_EQ(failure_of([&] { import(dir / "game.iso", destination, taken, 12); }), "Please retry the PS1 import.");
    EXPECT_EQ(read_file(dir / "data" / "ps1-import-12" / "keep"), "someone else's");
    EXPECT_EQ(read_file(destination / "imra.bin"), "old ship");
}

// A launcher starting between the staging folder's creation and its claim
// removes the unclaimed folder as a leftover: the import stages under the
// next number instead, as every other staging folder does.
TEST(PsDiscImport, AStagingFolderAStartTookBeforeTheClaimGivesWayToTheNextNumber) {
    TempDir dir;
    write_file(dir / "game.iso", fixtures::ps_iso());
    const fs::path data = dir / "data";
    const fs::path destination = data / "ps1-imra";
    std::uint32_t next = 20;
    std::vector<std::string> staged;
    disc::Progress progress;
    ps_disc::detail::import(
        dir / "game.iso", destination, ps_disc::ship_table, progress, [&next] { return next++; }, disc::system_commit(),
        [&](const fs::path& folder) {
            staged.push_back(folder.filename().string());
            if (staged.size() > 1) return;
            setup::remove_abandoned_scratch(data);  // another launcher's start
            EXPECT_FALSE(fs::exists(folder)) << "the start left the unclaimed folder";
        });
    EXPECT_EQ(staged, (std::vector<std::string>{"ps1-import-20", "ps1-import-21"}));
    EXPECT_EQ(progress.step.load(), 3);
    EXPECT_TRUE(ps_disc::installed(destination));
    EXPECT_EQ(left_in(destination, "").size(), 3u);
    EXPECT_TRUE(left_in(data, "ps1-import-").empty());
}

TEST(PsDiscImport, WrongDiscsAndTheUnfilledTableAreRefused) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string image;
        std::string expected;
    };
    std::string changed = fixtures::ps_donor(2);
    changed[100] ^= 1;
    std::string wrong_texture = fixtures::ps_donor(3);
    wrong_texture[101108] = 'u';
    const std::vector<Case> cases{
        {"a disc without the donors", fixtures::iso_image({{"SYSTEM.CNF", "BOOT"}}),
         "Choose Brannoch: Imrasortie for PlayStation (Japan)."},
        {"a donor with one byte changed",
         fixtures::iso_image({{"K_04/VEMO_06.PK", fixtures::ps_donor(1)}, {"BIN/RW.BIN", changed}}),
         "Choose Brannoch: Imrasortie for PlayStation (Japan)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "disc.iso", c.image);
        disc::Progress progress;
        EXPECT_EQ(failure_of([&] { import(dir / "disc.iso", dir / "data" / "ps1-imra", progress); }), c.expected);
        EXPECT_FALSE(fs::exists(dir / "data" / "ps1-imra"));
    }

    // The shipped table before the release's data is filled in: the disc is
    // read and converted, and nothing it gives is taken for the ship.
    const ps_disc::ShipTable unfilled{};
    write_file(dir / "game.iso", fixtures::ps_iso());
    disc::Progress progress;
    EXPECT_EQ(failure_of([&] { import(dir / "game.iso", dir / "data" / "ps1-imra", progress, 7, unfilled); }),
              "The extracted Imra files did not match the supported disc.");
    EXPECT_FALSE(fs::exists(dir / "data" / "ps1-imra"));
    EXPECT_TRUE(left_in(dir / "data", "ps1-import-").empty());
    // Unread donors still have to be found and decoded.
    write_file(dir / "bad-texture.iso", fixtures::iso_image({{"K_04/VEMO_06.PK", fixtures::ps_donor(1)},
                                                             {"BIN/RW.BIN", fixtures::ps_donor(2)},
                                                             {"MOLA/PICDIR/MNU_P.BIN", wrong_texture}}));
    EXPECT_EQ(failure_of([&] { import(dir / "bad-texture.iso", dir / "data" / "ps1-imra", progress, 7, unfilled); }),
              "Unexpected PS1 texture encoding.");
}

// "folder/name" of a path, enough to tell the staging folder from the ship
// folder in a record.
std::string short_name(const fs::path& path) {
    return path.parent_path().filename().string() + "/" + path.filename().string();
}

// The steps by which the staged ship files become the installed ones,
// recorded in order; a flush of `failing` fails, and one of `cancelling`
// sees the player cancel meanwhile.
struct RecordedCommit {
    disc::Progress* progress = nullptr;
    std::string failing;
    std::string cancelling;
    std::vector<std::string> calls;
    disc::Commit commit{
        [this](const fs::path& file) {
            calls.push_back("flush " + short_name(file));
            if (file.filename() == cancelling) progress->cancel = true;
            return file.filename() != failing && disc::system_commit().flush_file(file);
        },
        [this](const fs::path& folder) {
            calls.push_back("flush folder " + folder.filename().string());
            return disc::system_commit().flush_folder(folder);
        },
        [this](const fs::path& from, const fs::path& to) {
            calls.push_back("move " + short_name(from) + " to " + short_name(to));
            try {
                disc::system_commit().move(from, to);
            } catch (const fs::filesystem_error&) {
                calls.back() += " failed";
                throw;
            }
        },
    };
};

// Every file of `folder` by name, with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = read_file(entry.path());
    }
    return files;
}

// A power cut may keep any prefix of the writes: each ship file's bytes must
// be on the disk before a rename publishes them (or puts them over the
// player's files), and the new names before the Files page reports the ship
// as installed.
TEST(PsDiscImport, FilesAreFlushedBeforeTheRenamesAndTheFoldersBeforeTheReturn) {
    TempDir dir;
    write_file(dir / "game.iso", fixtures::ps_iso());
    const fs::path destination = dir / "data" / "ps1-imra";
    const auto run = [&](std::uint32_t number) {
        RecordedCommit recording;
        disc::Progress progress;
        ps_disc::detail::import(
            dir / "game.iso", destination, ps_disc::ship_table, progress, [number] { return number; },
            recording.commit);
        recording.calls.push_back("return");  // the import flow reports success from here on
        EXPECT_TRUE(ps_disc::installed(destination));
        EXPECT_TRUE(left_in(dir / "data", "ps1-import-").empty());
        return recording.calls;
    };

    // A first import: the staging folder becomes the ship folder.
    EXPECT_EQ(run(7), (std::vector<std::string>{
                          "flush ps1-import-7/imra.bin",
                          "flush ps1-import-7/imra-web.bin",
                          "flush ps1-import-7/imra-select.bin",
                          "move data/ps1-import-7 to data/ps1-imra",
                          "flush folder ps1-imra",
                          "flush folder data",
                          "return",
                      }));
    EXPECT_EQ(left_in(destination, "").size(), 3u);

    // The same disc again: the folder is valid already and nothing changes.
    EXPECT_EQ(run(8), (std::vector<std::string>{
                          "flush ps1-import-8/imra.bin",
                          "flush ps1-import-8/imra-web.bin",
                          "flush ps1-import-8/imra-select.bin",
                          "move data/ps1-import-8 to data/ps1-imra failed",
                          "return",
                      }));

    // A damaged folder: file by file, each old one kept as a backup.
    write_file(destination / "imra-web.bin", "damaged");
    EXPECT_EQ(run(9), (std::vector<std::string>{
                          "flush ps1-import-9/imra.bin",
                          "flush ps1-import-9/imra-web.bin",
                          "flush ps1-import-9/imra-select.bin",
                          "move data/ps1-import-9 to data/ps1-imra failed",
                          "move ps1-imra/imra.bin to ps1-imra/imra.bin.previous",
                          "move ps1-import-9/imra.bin to ps1-imra/imra.bin",
                          "move ps1-imra/imra-web.bin to ps1-imra/imra-web.bin.previous",
                          "move ps1-import-9/imra-web.bin to ps1-imra/imra-web.bin",
                          "move ps1-imra/imra-select.bin to ps1-imra/imra-select.bin.previous",
                          "move ps1-import-9/imra-select.bin to ps1-imra/imra-select.bin",
                          "flush folder ps1-imra",
                          "flush folder data",
                          "return",
                      }));
    EXPECT_EQ(read_file(destination / "imra-web.bin.previous"), "damaged");
}

// A ship file whose bytes cannot be put on the disk, or a cancel during the
// wait for the disk, touches neither an earlier ship folder nor a missing one.
TEST(PsDiscImport, AFileThatCannotBeFlushedLeavesTheEarlierShipFolder) {
    struct Case {
        const char* what;
        const char* failing;
        const char* cancelling;
        const char* expected;
    };
    const Case cases[] = {
        {"the first file cannot be flushed", "imra.bin", "",
         "Cannot save the ship files. Check folder access and free space."},
        {"the last file cannot be flushed", "imra-select.bin", "",
         "Cannot save the ship files. Check folder access and free space."},
        {"cancelled while a file is flushed", "", "imra-web.bin", "Import cancelled."},
    };
    TempDir dir;
    write_file(dir / "game.iso", fixtures::ps_iso());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(earlier ? "over a damaged ship folder" : "without a ship folder");
            const fs::path data = dir / (std::string(c.failing) + c.cancelling + (earlier ? "-earlier" : "")) / "data";
            const fs::path destination = data / "ps1-imra";
            if (earlier) {
                write_file(destination / "imra.bin", "the player's ship");
                write_file(destination / "imra-web.bin", "the player's web");
            }
            const auto before = snapshot(destination);
            disc::Progress progress;
            RecordedCommit recording;
            recording.progress = &progress;
            recording.failing = c.failing;
            recording.cancelling = c.cancelling;
            EXPECT_EQ(failure_of([&] {
                          ps_disc::detail::import(
                              dir / "game.iso", destination, ps_disc::ship_table, progress, [] { return 5u; },
                              recording.commit);
                      }),
                      c.expected);
            for (const std::string& call : recording.calls) EXPECT_NE(call.rfind("move ", 0), 0u) << call;
            EXPECT_EQ(fs::exists(destination), earlier);
            EXPECT_EQ(snapshot(destination), before);
            EXPECT_TRUE(left_in(data, "ps1-import-").empty());
            EXPECT_NE(progress.step.load(), 3);
        }
    }
}

// A launcher killed right after its staging folder became the ship folder
// leaves the folder's lock file in it. The next start removes it once no
// import holds it, never while one does, and the same import run again then
// leaves the ship files alone in the folder.
TEST(PsDiscImport, ALockFileAKilledImportLeftInTheShipFolderGoesAtTheNextStart) {
    TempDir dir;
    const fs::path data = dir / "data";
    const fs::path ship = data / "ps1-imra";
    fs::create_directories(data);
    testing_support::ScratchChild importer("ps1-moved", data, dir / "moved.txt");
    const std::vector<std::string> step = importer.wait_ready();
    ASSERT_EQ(step.size(), 1u);
    // Where the system refuses to rename a folder with an open file in it,
    // the lock never leaves the staging folder; the rest holds all the same.
    if (step[0] == "moved") {
        ASSERT_TRUE(fs::exists(ship / ".lock"));
        setup::remove_abandoned_scratch(data);  // a launcher starting meanwhile
        EXPECT_TRUE(fs::exists(ship / ".lock")) << "the live import's lock was taken";
    }
    ASSERT_TRUE(importer.kill());

    setup::remove_abandoned_scratch(data);
    disc::Progress progress;
    ps_disc::import(dir / "ps1" / "imra.iso", ship, progress);
    EXPECT_TRUE(ps_disc::installed(ship));
    EXPECT_FALSE(fs::exists(ship / ".lock"));
    EXPECT_TRUE(left_in(data, "ps1-import-").empty());
    EXPECT_EQ(left_in(ship, "").size(), 3u);
}

TEST(PsDiscImport, InstalledNeedsAllThreeFilesExactly) {
    TempDir dir;
    write_file(dir / "game.iso", fixtures::ps_iso());
    const fs::path good = dir / "good";
    disc::Progress progress;
    import(dir / "game.iso", good, progress);
    ASSERT_TRUE(ps_disc::installed(good));
    EXPECT_FALSE(ps_disc::detail::installed(good, ps_disc::ShipTable{}));

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases{
        {"a missing folder", [](const fs::path& f) { fs::remove_all(f); }},
        {"a missing file", [](const fs::path& f) { fs::remove(f / "imra-select.bin"); }},
        {"one byte longer",
         [](const fs::path& f) { write_file(f / "imra-web.bin", read_file(f / "imra-web.bin") + "x"); }},
        {"one byte shorter",
         [](const fs::path& f) {
             const std::string bytes = read_file(f / "imra.bin");
             write_file(f / "imra.bin", bytes.substr(0, bytes.size() - 1));
         }},
        {"one byte changed",
         [](const fs::path& f) {
             std::string bytes = read_file(f / "imra-select.bin");
             bytes[bytes.size() / 2] ^= 0x40;
             write_file(f / "imra-select.bin", bytes);
         }},
        {"a folder in place of a file",
         [](const fs::path& f) {
             fs::remove(f / "imra.bin");
             fs::create_directory(f / "imra.bin");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path copy = dir / "copy";
        fs::remove_all(copy);
        fs::copy(good, copy);
        c.damage(copy);
        EXPECT_FALSE(ps_disc::installed(copy));
    }
}

}  // namespace
