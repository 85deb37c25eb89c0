// Rank estimates and the score notices they make: the texts, the projection
// onto a board, the checks on the service's pages, and the time budget.
#include "online/rank_estimate.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8_text.h"
#include "fixtures/replays.h"
#include "online/service_address.h"
#include "online/transfer.h"
#include "support/curl_stand_in.h"
#include "support/online_standin.h"
#include "support/temp_dir.h"
#include "tables/test/online_seams.h"

namespace {

namespace fs = std::filesystem;
using setup::RankEstimate;
using testing_support::OnlineStandin;

// The middle dot is spelled as its two UTF-8 bytes, so the expected text does not depend on the
// source encoding. The blank after it also ends the hex escape.
const std::string dot = " \xC2\xB7 ";
const std::string unreadable = "Could not read the online leaderboard. Try refreshing it.";
// One well-formed id serves for the rows of a page. The tests accept pages that repeat it, so a
// pilot is told apart by name, not by this column.
const std::string id = "0123456789abcdef0123456789abcdef";

// The score is text because pages carry it with commas, and because some tests need values that
// are no valid number.
struct Row {
    std::string pilot;
    std::string score;
};

// A "VKS5" page whose ranks start after `first` earlier entries.
std::string page(const std::vector<Row>& rows, bool more, std::size_t first = 0) {
    // The header is the format tag, a tab and a flag: 1 when more pages follow, 0 on the last.
    std::string body = std::string("VKS5\t") + (more ? "1" : "0");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Ranks count on across pages: with first = 100 the top row gets rank 101. The fields are
        // separated by tabs, and the score is the fifth.
        body += "\n" + std::to_string(first + i + 1) + "\t1\t" + id + "\t" + rows[i].pilot + "\t" + rows[i].score +
                "\tStage 6";
    }
    return body;
}

// n rows of other pilots with falling scores from `top`.
std::vector<Row> others(std::size_t n, std::uint32_t top) {
    std::vector<Row> rows;
    // Scores fall by one a row: others(3, 900) gives 900, 899 and 898. The subtraction is
    // unsigned, so n must not exceed top + 1.
    for (std::size_t i = 0; i < n; ++i) rows.push_back({"Pilot " + std::to_string(i), std::to_string(top - i)});
    return rows;
}

// Builds an estimate without parsing a page. The entries must be given from the highest score
// down, as a board lists them, and at most one may be marked as own.
RankEstimate board(const std::vector<std::pair<std::uint32_t, bool>>& entries) {
    RankEstimate estimate;
    for (const auto& [score, own] : entries) estimate.entries.push_back({score, own});
    return estimate;
}

TEST(ScoreNotice, TheScoreLineGroupsThousandsWithCommas) {
    // The last value is the largest a 32-bit score can hold and needs three commas.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0 points"},
        {999, "999 points"},
        {1000, "1,000 points"},
        {1000000, "1,000,000 points"},
        {123456, "123,456 points"},
        {4294967295u, "4,294,967,295 points"},
    };
    for (const auto& [score, text] : cases) EXPECT_EQ(score_notice::score_line(score), text);
}

TEST(ScoreNotice, APlacementClimbsOnlyAboveThePreviousPlace) {
    // A place of 0 means unknown, and a previous of 0 means there was none. The climb is previous
    // minus place, so 40 to 1 gives +39, while 2 to 2 shows the place without a climb.
    const struct {
        std::uint32_t place, previous;
        char icon;
        std::string line;
    } cases[] = {
        {0, 0, 'P', "Rank unavailable"}, {0, 4, 'P', "Rank unavailable"},  {5, 0, 'P', "#5"}, {2, 2, 'G', "#2"},
        {2, 3, 'G', "#2" + dot + "+1"},  {1, 40, 'G', "#1" + dot + "+39"},
    };
    for (const auto& c : cases) {
        const auto notice = score_notice::result(1000000, c.place, c.previous);
        EXPECT_EQ(notice.icon, c.icon) << c.place << "/" << c.previous;
        EXPECT_EQ(notice.text, "1,000,000 points\n" + c.line);
    }
    // The separator is a blank, U+00B7 in UTF-8 and a blank.
    EXPECT_EQ(score_notice::result(850, 2, 3).text, "850 points\n#2 \xC2\xB7 +1");
}

