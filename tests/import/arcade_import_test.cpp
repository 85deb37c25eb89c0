// The arcade choice, its import through a staging folder, and the checks of
// the installed images.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/arcade_zips.h"
#include "import/arcade.h"
#include "import/arcade_images.h"
#include "import/file_stamp.h"
#include "import/file_sync.h"
#include "support/recording_commit.h"
#include "support/temp_dir.h"
#include "support/write_time.h"

namespace {

namespace fs = std::filesystem;
using arcade::Files;
using arcade::ZipKind;
using testing_support::eventually;
using testing_support::failure_of;
using testing_support::FlushTrouble;
using testing_support::read_file;
using testing_support::write_file;

// The stamp the Files page takes of the file now.
arcade::Stamp stamp(const fs::path& path) {
    // The stamp is empty when the file cannot be examined. Throwing here keeps a mistyped path
    // from turning into a comparison with an empty stamp.
    const auto taken = disc::file_stamp(path);
    if (!taken) throw std::runtime_error("no stamp for " + path.string());
    return *taken;
}

// Every file below `folder` with its content, to prove a folder untouched.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // The map is sorted by relative path, so two snapshots compare equal whatever order the folder
    // is listed in. Folders are entered as "<dir>", which makes an added or removed empty folder
    // show up too. The folder has to exist, since the iterator throws otherwise.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files[fs::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? read_file(entry.path()) : "<dir>";
    }
    return files;
}

// Expects the parent of the destination, because the staging folder is made beside the destination
// and not inside it. It looks at direct children alone and throws if the folder does not exist.
bool staging_left(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("arcade-import-")) return true;
    }
    return false;
}

// Compares all three files whole with the synthetic set. describe_difference gives an empty string
// for equal contents, so a failure prints where they differ instead of megabytes of data.
void expect_images(const fs::path& folder) {
    EXPECT_EQ(fixtures::describe_difference(read_file(folder / "cartridge.bin"), fixtures::expected_cartridge()), "");
    EXPECT_EQ(fixtures::describe_difference(read_file(folder / "firmware.bin"), fixtures::expected_firmware()), "");
    EXPECT_EQ(fixtures::describe_difference(read_file(folder / "cabinet.bin"),
                                            fixtures::expected_cabinet(fixtures::chip_content(1))),
              "");
}

// Changes one bit and keeps the size, so checks that look at sizes alone still pass. An offset
// beyond the end throws from at() instead of leaving the file unchanged without notice.
void flip_byte(const fs::path& file, std::size_t at) {
    std::string bytes = read_file(file);
    bytes.at(at) = static_cast<char>(bytes.at(at) ^ 0x01);
    write_file(file, bytes);
}

// The archive itself still opens and lists its chips; the fault appears when epr-20091.ic8 is
// read. The entry is stored uncompressed so that the damage lands in the chip's bytes.
std::string damaged_bios_zip() {
    auto entries = fixtures::bios_entries();
    entries[0].stored = true;
    std::string zip = fixtures::make_zip(entries);
    fixtures::damage_entry(zip, "epr-20091.ic8");
    return zip;
}

