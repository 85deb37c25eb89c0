// The four settings pages in both looks and both languages, headless: each
// draws its own rows (a row with a Japanese label shows it in Japanese) and
// its frame is left for people to look at in the build's screenshots folder.
// The set-up look is covered here because the real launcher offers these
// pages only once an edition is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::PageHarness;
using testing_support::with_settings;

struct PageCase {
    Page page;
    const char* name;
    const char* english;   // an item the page draws in English
    const char* japanese;  // the same item in Japanese
};

const PageCase pages[] = {
    {Page::game_settings, "game", "Reset settings", "設定をリセット"},
    {Page::graphics, "graphics", "Square Pixels (Fit)", "Square Pixels (Fit)"},
    {Page::sound, "sound", "Test sound", "音をテスト"},
    {Page::hud, "hud", "Percentage", "割合"},
};

TEST(SettingsPagesLooks, EveryPageDrawsItsRowsInBothLooksAndLanguages) {
    const fs::path shots = fs::path(VOSCA_BUILD_DIR) / "screenshots";
    fs::create_directories(shots);
    for (const bool menu_look : {false, true}) {
        for (const bool japanese : {false, true}) {
            PageHarness ui(with_settings(""));
            auto& w = ui.wizard();
            w.japanese = japanese;
            w.arcade_installed = menu_look;
            w.saturn_installed = menu_look;
            ui.frame();
            for (const PageCase& c : pages) {
                const std::string name =
                    std::string("settings-") + c.name + (menu_look ? "-menu" : "-setup") + (japanese ? "-ja" : "-en");
                w.show_page(c.page);
                ui.frame(2);
                const auto item = ui.find(japanese ? c.japanese : c.english);
                EXPECT_TRUE(item && item->visible) << name << ": " << ui.describe();
                const testing_support::Image image = ui.screenshot();
                EXPECT_GT(image.count_not(testing_support::clear_colour), image.rgba.size() / 8) << name;
                image.write_bmp(shots / (name + ".bmp"));
            }
        }
    }
}

}  // namespace
