// Starting the game: the command line, working directory, environment and
// log file the stand-in game receives from each caller, the refusals, and
// what the launcher remembers of a start.
#include "launch/game_launch.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "base/utf8_text.h"
#include "fixtures/arcade_zips.h"
#include "fixtures/saturn_disc.h"
#include "launch/standin_harness.h"
#include "online/replay_file.h"
#include "support/game_wait.h"

namespace {

using setup::Game;
using setup::Page;
using testing_support::read_file;
using testing_support::wait_for_exit;
using testing_support::write_file;

std::string text(const std::filesystem::path& path) { return setup::utf8(path); }

class GameLaunch : public standin::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        fixtures::install_saturn_disc(data / "disc");
        fixtures::write_arcade_images(data / "stv");
    }

    // The plain request the Play page would make, for the calls the state
    // object cannot make yet (a linked pilot sharing into the score queue).
    setup::GameStartRequest request() const {
        // The edition is left at its default, which starts the Saturn game, and nothing is
        // recorded, watched or shared until a test says so.
        setup::GameStartRequest r;
        r.data_folder = data;
        r.saturn_program = standin::saturn_program();
        return r;
    }

    // The nine arguments that open the command line in either edition, the program itself
    // included. The save file comes last, at index 8. The data paths are relative because the game
    // runs in the data folder.
    std::vector<std::string> head(Game edition, const char* save) const {
        const bool arcade = edition == Game::arcade;
        return {text(arcade ? standin::arcade_program() : standin::saturn_program()),
                arcade ? "--cartridge" : "--cue",
                arcade ? "stv/cartridge.bin" : "disc/game.cue",
                "--ship-library",
                "ps1-imra",
                "--settings",
                "settings.ini",
                "--save",
                save};
    }
};

// Lets a row write the common head plus its own arguments. The first vector is taken by value, so
// it can be extended and returned without touching the caller's.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What one caller's start produced.
struct Started {
    std::filesystem::path toast_file;
    // Needed by the row that records into the library, whose file name is made up during the start
    // and cannot be written into the table.
    std::filesystem::path replay;
};

