// The end of a game run with the stand-in game: the score notice and its
// glyph file, the page the launcher returns to, the recording's outcome and
// the crash report.
#include "launch/game_watch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "fixtures/replays.h"
#include "fixtures/saturn_disc.h"
#include "launch/standin_harness.h"
#include "shell/game_art.h"

namespace {

using setup::Game;
using setup::Page;
using testing_support::read_file;
using testing_support::write_file;

// The glyph table the test build accepts: byte i is (7i + i/32) mod 256.
std::string glyph_table(std::size_t size) {
    std::string bytes(size, '\0');
    // Byte 1 is 7, byte 32 is 224 + 1 = 225 and byte 256 is 1800 mod 256 = 8. The i/32 term keeps
    // the second 256 bytes from repeating the first.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((7 * i + i / 32) % 256);
    return bytes;
}

class GameWatch : public standin::Fixture {
protected:
    std::filesystem::path release = dir / "release";

    void SetUp() override {
        Fixture::SetUp();
        fixtures::install_saturn_disc(data / "disc");
    }

    // Starts the Saturn game from `from`, which waits until released.
    std::unique_ptr<setup::Wizard> start_waiting(Page from = Page::ready) {
        standin::set("VOSCA_STANDIN_WAIT_FOR", release.c_str());
        auto w = make();
        w->page = from;
        w->launch(Game::saturn, false, {}, false, false);
        EXPECT_TRUE(w->game_process) << w->error_text;
        // Shows that the game is really being held, so what the test does next happens during the
        // run and not after it.
        EXPECT_TRUE(w->poll_running_game()) << "running until released";
        return w;
    }

    void end(setup::Wizard& w) {
        write_file(release, "");
        ASSERT_TRUE(standin::wait_for_game_end(w));
        // The next start of the same test must wait again.
        std::filesystem::remove(release);
        EXPECT_FALSE(w.game_process);
        // The path is cleared when the run ends, so a test that checks the notice file afterwards
        // must copy toast_file before calling end.
        EXPECT_TRUE(w.toast_file.empty());
    }
};

TEST_F(GameWatch, AShownNoticeEndsAtOnceAndTheSettingsAreReadAgain) {
    standin::set("VOSCA_STANDIN_NOTICE", "delete");
    auto w = start_waiting();
    const auto toast = w->toast_file;
    write_file(toast, "G\nNEW BEST!\n");
    // Any value other than 0 would do; it makes the drop to 0 visible.
    w->notice_until = 123456;
    // The game changes the settings while it runs.
    write_file(data / "settings.ini", "[online]\nscore_uploads = true\n");
    end(*w);
    EXPECT_EQ(w->notice_until, 0u);
    EXPECT_FALSE(std::filesystem::exists(toast));
    EXPECT_TRUE(w->include_score);
    EXPECT_EQ(w->settings_ini.get("online", "score_uploads", ""), "true");
    EXPECT_EQ(w->page, Page::ready);
    EXPECT_TRUE(w->error_text.empty());
    EXPECT_TRUE(w->info_text.empty());
}

TEST_F(GameWatch, ANoticeTheGameLeftIsShownByTheLauncher) {
    // Durations are in milliseconds, as SDL_GetTicks counts: 12 seconds for R and 6 for the
    // others.
    const std::pair<char, std::uint64_t> cases[] = {{'G', 6000}, {'P', 6000}, {'U', 6000}, {'R', 12000}};
    for (const auto& [icon, duration] : cases) {
        SCOPED_TRACE(icon);
        auto w = start_waiting();
        const auto toast = w->toast_file;
        write_file(toast, std::string(1, icon) + "\nYOUR SCORE\n");
        w->current_notice = {icon, "YOUR SCORE"};
        const auto before = SDL_GetTicks();
        end(*w);
        // The exact moment the launcher noticed the end is unknown, so the deadline is held
        // between the ticks before and after it, each plus the duration.
        EXPECT_GE(w->notice_until, before + duration);
        EXPECT_LE(w->notice_until, SDL_GetTicks() + duration);
        EXPECT_FALSE(std::filesystem::exists(toast));
    }
}

TEST_F(GameWatch, ANoticeFileThatCannotBeDeletedKeepsTheNoticeTiming) {
    auto w = start_waiting();
    const auto toast = w->toast_file;
    // Writing a file below the notice path turns that path into a folder with something in it,
    // which a plain remove refuses.
    write_file(toast / "in the way", "");
    w->notice_until = 4242;
    end(*w);
    // The time is neither cleared, as for a shown notice, nor started afresh, as for one left
    // behind.
    EXPECT_EQ(w->notice_until, 4242u);
}

TEST_F(GameWatch, TheGlyphFileIsTakenOnlyWhenItsFirst3040BytesPassAndIsAlwaysDeleted) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    std::string other = glyph_table(3040);
    // Flips the lowest bit of one byte (191 becomes 190), so the length is right and only the
    // content check can refuse it.
    other[100] = static_cast<char>(other[100] ^ 1);
    const Case cases[] = {
        {"3039 bytes", glyph_table(3039), false},
        {"another digest", other, false},
        {"4000 bytes starting with the table", glyph_table(3040) + std::string(960, 'x'), true},
        {"exactly the table", glyph_table(3040), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir / "glyphs.bin", c.bytes);
        standin::set("VOSCA_STANDIN_HUD", (dir / "glyphs.bin").c_str());
        auto w = start_waiting();
        auto hud = w->toast_file;
        // The += appends to the name itself, so the glyph file lies beside the notice file; /=
        // would look for it inside a folder of that name.
        hud += ".hud";
        std::array<std::uint8_t, setup::glyph_table_size> earlier{};
        // Gives the wizard a font it already had. After a refused file these 0x11 bytes must still
        // be there, which shows that the old font is kept and not emptied.
        earlier.fill(0x11);
        w->game_font = earlier;
        end(*w);
        ASSERT_TRUE(w->game_font);
        // For the 4000-byte file too, only the first 3040 bytes are expected; the trailing x bytes
        // are dropped.
        const std::string expected = c.accepted ? glyph_table(3040) : std::string(3040, '\x11');
        EXPECT_EQ(std::string(w->game_font->begin(), w->game_font->end()), expected);
        EXPECT_FALSE(std::filesystem::exists(hud));
    }
}