TEST(RankProjection, ARunPlacesAgainstOtherPilotsAndTheOwnBest) {
    // A run ranks behind other pilots with an equal or higher score: 850 against 900, 850 and 700
    // is #3. The own entry is left out of that count, so 850 over an own 700 takes #2 from #3 and
    // shows +1. A run that does not beat the own best shows STILL and the place already held.
    // Ships run from 1 to 4.
    const struct {
        const char* what;
        RankEstimate estimate;
        std::uint32_t score, ship;
        char icon;
        std::string line;
    } cases[] = {
        {"own entry below", board({{900, false}, {800, true}, {700, false}}), 850, 1, 'G', "#2"},
        {"climbs past own", board({{900, false}, {800, false}, {700, true}}), 850, 1, 'G', "#2" + dot + "+1"},
        {"own best stands", board({{900, true}}), 800, 2, 'P', "STILL #1"},
        {"own best tied", board({{900, false}, {800, true}}), 800, 2, 'P', "STILL #2"},
        {"tie with another pilot", board({{900, false}, {850, false}, {700, false}}), 850, 3, 'P', "#3"},
        {"empty board", board({}), 10, 4, 'P', "#1"},
        {"ship 0", board({{900, false}}), 850, 0, 'P', "Rank unavailable"},
        {"ship 5", board({{900, false}}), 850, 5, 'P', "Rank unavailable"},
    };
    for (const auto& c : cases) {
        const auto notice = c.estimate.project(c.score, c.ship);
        EXPECT_EQ(notice.icon, c.icon) << c.what;
        EXPECT_EQ(notice.text, score_notice::score_line(c.score) + "\n" + c.line) << c.what;
    }
}

TEST(RankPages, PagesThatBreakTheBoardsOrderAreRefused) {
    // A full page has 100 rows, here with scores from 100000 down to 99901.
    auto hundred = others(100, 100000);
    // Own rows are matched without case, so "ACE" and "ace" both count as "Ace". A pilot has one
    // place on a board, which makes the second a fault.
    auto two_own = others(3, 900);
    two_own[0].pilot = "ACE";
    two_own[2].pilot = "ace";
    // Bodies are written out where page() cannot produce the fault, such as a gap in the ranks or
    // a different header. The short page has 99 rows but says more follow, which a full page alone
    // may do. 4,294,967,296 is one more than a 32-bit score can hold.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"rank gap", "VKS5\t0\n1\t1\t" + id + "\tA\t900\td\n3\t1\t" + id + "\tB\t800\td"},
        {"rank not starting at 1", "VKS5\t0\n2\t1\t" + id + "\tA\t900\td"},
        {"rising score", page({{"A", "800"}, {"B", "900"}}, false)},
        {"two own rows", page(two_own, false)},
        {"short middle page", page(others(99, 100000), true)},
        {"score without a digit", page({{"A", ",,,"}}, false)},
        {"score of 2^32", page({{"A", "4,294,967,296"}}, false)},
        {"another format", "VKS6\t0\n1\t1\t0\t" + id + "\tA\t900\td"},
        {"a web page", "<html>busy</html>"},
        {"a bad row", "VKS5\t0\n1\t1\tnot-an-id\tA\t900\td"},
    };
    for (const auto& c : cases) {
        // A fresh estimate for each body, because accepted rows add up and would change the rank
        // the next page has to start with.
        RankEstimate estimate;
        try {
            setup::add_rank_page(estimate, c.body, "Ace");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::runtime_error& e) {
            // The expected text is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(e.what(), unreadable) << c.what;
        }
    }

    // What passes: a full page that says more follow, then the last one
    // continuing its ranks, own name matched without case.
    RankEstimate estimate;
    // Index 40 is rank 41 and has the score 100000 - 40 = 99960, which are the values expected
    // below.
    hundred[40].pilot = "aCE";
    EXPECT_TRUE(setup::add_rank_page(estimate, page(hundred, true), "Ace"));
    // Goes into the same estimate, so its ranks must start at 101 and its scores may not exceed
    // the last one, 99901. Two equal scores are allowed. "Ace X" is not an own row: the whole name
    // is compared, otherwise this would be a second one and the page would be refused.
    EXPECT_FALSE(setup::add_rank_page(estimate, page({{"Zed", "99,900"}, {"Ace X", "99,900"}}, false, 100), "Ace"));
    EXPECT_EQ(estimate.entries.size(), 102u);
    EXPECT_EQ(estimate.personal_place(), 41u);
    EXPECT_EQ(estimate.personal_best(), 99960u);
    // The first entry of the second page, with the comma taken out of its score.
    EXPECT_EQ(estimate.entries[100].score, 99900u);
}

