#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/ps_disc.h"
#include "fixtures/saturn_disc.h"
#include "import/file_sync.h"
#include "import/ps_disc.h"
#include "import/saturn_imra.h"
#include "support/recording_commit.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::failure_of;
using testing_support::read_file;
using testing_support::RecordingCommit;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

const std::vector<std::string> outputs{"imra.iso", "tables.txt", "game.cue"};

// A data folder with the synthetic Saturn disc and the extra ship installed.
void install(const fs::path& data) {
    fixtures::install_saturn_disc(data / "disc");
    const TempDir scratch;
    write_file(scratch / "game.iso", fixtures::ps_iso());
    disc::Progress progress;
    ps_disc::import(scratch / "game.iso", data / "ps1-imra", progress);
}

void prepare(const fs::path& data, std::uint32_t number = 5) {
    disc::Progress progress;
    imra::detail::prepare_saturn(data, progress, [number] { return number; });
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The image as the rules describe it, built here from the raw track: every
// sector's user data, then the cells twice and the colours twice.
std::string expected_image(const std::string& track, const std::string& ship) {
    std::string image;
    for (std::size_t s = 0; s + 2352 <= track.size(); s += 2352) image += track.substr(s + 16, 2048);
    image.replace(0x5D3A80, 128000, ship, 0, 128000);
    image.replace(0x5F3280, 128000, ship, 0, 128000);
    image.replace(0x92B26, 30, ship, 128000, 30);
    image.replace(0x92B66, 30, ship, 128000, 30);
    return image;
}

std::string expected_sheet() {
    std::string text =
        "FILE \"imra.iso\" BINARY\n"
        "  TRACK 01 MODE1/2048\n"
        "    INDEX 01 00:00:00\n"
        "FILE \"../disc/track02.bin\" BINARY\n"
        "  TRACK 02 AUDIO\n"
        "    INDEX 00 00:00:00\n"
        "    INDEX 01 00:02:00\n";
    for (int n = 3; n <= 52; ++n) {
        const std::string number{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
        text += "FILE \"../disc/track" + number + ".bin\" BINARY\n  TRACK " + number +
                " AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:74\n";
    }
    return text;
}

// The text of a file the game program reads as text: each line's carriage
// return, which Windows writes before the line feed, is dropped. The bytes
// of each system are pinned by saturn_imra_posix_test and _windows_test.
std::string as_text(const std::string& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

std::vector<fs::file_time_type> times(const fs::path& folder) {
    std::vector<fs::file_time_type> found;
    for (const auto& name : outputs) found.push_back(fs::last_write_time(folder / name));
    return found;
}

std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SaturnImraImage, BuildsTheImageThePatchLineAndTheSheet) {
    TempDir data;
    install(data.path());
    prepare(data.path());
    const fs::path out = data / "saturn-imra";

    const std::string track = read_file(data / "disc" / "track01.bin");
    const std::string ship = read_file(data / "ps1-imra" / "imra.bin");
    const std::string image = read_file(out / "imra.iso");
    EXPECT_EQ(image.size(), 3109u * 2048u);
    EXPECT_TRUE(image == expected_image(track, ship)) << "the image differs from the track with the four patches";

    // The shot patterns come from the disc's own bytes: sector 261, byte 1,164.
    const std::string shots = track.substr(261 * 2352 + 16 + 1164, 32);
    const std::string line =
        "ZEP:0606D0F0=0000000100000002,ZEP:0606D104=0009,ZEP:0606D10C=0001,ZEP:0606B0EC=0480,"
        "ZEP:06073C6C=" +
        hex(shots) + ",ZEP:41001000=" + hex(read_file(data / "ps1-imra" / "imra-web.bin")) + "\n";
    EXPECT_EQ(as_text(read_file(out / "tables.txt")), line);
    EXPECT_EQ(line.size(), 97u + 64 + 14 + 2 * 160 + 1);
    EXPECT_EQ(as_text(read_file(out / "game.cue")), expected_sheet());
    EXPECT_EQ(entries(out), 4u) << "the three files and their inputs' stamps, no staging folder";
}

TEST(SaturnImraImage, RebuildsOnlyWhenTheSetIsIncompleteOrItsInputsChanged) {
    TempDir data;
    install(data.path());
    const fs::path out = data / "saturn-imra";
    prepare(data.path());
    const auto built = times(out);

    prepare(data.path(), 6);
    EXPECT_EQ(times(out), built) << "a second call writes nothing";
    EXPECT_EQ(entries(out), 4u);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"a deleted tables.txt", [&] { fs::remove(out / "tables.txt"); }},
        {"an emptied game.cue", [&] { write_file(out / "game.cue", ""); }},
        {"an image of another size", [&] { write_file(out / "imra.iso", "short"); }},
        {"a missing record of the inputs", [&] { fs::remove(out / "inputs.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : outputs)
            fs::last_write_time(out / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
        const auto before = times(out);
        c.change();
        prepare(data.path(), 7);
        for (const auto& name : outputs) ASSERT_TRUE(fs::is_regular_file(out / name)) << name;
        const auto after = times(out);
        for (std::size_t i = 0; i < outputs.size(); ++i)
            EXPECT_NE(after[i], before[i]) << outputs[i] << " was not rebuilt";
        EXPECT_EQ(fs::file_size(out / "imra.iso"), 3109u * 2048u);
    }

    // Track 1 re-imported with other bytes of the same size: the sizes the
    // installed check looks at are unchanged, the image must not be.
    std::string track = read_file(data / "disc" / "track01.bin");
    for (std::size_t i = 16; i < 2064; ++i) track[i] = static_cast<char>(i * 3);
    write_file(data / "disc" / "track01.bin", track);
    fs::last_write_time(data / "disc" / "track01.bin", fs::file_time_type::clock::now() + std::chrono::minutes(1));
    prepare(data.path(), 8);
    EXPECT_EQ(read_file(out / "imra.iso").substr(0, 2048), track.substr(16, 2048));
}

TEST(SaturnImraImage, RefusalsLeaveNoStagingAndAnEarlierSetIntact) {
    TempDir data;
    // Nothing installed: no folder is made.
    EXPECT_EQ(failure_of([&] { prepare(data.path()); }), "Missing Saturn disc or Imra ship files.");
    EXPECT_FALSE(fs::exists(data / "saturn-imra"));
    install(data.path());
    fs::remove(data / "ps1-imra" / "imra-web.bin");
    EXPECT_EQ(failure_of([&] { prepare(data.path()); }), "Missing Saturn disc or Imra ship files.");
    EXPECT_FALSE(fs::exists(data / "saturn-imra"));
    install(data.path());

    const fs::path out = data / "saturn-imra";
    prepare(data.path());
    const std::string line = read_file(out / "tables.txt");
    fs::remove(out / "game.cue");

    // The staging folder's number is taken: one try only.
    write_file(out / "9" / "keep", "someone else's");
    EXPECT_EQ(failure_of([&] { prepare(data.path(), 9); }), "Could not stage the Saturn ship.");
    EXPECT_EQ(read_file(out / "9" / "keep"), "someone else's");
    fs::remove_all(out / "9");

    // A cancel seen while the track is copied.
    disc::Progress cancelled;
    cancelled.cancel = true;
    EXPECT_EQ(failure_of([&] { imra::detail::prepare_saturn(data.path(), cancelled, [] { return 10u; }); }),
              "Import cancelled.");

    // "imra.bin" shrinks after it was proven and before it is read: the
    // patches are never taken from past its end.
    const std::string ship = read_file(data / "ps1-imra" / "imra.bin");
    disc::Progress progress;
    EXPECT_EQ(failure_of([&] {
                  imra::detail::prepare_saturn(data.path(), progress, [&] {
                      write_file(data / "ps1-imra" / "imra.bin", ship.substr(0, 128029));
                      return 11u;
                  });
              }),
              "Cannot read ship data.");

    EXPECT_EQ(read_file(out / "tables.txt"), line);
    EXPECT_FALSE(fs::exists(out / "game.cue"));
    EXPECT_EQ(entries(out), 3u) << "no staging folder stays";
}

TEST(SaturnImraImage, ATrackShorterThanTheLastPatchIsRefused) {
    // The last patch ends at byte 6,366,848 of the image: 3,109 sectors.
    EXPECT_EQ(imra::detail::image_size(3109 * 2352), 3109u * 2048);
    EXPECT_EQ(imra::detail::image_size(3109 * 2352 + 2351), 3109u * 2048) << "a partial sector is dropped";
    EXPECT_EQ(failure_of([] { imra::detail::image_size(3109 * 2352 - 1); }), "Cannot copy the Saturn data track.");
    EXPECT_EQ(failure_of([] { imra::detail::image_size(7 * 2352); }), "Cannot copy the Saturn data track.");
}

// A power cut may keep any prefix of the writes: every file's bytes must be
// on the disk before the names that the up-to-date test trusts replace the
// older set, and the new names before the game is started with them.
TEST(SaturnImraImage, FilesAreFlushedBeforeTheyAreMovedAndTheFoldersBeforeTheReturn) {
    TempDir root;
    const fs::path data = root / "data";
    install(data);
    RecordingCommit recording;
    disc::Progress progress;
    const auto number = [] { return 5u; };
    imra::detail::prepare_saturn(data, progress, number, recording);
    recording.record("return");  // the launch starts the game from here on

    const std::vector<std::string> expected{
        "flush imra.iso",
        "flush tables.txt",
        "flush game.cue",
        "flush inputs.txt",
        "move imra.iso to saturn-imra",
        "move tables.txt to saturn-imra",
        "move game.cue to saturn-imra",
        "move inputs.txt to saturn-imra",
        "flush folder saturn-imra",
        "flush folder data",
        "return",
    };
    EXPECT_EQ(recording.calls(), expected);
    EXPECT_EQ(entries(data / "saturn-imra"), 4u);

    // A current set is left alone: nothing is flushed or moved again.
    RecordingCommit again;
    imra::detail::prepare_saturn(data, progress, number, again);
    EXPECT_TRUE(again.calls().empty());
}

TEST(SaturnImraImage, AFileThatCannotBeFlushedLeavesTheEarlierSetAndStartsNothing) {
    const struct {
        const char* file;
        const char* sentence;
    } cases[] = {
        {"imra.iso", "Could not save the Saturn ship image."},
        {"tables.txt", "Could not save the Saturn ship layout."},
        {"game.cue", "Could not save the Saturn ship layout."},
        {"inputs.txt", "Could not save the Saturn ship layout."},
    };
    TempDir data;
    install(data.path());
    const fs::path out = data / "saturn-imra";
    prepare(data.path());
    const std::string line = read_file(out / "tables.txt");
    fs::remove(out / "inputs.txt");  // the set is out of date: the next call rebuilds it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        RecordingCommit recording;
        recording.failing = c.file;
        disc::Progress progress;
        const auto number = [] { return 7u; };
        EXPECT_EQ(failure_of([&] { imra::detail::prepare_saturn(data.path(), progress, number, recording); }),
                  c.sentence);
        for (const std::string& call : recording.calls()) EXPECT_NE(call.rfind("move ", 0), 0u) << call;
        EXPECT_EQ(read_file(out / "tables.txt"), line);
        EXPECT_FALSE(fs::exists(out / "inputs.txt"));
        EXPECT_EQ(entries(out), 3u) << "no staging folder stays";
    }
}

}  // namespace