TEST(PageAfterGame, RecordingsAndPlaybacksReturnWhereTheirReplayBelongs) {
    struct Case {
        bool records, replay;
        Page at_end, next;
    };
    // With a replay, a recording may stay on Play, Leaderboards or Replays, but a playback only on
    // the last two; from elsewhere both go to Replays. Without a replay the records flag makes no
    // difference: Practise stays and the other pages tried lead to Play. Graphics shows the split,
    // going to Replays with a replay and to ready without one.
    const Case cases[] = {
        {true, true, Page::ready, Page::ready},
        {true, true, Page::leaderboards, Page::leaderboards},
        {true, true, Page::replays, Page::replays},
        {true, true, Page::graphics, Page::replays},
        {false, true, Page::leaderboards, Page::leaderboards},
        {false, true, Page::ready, Page::replays},
        {false, true, Page::practise, Page::replays},
        {true, false, Page::practise, Page::practise},
        {false, false, Page::practise, Page::practise},
        {false, false, Page::graphics, Page::ready},
        {true, false, Page::replays, Page::ready},
        {false, false, Page::leaderboards, Page::ready},
    };
    for (const auto& c : cases) {
        // On failure this prints the two flags and the page's number run together.
        EXPECT_EQ(setup::page_after_game(c.records, c.replay, c.at_end), c.next)
            << c.records << c.replay << static_cast<int>(c.at_end);
    }
}

TEST_F(GameWatch, RunsReturnToPractiseOrToPlay) {
    auto practise = start_waiting(Page::practise);
    end(*practise);
    EXPECT_EQ(practise->page, Page::practise);

    // The header's quick Play, pressed on the Graphics page.
    auto quick = start_waiting(Page::graphics);
    end(*quick);
    EXPECT_EQ(quick->page, Page::ready);
}

// ---- recordings -------------------------------------------------------------

class Recording : public GameWatch {
protected:
    std::filesystem::path earlier = data / "replays" / "earlier" / "earlier.vkr";

    // Records a fresh Saturn run from the Replays page, as the library does.
    std::unique_ptr<setup::Wizard> record(bool writes, const char* exit_code, std::filesystem::path& replay) {
        // Set only when writes is true and not cleared here, so a test that needs both kinds calls
        // record(false, ...) first.
        if (writes) standin::set("VOSCA_STANDIN_RECORD", "1");
        standin::set("VOSCA_STANDIN_EXIT", exit_code);
        // The earlier selection is a real library file: the scan on the way
        // back to the Replays page keeps only what it lists.
        write_file(earlier, fixtures::valid_replay(false));
        auto w = make();
        w->page = Page::replays;
        w->selected_replay = earlier;
        // The path is chosen before the start and handed back through the reference, so the test
        // can look for the file or its folder afterwards.
        replay = setup::Wizard::new_replay(data, false, false, false);
        w->launch(Game::saturn, false, replay, true, false);
        EXPECT_TRUE(w->game_process) << w->error_text;
        EXPECT_TRUE(standin::wait_for_game_end(*w));
        EXPECT_EQ(w->page, Page::replays);
        EXPECT_TRUE(w->running_replay.empty());
        return w;
    }
};

TEST_F(Recording, ASavedRecordingIsSelected) {
    std::filesystem::path replay;
    auto w = record(true, "0", replay);
    EXPECT_EQ(w->info_text, "Recording saved. Play it here or export a copy.");
    EXPECT_TRUE(w->error_text.empty());
    // The selection moves from the earlier file to the new one.
    EXPECT_EQ(w->selected_replay, replay);
}

TEST_F(Recording, AMissingRecordingIsReportedAndItsFolderRemoved) {
    std::filesystem::path replay;
    // A clean exit without a file: the exit code gives no hint, so the missing recording itself
    // has to be noticed.
    auto w = record(false, "0", replay);
    EXPECT_EQ(w->error_text, "The game closed before the replay was saved.");
    EXPECT_TRUE(w->info_text.empty());
    EXPECT_FALSE(std::filesystem::exists(replay.parent_path()));
    EXPECT_EQ(w->selected_replay, earlier) << "a missing recording never becomes the selection";
}