TEST_F(GameLaunch, EachCallerGivesTheGameItsCommandLineEnvironmentAndLog) {
    // The launcher's own environment holds a resolution; a windowed game must not see it.
    standin::set("VOSCA_OUTPUT_RESOLUTION", "640x480");
    standin::set("VOSCA_STANDIN_STDERR", "first line\nsecond line\n");

    const auto given = data / "replays" / "given" / "given.vkr";
    // start runs one caller through to the end of its game. expected is a function and not a list,
    // because some arguments are known only from what the start returned.
    struct Row {
        const char* caller;
        std::function<Started(setup::Wizard&)> start;
        std::function<std::vector<std::string>(const Started&)> expected;
        const char* pilot_name = "";
    };
    const auto launch = [](Game edition, bool imra, std::filesystem::path replay, bool record, bool ostrevan,
                           Page page = Page::ready) {
        // Captures by value because the returned function runs later, in the loop, after launch's
        // own parameters are gone.
        return [=](setup::Wizard& w) {
            w.page = page;
            w.launch(edition, imra, replay, record, ostrevan);
            // The fatal ASSERT macros work only in functions returning void, so this lambda has to
            // use EXPECT.
            EXPECT_TRUE(w.game_process) << w.error_text;
            // The paths are copied before the wait, while the launcher still has this game as its
            // running one.
            Started started{w.toast_file, w.running_replay};
            EXPECT_TRUE(standin::wait_for_game_end(w));
            return started;
        };
    };
    // The page is an input as well as the arguments: Play and Practise pass identical arguments to
    // launch, and the page alone adds --practise. In the arcade edition, playing and recording add
    // --unified-arcade but watching a replay does not.
    const Row rows[] = {
        {"Play, Saturn", launch(Game::saturn, false, {}, false, false),
         [&](const Started&) { return head(Game::saturn, "backup.bin"); }},
        {"Play, arcade", launch(Game::arcade, false, {}, false, false),
         [&](const Started&) { return head(Game::arcade, "stv.eep") + std::vector<std::string>{"--unified-arcade"}; }},
        {"record a replay, arcade", launch(Game::arcade, false, given, true, false, Page::replays),
         [&](const Started&) {
             return head(Game::arcade, "stv.eep") +
                    std::vector<std::string>{"--record-replay", text(given), "--unified-arcade"};
         }},
        {"watch a replay, arcade", launch(Game::arcade, false, given, false, false, Page::replays),
         [&](const Started&) {
             return head(Game::arcade, "stv.eep") + std::vector<std::string>{"--play-replay", text(given)};
         }},
        {"practise", launch(Game::saturn, false, {}, false, false, Page::practise),
         [&](const Started&) {
             // This is the set-up of a fresh wizard. The first two numbers are the stage and the
             // rank, as the remembered-start test below shows by changing them to 2 and 60.
             return head(Game::saturn, "backup.bin") +
                    std::vector<std::string>{"--practise", "1 24 0 3 3 stage repeat 1"};
         }},
        {"record an Ostrevan replay", launch(Game::saturn, false, given, true, true, Page::replays),
         [&](const Started&) {
             // Ostrevan runs use a save file of their own in place of the Saturn backup.bin.
             return head(Game::saturn, "ostrevan.eep") +
                    std::vector<std::string>{"--record-replay", text(given), "--ostrevan"};
         }},
        {"Play with runs recorded into the library",
         [&](setup::Wizard& w) {
             write_file(data / "settings.ini", "[replays]\nrecord_run = true\n");
             // The wizard was made before this file was written, so its loaded preferences have to
             // be replaced for record_run to take effect.
             w.settings_ini = setup::Preferences(data / "settings.ini");
             return launch(Game::saturn, false, {}, false, false)(w);
         },
         [&](const Started& s) {
             return head(Game::saturn, "backup.bin") + std::vector<std::string>{"--record-replay", text(s.replay)};
         }},
        {"Play with runs shared into the score queue",
         [&](setup::Wizard&) {
             auto r = request();
             r.record_run = true;
             r.sharing_scores = true;
             r.score_queue = data / "pending-scores" / "17";
             r.pilot_linked = true;
             r.leaderboard_name = "Ace Pilot";
             auto started = setup::start_game(r);
             int code = -1;
             EXPECT_TRUE(started.process) << started.error;
             // EXPECT_TRUE does not stop the function, so this check keeps a failed start from
             // being dereferenced. The wait is needed because the loop reads the report straight
             // afterwards.
             if (started.process) {
                 EXPECT_TRUE(wait_for_exit(*started.process, code));
             }
             return Started{started.toast_file, started.replay};
         },
         [&](const Started&) {
             // Sharing replaces --record-replay with --ranked-replays and the queue folder,
             // although record_run is set too.
             return head(Game::saturn, "backup.bin") +
                    std::vector<std::string>{"--ranked-replays", text(data / "pending-scores" / "17")};
         },
         "Ace Pilot"},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.caller);
        // Without this, the report of the previous row would satisfy the check that the game ran.
        // settings.ini goes as well, before make() reads it, so that one row's record_run does not
        // carry over to the next.
        std::filesystem::remove(report_file);
        std::filesystem::remove(data / "settings.ini");
        auto w = make();
        const Started started = row.start(*w);
        ASSERT_TRUE(std::filesystem::exists(report_file));
        const auto seen = report();
        EXPECT_EQ(seen.args, row.expected(started));
        EXPECT_EQ(seen.cwd, text(data)) << "the game runs in the data folder";

        const std::string toast_name = text(started.toast_file.filename());
        EXPECT_EQ(started.toast_file.parent_path(), data);
        EXPECT_TRUE(std::regex_match(toast_name, std::regex("score-toast-[0-9]+\\.txt"))) << toast_name;
        EXPECT_EQ(seen.env.at("VOSCA_SCORE_TOAST"), toast_name) << "a bare name: the game runs in the data folder";
        // The reported values are optional, so an unset variable is told apart from an empty one.
        // An empty pilot name must arrive as an empty string, while the resolution below must be
        // unset.
        EXPECT_EQ(seen.env.at("VOSCA_PILOT_NAME"), std::string(row.pilot_name)) << "present, even when empty";
        EXPECT_EQ(seen.env.at("VOSCA_GAME_VERSION"), std::string("0.4.58"));
        EXPECT_EQ(seen.env.at("VOSCA_OUTPUT_RESOLUTION"), std::nullopt);
        // An exact match on each pass through the loop also shows that the log is started anew and
        // not appended to.
        EXPECT_EQ(read_file(data / "last-game.log"), "first line\nsecond line\n");
    }
}

