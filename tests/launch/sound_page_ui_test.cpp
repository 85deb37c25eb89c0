// The Sound page in real frames: leaving it writes every volume, the rows
// written at once, and the test tone on SDL's dummy audio driver, with its
// two failure sentences.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <filesystem>
#include <string>

#include "base/preferences.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::stored;
using testing_support::with_settings;

void open_sound(PageHarness& ui) { testing_support::open_page(ui, Page::sound); }

// Clicks a choice and tells whether "settings.ini" stayed as it was: a
// choice already shown as current writes nothing.
bool click_writes_nothing(PageHarness& ui, const char* label) {
    // The whole file is compared, so a write to any key counts. A label that is not on the page
    // would leave the file alone as well, which is why the click is checked separately.
    const std::string before = read_file(ui.data_folder() / "settings.ini");
    EXPECT_TRUE(ui.click(label)) << label << ": " << ui.describe();
    return read_file(ui.data_folder() / "settings.ini") == before;
}

// The size of one whole test tone in the stream: 13230 float samples of 4 bytes, 52920 in all.
constexpr int tone_bytes = 13230 * 4;

TEST(SoundPageUi, MovingASliderAndLeavingWritesTheVolumeAndEveryChannel) {
    // "7x" is not a number, so the menu volume falls back to 75. Leaving the page then replaces
    // the broken text with that value.
    PageHarness ui(with_settings("[audio]\nmenu_volume = 7x\n"));
    open_sound(ui);
    const auto slider = ui.find("##volume");
    ASSERT_TRUE(slider) << ui.describe();
    // One pixel inside the left edge still hits the slider and is close enough to the end to give
    // 0.
    ui.click_at(slider->rect.x + 1, slider->rect.centre_y());  // the far left end
    EXPECT_EQ(ui.wizard().volume, 0);
    EXPECT_EQ(stored(ui, "audio", "volume"), "<absent>") << "a slider writes nothing before the page is left";
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(ui.wizard().page, Page::files);
    // One slider was moved, but all four volumes are written, the untouched ones with the values
    // the page holds.
    EXPECT_EQ(stored(ui, "audio", "volume"), "0");
    EXPECT_EQ(stored(ui, "audio", "music_volume"), "100");
    EXPECT_EQ(stored(ui, "audio", "effects_volume"), "100");
    EXPECT_EQ(stored(ui, "audio", "menu_volume"), "75");
}

TEST(SoundPageUi, ARefusedSaveKeepsThePageWithItsReason) {
    PageHarness ui(with_settings(""));
    open_sound(ui);
    // The folder is put in the way after the page has opened, so the settings are read normally
    // and it is the save on leaving that fails.
    fs::remove(ui.data_folder() / "settings.ini");
    fs::create_directory(ui.data_folder() / "settings.ini");
    // The click itself succeeds. The refusal shows in the page that stays and in the error text.
    ASSERT_TRUE(ui.click("Files"));
    EXPECT_EQ(ui.wizard().page, Page::sound);
    EXPECT_FALSE(ui.wizard().error_text.empty());
}

TEST(SoundPageUi, ImmediateRowsReadOnlyExactWordsAndWriteAtOnce) {
    PageHarness ui(with_settings("[audio]\nbuffering = High\n"));
    // Set before the page opens, because the mix row is drawn only with the arcade edition.
    ui.wizard().arcade_installed = true;
    open_sound(ui);
    // These two checks have to come first: they need "High" and the absent key still in place, and
    // the clicks further down replace both.
    EXPECT_TRUE(click_writes_nothing(ui, "Normal")) << "High with a capital H reads as Normal";
    EXPECT_TRUE(click_writes_nothing(ui, "Sega Saturn")) << "an absent mix reads as Sega Saturn";

    ASSERT_TRUE(ui.click("High"));
    EXPECT_EQ(stored(ui, "audio", "buffering"), "high");
    ASSERT_TRUE(ui.click("Arcade"));
    // The mix is kept in the game section as a yes or no to the Saturn music, so choosing Arcade
    // stores false.
    EXPECT_EQ(stored(ui, "game", "arcade_saturn_music"), "false");
    ASSERT_TRUE(ui.click("Play Saturn disc music in pause menus"));
    // The box starts ticked when nothing is stored, so the first click turns it off.
    EXPECT_EQ(stored(ui, "audio", "menu_music"), "false");
}

