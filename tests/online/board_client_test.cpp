// The leaderboard client and its offline copy against the stand-in service.
#include "online/board_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/process.h"
#include "fixtures/boards.h"
#include "online/board_cache.h"
#include "support/curl_stand_in.h"
#include "support/online_standin.h"
#include "support/temp_dir.h"
#include "tables/test/online_seams.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OnlineStandin;
using testing_support::read_file;
using testing_support::write_file;

// These texts are compared whole, so a change of wording in the client fails tests here. Which of
// them comes back tells the tests where a fetch gave up: at the transfer, while reading the body,
// or because the body is of a kind the chosen edition cannot use.
const std::string unreachable = "Could not reach the replay server. Please try again.";
const std::string unreadable = "Could not read the online leaderboard. Try refreshing it.";
// Starts with a blank because the tests append it directly to the reason for the failed fetch.
const std::string saved_note = " Showing saved scores.";
const std::string all_unavailable = "All editions is unavailable. Choose Arcade or Saturn.";
const std::string single_unavailable = "Single-credit scores are unavailable.";

// The outcome of a fetch: the board, or the text it threw.
struct Outcome {
    // Left default-constructed when the call threw, so tests check `error` before they trust the
    // rows.
    setup::ReplayBoard board;
    std::string error;
};

// Turns a throw into a value, so one table loop can compare boards and failures alike. It catches
// std::runtime_error and what derives from it; another exception type passes through and fails the
// test.
Outcome outcome_of(const std::function<setup::ReplayBoard()>& call) {
    try {
        return {call(), ""};
    } catch (const std::runtime_error& e) {
        return {{}, e.what()};
    }
}

// The bodies differ in row count, 12 against 3, and other tests write pages of 2, 4 or 5 rows, so
// the size of a returned board shows which body it was read from.
const std::string arcade_body = fixtures::board_body({.tag = "VKS7", .rows = 12, .more = true});
const std::string combined_body = fixtures::board_body({.tag = "VKS8", .rows = 3, .edition = "saturn"});

// Gives each test its own temporary folder and service, so neither saved copies nor replies carry
// over from one test to the next. `data` is built from `dir` and has to stay declared after it,
// since members are initialised in declaration order.
class BoardClient : public testing::Test {
protected:
    testing_support::TempDir dir;
    fs::path data = dir / "data";
    OnlineStandin service;

    void SetUp() override { fs::create_directories(data); }

    // The arcade board, all settings, original scoring, difficulty 4, page 1.
    setup::ReplayBoard fetch_arcade() { return setup::fetch_replay_board(1, data, "arcade", "all", 4, "off"); }
    // The folders are edition, settings and difficulty, and the page number starts the file name.
    // Scoring "off" adds no folder, while "on" puts "scoring-fixes-on" between settings and
    // difficulty.
    fs::path arcade_copy() const { return data / "single-credit-boards" / "arcade" / "all" / "4" / "1.scores.stages"; }
    // Has to spell out the same board as fetch_arcade() and arcade_copy(). If one of the three
    // changes alone, the registered reply or the prepared copy no longer belongs to the page that
    // is fetched.
    std::string arcade_target() const {
        return "/leaderboard?format=single-credit&levels=1&pending=1&stages=1&edition=arcade&settings=all"
               "&scoring_fixes=off&difficulty=4&page=1";
    }
};