TEST_F(GameLaunch, PlainRecordingGoesToANewLibraryFolder) {
    write_file(data / "settings.ini", "[replays]\nrecord_run = true\n");
    standin::set("VOSCA_STANDIN_RECORD", "1");
    auto w = make();
    w->launch(Game::arcade, false, {}, false, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    EXPECT_TRUE(w->running_records);
    const auto replay = w->running_replay;
    // The file lies two levels below the library: replays, then a folder for this run, then the
    // file. Its name carries the date, the time with dots, and the edition.
    EXPECT_EQ(replay.parent_path().parent_path(), data / "replays");
    EXPECT_TRUE(std::regex_match(text(replay.filename()),
                                 std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}\\.[0-9]{2}\\.[0-9]{2} ST-V\\.vkr")));
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    EXPECT_TRUE(std::filesystem::is_regular_file(replay));
    // The stand-in records a replay the library can play back.
    EXPECT_TRUE(vosca_replay::read(replay).arcade);
}

TEST_F(GameLaunch, OutputResolutionReachesOnlyAFullScreenGame) {
    struct Case {
        int window_mode;
        vosca_output::ModeSize size;
        std::optional<std::string> variable;
    };
    // Modes 1 and 2 pass the resolution on and mode 0 does not. Two positive sides give
    // "1920x1080", a pair with one side at zero or below gives "Native", as with -1 by 720, and 0
    // by 0 gives no variable at all.
    const Case cases[] = {
        {1, {1920, 1080}, "1920x1080"}, {2, {2560, 1440}, "2560x1440"}, {1, {-1, 720}, "Native"},
        {2, {1920, 0}, "Native"},       {1, {0, 0}, std::nullopt},      {0, {1920, 1080}, std::nullopt},
    };
    // A value in the launcher's own environment makes the unset cases meaningful: the variable
    // must be taken out, not merely left alone.
    standin::set("VOSCA_OUTPUT_RESOLUTION", "800x600");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_mode << " " << c.size.width << "x" << c.size.height);
        auto w = make();
        w->window_mode = c.window_mode;
        w->output_resolution = c.size;
        w->launch(Game::saturn, false, {}, false, false);
        ASSERT_TRUE(w->game_process) << w->error_text;
        ASSERT_TRUE(standin::wait_for_game_end(*w));
        EXPECT_EQ(report().env.at("VOSCA_OUTPUT_RESOLUTION"), c.variable);
    }
}

TEST(GameEnvironment, WithoutACopyOnlyAStartThatNeedsNoResolutionGoesAhead) {
    // A null first argument stands for a copy that could not be made. Mode 1 with a size needs its
    // variable passed on, which is impossible without a copy, so the start is refused.
    const setup::GameEnvironment full_screen{"score-toast-1.txt", "", 1, {1920, 1080}};
    const auto refused = setup::prepare_game_environment(nullptr, full_screen);
    EXPECT_FALSE(refused.start);

    const setup::GameEnvironment windowed{"score-toast-1.txt", "", 0, {1920, 1080}};
    const auto inherited = setup::prepare_game_environment(nullptr, windowed);
    EXPECT_TRUE(inherited.start);
    EXPECT_FALSE(inherited.attach) << "the launcher's own environment, unchanged";
}