TEST(SoundPageUi, ArcadeMixRowNeedsTheArcadeEdition) {
    PageHarness ui(with_settings(""));
    ui.wizard().saturn_installed = true;
    open_sound(ui);
    // Finding another row first shows that the page was drawn, so the missing mix row is not just
    // an empty frame.
    ASSERT_TRUE(ui.find("High")) << ui.describe();
    EXPECT_FALSE(ui.find("Sega Saturn"));
}

TEST(SoundPageUi, TestToneQueuesAtTheUnsavedVolumeAndASecondPressRestartsIt) {
    PageHarness ui(with_settings(""));
    open_sound(ui);
    auto& w = ui.wizard();
    w.volume = 40;  // moved, not saved
    ui.frame();
    ASSERT_EQ(w.volume, 40) << "the focused slider keeps a value moved by hand";
    ASSERT_TRUE(ui.click("Test sound")) << ui.describe();
    EXPECT_EQ(w.info_text, "Playing test sound.");
    ASSERT_NE(w.test_stream.get(), nullptr);
    // The volume is applied as the gain of the stream, 40 of 100 giving 0.4, and the samples
    // themselves stay the same.
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(w.test_stream.get()), 0.4f);
    const int first = SDL_GetAudioStreamQueued(w.test_stream.get());
    EXPECT_GT(first, 0);
    // The device may already have taken part of the tone, so the amount left is checked as a
    // range.
    EXPECT_LE(first, tone_bytes);

    SDL_AudioStream* stream = w.test_stream.get();
    // Called directly instead of through a click, so no frames pass and most of the new tone
    // should still be queued. A second tone placed behind the first would go over the size of one.
    w.test_audio();
    EXPECT_EQ(w.test_stream.get(), stream) << "the stream is kept";
    const int second = SDL_GetAudioStreamQueued(w.test_stream.get());
    EXPECT_GT(second, tone_bytes / 2);
    EXPECT_LE(second, tone_bytes) << "the tone starts again instead of queuing behind the first";

    w.volume = 0;
    // Volume 0 changes the message and the gain, but the tone is still queued on the same stream.
    w.test_audio();
    EXPECT_EQ(w.info_text, "Turn up the volume to hear the test.");
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(w.test_stream.get()), 0.0f);
    EXPECT_GT(SDL_GetAudioStreamQueued(w.test_stream.get()), 0) << "still queued at volume 0";
}

TEST(SoundPageUi, AnAudioDriverThatCannotStartAsksToCheckTheConnection) {
    PageHarness ui(with_settings(""));
    open_sound(ui);
    // SDL picks its driver when audio is started, so the hint below works only if nothing has
    // started audio before the click.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the launcher starts without audio";
    // The test main names the dummy driver in the environment, which wins over a plain hint.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(ui.click("Test sound")) << ui.describe();
    // Hints are shared by the whole process, so this one is taken back before later tests need the
    // dummy driver.
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    EXPECT_EQ(ui.wizard().info_text, "Check your speaker connection.");
    EXPECT_EQ(ui.wizard().test_stream.get(), nullptr);
}

TEST(SoundPageUi, AStreamThatCannotOpenAsksToCheckTheSpeakers) {
    PageHarness ui(with_settings(""));
    open_sound(ui);
    // Here the audio driver starts normally and just the opening of the stream fails, which leads
    // to the other of the two messages.
    ui.wizard().open_audio_stream = [](SDL_AudioDeviceID, const SDL_AudioSpec*, SDL_AudioStreamCallback,
                                       void*) -> SDL_AudioStream* { return nullptr; };
    ASSERT_TRUE(ui.click("Test sound")) << ui.describe();
    EXPECT_EQ(ui.wizard().info_text, "Check your speakers and try again.");
    EXPECT_EQ(ui.wizard().test_stream.get(), nullptr);
}

}  // namespace