TEST(RankNotice, TheEditionLineNamesEditionDifficultyAndScoring) {
    // Ship 0 asks the service nothing, so only the third line differs.
    const struct {
        // The Ostrevan flag outranks the arcade flag. Fixes of 0 read as original scoring, 7 as
        // fixed scoring and the values between, here 1 and 3, as partial. A difficulty of 0 leaves
        // its part out.
        bool ostrevan, arcade;
        std::uint32_t difficulty;
        int fixes;
        std::string line;
    } cases[] = {
        {false, false, 5, 3, "Sega Saturn" + dot + "Difficulty 5"},
        {false, true, 5, 3, "ST-V Arcade" + dot + "Difficulty 5" + dot + "Partial fixes"},
        {false, true, 0, 0, "ST-V Arcade" + dot + "Original scoring"},
        {false, false, 8, 7, "Sega Saturn" + dot + "Difficulty 8" + dot + "Fixed scoring"},
        {true, true, 9, 1, "Ostrevan Edition" + dot + "Partial fixes"},
        {false, false, 0, 0, "Sega Saturn" + dot + "Original scoring"},
    };
    // Present so that a request made by mistake would be recorded, which the empty list at the end
    // rules out.
    OnlineStandin service;
    for (const auto& c : cases) {
        const auto notice = setup::live_rank_notice(1000000, 0, "Ace", c.ostrevan, c.arcade, c.difficulty, c.fixes);
        EXPECT_EQ(notice.icon, 'P');
        EXPECT_EQ(notice.text, "1,000,000 points\nRank unavailable\n" + c.line);
    }
    EXPECT_TRUE(service.requests().empty());
}

class RankService : public testing::Test {
protected:
    testing_support::TempDir dir;
    OnlineStandin service;

    std::string address(int fixes, std::uint32_t number, const char* edition = "saturn") const {
        const auto full = setup::rank_page_address(edition, fixes, number);
        return full.substr(setup::replay_server().size());
    }
};

TEST_F(RankService, TheEstimateReadsEveryPageOfTheVerifiedBoard) {
    // 250 entries of other pilots over three pages; the run is below them all.
    auto rows = others(250, 100000);
    service.reply("GET", address(1, 1), {.body = page({rows.begin(), rows.begin() + 100}, true)});
    service.reply("GET", address(1, 2), {.body = page({rows.begin() + 100, rows.begin() + 200}, true, 100)});
    service.reply("GET", address(1, 3), {.body = page({rows.begin() + 200, rows.end()}, false, 200)});
    // The fixes value 7 is what the notice describes, while the address has just a switch for
    // them. That is why the replies above are registered with 1.
    const auto notice = setup::live_rank_notice(500, 2, "Ace", false, false, 4, 7);
    EXPECT_EQ(notice.icon, 'P');
    EXPECT_EQ(notice.text, "500 points\n#251\nSega Saturn" + dot + "Difficulty 4" + dot + "Fixed scoring");

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The pages are asked for in order, and the flag 0 on the third ends the reading.
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].method + " " + requests[i].target, "GET " + address(1, i + 1));
        EXPECT_EQ(requests[i].header("Cache-Control"), "no-cache");
    }
    // Spelled out because address() uses the same function as the code under test and would follow
    // a mistake in it.
    EXPECT_EQ(requests[0].target,
              "/leaderboard?format=single-credit&levels=1&edition=saturn&settings=all&scoring_fixes=on"
              "&difficulty=all&verification=verified&page=1");
}

