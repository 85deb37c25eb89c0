// The arcade image builders: chips taken out of in-memory ZIPs by name and
// size, the three images built byte for byte, and every refusal's sentence.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/arcade_zips.h"
#include "import/arcade_images.h"
#include "import/sha1.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using arcade::detail::Bytes;
using arcade::detail::Images;
namespace detail = arcade::detail;

// The view borrows the bytes without copying them, so it must not outlive its vector. Passing a
// temporary, as in view(detail::read_bios(...)), works because the temporary lives until the end
// of the full expression that compares it.
std::string_view view(const Bytes& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Each char converts to an unsigned byte modulo 256, so a char holding 0xFF arrives as 255 whether
// plain char is signed or not.
Bytes to_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Gives two lower-case digits for each byte, the high half first: for 0x34, b >> 4 is 3 and b & 15
// is 4, so "34" is added.
std::string hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

using testing_support::failure_of;

// read_bios returns its image, while read_game fills slots of the Images it is handed. Each result
// is compared whole with the fixture's expected image. The offsets and the hex dump further down
// are written out as plain numbers, so they also catch a mistake that the builder and the fixture
// have in common.
TEST(ArcadeImages, BuildsTheThreeImagesByteForByte) {
    testing_support::TempDir dir;
    fixtures::write_arcade_set(dir.path());

    const Bytes firmware = detail::read_bios(dir / "stvbios.zip");
    EXPECT_EQ(fixtures::describe_difference(view(firmware), fixtures::expected_firmware()), "");

    Images images;
    // The last argument carries the cancel flag and may be null, as here, for a build that nobody
    // can cancel.
    detail::read_game(dir / "brannoch.zip", images, nullptr);
    const Bytes& cart = images[detail::cartridge];
    EXPECT_EQ(fixtures::describe_difference(view(cart), fixtures::expected_cartridge()), "");
    EXPECT_EQ(fixtures::describe_difference(view(images[detail::cabinet]),
                                            fixtures::expected_cabinet(fixtures::chip_content(1))),
              "");
    // The game ZIP fills two of the three slots. This one must stay empty, because the firmware
    // comes from the BIOS ZIP.
    EXPECT_TRUE(images[detail::firmware].empty());

    // Landmarks of the cartridge layout.
    ASSERT_EQ(cart.size(), 18874368u);
    // Chip 1 first goes to the odd offsets, chip byte k at 2k + 1, so offset 0 is filler. The
    // chip's byte 0xFFFFF lands at 2 * 0xFFFFF + 1 = 0x1FFFFF, the last byte before the second
    // copy.
    EXPECT_EQ(cart[0], 0xFF);
    EXPECT_EQ(cart[1], fixtures::chip_byte(1, 0));
    EXPECT_EQ(cart[0x1FFFFF], fixtures::chip_byte(1, 0xFFFFF));
    // Chip 1 starts a second time here, now with its byte 0 at an even offset and no filler in
    // front.
    EXPECT_EQ(cart[0x200000], fixtures::chip_byte(1, 0));
    // The two bytes of each word are swapped in this part, so it begins with byte 1 of chip 2. For
    // the same reason the image ends with byte 0x1FFFFE of chip 5, the last but one of its
    // 0x200000 bytes.
    EXPECT_EQ(cart[0x400000], fixtures::chip_byte(2, 1));
    EXPECT_EQ(cart.back(), fixtures::chip_byte(5, 0x1FFFFE));

    // The cabinet of the synthetic set, worked out by hand from its layout.
    EXPECT_EQ(hex(images[detail::cabinet]),
              "53454741ffffffffd3a4ffff000000010100010100000000000808fd97989fa0a1a2a3a4a5a6"
              "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
              "d3a4ffff000000010100010100000000000808fd97989fa0a1a2a3a4a5a6"
              "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff");
}

TEST(ArcadeImages, FirmwareSwapsEachWord) {
    testing_support::TempDir dir;
    auto entries = fixtures::bios_entries();
    // Four bytes replace four, so the chip keeps the size the reader insists on. Swapping inside
    // each 16-bit word turns 12 34 56 78 into 34 12 78 56.
    entries[0].bytes.replace(0, 4, "\x12\x34\x56\x78");
    testing_support::write_file(dir / "stvbios.zip", fixtures::make_zip(entries));
    const Bytes firmware = detail::read_bios(dir / "stvbios.zip");
    EXPECT_EQ(hex(Bytes(firmware.begin(), firmware.begin() + 4)), "34127856");
}

TEST(ArcadeImages, FindsChipsInFoldersAndUnderCapitalNames) {
    testing_support::TempDir dir;
    // The prefixes cover a slash, backslashes and nested folders. The reader has to compare the
    // last part of the entry's path, whichever separator is used, and ignore its case.
    for (const char* prefix : {"ROMS/", "stv\\bios\\", "a/b/"}) {
        SCOPED_TRACE(prefix);
        auto entries = fixtures::bios_entries();
        entries[0].name = prefix + std::string("EPR-20091.IC8");
        testing_support::write_file(dir / "stvbios.zip", fixtures::make_zip(entries));
        EXPECT_EQ(
            fixtures::describe_difference(view(detail::read_bios(dir / "stvbios.zip")), fixtures::expected_firmware()),
            "");
    }

    auto game = fixtures::game_entries();
    for (auto& entry : game) {
        // toupper is undefined for negative values other than EOF, so the char passes through
        // unsigned char first.
        for (char& c : entry.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        entry.name = "Brannoch/" + entry.name;
    }
    testing_support::write_file(dir / "brannoch.zip", fixtures::make_zip(game));
    Images images;
    detail::read_game(dir / "brannoch.zip", images, nullptr);
    EXPECT_EQ(fixtures::describe_difference(view(images[detail::cartridge]), fixtures::expected_cartridge()), "");
}

// Each case writes one file, hands it to one of the two readers and compares the sentence of the
// exception. "Missing chip" stands for no entry of that name, "Wrong chip" for a wrong size or a
// name found twice, and "Damaged chip" for contents that do not come out as the archive declares
// them.
TEST(ArcadeImages, RefusesBrokenArchivesWithTheirSentence) {
    using Entries = std::vector<fixtures::ZipEntry>;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> write;  // writes the file under test
        // True runs read_game, false read_bios. It has to agree with the entries the writer packs,
        // or the sentence would be about a chip of the other ZIP.
        bool game;
        const char* message;
    };
    // The returned writer sits in the table until its case runs, long after this call has ended,
    // so it captures the change and the flag by value.
    auto zip_of = [](std::function<void(Entries&)> change, bool game = false) {
        return [change, game](const fs::path& path) {
            Entries entries = game ? fixtures::game_entries() : fixtures::bios_entries();
            change(entries);
            testing_support::write_file(path, fixtures::make_zip(entries));
        };
    };
    const std::vector<Case> cases{
        {"same chip twice, identical", zip_of([](Entries& e) {
             // Folders are ignored in the match, so this entry counts as a second epr-20091.ic8.
             // Two matches are refused even though their bytes agree.
             e.push_back({"copy/epr-20091.ic8", e[0].bytes});
         }),
         false, "Wrong chip: epr-20091.ic8"},
        {"one byte more", zip_of([](Entries& e) { e[0].bytes += 'x'; }), false, "Wrong chip: epr-20091.ic8"},
        {"one byte less", zip_of([](Entries& e) { e[0].bytes.pop_back(); }), false, "Wrong chip: epr-20091.ic8"},
        {"chip absent", zip_of([](Entries& e) { e[0].name = "epr-20092.ic8"; }), false, "Missing chip: epr-20091.ic8"},
        {"mask ROM absent", zip_of([](Entries& e) { e.pop_back(); }, true), true, "Missing chip: mpr40025.5"},
        {"mask ROM too short", zip_of([](Entries& e) { e[2].bytes.resize(0x3FFFFF); }, true), true,
         "Wrong chip: mpr40023.3"},
        {"stored chip damaged",
         [](const fs::path& path) {
             Entries entries = fixtures::bios_entries();
             // A stored entry holds the chip uncompressed, so the damage hits the chip's own bytes
             // and there is no inflating that could fail first.
             entries[0].stored = true;
             std::string zip = fixtures::make_zip(entries);
             fixtures::damage_entry(zip, "epr-20091.ic8");
             testing_support::write_file(path, zip);
         },
         false, "Damaged chip: epr-20091.ic8"},
        {"deflated chip damaged",
         [](const fs::path& path) {
             std::string zip = fixtures::game_zip();
             fixtures::damage_entry(zip, "mpr40024.4");
             testing_support::write_file(path, zip);
         },
         true, "Damaged chip: mpr40024.4"},
        // The declared size decides before anything is inflated ...
        {"damaged and one byte more",
         [](const fs::path& path) {
             Entries entries = fixtures::bios_entries();
             // This entry has two faults at once. If the contents were unpacked before the size
             // was compared, the sentence would be the one for a damaged chip.
             entries[0].bytes += 'x';
             entries[0].stored = true;
             std::string zip = fixtures::make_zip(entries);
             fixtures::damage_entry(zip, "epr-20091.ic8");
             testing_support::write_file(path, zip);
         },
         false, "Wrong chip: epr-20091.ic8"},
        // ... and data beyond a size the headers understate is not trusted.
        {"one byte more than declared",
         [](const fs::path& path) {
             Entries entries = fixtures::bios_entries();
             entries[0].bytes += 'x';
             entries[0].stored = true;
             std::string zip = fixtures::make_zip(entries);
             // The headers now claim 0x80000 bytes, the size the reader expects, while 0x80001 are
             // there. The size check passes, so the fault has to come out when the data is read.
             fixtures::declare_size(zip, "epr-20091.ic8", 0x80000);
             testing_support::write_file(path, zip);
         },
         false, "Damaged chip: epr-20091.ic8"},
        {"text file", [](const fs::path& path) { testing_support::write_file(path, "not an archive\n"); }, false,
         "Invalid ZIP: stvbios.zip"},
        {"empty file", [](const fs::path& path) { testing_support::write_file(path, ""); }, false,
         "Cannot read stvbios.zip."},
        {"missing file", [](const fs::path&) {}, false, "Cannot read stvbios.zip."},
        {"over 128 MiB", [](const fs::path& path) { fixtures::write_sparse_file(path, 134217728 + 1); }, false,
         "Cannot read stvbios.zip."},
        // Exactly the limit is read; it is simply not an archive.
        {"exactly 128 MiB", [](const fs::path& path) { fixtures::write_sparse_file(path, 134217728); }, false,
         "Invalid ZIP: stvbios.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh folder: the "missing file" case writes nothing and would
        // otherwise find the file of the case before it.
        testing_support::TempDir dir;
        // The failing file is named like the BIOS ZIP so the sentences are predictable.
        const fs::path path = dir / "stvbios.zip";
        c.write(path);
        Images images;
        EXPECT_EQ(failure_of([&] {
                      if (c.game) {
                          detail::read_game(path, images, nullptr);
                      } else {
                          detail::read_bios(path);
                      }
                  }),
                  c.message);
    }
}

TEST(ArcadeImages, CancelIsSeenBeforeTheFirstMaskRom) {
    struct Case {
        const char* dropped;  // chip left out of the game ZIP
        bool cancel;
        const char* message;
    };
    // A missing chip shows which chip the builder reached before it stopped.
    const std::vector<Case> cases{
        {"mpr40022.2", true, "Import cancelled."},
        {"mpr40022.2", false, "Missing chip: mpr40022.2"},
        {"fpr40021.13", true, "Missing chip: fpr40021.13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dropped) + (c.cancel ? " cancelled" : ""));
        testing_support::TempDir dir;
        auto entries = fixtures::game_entries();
        std::erase_if(entries, [&](const fixtures::ZipEntry& e) { return e.name == c.dropped; });
        testing_support::write_file(dir / "brannoch.zip", fixtures::make_zip(entries));
        disc::Progress progress;
        progress.cancel.store(c.cancel);
        Images images;
        EXPECT_EQ(failure_of([&] { detail::read_game(dir / "brannoch.zip", images, &progress); }), c.message);
        // The step counts images written to disk, so taking chips out of a ZIP must leave it at 0.
        EXPECT_EQ(progress.step.load(), 0);
    }
}

TEST(ArcadeImages, CabinetChecksumCoversOnlyTheCopiedProgramBytes) {
    const std::string program = fixtures::chip_content(1);
    const Bytes original = detail::cabinet_image(to_bytes(program));
    struct Case {
        std::uint64_t offset;
        bool copied;  // the byte is part of the cabinet block
    };
    // The offsets lie on both sides of each edge of the copied ranges: 0xF41 is in and 0xF42 out,
    // 0xF47 out and 0xF48 in, 0xF4F in and 0xF50 out.
    const std::vector<Case> cases{{0xF40, true},  {0xF41, true},  {0xF48, true},   {0xF4B, true},
                                  {0xF4F, true},  {0x000, false}, {0xF3F, false},  {0xF42, false},
                                  {0xF47, false}, {0xF50, false}, {0xFFFFF, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::string changed = program;
        // XOR with 1 changes the byte whatever it held, so no case can pass by writing back the
        // same value.
        changed[c.offset] = static_cast<char>(changed[c.offset] ^ 0x01);
        const Bytes cab = detail::cabinet_image(to_bytes(changed));
        EXPECT_EQ(fixtures::describe_difference(view(cab), fixtures::expected_cabinet(changed)), "");
        // The checksum is the first two bytes of the block. One of them may stay the same by
        // chance, so a change in either counts.
        const bool crc_changed = cab[8] != original[8] || cab[9] != original[9];
        EXPECT_EQ(crc_changed, c.copied);
        // The 30-byte block starts at 8 and is followed by 30 bytes of 0xFF, so its copy starts at
        // 8 + 60 = 68 and must carry the same checksum.
        EXPECT_TRUE(cab[68] == cab[8] && cab[69] == cab[9]);
        // A byte outside the copied ranges must leave no trace anywhere in the image, not merely
        // the same checksum.
        EXPECT_EQ(cab == original, !c.copied);
    }
}

TEST(ArcadeImages, AcceptsAnImageOnlyWithItsSizeAndDigest) {
    const Bytes cartridge = to_bytes(fixtures::expected_cartridge());
    const Bytes firmware = to_bytes(fixtures::expected_firmware());
    const Bytes cabinet = to_bytes(fixtures::expected_cabinet(fixtures::chip_content(1)));
    // The image is taken by value, so the good images shared by the table's cases stay as they
    // are.
    auto flipped = [](Bytes image, std::size_t at) {
        image[at] ^= 0x80;
        return image;
    };
    // Growing adds 0xFF, the cabinet's own filler, so the 129-byte cabinet differs from the good
    // one in its length alone.
    auto resized = [](Bytes image, std::size_t size) {
        image.resize(size, 0xFF);
        return image;
    };
    const char* bios = "Choose the Japanese ST-V BIOS.";
    const char* set = "Choose the original brannoch arcade set.";
    struct Case {
        const char* what;
        Bytes image;
        // The row the image is checked against, not the kind of image it is. It also picks the
        // sentence: firmware bytes offered as the cabinet give the sentence about the set.
        std::size_t row;
        std::string message;
    };
    const std::vector<Case> cases{
        {"cartridge", cartridge, detail::cartridge, ""},
        {"firmware", firmware, detail::firmware, ""},
        {"cabinet", cabinet, detail::cabinet, ""},
        {"firmware, one byte changed", flipped(firmware, 1234), detail::firmware, bios},
        {"firmware, one byte short", resized(firmware, firmware.size() - 1), detail::firmware, bios},
        {"cartridge, last byte changed", flipped(cartridge, cartridge.size() - 1), detail::cartridge, set},
        {"cabinet, one byte longer", resized(cabinet, 129), detail::cabinet, set},
        {"cabinet, copy of the block changed", flipped(cabinet, 100), detail::cabinet, set},
        {"firmware offered as cabinet", firmware, detail::cabinet, set},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // failure_of gives an empty string when nothing is thrown, so an empty message means the
        // image is accepted.
        EXPECT_EQ(failure_of([&] { detail::require_image(c.image, c.row); }), c.message);
    }
}

// The tests that expect an image to be accepted depend on this table. If the content of the
// synthetic chips changes, its digests have to be computed again, and this test tells that apart
// from a fault in the checks.
TEST(ArcadeImages, TestTableHoldsTheDigestsOfTheSyntheticSet) {
    const std::string cartridge = fixtures::expected_cartridge();
    const std::string firmware = fixtures::expected_firmware();
    const std::string cabinet = fixtures::expected_cabinet(fixtures::chip_content(1));
    EXPECT_EQ(arcade::image_digests[detail::cartridge], disc::sha1(cartridge.data(), cartridge.size()));
    EXPECT_EQ(arcade::image_digests[detail::firmware], disc::sha1(firmware.data(), firmware.size()));
    EXPECT_EQ(arcade::image_digests[detail::cabinet], disc::sha1(cabinet.data(), cabinet.size()));
}

TEST(ArcadeImages, UnfilledOrMalformedDigestsMatchNothing) {
    // The digest of empty input is a real 40-digit value that contains letters, so its upper-case
    // form below is a different string.
    const std::string actual = disc::sha1("", 0);
    ASSERT_EQ(actual.size(), 40u);
    std::string upper = actual;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(detail::digest_matches(actual, actual));
    EXPECT_FALSE(detail::digest_matches(actual, ""));
    // Equality alone is not enough: this pair and the three after it are equal, yet none is 40
    // lower-case hex digits, so they must not match.
    EXPECT_FALSE(detail::digest_matches("", ""));
    EXPECT_FALSE(detail::digest_matches(actual.substr(0, 39), actual.substr(0, 39)));
    EXPECT_FALSE(detail::digest_matches(upper, upper));
    EXPECT_FALSE(detail::digest_matches(actual + " ", actual + " "));
}

TEST(ArcadeImages, ReadsWholeFilesWithinTheirLimit) {
    testing_support::TempDir dir;
    testing_support::write_file(dir / "ten.bin", "0123456789");
    fs::create_directory(dir / "folder.bin");
    // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9. A folder
    // gets the same sentence as a file that is missing.
    EXPECT_EQ(view(detail::read_file(dir / "ten.bin", 10)), "0123456789");
    EXPECT_EQ(failure_of([&] { detail::read_file(dir / "ten.bin", 9); }), "Cannot read ten.bin.");
    EXPECT_EQ(failure_of([&] { detail::read_file(dir / "gone.bin", 9); }), "Cannot read gone.bin.");
    EXPECT_EQ(failure_of([&] { detail::read_file(dir / "folder.bin", 9); }), "Cannot read folder.bin.");
}

TEST(ArcadeImages, WritesImagesWholeWhateverTheirSize) {
    testing_support::TempDir dir;
    // Whole pages, a tail after whole pages, less than a page, and a file
    // that already held more: each file ends up holding exactly the image.
    for (const std::size_t size : {std::size_t{2} << 20, std::size_t{3 * 4096 + 100}, std::size_t{128}}) {
        SCOPED_TRACE(size);
        Bytes image(size);
        // k * 7 alone repeats every 256 bytes and would make all pages alike. k / 251 tells them
        // apart: byte 0 is 0 and byte 4096 is 0 + 16, so a page written in the wrong place shows.
        for (std::size_t k = 0; k < size; ++k) image[k] = static_cast<std::uint8_t>(k * 7 + k / 251);
        const fs::path file = dir / "image.bin";
        // The 3 MiB already there exceed the largest image, so a file that is not cut to its new
        // length would keep a tail of x.
        testing_support::write_file(file, std::string(3 << 20, 'x'));
        ASSERT_TRUE(detail::write_image_file(file, image));
        EXPECT_EQ(testing_support::read_file(file), view(image));
    }
    // A missing parent folder is reported by the return value. It is neither created nor answered
    // with an exception.
    EXPECT_FALSE(detail::write_image_file(dir / "missing" / "image.bin", Bytes(4096)));
}

}  // namespace