// Pins the request line and the cache path for the same arguments side by side. Edition "all" adds
// "board=combined" to the request, and difficulty -1 becomes "all" in both places: page 2 of
// all/slowdown with scoring on is saved as all/slowdown/scoring-fixes-on/all/2.scores.stages.
TEST_F(BoardClient, RequestsAndCopiesFollowTheBoardsNames) {
    const std::string prefix = "/leaderboard?format=single-credit&levels=1&pending=1&stages=1&edition=";
    const struct {
        std::uint32_t page;
        const char* edition;
        const char* settings;
        std::int32_t difficulty;
        const char* scoring;
        std::string target;
        fs::path copy;
        // A reference is enough because the bodies are constants at namespace scope and outlive
        // the table.
        const std::string& body;
    } cases[] = {
        {1, "arcade", "all", 4, "off", prefix + "arcade&settings=all&scoring_fixes=off&difficulty=4&page=1",
         "arcade/all/4/1.scores.stages", arcade_body},
        {2, "all", "slowdown", -1, "on",
         prefix + "all&board=combined&settings=slowdown&scoring_fixes=on&difficulty=all&page=2",
         "all/slowdown/scoring-fixes-on/all/2.scores.stages", combined_body},
        // On a board of one edition 0 is any difficulty; on all editions it
        // is Saturn level 1.
        {1, "saturn", "all", 0, "off", prefix + "saturn&settings=all&scoring_fixes=off&difficulty=all&page=1",
         "saturn/all/all/1.scores.stages", arcade_body},
        {3, "all", "reduced-lag", 0, "off",
         prefix + "all&board=combined&settings=reduced-lag&scoring_fixes=off&difficulty=0&page=3",
         "all/reduced-lag/0/3.scores.stages", combined_body},
        {10, "arcade", "bonus-cap", 8, "on", prefix + "arcade&settings=bonus-cap&scoring_fixes=on&difficulty=8&page=10",
         "arcade/bonus-cap/scoring-fixes-on/8/10.scores.stages", arcade_body},
    };
    for (const auto& c : cases) {
        service.clear_replies();
        service.reply("GET", c.target, {.body = c.body});
        // The service's request list keeps growing from case to case, so the count before the
        // fetch is what shows that this case sent exactly one request.
        const auto before = service.requests().size();
        const Outcome got = outcome_of(
            [&] { return setup::fetch_replay_board(c.page, data, c.edition, c.settings, c.difficulty, c.scoring); });
        ASSERT_EQ(got.error, "") << c.target;
        EXPECT_EQ(got.board.message, "") << c.target;
        EXPECT_FALSE(got.board.runs.empty()) << c.target;
        const auto requests = service.requests();
        // Has to stop the test on a mismatch, because back() on an empty list is undefined.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method + " " + requests.back().target, "GET " + c.target);
        const fs::path copy = data / "single-credit-boards" / c.copy;
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
        EXPECT_EQ(read_file(copy), c.body) << "the copy is the body byte for byte";
    }
}