TEST(GameEnvironment, ACopyGetsTheVariablesAndLosesAWindowedResolution) {
    // False gives an empty environment instead of one filled from this process, so the variables
    // found later were set by the call under test or by the line that seeds the resolution.
    SDL_Environment* copy = SDL_CreateEnvironment(false);
    ASSERT_NE(copy, nullptr);
    SDL_SetEnvironmentVariable(copy, "VOSCA_OUTPUT_RESOLUTION", "1x1", true);
    // The size is valid but the mode is 0, so the seeded "1x1" must be removed and not replaced
    // with 1920x1080.
    const auto step = setup::prepare_game_environment(copy, {"score-toast-9.txt", "Ace", 0, {1920, 1080}});
    EXPECT_TRUE(step.start);
    EXPECT_TRUE(step.attach);
    EXPECT_STREQ(SDL_GetEnvironmentVariable(copy, "VOSCA_SCORE_TOAST"), "score-toast-9.txt");
    EXPECT_STREQ(SDL_GetEnvironmentVariable(copy, "VOSCA_PILOT_NAME"), "Ace");
    EXPECT_STREQ(SDL_GetEnvironmentVariable(copy, "VOSCA_GAME_VERSION"), "0.4.58");
    EXPECT_EQ(SDL_GetEnvironmentVariable(copy, "VOSCA_OUTPUT_RESOLUTION"), nullptr);
    // The test owns the copy. The call under test neither frees it nor takes it over.
    SDL_DestroyEnvironment(copy);
}

TEST(GameProgram, TheArcadeProgramSitsBesideTheSaturnOneWithItsExtension) {
    // The suffix STV goes between the name and the extension, or at the end when there is none.
    // The Saturn program's path comes back unchanged.
    EXPECT_EQ(setup::game_program("/i/Game/VoscaKelpa.exe", Game::arcade),
              std::filesystem::path("/i/Game/VoscaKelpaSTV.exe"));
    EXPECT_EQ(setup::game_program("/i/Game/VoscaKelpa", Game::arcade), std::filesystem::path("/i/Game/VoscaKelpaSTV"));
    EXPECT_EQ(setup::game_program("/i/Game/VoscaKelpa", Game::saturn), std::filesystem::path("/i/Game/VoscaKelpa"));
}

// ---- refusals -------------------------------------------------------------

