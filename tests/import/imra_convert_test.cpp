/*
 * Checks the byte-level conversion of PS1 donor data into ship files, using inputs small enough to
 * work out by hand. Short texture streams go through decode() and failure(), which run the texture
 * decoder on strings and compare the output or the error message. The three build functions get
 * made-up donors, and their output is compared at fixed offsets. No disc image or file is opened
 * by the tests themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/ps_disc.h"
#include "import/imra_ship.h"
#include "import/ps_disc_reader.h"
#include "support/temp_dir.h"

using ps_disc::detail::Bytes;

namespace {

// Copies by length rather than up to a terminator, so zero bytes inside the text survive; the
// streams below depend on that.
Bytes bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string text(const Bytes& b) { return {b.begin(), b.end()}; }

// `wanted` is a minimum, not an exact size: decoding stops only between blocks, so the result can
// be longer.
std::string decode(const std::string& data, std::size_t wanted, std::size_t position = 0) {
    const Bytes in = bytes(data);
    return text(ps_disc::detail::texture(in, position, wanted));
}

std::string failure(const std::string& data, std::size_t wanted) {
    return testing_support::failure_of([&] { decode(data, wanted); });
}

TEST(ImraTexture, DecodesEveryCode) {
    using namespace std::string_literals;
    // `data` needs the s suffix on its literals, because a plain C string would end at its first
    // zero byte. The literals are split after escapes such as \x03 because a following A to F
    // would be read as more hex digits.
    struct Case {
        const char* name;
        std::string data;
        std::size_t wanted;
        std::string expected;
    };
    // A copy code is two bytes: bits 3 to 6 of the first hold the length minus 3, and its low
    // three bits with the second byte hold the distance minus 1. So 0x98 0x01 copies 6 bytes from
    // 2 back. A 't' block starts with a count, then that many keys, then a pair for each key;
    // pairs expand into codes before they are decoded. With key 0xF0 for (2, 'A'), the bytes F0
    // 'B' 00 become 02 'A' 'B' 00, a literal run of two.
    const std::vector<Case> cases{
        {"a literal run",
         "s\x03"
         "ABC\0"s,
         3, "ABC"},
        {"a short fill of count symbol 0 gives 4 bytes",
         "s\x7E\x00"
         "A\0"s,
         4, "AAAA"},
        {"a long fill of 0 + 256 x 0 gives nothing",
         "s\x7F\x00\x00"
         "A\x01"
         "B\0"s,
         1, "B"},
        {"a long fill of 2 + 256 x 1",
         "s\x7F\x02\x01"
         "X\0"s,
         258, std::string(258, 'X')},
        {"a copy at distance 1 repeats the last byte",
         "s\x01"
         "A\x80\x00\0"s,
         4, "AAAA"},
        {"an overlapping copy repeats its pattern",
         "s\x02"
         "AB\x98\x01\0"s,
         8, "ABABABAB"},
        {"a copy of length 18 from 2048 back",
         "s\x7F\x00\x08"
         "Q\x01"
         "Z\xFF\xFF\0"s,
         2067, std::string(2048, 'Q') + "Z" + std::string(18, 'Q')},
        {"a copy before the block's own output gives zeros",
         "s\x02"
         "AB\0"
         "s\x01"
         "C\x88\x05\0"s,
         3, "ABC\0\0\0\0"s},
        {"blocks go on until the wanted count; the last may pass it",
         "s\x02"
         "AB\0"
         "s\x03"
         "CDE\0"
         "s\x01"
         "F\0"s,
         4, "ABCDE"},
        {"a 't' block with no expansions",
         "t\x00\x02"
         "XY\0"s,
         2, "XY"},
        {"a key gives its pair, inside a literal run too",
         "t\x01\xF0"
         "\x02"
         "A\xF0"
         "B\0"s,
         2, "AB"},
        {"a repeated key takes its last pair",
         "t\x02\xF0\xF0"
         "\x01"
         "A\x02"
         "B\xF0"
         "C\0"s,
         2, "BC"},
        {"a key for (0, x) ends the block and drops x; the next block follows the key",
         "t\x01\xF0\x00"
         "Z\x01"
         "Y\xF0"
         "s\x01"
         "Q\0"s,
         2, "YQ"},
        {"the expansion table is the block's own",
         "t\x01"
         "A\x01"
         "BA\0"
         "s\x01"
         "A\0"s,
         2, "BA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.data, c.wanted), c.expected);
    }
    EXPECT_EQ(decode("junks\x01Q\0"s, 1, 4), "Q") << "decoding starts at the given position";
}

TEST(ImraTexture, RefusesBadBlocks) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string data;
        std::string expected;
    };
    // The size limit counts output, not input: the long fill 01 20 asks for 1 + 256 x 32 = 8,193
    // bytes. The fill FE 1F gives 8,190, still under the limit, and the short fill after it adds
    // 4.
    const std::vector<Case> cases{
        {"another kind",
         "u\x01"
         "A\0"s,
         "Unexpected PS1 texture encoding."},
        {"another kind in a later block",
         "s\x01"
         "A\0"
         "S\x01"
         "B\0"s,
         "Unexpected PS1 texture encoding."},
        {"a block with no output", "s\0"s, "Empty PS1 texture block."},
        {"a block of 8,193 bytes",
         "s\x7F\x01\x20"
         "A\0"s,
         "Invalid PS1 texture block."},
        {"a code starting below the limit that passes it",
         "s\x7F\xFE\x1F"
         "A\x7E\x00"
         "B\0"s,
         "Invalid PS1 texture block."},
        {"data that ends inside a block",
         "s\x05"
         "AB"s,
         "Invalid PS1 texture block."},
        {"data that ends inside an expansion table", "t\x03\x01\x02"s, "Invalid PS1 texture block."},
        {"data that ends before the wanted count",
         "s\x01"
         "A\0"s,
         "Invalid PS1 texture block."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two bytes are wanted so that a good one-byte block is not enough, and the decoder has to
        // go on to the bad or absent block after it.
        EXPECT_EQ(failure(c.data, 2), c.expected);
    }
    EXPECT_EQ(decode("s\x7F\x00\x20"
                     "A\0"s,
                     8192),
              std::string(8192, 'A'))
        << "exactly 8,192 bytes is allowed";
}

// Stores the low byte first, so 0x1234 becomes 34 12. It overwrites and never grows the string:
// `at` + 1 must already be inside it.
void put16(std::string& d, std::size_t at, unsigned v) {
    d[at] = static_cast<char>(v & 0xFF);
    d[at + 1] = static_cast<char>(v >> 8);
}

TEST(ImraConvert, CellsAndColoursOfTheShipFile) {
    std::string d1(2000, '\0');
    put16(d1, 14, 0x1234);  // colour 0
    put16(d1, 42, 0xFFFF);  // colour 14
    // Cell 1: 40 x 40 at offset 0 from bytes 0x21; cell 2: 3 x 2 at 1600 from
    // 0x21 0x43 0x65; cell 3 has height 0 but a width and a source.
    const auto record = [&](std::size_t cell, unsigned source, unsigned w, unsigned h, unsigned x, unsigned y) {
        // Records are 16 bytes each from offset 44, after the 15 colours at 14 to 43. The 80
        // records end at 1,324, so the pixel sources at 1,330 and 1,400 overlap none of them.
        const std::size_t at = 44 + 16 * cell;
        put16(d1, at, source);
        put16(d1, at + 8, w);
        put16(d1, at + 10, h);
        put16(d1, at + 12, x);
        put16(d1, at + 14, y);
    };
    record(1, 1400, 40, 40, 0, 0);
    // 40 x 40 pixels at two per byte take 800 bytes. Only 600 remain after offset 1,400, so this
    // replacement also lengthens the donor to 2,200 bytes.
    d1.replace(1400, 800, std::string(800, '\x21'));
    if (d1.size() < 2200) d1.resize(2200, '\0');
    record(2, 1330, 3, 2, 0xFFFF, 1);  // x = -1, y = 1
    d1.replace(1330, 3, "\x21\x43\x65");
    record(3, 1330, 5, 0, 0, 0);

    const Bytes out = ps_disc::detail::build_imra(bytes(d1));
    // 80 cells of 1,600 bytes, then 15 colours of 2 bytes.
    ASSERT_EQ(out.size(), 128030u);
    for (std::size_t i = 0; i < 1600; ++i) ASSERT_EQ(out[i], 0) << "blank cell 0 at " << i;
    for (std::size_t i = 0; i < 1600; ++i) ASSERT_EQ(out[1600 + i], i % 2 == 0 ? 1 : 2) << "full cell at " << i;
    // Width 3, height 2 centre at column (40 - 3) / 2 = 18 and row (41 - 2) / 2
    // = 19, moved to column 17 and row 20.
    const std::size_t j = 3200 + 17 + 40 * 20;
    const Bytes cell2(out.begin() + 3200, out.begin() + 4800);
    Bytes expected(1600, 0);
    const unsigned char row0[] = {1, 2, 3};  // low, high of byte 0; low of byte 1
    // The byte comes from the running pixel number, (3 x row + column) / 2, but the half comes
    // from the column alone: low for even, high for odd. Row 1 therefore starts again at the low
    // half of byte 1, and the 4 in its high half is never used.
    const unsigned char row1[] = {3, 6, 5};  // low of byte 1, high and low of byte 2
    for (std::size_t k = 0; k < 3; ++k) {
        expected[j - 3200 + k] = row0[k];
        expected[j - 3200 + 40 + k] = row1[k];
    }
    EXPECT_EQ(cell2, expected);
    for (std::size_t i = 4800; i < 128000; ++i) ASSERT_EQ(out[i], 0) << "cells 3 to 79 at " << i;
    // Colours come out high byte first with the top bit set: 0x1234 gives 0x92 0x34.
    EXPECT_EQ(out[128000], 0x92);
    EXPECT_EQ(out[128001], 0x34);
    EXPECT_EQ(out[128028], 0xFF);
    EXPECT_EQ(out[128029], 0xFF);

    // Positions outside the donor or the cells.
    record(4, 2199, 4, 4, 0, 0);  // its 8 packed bytes run past the donor's 2,200
    EXPECT_THROW(ps_disc::detail::build_imra(bytes(d1)), std::runtime_error);
    // Makes cell 4 valid again, so that the next refusal comes from cell 0 alone.
    record(4, 1330, 3, 2, 0, 0);
    EXPECT_NO_THROW(ps_disc::detail::build_imra(bytes(d1)));
    put16(d1, 44 + 16 * 0, 1330);
    put16(d1, 44 + 16 * 0 + 8, 3);
    put16(d1, 44 + 16 * 0 + 10, 2);
    // Centring gives row 19, and 19 - 32 = -13. Cell 0 is the first in the output, so its pixels
    // would land before the start of the buffer.
    put16(d1, 44 + 16 * 0 + 14, 0xFFE0);  // y = -32: above cell 0
    EXPECT_THROW(ps_disc::detail::build_imra(bytes(d1)), std::runtime_error);
    EXPECT_THROW(ps_disc::detail::build_imra(bytes(d1.substr(0, 1000))), std::runtime_error);
}

TEST(ImraConvert, WeaponDataIsByteSwappedWithItsColours) {
    std::string d2(3816, '\0');
    // Each byte holds its own offset modulo 256, so an output byte shows which source position it
    // can have come from.
    for (std::size_t i = 0; i < d2.size(); ++i) d2[i] = static_cast<char>(i & 0xFF);
    const Bytes out = ps_disc::detail::build_web(bytes(d2));
    ASSERT_EQ(out.size(), 160u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0x93, 0x92, 0x91, 0x90, 0x97, 0x96, 0x95, 0x94}));
    EXPECT_EQ(Bytes(out.begin() + 104, out.begin() + 108), (Bytes{0xFB, 0xFA, 0xF9, 0xF8}));
    // The swap unit changes here: four-byte groups are reversed up to offset 107, while from 108
    // on the bytes swap in pairs.
    EXPECT_EQ(Bytes(out.begin() + 108, out.begin() + 112), (Bytes{0xC5, 0xC4, 0xC7, 0xC6}));
    EXPECT_EQ(Bytes(out.begin() + 142, out.begin() + 144), (Bytes{0xE7, 0xE6}));
    // Colours: the stored 0xA9A8 becomes A9 A8 (top bit already set), 0xB7B6 B7 B6.
    EXPECT_EQ(Bytes(out.begin() + 144, out.begin() + 146), (Bytes{0xA9, 0xA8}));
    EXPECT_EQ(Bytes(out.begin() + 158, out.end()), (Bytes{0xB7, 0xB6}));
    EXPECT_THROW(ps_disc::detail::build_web(bytes(d2.substr(0, 3815))), std::runtime_error);
}

TEST(ImraConvert, SelectFileJoinsThePicturesInOrder) {
    // The block is filled with one value and must appear unchanged between the third picture and
    // its colours.
    const Bytes block(23792, 0xEE);
    const Bytes out = ps_disc::detail::build_select(bytes(fixtures::ps_donor(3)), block);
    const std::string t1 = fixtures::ps_texture(1), t2 = fixtures::ps_texture(2), t3 = fixtures::ps_texture(3);
    // From each of the first two textures, bytes 0 to 19 and 532 to 543 are left out. The 320
    // zeros separate them from the third picture.
    std::string expected =
        t1.substr(20, 512) + t1.substr(544) + t2.substr(20, 512) + t2.substr(544) + std::string(320, '\0');
    // Takes 72 bytes from each 128-byte row and unpacks them low half first, so 0x21 gives 1, 2.
    // Each row becomes 144 bytes, 4,608 in all.
    for (std::size_t row = 0; row < 32; ++row) {
        for (std::size_t i = 0; i < 72; ++i) {
            const auto b = static_cast<unsigned char>(t3[26722 + 128 * row + i]);
            expected += static_cast<char>(b & 0x0F);
            expected += static_cast<char>(b >> 4);
        }
    }
    expected += text(block) + t3.substr(20, 32);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_EQ(text(out), expected);
}

}  // namespace
