// The Files page's rules without a frame: when a chosen arcade ZIP still
// counts as chosen, what each card highlights and says, and how the running
// import's bar and label read its progress.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "import/file_stamp.h"
#include "import/files_page.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::Game;
using setup::files::ArcadeCard;
using setup::files::SaturnLine;
using testing_support::TempDir;
using testing_support::write_file;

// A stamp pairs the file's size with its modification time, and the ZIP stays chosen while both
// still equal what was recorded at validation. The test starts from a match and then breaks one
// condition at a time: path, stamp, existence, file or folder, size, and lastly the time.
TEST(FilesPageRules, ZipCountsAsChosenOnlyWhileItIsTheValidatedFile) {
    TempDir temp;
    const fs::path zip = temp.path() / "stvbios.zip";
    write_file(zip, "0123456789");
    const auto stamp = disc::file_stamp(zip);
    ASSERT_TRUE(stamp);
    const arcade::Stamp taken = *stamp;
    fs::create_directories(temp.path() / "folder");

    EXPECT_TRUE(setup::files::zip_selected(zip, taken));
    if (testing_support::symbolic_links_work()) {
        fs::create_symlink(zip, temp.path() / "link.zip");
        EXPECT_TRUE(setup::files::zip_selected(temp.path() / "link.zip", taken)) << "links are followed";
    }
    EXPECT_FALSE(setup::files::zip_selected(fs::path(), taken)) << "no path";
    EXPECT_FALSE(setup::files::zip_selected(zip, std::nullopt)) << "no stamp";
    EXPECT_FALSE(setup::files::zip_selected(temp.path() / "missing.zip", taken));
    EXPECT_FALSE(setup::files::zip_selected(temp.path() / "folder", taken)) << "a folder";
    EXPECT_FALSE(setup::files::zip_selected(zip, arcade::Stamp{taken.first + 1, taken.second})) << "other size";

    // Replaced by a file of the same size: only the time tells.
    write_file(zip, "9876543210");
    // The rewrite may fall within the same clock tick as the first write, which would leave the
    // stamp equal. Moving the time 3 seconds on makes the difference certain without a sleep.
    fs::last_write_time(zip, fs::last_write_time(zip) + std::chrono::seconds(3));
    EXPECT_FALSE(setup::files::zip_selected(zip, taken));
}

// A highlight needs nothing_installed and points at one button: the BIOS while it is not chosen,
// then the game ZIP. A done mark comes from a chosen ZIP or from verified images, the error line
// from images that are installed but not ready. The progress names the half that is chosen and is
// none for zero or two halves.
TEST(FilesPageRules, ArcadeCardHighlightsTheNextStepAndSaysWhatIsMissing) {
    using P = ArcadeCard::Progress;
    struct Case {
        const char* what;
        bool ready, bios, game, nothing_installed, installed;
        bool bios_done, game_done, bios_highlighted, game_highlighted, error_line;
        P progress;
    };
    // The columns are five inputs, five expected flags, then the progress. In the "BIOS chosen"
    // row the inputs 0 1 0 1 0 give a done BIOS, a highlighted game button and bios_only.
    const Case cases[] = {
        {"nothing chosen", false, false, false, true, false, false, false, true, false, false, P::none},
        {"BIOS chosen", false, true, false, true, false, true, false, false, true, false, P::bios_only},
        {"game chosen", false, false, true, true, false, false, true, true, false, false, P::game_only},
        {"both chosen", false, true, true, true, false, true, true, false, false, false, P::none},
        {"Saturn installed: no highlight", false, false, false, false, false, false, false, false, false, false,
         P::none},
        {"verified images", true, false, false, false, true, true, true, false, false, false, P::none},
        {"failed images", false, false, false, false, true, false, false, false, false, true, P::none},
        {"failed images, BIOS chosen again", false, true, false, false, true, true, false, false, false, true,
         P::bios_only},
    };
    for (const Case& c : cases) {
        const ArcadeCard card = setup::files::arcade_card(c.ready, c.bios, c.game, c.nothing_installed, c.installed);
        EXPECT_EQ(card.bios_done, c.bios_done) << c.what;
        EXPECT_EQ(card.game_done, c.game_done) << c.what;
        EXPECT_EQ(card.bios_highlighted, c.bios_highlighted) << c.what;
        EXPECT_EQ(card.game_highlighted, c.game_highlighted) << c.what;
        EXPECT_EQ(card.error_line, c.error_line) << c.what;
        EXPECT_EQ(card.progress, c.progress) << c.what;
    }
}

