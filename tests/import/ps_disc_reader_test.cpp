/*
 * Builds small PlayStation discs from one synthetic ISO, lays them out as plain or raw sectors
 * with or without a CUE sheet, and reads them back through ps_disc. A path goes to data_track,
 * which settles the file and the first sector; the Track goes to Image, which works out the sector
 * layout; donor then walks the directories and checks size and digest. Refusals are exceptions
 * compared by their whole sentence, so the wording is part of the contract. The last test covers
 * recognizes, which answers with a bool instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/iso9660.h"
#include "fixtures/ps_disc.h"
#include "import/imra_ship.h"
#include "import/ps_disc.h"
#include "import/ps_disc_reader.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using ps_disc::detail::Image;
using testing_support::failure_of;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// In these tests no_track comes from parsing a sheet, incomplete means that the image ends before
// the bytes asked for, and wrong_disc that the bytes are there but do not fit.
const std::string wrong_disc = "Choose Brannoch: Imrasortie for PlayStation (Japan).";
const std::string incomplete = "Incomplete PlayStation data track. Choose the full ISO or BIN/CUE.";
const std::string no_track = "Choose the PS1 ISO, or the CUE that names the first data track.";
const std::vector<std::string> rw_bin{"BIN", "RW.BIN"};

// Donors are numbered from 1 in the fixtures and from 0 in the table, so donors[1] belongs with
// ps_donor(2).
std::vector<unsigned char> donor2(Image& image) {
    const auto& row = ps_disc::ship_table.donors[1];
    return image.donor(rw_bin, static_cast<std::uint32_t>(row.size), row.sha1);
}

std::vector<unsigned char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(PsDiscReader, FindsTheSameDataTrackFromEveryLayoutAndSheet) {
    TempDir dir;
    const std::string iso = fixtures::ps_iso();
    write_file(dir / "disc.iso", iso);
    write_file(dir / "mode2.bin", fixtures::raw_mode2(iso));
    write_file(dir / "mode1.BIN", fixtures::raw_mode1(iso));
    write_file(dir / "my game" / "Game.bin", fixtures::raw_mode2(iso));
    write_file(dir / "my game" / "sub" / "Game.bin", fixtures::raw_mode1(iso));
    write_file(dir / "my game" / "pregap.bin", fixtures::raw_mode2(iso, 150));
    write_file(dir / "whole.img", iso);

    struct Case {
        const char* name;
        fs::path path;
        std::string sheet;  // written to `path` when not empty
        std::int64_t start;
        // A plain image has 2048-byte sectors with the data at 0. A raw sector is 2352 bytes: 12
        // of sync and 4 of header put Mode 1 data at 16, and 8 more of sub-header put Mode 2 data
        // at 24.
        std::uint32_t sector_size, data_offset;
    };
    const fs::path sheets = dir / "my game";
    // The pregap sheet starts at sector 150 because INDEX 01 00:02:00 is 2 × 75 frames and INDEX
    // 00 does not count. In the early sheet, 00:00:05 and 00:00:06 come before a track is open and
    // 00:60:00 is out of range, so reading goes on to 00:00:00 and the start is 0, not 5 or 6.
    const std::vector<Case> cases{
        {"an ISO image", dir / "disc.iso", "", 0, 2048, 0},
        {"a raw Mode 2 BIN alone", dir / "mode2.bin", "", 0, 2352, 24},
        {"a raw Mode 1 BIN alone", dir / "mode1.BIN", "", 0, 2352, 16},
        {"any other extension, from byte 0", dir / "whole.img", "", 0, 2048, 0},
        {"a quoted name", sheets / "quoted.cue",
         "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n", 0, 2352, 24},
        {"an unquoted name, CRLF lines, REM and CATALOG", sheets / "plain.CUE",
         "REM made by hand\r\nCATALOG 0000000000000\r\nFILE Game.bin BINARY\r\nTRACK 01 MODE2/2352\r\nINDEX 01 00:00:00\r\n",
         0, 2352, 24},
        {"a byte-order mark, mixed-case keywords, track 1", sheets / "mixed.cue",
         "\xEF\xBB\xBF"
         "file \"Game.bin\" binary\n  Track 1 mode2/2352\n    index 01 00:00:00\n",
         0, 2352, 24},
        {"a backslash sub-folder", sheets / "sub.cue",
         "FILE \"sub\\Game.bin\" BINARY\n  TRACK 01 MODE1/2352\n  INDEX 01 00:00:00\n", 0, 2352, 16},
        {"INDEX 00 then 01 after a pregap", sheets / "pregap.cue",
         "FILE \"pregap.bin\" BINARY\n  TRACK 01 MODE2/2352\n    PREGAP 00:00:00\n    INDEX 00 00:00:00\n"
         "    INDEX 01 00:02:00\n",
         150, 2352, 24},
        {"INDEX 01 lines before FILE and TRACK, and a bad one, passed over", sheets / "early.cue",
         "INDEX 01 00:00:05\nFILE \"Game.bin\" BINARY\nINDEX 01 00:00:06\n  TRACK 01 MODE2/2352\n    INDEX 01 00:60:00\n"
         "    INDEX 01 00:00:00\n",
         0, 2352, 24},
        {"an absolute name", sheets / "absolute.cue",
         "FILE \"" + (dir / "mode1.BIN").string() + "\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n", 0,
         2352, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image cases already have their file; writing their empty sheet would wipe it.
        if (!c.sheet.empty()) write_file(c.path, c.sheet);
        const ps_disc::detail::Track track = ps_disc::detail::data_track(c.path);
        EXPECT_EQ(track.start, c.start);
        Image image(track);
        EXPECT_EQ(image.sector_size(), c.sector_size);
        EXPECT_EQ(image.data_offset(), c.data_offset);
        // The bytes come out right only if start, sector size and data offset fit together.
        EXPECT_EQ(donor2(image), bytes(fixtures::ps_donor(2)));
    }
}

TEST(PsDiscReader, SheetRefusalsGiveTheirSentences) {
    TempDir dir;
    write_file(dir / "Game.bin", fixtures::raw_mode2(fixtures::ps_iso()));
    const std::string file = "FILE \"Game.bin\" BINARY\n";
    const std::string track = "  TRACK 01 MODE2/2352\n";
    struct Case {
        const char* name;
        std::string sheet;
        std::string expected;
    };
    // Seconds run to 59 and frames to 74, so 60 and 75 are the first values refused.
    // 18446744073709551617 is 2^64 + 1 and would wrap to 1 in 64 bits; 9223372036854775807 fits a
    // signed 64-bit number but overflows once multiplied by 60 × 75. In "a second track" the only
    // INDEX 01 belongs to track 2 and must not be credited to track 1. The name "." resolves to
    // the sheet's own folder, which exists but is no file.
    const std::vector<Case> cases{
        {"an audio track first",
         file + "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 MODE2/2352\n    INDEX 01 00:02:00\n", no_track},
        {"a second track", file + track + "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n", no_track},
        {"an unreadable track number", file + "  TRACK one MODE2/2352\n    INDEX 01 00:00:00\n", no_track},
        {"a track without type", file + "  TRACK 01\n    INDEX 01 00:00:00\n", no_track},
        {"no INDEX 01", file + track + "    INDEX 00 00:00:00\n", no_track},
        {"seconds of 60", file + track + "    INDEX 01 00:60:00\n", no_track},
        {"frames of 75", file + track + "    INDEX 01 00:00:75\n", no_track},
        {"a dot in the time", file + track + "    INDEX 01 00.02:00\n", no_track},
        {"negative minutes", file + track + "    INDEX 01 -1:00:00\n", no_track},
        {"signed minutes", file + track + "    INDEX 01 +1:00:00\n", no_track},
        {"minutes past 64 bits", file + track + "    INDEX 01 18446744073709551617:00:00\n", no_track},
        {"minutes past any sector", file + track + "    INDEX 01 9223372036854775807:00:00\n", no_track},
        {"an empty file name", "FILE \"\" BINARY\n" + track + "    INDEX 01 00:00:00\n", no_track},
        {"a missing BIN", "FILE \"Other.bin\" BINARY\n" + track + "    INDEX 01 00:00:00\n",
         "Keep the data BIN beside its PlayStation CUE."},
        {"a folder for a BIN", "FILE \".\" BINARY\n" + track + "    INDEX 01 00:00:00\n",
         "Keep the data BIN beside its PlayStation CUE."},
        {"an empty sheet", "", no_track},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir / "game.cue", c.sheet);
        EXPECT_EQ(failure_of([&] { ps_disc::detail::data_track(dir / "game.cue"); }), c.expected);
    }

    // Huge but representable minutes are a position, read as one: past the end.
    write_file(dir / "far.cue", file + track + "    INDEX 01 1000000:00:00\n");
    // 1000000 × 60 × 75 is 4500000000, more than 32 bits hold, so the start needs a 64-bit type.
    EXPECT_EQ(ps_disc::detail::data_track(dir / "far.cue").start, 4500000000);
    // data_track does not compare the start with the file's length; opening the Image does.
    EXPECT_EQ(failure_of([&] { Image image(ps_disc::detail::data_track(dir / "far.cue")); }), incomplete);

    EXPECT_EQ(failure_of([&] { ps_disc::detail::data_track(dir / "missing.iso"); }),
              "Choose a PS1 ISO, CUE or data BIN file.");
    EXPECT_EQ(failure_of([&] { ps_disc::detail::data_track(dir.path()); }), "Choose a PS1 ISO, CUE or data BIN file.");
}

TEST(PsDiscReader, SheetsUpToOneMebibyteAreRead) {
    TempDir dir;
    write_file(dir / "Game.bin", fixtures::raw_mode2(fixtures::ps_iso()));
    std::string sheet = "FILE \"Game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    // The 5 are "REM " and the closing newline. Padding with a remark grows the sheet to the limit
    // without changing what it says.
    sheet += "REM " + std::string(1048576 - sheet.size() - 5, 'x') + "\n";
    ASSERT_EQ(sheet.size(), 1048576u);
    write_file(dir / "full.cue", sheet);
    EXPECT_EQ(ps_disc::detail::data_track(dir / "full.cue").file, dir / "Game.bin");
    write_file(dir / "over.cue", sheet + "\n");
    EXPECT_EQ(failure_of([&] { ps_disc::detail::data_track(dir / "over.cue"); }),
              "Choose a PlayStation CUE sheet or disc image.");
}

// Offset of the root directory in the ISO image, from its descriptor.
std::size_t root_offset(const std::string& iso) {
    // The descriptor is sector 16. Its root record starts at byte 156, and the block number lies 2
    // bytes into that record, hence 158.
    const auto* p = reinterpret_cast<const unsigned char*>(iso.data()) + 16 * 2048 + 158;
    // Reads the low three of four little-endian bytes, enough for block numbers below 2^24. Bytes
    // 14 00 00 in hex, for example, are block 20 and give offset 40960.
    return 2048 * (std::size_t{p[0]} | std::size_t{p[1]} << 8 | std::size_t{p[2]} << 16);
}

TEST(PsDiscReader, DirectoryWalkFindsNestedFilesAndRefusesBadRecords) {
    TempDir dir;
    const std::string iso = fixtures::ps_iso();
    // The root lists ".", "..", then "BIN" (34 + 34 bytes in).
    const std::size_t bin_record = root_offset(iso) + 68;
    // A name starts 33 bytes into its record. If the fixture's layout moved, the damages below
    // would hit other bytes, so the test stops here.
    ASSERT_EQ(iso.substr(bin_record + 33, 3), "BIN");

    {
        write_file(dir / "good.iso", iso);
        Image image(ps_disc::detail::data_track(dir / "good.iso"));
        // "PICDIR" sits in the second sector of "MOLA", after zero padding.
        const auto& table = ps_disc::ship_table;
        EXPECT_EQ(image.donor({"MOLA", "PICDIR", "MNU_P.BIN"}, static_cast<std::uint32_t>(table.donors[2].size),
                              table.donors[2].sha1),
                  bytes(fixtures::ps_donor(3)));
        EXPECT_EQ(
            image.donor({"K_04", "VEMO_06.PK"}, static_cast<std::uint32_t>(table.donors[0].size), table.donors[0].sha1),
            bytes(fixtures::ps_donor(1)));
        const std::string wrong_digest(40, 'a');
        // Names are matched by exact case and without the ";1" suffix. A wrong name, size or
        // digest gets the same sentence, and the one Image must stay usable after each refusal.
        const std::vector<std::pair<std::string, std::function<void()>>> refusals{
            {"a name in the wrong case",
             [&] {
                 image.donor({"bin", "RW.BIN"}, 4096, table.donors[1].sha1);
             }},
            {"a missing file",
             [&] {
                 image.donor({"BIN", "RW3.BIN"}, 4096, table.donors[1].sha1);
             }},
            {"the version suffix spelt out",
             [&] {
                 image.donor({"BIN", "RW.BIN;1"}, 4096, table.donors[1].sha1);
             }},
            {"another size", [&] { image.donor(rw_bin, 4095, table.donors[1].sha1); }},
            {"another digest", [&] { image.donor(rw_bin, 4096, wrong_digest); }},
        };
        for (const auto& [name, call] : refusals) {
            SCOPED_TRACE(name);
            EXPECT_EQ(failure_of(call), wrong_disc);
        }
    }

    struct Damage {
        const char* name;
        std::size_t at;
        std::string replacement;
        std::string expected;
    };
    // Length field of the root record, 10 bytes in (156 + 10). ISO 9660 stores such numbers
    // little-endian first and big-endian after; the patches change only the first copy.
    const std::size_t root_length = 16 * 2048 + 166;
    // 0x21 is 33, a record with no room for a name. A name length of 9 needs 33 + 9 = 42 bytes in
    // a 36-byte record. The bytes 01 00 10 00 are 0x100001, one more than 1 MiB, and 00 00 01 00
    // is block 65536, 128 MiB into the image. The strings holding zero bytes need an explicit
    // length, or they would end at the first zero.
    const std::vector<Damage> damages{
        {"a record of 33 bytes", bin_record, "\x21", wrong_disc},
        {"a name longer than its record", bin_record + 32, "\x09", wrong_disc},
        // The root cut to 100 bytes: "BIN"'s 36-byte record at 68 ends past it.
        {"a record past the directory's end", root_length, std::string("\x64\0\0\0", 4), wrong_disc},
        {"a root of length 0", root_length, std::string("\0\0\0\0", 4), wrong_disc},
        {"a root past 1 MiB", root_length, std::string("\x01\x00\x10\x00", 4), wrong_disc},
        {"a root past the image", 16 * 2048 + 158, std::string("\x00\x00\x01\x00", 4), incomplete},
        {"no volume descriptor", 16 * 2048 + 1, "CD002", wrong_disc},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::string damaged = iso;
        damaged.replace(d.at, d.replacement.size(), d.replacement);
        write_file(dir / "damaged.iso", damaged);
        EXPECT_EQ(failure_of([&] {
                      Image image(ps_disc::detail::data_track(dir / "damaged.iso"));
                      donor2(image);
                  }),
                  d.expected);
    }

    // Shorter than 17 sectors of the first layout; a file cut inside a donor.
    write_file(dir / "short.iso", iso.substr(0, 34815));
    // 34815 is 17 × 2048 − 1, one byte too few to hold sector 16.
    EXPECT_EQ(failure_of([&] { Image image(ps_disc::detail::data_track(dir / "short.iso")); }), incomplete);
    write_file(dir / "cut.iso", iso.substr(0, iso.size() - 2048 * 20));
    // Cutting 20 sectors takes 40960 bytes off the end. The file is still listed with its full
    // size, so the answer is an incomplete image and not a wrong disc.
    EXPECT_EQ(failure_of([&] {
                  Image image(ps_disc::detail::data_track(dir / "cut.iso"));
                  const auto& row = ps_disc::ship_table.donors[2];
                  image.donor({"MOLA", "PICDIR", "MNU_P.BIN"}, static_cast<std::uint32_t>(row.size), row.sha1);
              }),
              incomplete);
}

TEST(PsDiscReader, RecognizesPlayStationDiscsByName) {
    TempDir dir;
    const std::string iso = fixtures::ps_iso();
    write_file(dir / "disc.iso", iso);
    write_file(dir / "disc.img", iso);
    write_file(dir / "disc.bin", fixtures::raw_mode2(iso));
    // A readable image marked SEGA SEGASATURN, so finding an ISO file system is not enough.
    write_file(dir / "saturn.bin", fixtures::raw_mode1(fixtures::iso_image({{"A.BIN", "x"}}, "SEGA SEGASATURN")));
    write_file(dir / "Disc.CUE", "FILE \"disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    write_file(dir / "lost.cue", "FILE \"lost.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    write_file(dir / "garbage.bin", std::string(40000, 'x'));
    struct Case {
        fs::path path;
        bool expected;
    };
    // A name ending in .iso is enough, in upper or lower case; .bin is opened and .cue is followed
    // to its BIN. The .img holds the same bytes as disc.iso and still gets false, because the
    // extension decides first.
    const std::vector<Case> cases{
        {dir / "missing" / "game.ISO", true},  // never opened
        {dir / "garbage.iso", true},
        {dir / "disc.bin", true},
        {dir / "Disc.CUE", true},
        {dir / "disc.img", false},
        {dir / "saturn.bin", false},
        {dir / "garbage.bin", false},
        {dir / "lost.cue", false},
        {dir / "missing.bin", false},
        {dir / "disc.isos", false},
        {dir / "disc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // lost.cue would make data_track throw, but here it must come out as a plain false.
        EXPECT_EQ(ps_disc::recognizes(c.path), c.expected);
    }
}

}  // namespace