TEST_F(GameLaunch, EveryRefusalGivesItsSentenceStartsNothingAndLeavesNoFolder) {
    const auto not_executable = dir / "Game" / "VoscaKelpa";
    write_file(not_executable, "not a program\n");
    // Readable but without the execute permission. The file exists, so it gets past the check for
    // a missing program and fails only when the start itself is tried.
    std::filesystem::permissions(not_executable,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_directories(dir / "Folder Game" / "VoscaKelpa");

    struct Row {
        const char* cause;
        std::function<void(setup::Wizard&)> refuse;
        std::string sentence;
        std::filesystem::path program = standin::saturn_program();
    };
    const Row rows[] = {
        {"Saturn data missing",
         [&](setup::Wizard& w) {
             std::filesystem::remove_all(data / "disc");
             w.launch(Game::saturn, false, {}, false, false);
             EXPECT_EQ(w.page, Page::files);
         },
         "Game files missing. Run setup again."},
        {"Saturn data missing, Japanese",
         [&](setup::Wizard& w) {
             std::filesystem::remove_all(data / "disc");
             w.japanese = true;
             w.launch(Game::saturn, false, {}, false, false);
         },
         "ゲームデータがありません。もう一度取り込んでください。"},
        {"extra ship not installed",
         [&](setup::Wizard& w) { w.launch(Game::arcade, true, data / "r.vkr", false, false); },
         "Install Imra on the Files tab."},
        {"program missing", [&](setup::Wizard& w) { w.launch(Game::saturn, false, {}, false, false); },
         "Game program missing. Reinstall Vosca Kelpa Ostrevan Edition.", dir / "Game" / "Missing"},
        {"a folder where the program should be, Japanese",
         [&](setup::Wizard& w) {
             w.japanese = true;
             w.launch(Game::saturn, false, {}, false, false);
         },
         "ゲーム本体が見つかりません。Vosca Kelpa Ostrevan Edition を再インストールしてください。",
         dir / "Folder Game" / "VoscaKelpa"},
        {"practise bombs above the limit",
         [&](setup::Wizard& w) {
             w.page = Page::practise;
             w.practise_setup.bombs = 20;
             w.launch(Game::saturn, false, {}, false, false);
         },
         "Check your practise ship and bomb stock."},
        {"practise ship beyond the installed ships, Japanese",
         [&](setup::Wizard& w) {
             w.page = Page::practise;
             w.japanese = true;
             w.practise_setup.ship = 4;
             w.launch(Game::arcade, false, {}, false, false);
         },
         "機体とボムの数を確認してください。"},
        {"the program cannot be started, while recording into the library",
         [&](setup::Wizard& w) {
             // The latest point of refusal in this table. By then the notice file has been named
             // and a recording folder may have been made, so this row tests the clean-up the most.
             write_file(data / "settings.ini", "[replays]\nrecord_run = true\n");
             w.settings_ini = setup::Preferences(data / "settings.ini");
             w.launch(Game::saturn, false, {}, false, false);
             EXPECT_FALSE(w.toast_file.empty()) << "the notice file is named before the start";
         },
         "Cannot start the game. Reinstall Vosca Kelpa Ostrevan Edition.", not_executable},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.cause);
        std::filesystem::remove(data / "settings.ini");
        std::filesystem::remove(data / "launcher.ini");
        // The first two rows delete the disc, so it is installed again for each row. The two ini
        // files are removed so that any launcher.ini found later comes from this row's refused
        // start.
        fixtures::install_saturn_disc(data / "disc");
        auto w = make(row.program);
        // Taken after make(), so folders that the wizard creates for itself do not count as left
        // behind.
        const auto before = standin::folders(dir.path());
        row.refuse(*w);
        EXPECT_EQ(w->error_text, row.sentence);
        EXPECT_FALSE(w->game_process);
        EXPECT_FALSE(std::filesystem::exists(report_file)) << "nothing was started";
        EXPECT_FALSE(std::filesystem::exists(data / "launcher.ini")) << "a refused start is not remembered";
        auto after = standin::folders(dir.path());
        // Some rows delete the disc folder themselves, so it and its direct children are dropped
        // from both lists before they are compared.
        std::erase_if(after, [&](const auto& p) { return p.parent_path() == data / "disc" || p == data / "disc"; });
        auto expected = before;
        std::erase_if(expected, [&](const auto& p) { return p.parent_path() == data / "disc" || p == data / "disc"; });
        EXPECT_EQ(after, expected) << "no folder is left behind";
    }
}