TEST_F(RankService, ABoardThatCannotBeTrustedGivesRankUnavailable) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"short first page", page(others(99, 1000), true)},
        {"not a board", "Service busy"},
    };
    for (const auto& c : cases) {
        // Both cases answer the same address, so the previous reply has to go first.
        service.clear_replies();
        service.reply("GET", address(0, 1, "arcade"), {.body = c.body});
        const auto notice = setup::live_rank_notice(850, 1, "Ace", false, true, 0, 0);
        EXPECT_EQ(notice.text, "850 points\nRank unavailable\nST-V Arcade" + dot + "Original scoring") << c.what;
    }
    service.clear_replies();
    service.reply("GET", address(0, 1, "arcade"), {.status = 503});
    // Loading throws where the live notice turns a bad board into "Rank unavailable". The calls
    // below break the argument rules: a pilot name is required, "all" is no edition to rank in,
    // and 8 is past the highest fixes value, 7.
    EXPECT_THROW(setup::load_rank_estimate("arcade", "Ace", 0), setup::RetryTransfer) << "the transfer's own";
    EXPECT_THROW(setup::load_rank_estimate("arcade", "", 0), std::invalid_argument);
    EXPECT_THROW(setup::load_rank_estimate("all", "Ace", 0), std::invalid_argument);
    EXPECT_THROW(setup::load_rank_estimate("arcade", "Ace", 8), std::invalid_argument);
}

TEST_F(RankService, ASlowServiceGivesRankUnavailableWithinTheBudget) {
    // The first page takes two seconds, the second never comes in time: the
    // budget covers the whole estimate, not each page, so the notice follows
    // after the 4 seconds of budget and curl's own start and end, where a
    // budget per page would take at least 6. The limit sits between, with
    // room for a loaded machine (under Wine, curl's starts alone took most of
    // a second at a load of 17).
    service.reply("GET", address(0, 1), {.body = page(others(100, 100000), true), .delay_ms = 2000});
    service.reply("GET", address(0, 2), {.body = page({}, false, 100), .delay_ms = 20000});
    const auto start = std::chrono::steady_clock::now();
    const auto notice = setup::live_rank_notice(850, 1, "Ace", false, false, 0, 0);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(notice.text, "850 points\nRank unavailable\nSega Saturn" + dot + "Original scoring");
    EXPECT_LT(seconds, 5.5);
    EXPECT_GT(seconds, 3.5) << "the second page had the rest of the budget";
    // The second page was really asked for, so the time was spent waiting on it.
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(RankService, AQueuedRunTakesItsFactsFromTheReplay) {
    // Saturn, version 1: no difficulty and no scoring fixes in the file.
    fixtures::ReplayLayout plain;
    const auto without = dir / "score-900-ship1-exit-shown" / "run.vkr";
    // The replay lies in a folder of its own, which has to exist before the file is written.
    fs::create_directories(without.parent_path());
    testing_support::write_file(without, fixtures::replay_bytes(plain));
    // Saturn, version 6: difficulty 2, scoring fixes 7.
    const auto with = dir / "with.vkr";
    testing_support::write_file(with, fixtures::valid_replay(false));
    // Just the first four characters of a replay, too little to read an edition or a difficulty
    // from.
    testing_support::write_file(dir / "damaged.vkr", "VKRP");

    // The wildcard answers whatever query is sent, so a wrong address shows up in the target check
    // below and not as a failed request.
    service.reply("GET", "/leaderboard*", {.body = page({{"Ace", "2,000"}, {"Bee", "1,000"}}, false)});
    // The last argument is the difficulty used when the replay has none: this file gives 5, while
    // the one with its own difficulty gives 2 despite the same argument.
    auto notice = setup::queued_rank_notice(900, 0, "Ace", without, 5);
    EXPECT_EQ(notice.text,
              "900 points\nRank unavailable\nSega Saturn" + dot + "Difficulty 5" + dot + "Original scoring");
    notice = setup::queued_rank_notice(900, 5, "Ace", with, 5);
    EXPECT_EQ(notice.text, "900 points\nRank unavailable\nSega Saturn" + dot + "Difficulty 2" + dot + "Fixed scoring");
    EXPECT_TRUE(service.requests().empty()) << "ship 0 or 5 asks nothing";

    // "ace" matches the row "Ace", and 1500 is below its 2,000, so the old place stands. The
    // replay's scoring fixes choose the address with the fixes switched on.
    notice = setup::queued_rank_notice(1500, 1, "ace", with, 5);
    EXPECT_EQ(notice.icon, 'P');
    EXPECT_EQ(notice.text, "1,500 points\nSTILL #1\nSega Saturn" + dot + "Difficulty 2" + dot + "Fixed scoring");
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].target, address(1, 1));

    // Ship 1 is valid and the service would answer, yet the rank stays unavailable. The third line
    // is missing because the file does not tell the edition.
    notice = setup::queued_rank_notice(900, 1, "Ace", dir / "damaged.vkr", 5);
    EXPECT_EQ(notice.icon, 'P');
    EXPECT_EQ(notice.text, "900 points\nRank unavailable");
}