// Choosing either ZIP, or the folder that holds them, must fill both slots and both stamps. The
// ZIP that was not named is looked for in the same folder, and the paths keep the spelling found
// on the disk, here also in capitals.
TEST(ArcadeSelect, OneChoiceFillsBothSlotsFromBesideIt) {
    testing_support::TempDir dir;
    fixtures::write_arcade_set(dir / "set");
    write_file(dir / "upper" / "STVBIOS.ZIP", fixtures::bios_zip());
    write_file(dir / "upper" / "BRANNOCH.ZIP", fixtures::game_zip());
    struct Case {
        fs::path chosen;
        ZipKind kind;
        fs::path folder;  // where both ZIPs are
        const char* bios;
        const char* game;
    };
    const std::vector<Case> cases{
        {dir / "set" / "stvbios.zip", ZipKind::bios, dir / "set", "stvbios.zip", "brannoch.zip"},
        {dir / "set" / "brannoch.zip", ZipKind::game, dir / "set", "stvbios.zip", "brannoch.zip"},
        {dir / "set" / "brannoch.zip", ZipKind::any, dir / "set", "stvbios.zip", "brannoch.zip"},
        {dir / "set", ZipKind::any, dir / "set", "stvbios.zip", "brannoch.zip"},
        {dir / "upper" / "STVBIOS.ZIP", ZipKind::bios, dir / "upper", "STVBIOS.ZIP", "BRANNOCH.ZIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string() + " kind " + std::to_string(static_cast<int>(c.kind)));
        Files files;
        // A folder chosen earlier is set first, so that the last check of the loop shows that
        // choosing ZIPs clears it.
        files.folder = dir / "elsewhere";
        files.select(c.chosen, c.kind);
        EXPECT_EQ(files.bios_zip, c.folder / c.bios);
        EXPECT_EQ(files.game_zip, c.folder / c.game);
        EXPECT_EQ(files.bios_stamp, stamp(c.folder / c.bios));
        EXPECT_EQ(files.game_stamp, stamp(c.folder / c.game));
        EXPECT_TRUE(files.folder.empty());
    }
}

// A refused choice has two duties: throw the right sentence and leave the Files object as it was.
// A file chosen by name reports its own fault, such as a damaged chip, while a folder without a
// usable ZIP gets one general sentence.
TEST(ArcadeSelect, RefusalsNameTheProblemAndKeepTheChoice) {
    testing_support::TempDir dir;
    fixtures::write_arcade_set(dir / "set");
    write_file(dir / "other" / "roms.zip", fixtures::bios_zip());
    // A folder that carries the name of the BIOS ZIP: the right name is not enough, it has to be a
    // file.
    fs::create_directories(dir / "folder-named" / "stvbios.zip");
    fs::create_directories(dir / "empty");
    write_file(dir / "damaged" / "stvbios.zip", damaged_bios_zip());
    auto other_bios = fixtures::bios_entries();
    // The bit is flipped before the ZIP is made, so the archive is sound and the chip has its
    // right name and size. The fault is noticed when the built image is checked, hence the
    // sentence about the BIOS and not one about a chip.
    other_bios[0].bytes[77] ^= 1;
    write_file(dir / "otherbios" / "stvbios.zip", fixtures::make_zip(other_bios));
    auto other_game = fixtures::game_entries();
    // The same for a mask ROM: the chips can all be read, but the resulting cartridge is not the
    // expected one.
    other_game[3].bytes[4242] ^= 1;
    write_file(dir / "othergame" / "brannoch.zip", fixtures::make_zip(other_game));
    // Only bad ZIPs inside: their own faults are not reported for a folder.
    write_file(dir / "bad" / "stvbios.zip", damaged_bios_zip());
    write_file(dir / "bad" / "brannoch.zip", "not an archive");

    const char* either = "Choose brannoch.zip (game ROM) or stvbios.zip (Japanese BIOS).";
    const char* none = "No valid Arcade game or BIOS ZIP found. Keep brannoch.zip and stvbios.zip zipped.";
    struct Case {
        fs::path chosen;
        ZipKind kind;
        const char* message;
    };
    const std::vector<Case> cases{
        {dir / "absent.zip", ZipKind::any, "Location not found."},
        {dir / "set" / "stvbios.zip", ZipKind::game, "Choose brannoch.zip (Arcade game)."},
        {dir / "set" / "brannoch.zip", ZipKind::bios, "Choose stvbios.zip (Japanese ST-V BIOS)."},
        {dir / "other" / "roms.zip", ZipKind::any, either},
        {dir / "folder-named" / "stvbios.zip", ZipKind::bios, either},
        {dir / "empty", ZipKind::any, none},
        {dir / "bad", ZipKind::any, none},
        {dir / "damaged" / "stvbios.zip", ZipKind::bios, "Damaged chip: epr-20091.ic8"},
        {dir / "otherbios" / "stvbios.zip", ZipKind::any, "Choose the Japanese ST-V BIOS."},
        {dir / "othergame" / "brannoch.zip", ZipKind::game, "Choose the original brannoch arcade set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        Files files;
        files.folder = dir / "installed";
        // The copy is taken after the folder is set, so the comparison below also proves that a
        // refusal does not clear an installed folder.
        const Files before = files;
        EXPECT_EQ(failure_of([&] { files.select(c.chosen, c.kind); }), c.message);
        EXPECT_EQ(files, before);
    }
}

// One Files object goes through a series of choices, and each step builds on the state the one
// before it left. The order of the calls therefore matters when a step is added.
TEST(ArcadeSelect, LaterChoicesFillWhatIsMissingOrReplaceTheirSlot) {
    testing_support::TempDir dir;
    write_file(dir / "a" / "stvbios.zip", fixtures::bios_zip());
    fixtures::write_arcade_set(dir / "b");
    write_file(dir / "c" / "stvbios.zip", fixtures::bios_zip());
    // This file has the right name but is no archive. It lies beside a good BIOS ZIP, which must
    // still be accepted.
    write_file(dir / "c" / "brannoch.zip", "damaged companion");
    fs::create_directories(dir / "empty");
    fixtures::write_arcade_images(dir / "installed");

    Files files;
    // A bad game ZIP beside the BIOS is passed over without a word.
    files.select(dir / "c" / "stvbios.zip", ZipKind::bios);
    EXPECT_EQ(files.bios_zip, dir / "c" / "stvbios.zip");
    EXPECT_TRUE(files.game_zip.empty());
    EXPECT_FALSE(files.game_stamp.has_value());

    // A folder fills only the missing slot; the BIOS chosen earlier stays
    // although another one lies there, also when the game ZIP is chosen itself.
    files.select(dir / "b", ZipKind::any);
    EXPECT_EQ(files.bios_zip, dir / "c" / "stvbios.zip");
    EXPECT_EQ(files.game_zip, dir / "b" / "brannoch.zip");
    // Both slots are filled by now. Naming the game ZIP sets its own slot again, and the BIOS
    // beside it must not push out the one from folder c.
    files.select(dir / "b" / "brannoch.zip", ZipKind::game);
    EXPECT_EQ(files.bios_zip, dir / "c" / "stvbios.zip");
    EXPECT_EQ(files.game_zip, dir / "b" / "brannoch.zip");

    // A choice replaces the slot it names.
    files.select(dir / "a" / "stvbios.zip", ZipKind::bios);
    EXPECT_EQ(files.bios_zip, dir / "a" / "stvbios.zip");
    // The stamp has to move together with the path, because the import compares it with the ZIP to
    // decide whether the images built earlier may be used.
    EXPECT_EQ(files.bios_stamp, stamp(dir / "a" / "stvbios.zip"));

    // An installed folder sets only the folder ...
    const Files zips = files;
    files.select(dir / "installed", ZipKind::any);
    EXPECT_EQ(files.folder, dir / "installed");
    EXPECT_EQ(files.bios_zip, zips.bios_zip);
    EXPECT_EQ(files.game_zip, zips.game_zip);

    // ... and an empty folder, with ZIPs already chosen, only clears it.
    files.select(dir / "empty", ZipKind::any);
    EXPECT_EQ(files, zips);
}

// A second thread keeps changing the ZIP's time while select reads it. The stamp taken before the
// check then differs from the one after it, and select must refuse, since the checked bytes may no
// longer be those in the file.
TEST(ArcadeSelect, ZipChangedWhileCheckedMustBeChosenAgain) {
    testing_support::TempDir dir;
    const fs::path zip = dir / "brannoch.zip";
    write_file(zip, fixtures::game_zip());
    std::atomic<bool> stop{false};
    std::thread toucher([&] {
        std::error_code ignored;
        const auto base = fs::last_write_time(zip, ignored);
        for (int i = 1; !stop.load(); ++i) {
            // Each round sets a time one second later than the last, so the times differ even on a
            // file system that keeps whole seconds. Errors are ignored because a single failed
            // touch does not matter; the next one follows a millisecond later.
            fs::last_write_time(zip, base + std::chrono::seconds(i), ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Files files;
    const std::string message = failure_of([&] { files.select(zip, ZipKind::game); });
    stop.store(true);
    // The thread has to be joined before it goes out of scope, as destroying a running std::thread
    // ends the program. Joining before the checks also stops the touching before the folder is
    // removed.
    toucher.join();
    EXPECT_EQ(message, "The ZIP changed during verification. Choose it again.");
    EXPECT_EQ(files, Files{});
}

TEST(ArcadeImport, BuildsTheImagesIntoAFolderThatDidNotExist) {
    testing_support::TempDir dir;
    fixtures::write_arcade_set(dir / "set");
    Files files;
    // The paths are set by hand, without select, so no images have been built beforehand and the
    // import has to build them from the ZIPs. Neither data nor stv exists yet.
    files.game_zip = dir / "set" / "brannoch.zip";
    files.bios_zip = dir / "set" / "stvbios.zip";
    const fs::path stv = dir / "data" / "stv";
    disc::Progress progress;
    arcade::import(files, stv, progress);

    expect_images(stv);
    // Exactly the three images: nothing else may be left in the destination.
    EXPECT_EQ(snapshot(stv).size(), 3u);
    EXPECT_EQ(progress.step.load(), 3);
    EXPECT_FALSE(staging_left(dir / "data"));
    EXPECT_TRUE(arcade::installed(stv));
    // installed looks at the files from outside, verified at their bytes as well. A fresh import
    // has to satisfy both.
    EXPECT_TRUE(arcade::verified(stv));
}

// The images built when the ZIPs were chosen are written as they are while
// the ZIPs keep their stamps; a ZIP replaced or touched since is built again.
TEST(ArcadeImport, ReusesTheImagesBuiltWhenChosenOnlyWhileTheZipsKeepTheirStamps) {
    struct Case {
        const char* what;
        // Changes the chosen game ZIP after the choice.
        std::function<void(const fs::path& zip)> change;
        std::string failure;  // empty: the import succeeds
    } cases[] = {
        // Same size and time but other bytes: only a kept image can succeed,
        // so this shows the import did not read the ZIP again.
        {"other bytes under the same stamp",
         [](const fs::path& zip) {
             // The new content has the old length and the old time is put back, so the stamp still
             // matches although the file is no longer an archive.
             testing_support::keeping_write_time(zip, [&] { write_file(zip, std::string(fs::file_size(zip), 'x')); });
         },
         ""},
        // A later time as a real replacement has; written at once, the file
        // could keep the clock tick of the choice.
        {"replaced by a file that is no ZIP",
         [](const fs::path& zip) {
             // The old time is read before the file is written, then set one second later. The
             // stamp is sure to differ without waiting for the clock, and the import has to open
             // the ZIP and find that it is none.
             const auto time = fs::last_write_time(zip);
             write_file(zip, std::string(fs::file_size(zip), 'x'));
             fs::last_write_time(zip, time + std::chrono::seconds(1));
         },
         "Invalid ZIP: brannoch.zip"},
        {"touched, bytes unchanged",
         [](const fs::path& zip) { fs::last_write_time(zip, fs::last_write_time(zip) + std::chrono::seconds(3)); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        fixtures::write_arcade_set(dir / "set");
        Files files;
        files.select(dir / "set" / "stvbios.zip", ZipKind::bios);  // takes the game ZIP beside it too
        ASSERT_EQ(files.game_zip, dir / "set" / "brannoch.zip");
        // The change falls between the choice and the import. At this point select has built and
        // kept the images along with the stamps.
        c.change(files.game_zip);

        disc::Progress progress;
        // An empty string means the import did not throw. The touched ZIP ends that way too: it is
        // built again, and its unchanged bytes give the same images.
        EXPECT_EQ(failure_of([&] { arcade::import(files, dir / "data" / "stv", progress); }), c.failure);
        if (c.failure.empty()) {
            expect_images(dir / "data" / "stv");
            EXPECT_FALSE(staging_left(dir / "data"));
        } else {
            EXPECT_FALSE(fs::exists(dir / "data")) << "a ZIP that cannot be built stops the import before it writes";
        }
    }
}

TEST(ArcadeImport, RewritesFromAnInstalledFolderIncludingItsOwn) {
    testing_support::TempDir dir;
    fixtures::write_arcade_images(dir / "data" / "stv");
    write_file(dir / "data" / "stv" / "cabinet.bin", "stale");  // replaced by the import below
    fixtures::write_arcade_images(dir / "source");
    Files files;
    files.folder = dir / "source";
    disc::Progress progress;
    arcade::import(files, dir / "data" / "stv", progress);
    expect_images(dir / "data" / "stv");

    // Source and destination are now the same folder. This works only if the images are read and
    // written to staging before the first old file is replaced.
    files.folder = dir / "data" / "stv";
    arcade::import(files, dir / "data" / "stv", progress);
    expect_images(dir / "data" / "stv");
    EXPECT_FALSE(staging_left(dir / "data"));
}

// Each case spoils the source or cancels, then expects the right sentence, the number of images
// written so far, an unchanged destination and no staging folder. A destination with older
// contents is used because an empty one could not show that something was overwritten.
TEST(ArcadeImport, FailuresLeaveTheDestinationAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& source)> spoil;
        bool from_zips;
        bool cancel;
        const char* message;
        int step;  // images written before the failure
    };
    const std::vector<Case> cases{
        {"cabinet changed", [](const fs::path& s) { flip_byte(s / "cabinet.bin", 40); }, false, false,
         "Choose the original brannoch arcade set.", 2},
        {"firmware changed", [](const fs::path& s) { flip_byte(s / "firmware.bin", 0); }, false, false,
         "Choose the Japanese ST-V BIOS.", 1},
        {"firmware too long",
         [](const fs::path& s) { write_file(s / "firmware.bin", read_file(s / "firmware.bin") + "x"); }, false, false,
         "Cannot read firmware.bin.", 0},
        {"cartridge missing", [](const fs::path& s) { fs::remove(s / "cartridge.bin"); }, false, false,
         "Cannot read cartridge.bin.", 0},
        {"cancelled, from a folder", [](const fs::path&) {}, false, true, "Import cancelled.", 0},
        {"cancelled, from the ZIPs", [](const fs::path&) {}, true, true, "Import cancelled.", 0},
        {"BIOS ZIP gone", [](const fs::path& s) { fs::remove(s / "stvbios.zip"); }, true, false,
         "Cannot read stvbios.zip.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const fs::path source = dir / "source";
        const fs::path stv = dir / "data" / "stv";
        // The old cartridge would be replaced by a successful import, and the note is a file the
        // import knows nothing about. Both have to survive a failure.
        write_file(stv / "cartridge.bin", "older cartridge");
        write_file(stv / "notes.txt", "kept");
        Files files;
        if (c.from_zips) {
            fixtures::write_arcade_set(source);
            files.game_zip = source / "brannoch.zip";
            files.bios_zip = source / "stvbios.zip";
        } else {
            fixtures::write_arcade_images(source);
            files.folder = source;
        }
        // The source is spoiled after it has been written in full, so each case differs from a
        // good source in one point.
        c.spoil(source);
        const auto before = snapshot(stv);
        disc::Progress progress;
        progress.cancel.store(c.cancel);
        EXPECT_EQ(failure_of([&] { arcade::import(files, stv, progress); }), c.message);
        // The images are written in the order cartridge, firmware, cabinet, and each is checked
        // just before its turn: a changed firmware stops at 1, a changed cabinet at 2. A file that
        // cannot be read, or is too long, stops at 0, because all the sources are read before the
        // first write.
        EXPECT_EQ(progress.step.load(), c.step);
        EXPECT_EQ(snapshot(stv), before);
        // Images already written when the import failed lie in the staging folder, which has to be
        // removed on this path as well.
        EXPECT_FALSE(staging_left(dir / "data"));
    }
}

// Over an installed set, a power cut may keep any prefix of the writes: each
// image's bytes must be on the disk before its name replaces the player's
// good image, and the new names before the caller writes its marker. The
// images are flushed behind the writes: the first flush is held until all
// three are written, which only a flusher beside the writes lets happen.
TEST(ArcadeImport, ImagesAreFlushedBehindTheWritesBeforeTheMovesAndTheFoldersBeforeTheReturn) {
    // An installed set is already in place, so each move replaces an image the player could still
    // use.
    testing_support::TempDir dir;
    fixtures::write_arcade_images(dir / "data" / "stv");
    fixtures::write_arcade_set(dir / "set");
    Files files;
    files.select(dir / "set", ZipKind::any);
    disc::Progress progress;
    // Belongs to the hook below, which lets the first flush alone wait.
    bool first = true;
    bool writes_went_on = false;
    testing_support::RecordingCommit recording;
    recording.before_flush = [&](const fs::path&) {
        // std::exchange returns the old value and clears the flag, so later flushes pass at once.
        // If the writes waited for this flush, the step could not reach 3, and eventually would
        // give up with false.
        if (std::exchange(first, false)) writes_went_on = eventually([&] { return progress.step.load() == 3; });
    };
    // This overload takes the object that performs flushes and moves. The recorder stands in for
    // it and notes each call by name, in order.
    arcade::detail::import(files, dir / "data" / "stv", progress, recording);
    recording.record("marker");  // what the import flow does once the import has returned
    expect_images(dir / "data" / "stv");
    EXPECT_TRUE(writes_went_on) << "the writes waited for a flush";
    // Three groups whose order must hold: all image flushes, then all moves, then the folders. The
    // destination is flushed before its parent, and the marker comes last, so it cannot reach the
    // disk ahead of the images it vouches for.
    const std::vector<std::string> expected{
        "flush cartridge.bin",       "flush firmware.bin",       "flush cabinet.bin",
        "move cartridge.bin to stv", "move firmware.bin to stv", "move cabinet.bin to stv",
        "flush folder stv",          "flush folder data",        "marker",
    };
    EXPECT_EQ(recording.calls(), expected);
}

// A flush that fails, throws, or during which the player cancels leaves the
// installed images as they were and no staging folder.
TEST(ArcadeImport, FlushFailureOrCancelLeavesTheOldImages) {
    // The cases cover the first, second and last image, since the flushes run beside the writes
    // and trouble may come while others are still pending. A failed flush gives the sentence about
    // space, while an exception keeps its own text.
    struct Case {
        const char* what;
        const char* file;  // the image whose flush goes wrong
        FlushTrouble how;
        const char* message;
    } cases[] = {
        {"the cartridge cannot be flushed", "cartridge.bin", FlushTrouble::fails,
         "Cannot save arcade files. Free 25 MB and retry."},
        {"the cabinet cannot be flushed", "cabinet.bin", FlushTrouble::fails,
         "Cannot save arcade files. Free 25 MB and retry."},
        {"the flush throws", "firmware.bin", FlushTrouble::throws, "no flushing today"},
        {"cancelled while the cabinet is flushed", "cabinet.bin", FlushTrouble::cancels, "Import cancelled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        fixtures::write_arcade_images(dir / "source");
        const fs::path stv = dir / "data" / "stv";
        // This file stands for the old installation. If a move took place before all the flushes
        // had succeeded, it would be the first to be replaced.
        write_file(stv / "cartridge.bin", "older cartridge");
        const auto before = snapshot(stv);
        Files files;
        files.folder = dir / "source";
        disc::Progress progress;
        testing_support::RecordingCommit failing;
        // The progress is passed along so that the cancelling case can set its flag from inside
        // the flush. All the images are written by the time the cabinet is flushed, so cancelling
        // still counts right up to the moves.
        failing.trouble_at(c.file, c.how, progress);
        EXPECT_EQ(failure_of([&] { arcade::detail::import(files, stv, progress, failing); }), c.message);
        EXPECT_EQ(snapshot(stv), before);
        EXPECT_FALSE(staging_left(dir / "data"));
    }
}

// installed needs all three regular files in their right sizes and does not notice changed bytes;
// verified compares the contents too. That is why a flipped byte gives true and false, while a
// missing, longer or replaced file gives false for both.
TEST(ArcadeChecks, TellInstalledIntactAndChangedApart) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& stv)> change;
        bool installed;
        bool verified;
    };
    const std::vector<Case> cases{
        {"as imported", [](const fs::path&) {}, true, true},
        {"cabinet byte changed", [](const fs::path& stv) { flip_byte(stv / "cabinet.bin", 127); }, true, false},
        {"cartridge byte changed", [](const fs::path& stv) { flip_byte(stv / "cartridge.bin", 0x1000000); }, true,
         false},
        {"firmware one byte longer",
         [](const fs::path& stv) { write_file(stv / "firmware.bin", read_file(stv / "firmware.bin") + "x"); }, false,
         false},
        {"cartridge missing", [](const fs::path& stv) { fs::remove(stv / "cartridge.bin"); }, false, false},
        {"cabinet is a folder",
         [](const fs::path& stv) {
             // The name has to be free before a folder can take it. The path then still exists,
             // which shows that existence alone does not count as installed.
             fs::remove(stv / "cabinet.bin");
             fs::create_directory(stv / "cabinet.bin");
         },
         false, false},
        {"no folder at all", [](const fs::path& stv) { fs::remove_all(stv); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const fs::path stv = dir / "stv";
        fixtures::write_arcade_images(stv);
        c.change(stv);
        EXPECT_EQ(arcade::installed(stv), c.installed);
        EXPECT_EQ(arcade::verified(stv), c.verified);
        const auto stamps = arcade::installed_stamp(stv);
        // A stamp exists exactly when the set counts as installed. The ASSERT ends the test on a
        // mismatch, before the stamps are compared.
        ASSERT_EQ(stamps.has_value(), c.installed);
        if (stamps) {
            // The stamps come in a fixed order: cartridge, firmware, cabinet. Callers that compare
            // single entries by index depend on it.
            const std::vector<arcade::Stamp> expected{stamp(stv / "cartridge.bin"), stamp(stv / "firmware.bin"),
                                                      stamp(stv / "cabinet.bin")};
            EXPECT_EQ(*stamps, expected);
        }
    }
}

TEST(ArcadeChecks, UnfilledDigestTableInstallsNothing) {
    testing_support::TempDir dir;
    fixtures::write_arcade_images(dir / "stv");
    // A table without digests cannot confirm any image, so installed has to say no although the
    // files are complete. The same folder passes with the real table, which shows that the table
    // made the difference.
    const std::array<std::string_view, 3> unfilled{};
    EXPECT_FALSE(arcade::detail::installed(dir / "stv", unfilled)) << "images of the right size are not enough";
    EXPECT_TRUE(arcade::detail::installed(dir / "stv", arcade::image_digests));
}

TEST(ArcadeChecks, StampFollowsAReplacedImage) {
    testing_support::TempDir dir;
    fixtures::write_arcade_images(dir / "stv");
    const auto first = arcade::installed_stamp(dir / "stv");
    ASSERT_TRUE(first.has_value());
    // The time is moved five seconds ahead instead of rewriting the file, since a rewrite within
    // the same clock tick could leave the stamp as it was.
    const auto later = fs::last_write_time(dir / "stv" / "firmware.bin") + std::chrono::seconds(5);
    fs::last_write_time(dir / "stv" / "firmware.bin", later);
    const auto second = arcade::installed_stamp(dir / "stv");
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*first, *second);
    // Entry 1, the firmware, is the one that changed. The cartridge's and the cabinet's stamps
    // must stay the same, so the difference can be traced to its file.
    EXPECT_EQ((*first)[0], (*second)[0]);
    EXPECT_EQ((*first)[2], (*second)[2]);
}

}  // namespace