// The copy seeded here has 2 rows under another tag, so 12 rows in the result and the new body on
// disk both prove that the reply won over what was saved.
TEST_F(BoardClient, AFreshPageCarriesItsRowsAndReplacesTheOlderCopy) {
    write_file(arcade_copy(), fixtures::board_body({.tag = "VKS5", .rows = 2}));
    service.reply("GET", arcade_target(), {.body = arcade_body});
    const setup::ReplayBoard board = fetch_arcade();
    EXPECT_EQ(board.message, "");
    EXPECT_TRUE(board.more);
    ASSERT_EQ(board.runs.size(), 12u);
    EXPECT_EQ(board.runs[0].pilot, fixtures::board_row_pilot(1));
    EXPECT_EQ(board.runs[0].edition, 1);
    EXPECT_EQ(read_file(arcade_copy()), arcade_body);
    // Only the copy itself and no temporary file stays in its folder.
    int files = 0;
    // The seeded copy had the same file name and was replaced, so one entry is the expected total.
    // A leftover from the write would make it two.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(arcade_copy().parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

// The two copies hold 12 and 4 rows and differ in `more`, so each case shows which file was used.
// The message has to be the transfer's failure followed by the saved-scores note.
TEST_F(BoardClient, OfflineTheSavedCopyOrTheOlderOneIsShownWithTheReason) {
    service.stop();  // nothing answers: the transfer's own sentence is the reason
    const std::string older_body = fixtures::board_body({.tag = "VKS6", .rows = 4});
    const fs::path older = arcade_copy().parent_path() / "1.scores";
    const struct {
        bool stored;
        bool older_copy;
        std::size_t rows;
        bool more;
    } cases[] = {
        {true, true, 12, true},   // the copy this program writes comes first
        {false, true, 4, false},  // the older ".scores" copy when the new one is missing
        {true, false, 12, true},
    };
    for (const auto& c : cases) {
        // Clears what the previous case stored. Without it the second case would still find the
        // newer copy and show 12 rows instead of 4.
        fs::remove_all(data / "single-credit-boards");
        if (c.stored) write_file(arcade_copy(), arcade_body);
        if (c.older_copy) write_file(older, older_body);
        const Outcome got = outcome_of([&] { return fetch_arcade(); });
        ASSERT_EQ(got.error, "");
        EXPECT_EQ(got.board.message, unreachable + saved_note);
        EXPECT_EQ(got.board.runs.size(), c.rows);
        EXPECT_EQ(got.board.more, c.more);
        ASSERT_FALSE(got.board.runs.empty());
        EXPECT_EQ(got.board.runs[0].edition, 1);
    }
    // A damaged new copy falls back to the older one as well.
    write_file(arcade_copy(), "VKS7\t0\n\n");
    // The copy written just above has a header followed by an empty row, which the reader refuses,
    // so the 4 rows expected next can come from this file alone.
    write_file(older, older_body);
    EXPECT_EQ(outcome_of([&] { return fetch_arcade(); }).board.runs.size(), 4u);
}

// With nothing saved, the fetch throws instead of returning a board with a message. The transfer's
// own sentence is not shown then: a single edition reports an unreadable board, and "all" advises
// choosing one edition.
TEST_F(BoardClient, OfflineWithoutACopyTheErrorDependsOnTheBoard) {
    service.stop();
    EXPECT_EQ(outcome_of([&] { return fetch_arcade(); }).error, unreadable);
    EXPECT_EQ(outcome_of([&] { return setup::fetch_replay_board(1, data, "all", "all", 4, "off"); }).error,
              all_unavailable);
    // A copy of another difficulty, settings or page is not this board's.
    write_file(data / "single-credit-boards" / "arcade" / "all" / "5" / "1.scores.stages", arcade_body);
    // This copy and its neighbours hold a perfectly readable arcade page, so if the lookup strayed
    // to one of them the fetch would return 12 rows instead of throwing.
    write_file(data / "single-credit-boards" / "arcade" / "all" / "4" / "2.scores.stages", arcade_body);
    write_file(data / "single-credit-boards" / "arcade" / "all" / "scoring-fixes-on" / "4" / "1.scores.stages",
               arcade_body);
    EXPECT_EQ(outcome_of([&] { return fetch_arcade(); }).error, unreadable);
    // With both copies unusable the older one's failure is the one shown.
    write_file(arcade_copy(), combined_body);
    // The newer copy is a combined page, which an arcade board refuses as unavailable scores. The
    // text is still the unreadable one, because the older copy is tried next and its absence is
    // the last failure.
    EXPECT_EQ(outcome_of([&] { return fetch_arcade(); }).error, unreadable);
    write_file(arcade_copy().parent_path() / "1.scores", combined_body);
    // Now the older copy exists but is of the wrong kind, so the text changes to the one for that
    // refusal.
    EXPECT_EQ(outcome_of([&] { return fetch_arcade(); }).error, single_unavailable);
}

// Runs through a stalled and a cut-off transfer, two HTTP errors, and bodies that are of the wrong
// kind, malformed or one row too long. In each case the saved page is shown with that failure's
// own reason, and the file on disk must stay as it was.
TEST_F(BoardClient, AnUnusableReplyLeavesTheCopyUntouchedAndShowsIt) {
    // A stalled reply ends at curl's time limit; curl takes the last of a
    // repeated option, so a wrapper that narrows it keeps the test short.
    setup::test_seams::use_curl_program(
        testing_support::curl_stand_in(dir.path(), {"forward", setup::system_curl(), "--max-time", "3"}));

    // Five rows with the detail "kept" mark the saved page, so it cannot be mistaken for one of
    // the replies below.
    const std::string stored = fixtures::board_body({.tag = "VKS7", .rows = 5, .detail = "kept"});
    const struct {
        testing_support::Reply reply;
        std::string reason;
    } cases[] = {
        {{.fill = 5000, .stall_after = 100}, unreachable},
        {{.body = "VKS7\t0\n1\t", .close_after = 4}, unreachable},
        {{.status = 503}, "Replay service temporarily unavailable."},
        {{.status = 404}, "This replay link could not be found."},
        {{.body = "<html><body>maintenance</body></html>"}, single_unavailable},
        {{.body = combined_body}, single_unavailable},
        {{.body = "VKS7\t0\n\n"}, unreadable},
        {{.body = fixtures::board_body({.tag = "VKS7", .rows = 101})}, unreadable},
    };
    for (const auto& c : cases) {
        write_file(arcade_copy(), stored);
        // Comparing bytes alone would miss a rewrite with identical content, so the modification
        // time is held against this one too.
        const auto stamp = fs::last_write_time(arcade_copy());
        service.clear_replies();
        service.reply("GET", arcade_target(), c.reply);
        const Outcome got = outcome_of([&] { return fetch_arcade(); });
        EXPECT_EQ(got.error, "") << c.reason;
        EXPECT_EQ(got.board.message, c.reason + saved_note);
        ASSERT_EQ(got.board.runs.size(), 5u) << c.reason;
        EXPECT_EQ(got.board.runs[0].detail, "kept");
        EXPECT_EQ(read_file(arcade_copy()), stored) << c.reason;
        EXPECT_EQ(fs::last_write_time(arcade_copy()), stamp) << c.reason;
    }
    setup::test_seams::use_curl_program("");
}

// A failed save must not cost the user the page: the rows arrive, `error` stays empty and the
// trouble is reported in the board's message. The reply is registered once and serves both
// fetches.
TEST_F(BoardClient, APageThatCannotBeSavedIsStillShown) {
    service.reply("GET", arcade_target(), {.body = arcade_body});
    // A file where the cache folder belongs: the tests run as root, so a
    // permission bit would not stop the write.
    write_file(data / "single-credit-boards", "in the way");
    const Outcome got = outcome_of([&] { return fetch_arcade(); });
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.board.message, "Scores loaded. Could not save this page for offline viewing.");
    EXPECT_EQ(got.board.runs.size(), 12u);
    // And a folder in place of the copy itself.
    fs::remove(data / "single-credit-boards");
    // Makes a folder with the copy's own file name, so its parent folders exist this time and the
    // obstacle sits at the last step of the save. The plain file in the way has to be removed
    // first, or these folders could not be created.
    fs::create_directories(arcade_copy());
    EXPECT_EQ(fetch_arcade().message, "Scores loaded. Could not save this page for offline viewing.");
}