TEST_F(Recording, ACrashReportsTheCrashNotTheReplay) {
    std::filesystem::path replay;
    // The recording is missing here as well, but a nonzero exit code takes precedence and its
    // message replaces the one about the replay. The empty folder is still removed.
    auto w = record(false, "1", replay);
    EXPECT_EQ(w->error_text, "Game closed unexpectedly. Log: " + (data / "last-game.log").string());
    EXPECT_TRUE(w->info_text.empty());
    EXPECT_FALSE(std::filesystem::exists(replay.parent_path()));
    EXPECT_EQ(w->selected_replay, earlier);

    // A crash after the file was written keeps it, unselected.
    auto kept = record(true, "3", replay);
    EXPECT_TRUE(std::filesystem::is_regular_file(replay));
    EXPECT_EQ(kept->selected_replay, earlier);
    EXPECT_TRUE(kept->info_text.empty());
}

TEST_F(Recording, AFolderTheGameFilledIsNotRemoved) {
    std::filesystem::path replay = setup::Wizard::new_replay(data, false, false, false);
    // Stands for something a game left without finishing its recording. The folder is no longer
    // empty and must survive, although the recording still counts as missing.
    write_file(replay.parent_path() / "partial.tmp", "x");
    auto w = make();
    w->page = Page::replays;
    w->launch(Game::saturn, false, replay, true, false);
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    EXPECT_TRUE(std::filesystem::exists(replay.parent_path() / "partial.tmp"));
    EXPECT_EQ(w->error_text, "The game closed before the replay was saved.");
}

// ---- crashes ----------------------------------------------------------------

TEST_F(GameWatch, TheLastReplayLineOfTheLogExplainsACrash) {
    write_file(data / "launcher.ini", "[display]\nrenderer = opengl\n");
    standin::set("VOSCA_STANDIN_STDERR",
                 "Loading stage 1\r\nReplay ended: first reason.\r\nRendering\r\nReplay file is damaged.\r\nexit\r\n");
    standin::set("VOSCA_STANDIN_EXIT", "2");
    auto w = make();
    w->launch(Game::saturn, false, {}, false, false);
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    // Two lines of the log begin with "Replay". The later one wins even though "exit" follows it,
    // and its carriage return is not part of the message.
    EXPECT_EQ(w->error_text, "Replay file is damaged.");
    EXPECT_EQ(w->page, Page::ready);
}

TEST_F(GameWatch, ACrashWithoutALogNamesTheLogPath) {
    // A folder in the way: the log cannot be opened, which does not stop the start.
    std::filesystem::create_directories(data / "last-game.log");
    standin::set("VOSCA_STANDIN_EXIT", "139");
    auto w = make();
    w->launch(Game::saturn, false, {}, false, false);
    // The start itself must succeed, or the later message could come from a failed launch instead
    // of the crash.
    ASSERT_TRUE(w->game_process) << w->error_text;
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    EXPECT_EQ(w->error_text, "Game closed unexpectedly. Log: " + (data / "last-game.log").string());
}

TEST(CrashReport, TheSentenceFollowsTheRendererAndLanguageAndTheGamesOwnLines) {
    testing_support::TempDir dir;
    const std::string log = (dir / "last-game.log").string();
    // No log exists yet, so these four calls give the general sentence. The first flag adds the
    // advice to try Auto, the second switches to Japanese.
    EXPECT_EQ(setup::crash_report(dir.path(), false, false), "Game closed unexpectedly. Log: " + log);
    EXPECT_EQ(setup::crash_report(dir.path(), true, false),
              "Game closed unexpectedly. Try Auto in Graphics. Log: " + log);
    EXPECT_EQ(setup::crash_report(dir.path(), false, true), "ゲームが予期せず終了しました。ログ：" + log);
    EXPECT_EQ(setup::crash_report(dir.path(), true, true),
              "ゲームが予期せず終了しました。画面設定で自動をお試しください。ログ：" + log);

    write_file(dir / "last-game.log",
               "Vosca Kelpa: Practise needs the Imra files.\nVosca Kelpa: other\n Replay\nReplayed");
    // "Replay" counts as a bare prefix, so "Replayed" matches, while " Replay" with its leading
    // space does not. The game's line is returned as it stands, even with the Japanese flag set.
    EXPECT_EQ(setup::crash_report(dir.path(), true, true), "Replayed") << "the last such line, even without a line end";
    write_file(dir / "last-game.log", "Vosca Kelpa: Practise needs the Imra files.\nVosca Kelpa: other\n Replay x\n");
    // "Vosca Kelpa: other" comes later but is not taken, so the program's name alone does not make
    // a line an explanation. The indented Replay line is passed over as well, which leaves the
    // first line.
    EXPECT_EQ(setup::crash_report(dir.path(), false, false), "Vosca Kelpa: Practise needs the Imra files.");
}

}  // namespace