// curl reads "3,999000" as three seconds: the limit keeps its point even
// where the locale writes decimal commas.
TEST(RankTimeLimit, TheTimeLimitIgnoresTheLocalesDecimalComma) {
    if (!fs::exists("/bin/sh") || !fs::exists("/usr/bin/localedef")) GTEST_SKIP() << "needs /bin/sh and localedef";
    testing_support::TempDir dir;
    testing_support::write_file(dir / "comma.src",
                                "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    // The option -c makes localedef write its output in spite of warnings, which a source with
    // nothing but LC_NUMERIC brings about. The quotes keep a path with blanks in one piece.
    const std::string make = "/usr/bin/localedef -c -i '" + (dir / "comma.src").string() + "' -f UTF-8 '" +
                             (dir / "xx_XX.UTF-8").string() + "' >/dev/null 2>&1";
    // The exit status is not used: the printed number below decides whether the locale works.
    std::system(make.c_str());
    // glibc looks for locales in this folder, so it has to be set before setlocale is called.
    SDL_setenv_unsafe("LOCPATH", dir.path().string().c_str(), 1);
    const bool comma = std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr;
    char printed[32];
    // Printing a number shows that the comma is really in force, which a successful setlocale
    // alone would not prove.
    std::snprintf(printed, sizeof printed, "%f", 1.5);
    if (!comma || std::string(printed) != "1,500000") {
        // Locale and environment belong to the whole process, and GTEST_SKIP leaves the test at
        // once, so both are put back first.
        std::setlocale(LC_NUMERIC, "C");
        SDL_unsetenv_unsafe("LOCPATH");
        GTEST_SKIP() << "no decimal-comma locale could be made";
    }

    const auto arguments = dir / "arguments.txt";
    setup::test_seams::use_curl_program(
        testing_support::curl_stand_in(dir.path(), {"record", setup::utf8(arguments), "out", "VKS5\t0200"}));
    const auto estimate = setup::load_rank_estimate("saturn", "Ace", 0);
    setup::test_seams::use_curl_program("");
    // Formatted while the comma locale is still active, otherwise the check would prove nothing.
    // The restoring below comes before the first assertion, since a failed ASSERT leaves the test
    // early.
    const std::string limit = setup::rank_time_limit(1.5);
    std::setlocale(LC_NUMERIC, "C");
    SDL_unsetenv_unsafe("LOCPATH");

    EXPECT_EQ(limit, "1.500000");
    EXPECT_TRUE(estimate.entries.empty());
    std::vector<std::string> sent;
    std::istringstream in(testing_support::read_file(arguments));
    for (std::string line; std::getline(in, line);) sent.push_back(line);
    // The arguments up to this one are common to the transfers; what follows it belongs to this
    // request. The ASSERT guards the step past it.
    const auto fixed = std::find(sent.begin(), sent.end(), "%{http_code}");
    ASSERT_NE(fixed, sent.end());
    const std::vector<std::string> request(fixed + 1, sent.end());
    ASSERT_EQ(request.size(), 7u);
    EXPECT_EQ(request[0], "--connect-timeout");
    EXPECT_EQ(request[1], "2");
    EXPECT_EQ(request[2], "--max-time");
    // One digit, the point and six decimals make 8 characters. The value is what remains of the 4
    // seconds, so it starts with "3." or, if almost no time has passed, with "4.0". A comma would
    // fail the next check.
    EXPECT_EQ(request[3].size(), 8u) << request[3];
    EXPECT_TRUE(request[3].starts_with("3.") || request[3].starts_with("4.0")) << request[3];
    EXPECT_EQ(request[4], "--header");
    EXPECT_EQ(request[5], "Cache-Control: no-cache");
    EXPECT_EQ(request[6], setup::rank_page_address("saturn", 0, 1));
}

}  // namespace