TEST_F(GameLaunch, LowerRefusalsLeaveNoQueueOrRecordingFolderBehind) {
    // A regular file cannot have folders inside it, so creating a queue at blocked/17 fails on any
    // system.
    write_file(data / "blocked", "a file where the queue's parent should be");
    struct Row {
        const char* cause;
        std::function<void(setup::GameStartRequest&)> change;
        std::string sentence;
    };
    const Row rows[] = {
        {"score queue cannot be created",
         [&](setup::GameStartRequest& r) {
             r.record_run = true;
             r.sharing_scores = true;
             r.score_queue = data / "blocked" / "17";
         },
         "Cannot save pending highscores. Check the saves folder or turn off online highscores."},
        {"score queue made, then the start refused",
         [&](setup::GameStartRequest& r) {
             // Here the queue folder can be made, and the refusal comes afterwards because the
             // Imra files are not there yet. The folder comparison shows that the queue and its
             // new parent are removed again.
             r.record_run = true;
             r.sharing_scores = true;
             r.score_queue = data / "pending-scores" / "17";
             r.edition = Game::saturn;
             r.imra = true;
         },
         "Reinstall the Imra ship files."},
        {"the ship files' patch line is blank",
         [&](setup::GameStartRequest& r) {
             // The first line is empty once its line end is stripped, so there is nothing to pass
             // after --cheat. The second line must not be used in its place.
             write_file(data / "saturn-imra" / "tables.txt", "\r\nsecond line\n");
             r.imra = true;
             r.replay = data / "r.vkr";
         },
         "Reinstall the Imra ship files."},
        {"the recording folder cannot be made",
         [&](setup::GameStartRequest& r) {
             // A file with the library's name blocks the folder for the recording. The empty
             // sentence tells the loop to accept any non-empty error, since the system's wording
             // varies.
             write_file(data / "replays", "a file where the library should be");
             r.record_run = true;
         },
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cause);
        auto r = request();
        // The change comes before the folder snapshot because some rows create files and folders
        // of their own. Those would otherwise be counted as left behind by the start.
        row.change(r);
        const auto before = standin::folders(data);
        const auto result = setup::start_game(r);
        EXPECT_FALSE(result.process);
        if (row.sentence.empty()) {
            EXPECT_FALSE(result.error.empty()) << "the file-system error's own text";
        } else {
            EXPECT_EQ(result.error, row.sentence);
        }
        EXPECT_EQ(standin::folders(data), before);
        EXPECT_FALSE(std::filesystem::exists(report_file));
        // Removes the blocking file that the last row puts there. In the other rows there is
        // nothing to remove, which is not an error.
        std::filesystem::remove(data / "replays");
    }
}

TEST_F(GameLaunch, ThePatchLineFollowsCheatWithoutItsLineEnd) {
    // The first line alone is the patch. Both characters of its line end must go, so the argument
    // is exactly "2A0 FF 1C" with no trailing carriage return.
    write_file(data / "saturn-imra" / "tables.txt", "2A0 FF 1C\r\nignored\n");
    auto r = request();
    r.imra = true;
    r.replay = data / "watch.vkr";
    const auto result = setup::start_game(r);
    ASSERT_TRUE(result.process) << result.error;
    int code = -1;
    ASSERT_TRUE(wait_for_exit(*result.process, code));
    EXPECT_EQ(report().args, (std::vector<std::string>{text(standin::saturn_program()), "--cue", "saturn-imra/game.cue",
                                                       "--ship-library", "ps1-imra", "--settings", "settings.ini",
                                                       "--save", "saturn-imra.bup", "--play-replay",
                                                       text(data / "watch.vkr"), "--imra", "--cheat", "2A0 FF 1C"}));

    // The arcade start with the same ship uses another save file and gets no --cheat, although
    // tables.txt is still there.
    auto arcade = request();
    arcade.edition = Game::arcade;
    arcade.imra = true;
    arcade.replay = data / "rec.vkr";
    arcade.record = true;
    const auto second = setup::start_game(arcade);
    ASSERT_TRUE(second.process) << second.error;
    ASSERT_TRUE(wait_for_exit(*second.process, code));
    // Kept in a variable so that the two iterators below belong to the same vector.
    const auto args = report().args;
    // Skips the eight arguments up to and including --save, so the comparison starts at the save
    // file's name.
    EXPECT_EQ(std::vector<std::string>(args.begin() + 8, args.end()),
              (std::vector<std::string>{"stv-imra.eep", "--record-replay", text(data / "rec.vkr"), "--unified-arcade",
                                        "--imra"}));
}

