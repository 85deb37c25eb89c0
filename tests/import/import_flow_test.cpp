// The import flow on a wizard built over a temporary data folder: which
// importer a path goes to, how the poll applies a finished import, and the
// order in which chosen and dropped paths start.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/utf8_text.h"
#include "fixtures/arcade_zips.h"
#include "fixtures/saturn_disc.h"
#include "import/saturn_disc.h"
#include "shell/wizard.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::FileDialog;
using setup::Game;
using setup::Page;
using ImportResult = setup::Wizard::ImportResult;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// The result is stored before the future is handed out, so the next poll can collect it without
// waiting. The promise may go out of scope here because the future keeps the shared state alive.
std::future<ImportResult> ready(ImportResult result) {
    std::promise<ImportResult> promise;
    promise.set_value(std::move(result));
    return promise.get_future();
}

// Task starters standing in for the thread, so a test decides when the task
// runs and when the cancel flag is seen. The cancel starters reach the
// wizard's progress record through this pointer, set by the test.
disc::Progress* started_progress = nullptr;

// Drops the task unrun and reports a default result. The wizard still goes through choosing an
// importer and collecting a finished import, but no importer reads the path.
std::future<ImportResult> start_nothing(std::function<ImportResult()>) { return ready({}); }
// Throws the error that std::thread itself raises when the system has no thread to give, so the
// wizard meets the same exception type and code as in a real shortage.
std::future<ImportResult> refuse_thread(std::function<ImportResult()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}
// Runs the whole import on the calling thread, so it is over before the starter returns and a
// single poll can both start and collect it.
std::future<ImportResult> run_here(std::function<ImportResult()> task) { return ready(task()); }
// Sets the flag before the task first runs, so the importer meets the cancel during its work.
// Needs a wizard from make() that is still alive, since the flag is reached through
// started_progress.
std::future<ImportResult> cancel_then_run(std::function<ImportResult()> task) {
    started_progress->cancel.exchange(true);
    return ready(task());
}
// The reverse order: the work is complete and its result fixed before the flag goes up, so only
// the poll that collects the result can notice the cancel.
std::future<ImportResult> run_then_cancel(std::function<ImportResult()> task) {
    ImportResult result = task();
    started_progress->cancel.exchange(true);
    return ready(std::move(result));
}
// Reports success without running the task: no error text, no optional value, and the true that
// makes the poll show a success line.
std::future<ImportResult> report_imported(std::function<ImportResult()>) { return ready({"", std::nullopt, true}); }

std::string text_of(const fs::path& path) { return setup::utf8(path); }

// Gives each test its own temporary folder. The wizard is not a member, so a test can lay out
// files first and call make() when the folder is in the state it wants.
class ImportFlowTest : public testing::Test {
protected:
    // Must stay declared before data, whose initializer uses it; members are initialized in
    // declaration order.
    TempDir dir;
    fs::path data = dir / "data";

    void SetUp() override { fs::create_directories(data); }

    // Points started_progress at the new wizard. A second call in one test would redirect the
    // cancel starters to the newer wizard, and the pointer is stale once that wizard is destroyed.
    std::unique_ptr<setup::Wizard> make() {
        setup::Paths paths{data, dir / "install" / "Game" / "VoscaKelpa", dir / "install" / "Inter-Regular.ttf"};
        auto wizard = std::make_unique<setup::Wizard>(nullptr, paths);
        started_progress = &wizard->import_progress;
        return wizard;
    }