// Calls the file reader directly, without service or fetch, so the texts seen here are its own
// refusals.
TEST(BoardCache, StoredFilesAreReadWithinTheSizeLimit) {
    testing_support::TempDir dir;
    const fs::path file = dir / "1.scores.stages";
    const auto read = [&](const char* edition) {
        return outcome_of([&] { return setup::read_score_file(file, 4, edition); });
    };
    EXPECT_EQ(read("arcade").error, unreadable) << "a missing file";
    write_file(file, "");
    EXPECT_EQ(read("arcade").error, unreadable) << "an empty file";
    // At the limit the body reaches the reader, which names what it is not;
    // one byte over, the file is refused before it is read.
    const std::string page = "<html>";
    // The six bytes of `page` plus the blanks come to exactly board_byte_limit. The refusal for a
    // wrong kind of body proves that the content was looked at.
    write_file(file, page + std::string(setup::board_byte_limit - page.size(), ' '));
    EXPECT_EQ(read("arcade").error, single_unavailable);
    write_file(file, page + std::string(setup::board_byte_limit + 1 - page.size(), ' '));
    // The content still is not a board, yet the text is now the unreadable one, which tells the
    // size check from the tag check.
    EXPECT_EQ(read("arcade").error, unreadable);
    fs::remove(file);
    fs::create_directories(file);
    EXPECT_EQ(read("arcade").error, unreadable) << "a folder";
    fs::remove(file);
    write_file(file, combined_body);
    const Outcome all = read("all");
    ASSERT_EQ(all.error, "");
    EXPECT_EQ(all.board.runs.size(), 3u);
    // Edition 2 is Saturn, taken from the row itself because "all" names no single edition.
    EXPECT_EQ(all.board.runs[0].edition, 2);
    // The file reader leaves the message empty; the note about saved scores is added on the fetch
    // path.
    EXPECT_EQ(all.board.message, "");
}

// Levels start at 0 on the combined board and at 1 on a single edition, and a value below the
// start reads "all". So 0 gives "0" for "all" but "all" for "arcade" and "saturn".
TEST(BoardCache, DifficultyTextsFollowTheEditionsLowestLevel) {
    const struct {
        const char* edition;
        std::int32_t difficulty;
        const char* text;
    } cases[] = {
        {"all", -1, "all"},    {"all", 0, "0"},    {"all", 8, "8"},      {"arcade", 0, "all"},
        {"arcade", -5, "all"}, {"arcade", 1, "1"}, {"saturn", 0, "all"}, {"saturn", 8, "8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setup::board_difficulty_text(c.edition, c.difficulty), c.text) << c.edition << c.difficulty;
    }
}

}  // namespace