TEST_F(GameLaunch, ASecondLaunchWhileTheGameRunsDoesNothing) {
    const auto release = dir / "release";
    standin::set("VOSCA_STANDIN_WAIT_FOR", release.c_str());
    auto w = make();
    w->launch(Game::saturn, false, {}, false, false);
    ASSERT_TRUE(w->game_process);
    const auto toast = w->toast_file;
    // Cleared so that any message found afterwards comes from the second launch. That launch asks
    // for the other edition, so the program in the final report shows which game really ran.
    w->error_text.clear();
    w->launch(Game::arcade, false, {}, false, false);
    EXPECT_TRUE(w->error_text.empty());
    EXPECT_EQ(w->toast_file, toast);
    EXPECT_TRUE(w->poll_running_game()) << "still the first game";
    write_file(release, "");
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    EXPECT_EQ(report().args.front(), text(standin::saturn_program()));
}

// ---- remembered start -------------------------------------------------------

TEST_F(GameLaunch, APractiseStartIsRememberedWithItsSetUp) {
    // The practise start must add its own section and leave the remembered edition as it was, even
    // though the game is started.
    write_file(data / "launcher.ini", "[interface]\nlast_play_edition = saturn\n");
    auto w = make();
    w->page = Page::practise;
    w->practise_setup.stage = 2;
    w->practise_setup.rank = 60;
    w->launch(Game::saturn, false, {}, false, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    // Read while the game may still be running, because the launcher writes this during the start
    // and not when the game ends.
    EXPECT_EQ(read_file(data / "launcher.ini"),
              "[interface]\nlast_play_edition = saturn\n\n[practise]\nsetup = 2 60 0 3 3 stage repeat 1\n"
              "setup_version = 2\n");
    EXPECT_EQ(w->remembered_edition, Game::saturn);
    ASSERT_TRUE(standin::wait_for_game_end(*w));
}

TEST_F(GameLaunch, APlainStartRewritesLauncherIniOnlyForAnotherEdition) {
    // The carriage returns and the comment line reveal a rewrite. Starting the same edition must
    // leave the file byte for byte, while the Saturn start below keeps the comment but turns the
    // line ends into plain newlines.
    const std::string ini = "; mine\r\n[interface]\r\nlast_play_edition = arcade\r\n";
    write_file(data / "launcher.ini", ini);
    auto w = make();
    w->launch(Game::arcade, false, {}, false, false);
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    EXPECT_EQ(read_file(data / "launcher.ini"), ini) << "the same edition is not written again";

    w->launch(Game::saturn, false, {}, false, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    EXPECT_EQ(read_file(data / "launcher.ini"), "; mine\n[interface]\nlast_play_edition = saturn\n");
    EXPECT_EQ(w->remembered_edition, Game::saturn);
    ASSERT_TRUE(standin::wait_for_game_end(*w));
}

TEST_F(GameLaunch, ReplayAndOstrevanStartsAreNotRemembered) {
    auto w = make();
    // Recording is off and a path is given, so this is a watched replay. No launcher.ini exists
    // beforehand, so one written by either start would show.
    w->launch(Game::arcade, false, data / "r.vkr", false, false);
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    w->launch(Game::arcade, false, {}, false, true);
    ASSERT_TRUE(w->game_process) << w->error_text;
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    EXPECT_FALSE(std::filesystem::exists(data / "launcher.ini"));
    EXPECT_FALSE(w->remembered_edition);
}

TEST_F(GameLaunch, RecordRunFollowsTheSettingThenThePilotName) {
    // A record_run setting decides by itself: true in any case turns recording on, and false turns
    // it off even with a name set. Without the setting, as in the last row, a pilot name is enough
    // to turn it on.
    const std::pair<const char*, bool> cases[] = {
        {"[replays]\nrecord_run = true\n", true},
        {"[replays]\nrecord_run = false\n[online]\nboard_name = Ace\n", false},
        {"[replays]\nrecord_run = TRUE\n[online]\nboard_name = Ace\n", true},
        {"[replays]\nrecord_run = yes\n", false},
        {"[replays]\npilot = Ace\n", true},
    };
    for (const auto& [settings, records] : cases) {
        // Written before make(), because a wizard loads the settings when it is built. A new one
        // is made for each case.
        write_file(data / "settings.ini", settings);
        EXPECT_EQ(make()->record_run(), records) << settings;
    }
}

}  // namespace