    // Polls like the frame loop until the running import has been collected.
    static void finish(setup::Wizard& w) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A future stays valid after its task ends, until the result is taken, so the loop waits
        // for collection and not just for the end of the work. A poll that collects one import may
        // start a queued path in the same pass, and then the loop goes on until that one is
        // collected too.
        while (w.import_task.valid()) {
            // A fatal assertion in a helper leaves only the helper. The calling test is marked as
            // failed but runs on to its next line.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the import task did not end";
            w.poll_import();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A chooser's answer, as the system dialog's callback leaves it.
    static void answer(setup::Wizard& w, FileDialog kind, const fs::path& path) {
        // The kind routes the path at the next poll and can outweigh the file name: a
        // saturn_folder answer ending in .iso still goes to the Saturn importer.
        w.dialog_kind = kind;
        std::lock_guard lock(w.selection.mutex);
        w.selection.paths.push_back(text_of(path));
    }

    static void drop(setup::Wizard& w, const fs::path& path) {
        // The event holds only a pointer to the characters, so the string needs a name that lasts
        // until handle_event returns.
        const std::string text = text_of(path);
        SDL_Event event{};
        event.type = SDL_EVENT_DROP_FILE;
        event.drop.data = text.c_str();
        w.handle_event(event);
    }
};

// A path that does not exist is judged by its name alone, an existing folder by what it holds, and
// whatever matches neither arcade nor Imra falls to Saturn.
TEST_F(ImportFlowTest, KindIsDetectedFromThePathAndWhatTheFolderHolds) {
    // Mixed case and no content: the name is matched without regard to case, and an empty file is
    // enough to be taken for the arcade ZIP.
    write_file(dir / "zips" / "Brannoch.Zip", "");
    fs::create_directories(dir / "folder with zip");
    write_file(dir / "folder with zip" / "STVBIOS.ZIP", "");
    // A directory with the ZIP's name, which must not count as the ZIP. The expected kind for its
    // parent is therefore Saturn.
    fs::create_directories(dir / "sub" / "stvbios.zip");
    fixtures::write_arcade_images(dir / "installed stv");
    fs::create_directories(dir / "empty");
    write_file(dir / "tracks" / "track01.bin", "x");
    // Some systems or accounts refuse to create symbolic links. Only the two link cases depend on
    // them, so the others still run there.
    const bool links = testing_support::symbolic_links_work();
    if (links) {
        fs::create_directories(dir / "linked zip");
        fs::create_symlink(dir / "zips" / "Brannoch.Zip", dir / "linked zip" / "brannoch.zip");
        fs::create_directories(dir / "dangling zip");
        // The entry has the right name but its target does not exist, so the folder counts as one
        // without the ZIP and goes to Saturn.
        fs::create_symlink(dir / "nowhere", dir / "dangling zip" / "brannoch.zip");
    }

    const std::string missing_bios = text_of(dir / "missing" / "stvbios.zip");
    struct Case {
        std::string text;
        Game kind;
    };
    // With quotes at both ends the text becomes .../stvbios.zip and matches arcade. With only the
    // closing one, the file name is stvbios.zip" with the quote as its last character, matches
    // nothing and falls to Saturn.
    std::vector<Case> cases = {
        {"\"" + missing_bios + "\"", Game::arcade},  // one pair of quotes goes
        {missing_bios + "\"", Game::saturn},         // a quote at one end stays
        {text_of(dir / "zips" / "Brannoch.Zip"), Game::arcade},
        {text_of(dir / "missing" / "BRANNOCH.ZIP"), Game::arcade},
        {text_of(dir / "folder with zip"), Game::arcade},
        {text_of(dir / "folder with zip") + "/", Game::arcade},
        {text_of(dir / "sub"), Game::saturn},  // only a sub-folder carries the name
        {text_of(dir / "installed stv"), Game::arcade},
        {text_of(dir / "empty"), Game::saturn},
        {text_of(dir / "tracks" / "track01.bin"), Game::saturn},
        {text_of(dir / "missing" / "disc.ISO"), Game::imra},  // never read
        {text_of(dir / "zips" / "game.iso"), Game::imra},
        {text_of(dir / "missing" / "anything.bin"), Game::saturn},
    };
    if (links) {
        cases.push_back({text_of(dir / "linked zip"), Game::arcade});
        cases.push_back({text_of(dir / "dangling zip"), Game::saturn});
    }
    auto w = make();
    w->import_thread_start = start_nothing;
    for (const auto& c : cases) {
        // Starts from a kind that differs from the expected one, so a start that leaves
        // import_kind alone cannot pass by accident.
        w->import_kind = c.kind == Game::saturn ? Game::arcade : Game::saturn;
        // The nullopt leaves the kind to detection; the dialog answers in the later tests can
        // settle it beforehand.
        w->start_import(c.text, std::nullopt, arcade::ZipKind::any);
        EXPECT_TRUE(w->import_task.valid()) << c.text;
        EXPECT_EQ(w->import_kind, c.kind) << c.text;
        EXPECT_EQ(w->error_text, "") << c.text;
        // The task has to be collected before the next case, because a path given while one exists
        // is ignored.
        finish(*w);
    }
}

TEST_F(ImportFlowTest, PathThatCannotBeReadStartsNothing) {
    if (!testing_support::symbolic_links_work()) GTEST_SKIP() << "the unreadable paths are link loops";
    fs::create_symlink(dir / "loop", dir / "loop");  // its status fails with a loop, not absence
    fs::create_directories(dir / "folder");
    // The folder itself can be read, but the status of the entry that would decide its kind
    // cannot. That refuses the whole folder, unlike a dangling link, which counts as an absent
    // file.
    fs::create_symlink(dir / "folder" / "stvbios.zip", dir / "folder" / "stvbios.zip");
    auto w = make();
    // This starter would leave a valid task behind, so an invalid one below shows that the refusal
    // came before the start.
    w->import_thread_start = start_nothing;
    for (const bool japanese : {false, true}) {
        w->japanese = japanese;
        for (const auto& path : {dir / "loop", dir / "folder"}) {
            // Planted values: the refusal has to leave the progress step at 7, yet clear the old
            // notice and put its own error in place.
            w->import_progress.step.store(7);
            w->info_text = "old notice";
            w->start_import(text_of(path), std::nullopt, arcade::ZipKind::any);
            EXPECT_FALSE(w->import_task.valid()) << path;
            EXPECT_EQ(w->error_text, japanese ? "そのフォルダーを開けません。" : "Cannot open that folder.") << path;
            EXPECT_EQ(w->info_text, "");
            EXPECT_EQ(w->import_progress.step.load(), 7) << "the progress record keeps its state";
        }
    }
}

TEST_F(ImportFlowTest, EmptyTextAndAPathWhileATaskExistsAreIgnored) {
    auto w = make();
    w->import_thread_start = start_nothing;
    // Empty text returns before anything is cleared, so the earlier error survives. A refused
    // path, in contrast, replaces it.
    w->error_text = "kept";
    w->start_import("", std::nullopt, arcade::ZipKind::any);
    EXPECT_FALSE(w->import_task.valid());
    EXPECT_EQ(w->error_text, "kept");

    w->start_import(text_of(dir / "a.iso"), std::nullopt, arcade::ZipKind::any);
    ASSERT_TRUE(w->import_task.valid());
    // Finished but not collected yet: an answer is dispatched and dropped.
    answer(*w, FileDialog::game_folder, dir / "stvbios.zip");
    // One pass does both: it takes the answer while the old task still exists, so the start is
    // ignored, and then collects that task. In the opposite order the ZIP would start and
    // import_kind would become arcade.
    w->poll_import();
    EXPECT_EQ(w->import_kind, Game::imra) << "the answer that arrived while a task existed started nothing";
    EXPECT_FALSE(w->import_task.valid());
    EXPECT_TRUE(w->selection.paths.empty());
}

TEST_F(ImportFlowTest, EachAnswerGoesToItsImporter) {
    write_file(dir / "a" / "brannoch.zip", "not checked: the name is wrong first");
    write_file(dir / "b" / "stvbios.zip", "not checked: the name is wrong first");
    // Takes the expected text from the importer itself, so a change of its wording does not break
    // the test. If the importer ever accepted the missing path, the sentence returned instead
    // would not match the wizard's error and the case would fail.
    const std::string missing_saturn_text = [&] {
        disc::Progress progress;
        try {
            disc::import(dir / "missing.iso", dir / "unused", progress);
        } catch (const std::exception& failure) {
            return std::string(failure.what());
        }
        return std::string("the Saturn importer accepted a missing path");
    }();

    // The dialog kind decides before the name: missing.iso goes to Saturn for saturn_folder, and
    // missing.zip to Imra for playstation_disc. For game_folder and the unlisted value 42 the
    // expected kind is the one the .iso name gives.
    const struct {
        FileDialog kind;
        fs::path path;
        Game expected;
        std::string error;  // empty: any failure text
    } cases[] = {
        {FileDialog::saturn_folder, dir / "missing.iso", Game::saturn, missing_saturn_text},
        {FileDialog::bios_zip, dir / "a" / "brannoch.zip", Game::arcade, "Choose stvbios.zip (Japanese ST-V BIOS)."},
        {FileDialog::game_zip, dir / "b" / "stvbios.zip", Game::arcade, "Choose brannoch.zip (Arcade game)."},
        {FileDialog::playstation_disc, dir / "missing.zip", Game::imra, ""},
        {FileDialog::game_folder, dir / "missing.iso", Game::imra, ""},
        {static_cast<FileDialog>(42), dir / "missing.iso", Game::imra, ""},
    };
    auto w = make();
    for (const auto& c : cases) {
        answer(*w, c.kind, c.path);
        {
            // A second path in the same answer must be discarded, not imported later. The inner
            // scope releases the lock before poll_import, which has to reach the same list.
            std::lock_guard lock(w->selection.mutex);
            w->selection.paths.push_back(text_of(dir / "second.zip"));
        }
        w->poll_import();
        EXPECT_TRUE(w->selection.paths.empty()) << "the poll takes the whole list";
        EXPECT_EQ(w->import_kind, c.expected) << c.path;
        finish(*w);
        if (c.error.empty()) {
            EXPECT_NE(w->error_text, "") << c.path;
        } else {
            EXPECT_EQ(w->error_text, c.error) << c.path;
        }
        EXPECT_EQ(w->info_text, "");
        EXPECT_EQ(w->pending_arcade, arcade::Files{}) << "a refused choice keeps nothing";
    }
}

// The .iso path would be detected as Imra if it reached start_import, so an absent task shows that
// the replay kinds are kept apart. The list is emptied all the same, which keeps the path from
// being taken for a later answer.
TEST_F(ImportFlowTest, ReplayAnswersStartNoImport) {
    auto w = make();
    for (const auto kind : {FileDialog::replay_open, FileDialog::replay_save}) {
        answer(*w, kind, dir / "disc.iso");
        w->poll_import();
        EXPECT_FALSE(w->import_task.valid());
        EXPECT_TRUE(w->selection.paths.empty());
    }
}

// The first ZIP is only remembered, with its stamp, and nothing is written to the data folder. The
// second completes the pair, and only then do the installed files and the marker appear.
TEST_F(ImportFlowTest, BiosZipWaitsForTheGameZipThenBothImport) {
    write_file(dir / "bios" / "stvbios.zip", fixtures::bios_zip());
    write_file(dir / "game" / "brannoch.zip", fixtures::game_zip());
    auto w = make();
    // Starts on another page so that the switch to the Files page can be seen.
    w->page = Page::ready;

    answer(*w, FileDialog::bios_zip, dir / "bios" / "stvbios.zip");
    w->poll_import();
    EXPECT_EQ(w->page, Page::files) << "an import shows its progress on the Files page";
    finish(*w);
    EXPECT_EQ(w->pending_arcade.bios_zip, dir / "bios" / "stvbios.zip");
    EXPECT_TRUE(w->pending_arcade.bios_stamp.has_value());
    EXPECT_TRUE(w->pending_arcade.game_zip.empty());
    EXPECT_EQ(w->error_text, "");
    EXPECT_EQ(w->info_text, "") << "half a set shows no line";
    EXPECT_FALSE(fs::exists(data / "stv"));
    EXPECT_FALSE(fs::exists(data / "stv-setup-complete"));

    answer(*w, FileDialog::game_zip, dir / "game" / "brannoch.zip");
    w->poll_import();
    finish(*w);
    EXPECT_EQ(w->error_text, "");
    EXPECT_EQ(w->info_text, "Arcade is ready to play.");
    EXPECT_EQ(w->pending_arcade, arcade::Files{}) << "a completed import empties the choice";
    EXPECT_TRUE(w->arcade_installed);
    EXPECT_TRUE(w->arcade_ready);
    EXPECT_EQ(w->arcade_stamp, arcade::installed_stamp(data / "stv"));
    // Two empty optionals compare equal, so the comparison above proves a stamp only together with
    // this check.
    ASSERT_TRUE(w->arcade_stamp.has_value());
    // Arcade and Saturn have separate markers, so completing one must not make the other look
    // complete.
    EXPECT_EQ(read_file(data / "stv-setup-complete"), "1\n");
    EXPECT_FALSE(fs::exists(data / "setup-complete"));
    EXPECT_EQ(w->next_badge_refresh, 0u);
    EXPECT_TRUE(w->focus_request);
}

TEST_F(ImportFlowTest, SaturnImportCountsAsVerifiedAndWritesItsMarker) {
    fixtures::write_saturn_tracks(dir / "my disc");
    auto w = make();
    // A nonzero value, so the zero checked below can only come from the import resetting it.
    w->next_badge_refresh = 5000;
    answer(*w, FileDialog::saturn_folder, dir / "my disc");
    w->poll_import();
    finish(*w);
    EXPECT_EQ(w->error_text, "");
    EXPECT_EQ(w->info_text, "Sega Saturn is ready to play.");
    EXPECT_TRUE(w->saturn_installed);
    ASSERT_TRUE(w->saturn_stamp.has_value());
    EXPECT_EQ(w->saturn_stamp, disc::installed_stamp(data / "disc"));
    EXPECT_TRUE(w->saturn_verified);
    EXPECT_TRUE(w->saturn_check_started) << "no second check of the disc just compared";
    EXPECT_EQ(w->next_badge_refresh, 0u);
    EXPECT_EQ(read_file(data / "setup-complete"), "1\n");
    EXPECT_FALSE(fs::exists(data / "stv-setup-complete"));
}

TEST_F(ImportFlowTest, FailedImportShowsItsTextWithTheJapaneseLineFirst) {
    // The name is right and the content is not, so the file passes the name check and fails once
    // it is read as a ZIP.
    write_file(dir / "zips" / "brannoch.zip", "no ZIP at all");
    auto w = make();
    answer(*w, FileDialog::game_zip, dir / "zips" / "brannoch.zip");
    w->poll_import();
    finish(*w);
    // The importer's own text stays the same in both languages. Japanese mode puts one fixed line
    // and a line break in front of it, so this run supplies the second half of the text expected
    // below.
    const std::string english = w->error_text;
    EXPECT_NE(english, "");
    EXPECT_EQ(w->info_text, "");

    w->japanese = true;
    answer(*w, FileDialog::game_zip, dir / "zips" / "brannoch.zip");
    w->poll_import();
    finish(*w);
    EXPECT_EQ(w->error_text, "取り込めませんでした。ファイルと空き容量を確認してください。\n" + english);
}

TEST_F(ImportFlowTest, SuccessLinesInBothLanguages) {
    const struct {
        FileDialog kind;
        const char* english;
        const char* japanese;
    } cases[] = {
        {FileDialog::bios_zip, "Arcade is ready to play.", "アーケード版で遊べます。"},
        {FileDialog::saturn_folder, "Sega Saturn is ready to play.", "セガサターン版で遊べます。"},
        {FileDialog::playstation_disc, "Imra is unlocked.", "追加機体 Imra を取り込みました。"},
    };
    auto w = make();
    w->import_thread_start = report_imported;
    for (const bool japanese : {false, true}) {
        w->japanese = japanese;
        for (const auto& c : cases) {
            // The path does not exist and nothing reads it: the dialog kind selects the line and
            // report_imported supplies the success. That is why bios_zip alone gives the arcade
            // line here, although a real BIOS ZIP would wait for its partner.
            answer(*w, c.kind, dir / "chosen");
            w->poll_import();
            EXPECT_FALSE(w->import_task.valid()) << "a finished task is collected in the pass that started it";
            EXPECT_EQ(w->info_text, japanese ? c.japanese : c.english);
        }
    }
}

TEST_F(ImportFlowTest, MarkerThatCannotBeWrittenLeavesTheImportDone) {
    fixtures::write_saturn_tracks(dir / "my disc");
    // A directory at the marker's path makes writing the file fail without relying on permissions,
    // which an administrator account could bypass.
    fs::create_directories(data / "setup-complete");  // a folder in the way of the marker
    auto w = make();
    answer(*w, FileDialog::saturn_folder, dir / "my disc");
    w->poll_import();
    finish(*w);
    // Both lines are expected together: the marker's failure is reported, but the disc is already
    // installed and stays verified.
    EXPECT_NE(w->error_text, "");
    EXPECT_EQ(w->info_text, "Sega Saturn is ready to play.");
    EXPECT_TRUE(w->saturn_verified);
    EXPECT_TRUE(fs::is_directory(data / "setup-complete"));
}

TEST_F(ImportFlowTest, CancelledImportShowsNothingAndKeepsTheChoice) {
    write_file(dir / "bios" / "stvbios.zip", fixtures::bios_zip());
    write_file(dir / "game" / "brannoch.zip", fixtures::game_zip());
    fixtures::write_saturn_tracks(dir / "my disc");
    auto w = make();
    // Puts the first half of the set in place directly, so the game ZIP below would complete it
    // and install if the cancel did not step in.
    w->pending_arcade.select(dir / "bios" / "stvbios.zip", arcade::ZipKind::bios);
    // A copy taken before the import, to show that the cancel leaves the remembered BIOS choice
    // exactly as it was.
    const arcade::Files chosen = w->pending_arcade;
    w->import_thread_start = cancel_then_run;

    answer(*w, FileDialog::game_zip, dir / "game" / "brannoch.zip");
    w->poll_import();
    finish(*w);
    EXPECT_EQ(w->error_text, "");
    EXPECT_EQ(w->info_text, "");
    EXPECT_EQ(w->pending_arcade, chosen);
    EXPECT_FALSE(fs::exists(data / "stv"));

    answer(*w, FileDialog::saturn_folder, dir / "my disc");
    w->poll_import();
    finish(*w);
    EXPECT_EQ(w->error_text, "") << "the cancellation sentence is not shown";
    EXPECT_EQ(w->info_text, "");
    EXPECT_FALSE(w->saturn_installed);
    EXPECT_FALSE(fs::exists(data / "setup-complete"));
}

TEST_F(ImportFlowTest, CancelAfterTheWorkWasDoneStillRecordsIt) {
    fixtures::write_saturn_tracks(dir / "my disc");
    auto w = make();
    // The result already says the disc was imported when the flag goes up. The record and the
    // marker follow the result; only the success line follows the flag.
    w->import_thread_start = run_then_cancel;
    answer(*w, FileDialog::saturn_folder, dir / "my disc");
    w->poll_import();
    finish(*w);
    EXPECT_EQ(w->info_text, "") << "no success line after a cancel";
    EXPECT_EQ(w->error_text, "");
    EXPECT_TRUE(w->saturn_verified);
    EXPECT_EQ(read_file(data / "setup-complete"), "1\n");
}

TEST_F(ImportFlowTest, ImportCollectedAfterAQuitStartsNoDroppedFile) {
    fixtures::write_saturn_tracks(dir / "my disc");
    auto w = make();
    w->import_thread_start = run_here;
    answer(*w, FileDialog::saturn_folder, dir / "my disc");
    // The task is started and finished in one pass; quit arrives before the next.
    w->pending_imports.push_back(text_of(dir / "other.iso"));
    // The quit holds back only the queue. The answered folder is still imported, recorded and
    // marked in this pass, while other.iso stays in pending_imports.
    w->quit_requested = true;
    // Cleared beforehand, because a completed import normally raises it, and after a quit it must
    // stay down.
    w->focus_request = false;
    w->poll_import();
    EXPECT_FALSE(w->import_task.valid());
    EXPECT_TRUE(w->saturn_verified);
    EXPECT_EQ(read_file(data / "setup-complete"), "1\n");
    EXPECT_EQ(w->info_text, "");
    EXPECT_FALSE(w->focus_request);
    EXPECT_EQ(w->pending_imports.size(), 1u) << "no dropped file starts after a quit";
}

TEST_F(ImportFlowTest, DroppedFolderAndZipStartInConsecutivePasses) {
    fixtures::write_saturn_tracks(dir / "my disc");
    write_file(dir / "bios" / "stvbios.zip", fixtures::bios_zip());
    auto w = make();
    drop(*w, dir / "my disc");
    drop(*w, dir / "bios" / "stvbios.zip");
    ASSERT_EQ(w->pending_imports.size(), 2u);
    EXPECT_FALSE(w->import_task.valid()) << "a drop only queues";

    // One poll takes one path off the queue, the folder that was dropped first; the ZIP waits
    // because only one import runs at a time.
    w->poll_import();
    EXPECT_TRUE(w->import_task.valid());
    EXPECT_EQ(w->import_kind, Game::saturn);
    EXPECT_EQ(w->pending_imports.size(), 1u);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // finish() would not do here: the ZIP makes the task valid again in the pass that collects the
    // folder, so it would run past the moment to be checked. Waiting for saturn_installed stops
    // right after that pass.
    while (!w->saturn_installed) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        w->poll_import();
    }
    EXPECT_EQ(w->info_text, "") << "the ZIP started in the same pass and cleared the Saturn line";
    EXPECT_TRUE(w->import_task.valid()) << "the ZIP starts in the pass that collected the folder";
    EXPECT_EQ(w->import_kind, Game::arcade);
    EXPECT_TRUE(w->pending_imports.empty());
    finish(*w);
    EXPECT_EQ(w->pending_arcade.bios_zip, dir / "bios" / "stvbios.zip");
}

