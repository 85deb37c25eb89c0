// Paths as UTF-8 text: a name in another script survives the round trip, and
// lower-casing touches ASCII capitals only.
#include "base/utf8_text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, PathsRoundTripAndOnlyAsciiCapitalsAreLowered) {
    const std::string name = "ゲーム/Disc 1/トラック 01.BIN";
    const std::filesystem::path path = setup::utf8_path(name);
    EXPECT_EQ(setup::utf8(path), name);
    EXPECT_EQ(path.filename(), setup::utf8_path("トラック 01.BIN"));
    EXPECT_EQ(setup::utf8(path.extension()), ".BIN");

    EXPECT_EQ(setup::lower_ascii("STVBIOS.ZIP"), "stvbios.zip");
    EXPECT_EQ(setup::lower_ascii("ÄÖ-ゲーム.Cue"), "ÄÖ-ゲーム.cue") << "UTF-8 bytes stay as they are";
}

}  // namespace