// The order is verified, checking, then failed for a stamp or an installed disc, else none. The
// second row lacks nothing but the verdict and still reads as checking, so a disc under check does
// not show the failure line.
TEST(FilesPageRules, SaturnLineTakesTheFirstThatApplies) {
    struct Case {
        bool verified, checking, stamp, installed;
        SaturnLine line;
    };
    const Case cases[] = {
        {true, true, true, true, SaturnLine::ready},       {false, true, true, true, SaturnLine::checking},
        {false, true, false, false, SaturnLine::checking}, {false, false, true, false, SaturnLine::failed},
        {false, false, false, true, SaturnLine::failed},   {false, false, false, false, SaturnLine::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::files::saturn_line(c.verified, c.checking, c.stamp, c.installed), c.line)
            << c.verified << c.checking << c.stamp << c.installed;
    }
}

// A disc divides the bytes done by the total and ignores the step; the other kinds divide the step
// by 3. Both stop at 1: 150 of 100 bytes fills the bar, and so does step -1, which is a huge
// number when read as unsigned. There is no fraction for a disc total of 0 or once a cancel was
// asked for.
TEST(FilesPageRules, ImportBarFollowsBytesForTheDiscAndStepsOtherwise) {
    struct Case {
        const char* what;
        Game kind;
        std::int32_t step;
        std::uint64_t done, total;
        bool cancel;
        std::optional<float> fraction;
    };
    const Case cases[] = {
        {"disc, total unknown", Game::saturn, 0, 0, 0, false, std::nullopt},
        {"disc, a quarter", Game::saturn, 13, 25, 100, false, 0.25f},
        {"disc, done past total", Game::saturn, 52, 150, 100, false, 1.0f},
        {"arcade, checking", Game::arcade, 0, 0, 0, false, 0.0f},
        {"arcade, two images", Game::arcade, 2, 0, 0, false, 2.0f / 3.0f},
        {"arcade, step above 3", Game::arcade, 7, 0, 0, false, 1.0f},
        {"arcade, negative step read as unsigned", Game::arcade, -1, 0, 0, false, 1.0f},
        {"extra ship, one stage", Game::imra, 1, 0, 0, false, 1.0f / 3.0f},
        {"disc, stopping", Game::saturn, 13, 25, 100, true, std::nullopt},
        {"arcade, stopping", Game::arcade, 2, 0, 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto fraction = setup::files::import_fraction(c.kind, c.step, c.done, c.total, c.cancel);
        // A mismatch ends the test here, so both optionals hold a value when they are read below.
        ASSERT_EQ(fraction.has_value(), c.fraction.has_value()) << c.what;
        if (fraction) {
            EXPECT_FLOAT_EQ(*fraction, *c.fraction) << c.what;
        }
    }
}

// After the kind come the step, whether the import is stopping, and whether the text is Japanese.
// Step 0 reads as checking for the arcade alone, and stopping outranks it.
TEST(FilesPageRules, ImportLabelSaysWhatTheImportDoes) {
    using setup::files::import_label;
    EXPECT_EQ(import_label(Game::arcade, 0, false, false), "Checking ST-V Arcade");
    EXPECT_EQ(import_label(Game::arcade, 1, false, false), "Importing ST-V Arcade");
    EXPECT_EQ(import_label(Game::saturn, 0, false, false), "Importing Sega Saturn");
    EXPECT_EQ(import_label(Game::imra, 0, false, false), "Importing Imra");
    EXPECT_EQ(import_label(Game::arcade, 0, true, false), "Stopping ST-V Arcade");
    EXPECT_EQ(import_label(Game::saturn, 3, false, true), "取り込み中：Sega Saturn");
    EXPECT_EQ(import_label(Game::arcade, 0, false, true), "確認中：ST-V Arcade");
    EXPECT_EQ(import_label(Game::imra, 2, true, true), "中止しています：Imra");
}

}  // namespace