TEST_F(ImportFlowTest, PlayPageQueuesOnlyThePlayStationDisc) {
    auto w = make();
    w->page = Page::ready;
    // Neither file exists, so the drop is judged by name alone: the ZIP is turned away and the
    // disc is accepted with its extension in capitals.
    drop(*w, dir / "game.zip");
    drop(*w, dir / "Disc.ISO");
    ASSERT_EQ(w->pending_imports.size(), 1u);
    EXPECT_EQ(w->pending_imports.front(), text_of(dir / "Disc.ISO"));
    // The same disc that was just accepted is dropped on a page that takes nothing, so the page
    // alone makes the difference.
    w->page = Page::sound;
    drop(*w, dir / "Disc.ISO");
    EXPECT_EQ(w->pending_imports.size(), 1u) << "other pages take no drop";
}

TEST_F(ImportFlowTest, ThreadThatCannotStartReachesTheErrorLine) {
    auto w = make();
    w->import_thread_start = refuse_thread;
    // Two paths, to show that a failed start uses up its own path: the first is not tried again
    // and the second stays queued for a later poll.
    w->pending_imports.push_back(text_of(dir / "disc.iso"));
    w->pending_imports.push_back(text_of(dir / "other.iso"));
    ASSERT_NO_THROW(w->poll_import());
    EXPECT_FALSE(w->import_task.valid());
    EXPECT_EQ(w->error_text, "Could not start the import. Close other programs and try again.");
    EXPECT_EQ(w->pending_imports.size(), 1u);

    // Once threads are available again, the next path starts as usual.
    w->import_thread_start = setup::Wizard::start_on_own_thread;
    w->poll_import();
    EXPECT_TRUE(w->import_task.valid());
    // The new start clears the earlier message, so the failure to get a thread does not linger
    // beside a running import.
    EXPECT_EQ(w->error_text, "");
    finish(*w);
}

}  // namespace
