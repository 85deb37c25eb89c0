// The Leaderboards page's paging and filter rules, pinned by tables.
#include "online/leaderboards_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using setup::all_editions;
using setup::arcade_edition;
using setup::saturn_edition;
using Starts = std::vector<std::uint32_t>;

// Arcade level n is Saturn level n + 1. The combined list runs by the Saturn level: entry 1 is
// Saturn 1 alone, entry 5 is Arcade 4 with Saturn 5, and entry 9 is Arcade 8 alone. A level
// without a counterpart in the new edition falls back to 0, any difficulty.
TEST(LeaderboardsRules, DifficultyIsCarriedOverAnEditionSwitchByArcadeLevel) {
    const struct {
        int from, to, difficulty, expected;
        const char* why;
    } cases[] = {
        {arcade_edition, saturn_edition, 8, 0, "Arcade 8 has no Saturn level"},
        {saturn_edition, arcade_edition, 1, 0, "Saturn 1 has no arcade level"},
        {saturn_edition, all_editions, 5, 5, "Saturn 5 is Standard (Arcade 4 / Saturn 5)"},
        {arcade_edition, all_editions, 3, 4, "Arcade 3 is Arcade 3 / Saturn 4"},
        {arcade_edition, saturn_edition, 4, 5, "Arcade 4 is Saturn 5"},
        {saturn_edition, arcade_edition, 5, 4, "Saturn 5 is Arcade 4"},
        {all_editions, arcade_edition, 5, 4, "Standard is Arcade 4"},
        {all_editions, saturn_edition, 5, 5, "Standard is Saturn 5"},
        {all_editions, arcade_edition, 1, 0, "Saturn 1 only has no arcade level"},
        {all_editions, saturn_edition, 1, 1, "Saturn 1 only is Saturn 1"},
        {all_editions, saturn_edition, 9, 0, "Arcade 8 only has no Saturn level"},
        {all_editions, arcade_edition, 9, 8, "Arcade 8 only is Arcade 8"},
        {saturn_edition, all_editions, 1, 1, "Saturn 1 is Saturn 1 only"},
        {arcade_edition, all_editions, 8, 9, "Arcade 8 is Arcade 8 only"},
        {arcade_edition, saturn_edition, 0, 0, "any stays any"},
        {all_editions, arcade_edition, 0, 0, "any stays any"},
        {saturn_edition, all_editions, 0, 0, "any stays any"},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::carried_difficulty(c.from, c.to, c.difficulty), c.expected) << c.why;
}

// On a single edition the list index is sent as it is, so 0 means any. On the combined list the
// number is the index less one: any is -1, and 0 means Saturn 1 only. The same 0 thus means two
// things, depending on the edition.
TEST(LeaderboardsRules, TheDifficultyNumberSentDependsOnTheEditionsList) {
    const struct {
        int edition, index;
        std::int32_t number;
        const char* label;
    } cases[] = {
        {all_editions, 0, -1, "Any difficulty"},
        {all_editions, 1, 0, "Saturn 1 only"},
        {all_editions, 5, 4, "Standard (Arcade 4 / Saturn 5)"},
        {all_editions, 9, 8, "Arcade 8 only"},
        {arcade_edition, 0, 0, "Any difficulty"},
        {arcade_edition, 4, 4, "4"},
        {saturn_edition, 8, 8, "8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setup::difficulty_number(c.edition, c.index), c.number) << c.label;
        EXPECT_STREQ(setup::difficulty_label(c.edition, c.index, false), c.label);
    }
    // The entry for any difficulty is counted: nine levels and one on the combined list, eight and
    // one on a single edition.
    EXPECT_EQ(setup::difficulty_count(all_editions), 10);
    EXPECT_EQ(setup::difficulty_count(saturn_edition), 9);
    // The last argument picks the Japanese label over the English one.
    EXPECT_STREQ(setup::difficulty_label(saturn_edition, 0, true), "すべての難易度");
}

// Difficulty, settings and scoring add one each when they differ from the default. The default
// difficulty belongs to the edition: 5 on the combined list and on Saturn, 4 on Arcade. So 5 on
// Arcade counts as a filter, and so does 0, any difficulty, as in the row that reaches 3.
TEST(LeaderboardsRules, FiltersCountWhatDiffersFromTheEditionsDefaults) {
    const struct {
        int edition, difficulty, settings, scoring, count;
    } cases[] = {
        {all_editions, 5, 0, 0, 0},  // the first visit
        {arcade_edition, 4, 0, 0, 0}, {saturn_edition, 5, 0, 0, 0},
        {arcade_edition, 5, 0, 0, 1}, {arcade_edition, 3, 1, 0, 2},  // difficulty 3 and "slowdown" on Arcade
        {arcade_edition, 0, 7, 1, 3}, {all_editions, 5, 0, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setup::active_filters(c.edition, c.difficulty, c.settings, c.scoring), c.count)
            << c.edition << " " << c.difficulty << " " << c.settings << " " << c.scoring;
    }
}

// Settings 0 to 5 are offered everywhere; 6 to 8 need both Arcade and fixed scoring, which makes
// nine. A setting that is not offered falls back to 0, so 7 on Arcade becomes 0 when the scoring
// is original, while 5 is kept on Saturn.
TEST(LeaderboardsRules, TheArcadeFixesSettingsExistOnlyOnArcadeWithFixedScoring) {
    const struct {
        int edition, scoring, settings, kept, offered;
    } cases[] = {
        {arcade_edition, 1, 7, 7, 9}, {arcade_edition, 1, 8, 8, 9}, {arcade_edition, 0, 7, 0, 6},
        {saturn_edition, 1, 6, 0, 6}, {all_editions, 1, 8, 0, 6},   {saturn_edition, 0, 5, 5, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setup::allowed_settings(c.edition, c.scoring, c.settings), c.kept);
        EXPECT_EQ(setup::settings_offered(c.edition, c.scoring), c.offered);
    }
    // The tables above and the page use the index, the service gets the slug. Reordering the
    // settings would change what a stored index asks for.
    EXPECT_STREQ(setup::settings[7].slug, "bonus-cap");
}

// The page's bookkeeping driven through the pure rules, as the wizard does:
// a request, then the batch that arrives for it.
struct Paging {
    // Display pages at which the known batches begin, in rising order. The entry at place n
    // belongs to service page n, counted from 1, and the last one may belong to a batch not
    // fetched yet.
    Starts starts{1};
    std::uint32_t page = 1;
    // Stands for the board the wizard holds: false while another batch is on its way or after its
    // request failed.
    bool shown = false;
    std::size_t rows = 0;
    bool more = false;

    // The service page requested, or 0 when the page turn is local.
    std::uint32_t go(std::uint32_t to, bool refresh = false) {
        // The plan is made from the state before the move, and only then is the page changed. The
        // page moves whether or not a fetch follows.
        const setup::BoardRequestPlan plan = setup::plan_board_request(starts, page, shown, to, refresh);
        page = plan.board_page;
        if (plan.drop_board) shown = false;
        return plan.fetch ? plan.service_page : 0;
    }
    void arrive(std::size_t count, bool further) {
        shown = true;
        rows = count;
        more = further;
        // May change both the starts and the page: it records where the next batch would begin and
        // pulls the page back when the new batch is too short for it.
        setup::settle_batch(starts, page, count, further);
    }
    // Row index within the held batch, not within the whole board, so it starts again at 0 on page
    // 11.
    std::size_t first() const { return setup::first_row(starts, page); }
    // Without rows there is no next page, even if the last batch that arrived said there were
    // more.
    bool next() const { return shown && setup::next_page_exists(rows, first(), more); }
};

TEST(LeaderboardsRules, BatchesOfAHundredServeTenDisplayPages) {
    Paging p;
    ASSERT_EQ(p.go(1, true), 1u);
    p.arrive(100, true);
    EXPECT_EQ(p.starts, (Starts{1, 11}));
    for (std::uint32_t page = 2; page <= 10; ++page) {
        EXPECT_EQ(p.go(page), 0u) << "page " << page << " is local";
        // Page 7, for example, starts at row (7 - 1) * 10 = 60 of the batch.
        EXPECT_EQ(p.first(), (page - 1) * 10u);
        EXPECT_TRUE(p.shown);
    }
    EXPECT_TRUE(p.next());
    EXPECT_EQ(p.go(11), 2u) << "Next on page 10 asks for service page 2";
    EXPECT_FALSE(p.shown) << "the other batch's rows are dropped meanwhile";
    p.arrive(100, true);
    EXPECT_EQ(p.page, 11u);
    EXPECT_EQ(p.first(), 0u);
    EXPECT_EQ(p.starts, (Starts{1, 11, 21}));
    EXPECT_EQ(p.go(10), 1u) << "back to the first batch";
    p.arrive(100, true);
    // Start 21 came from the second batch. With the first batch fetched again, only what follows
    // from its own hundred rows is kept.
    EXPECT_EQ(p.starts, (Starts{1, 11})) << "later batches are forgotten";
    EXPECT_EQ(p.first(), 90u);
}

TEST(LeaderboardsRules, ShortAndEmptyBatchesEndThePaging) {
    Paging p;
    p.go(1, true);
    // 95 rows fill nine pages and half of a tenth, which still counts as a page, so the next batch
    // starts at 11 as it would after a hundred.
    p.arrive(95, true);
    p.go(10);
    EXPECT_EQ(p.first(), 90u) << "the last display page holds five rows";
    EXPECT_TRUE(p.next()) << "the service has more";
    EXPECT_EQ(p.starts, (Starts{1, 11}));

    Paging empty;
    empty.go(1, true);
    // The service claims more but sent no rows. Taking its word would offer a next page that leads
    // nowhere.
    empty.arrive(0, true);
    EXPECT_FALSE(empty.next());
    EXPECT_EQ(empty.starts, (Starts{1})) << "no further batch after an empty one";

    Paging last;
    last.go(1, true);
    last.arrive(25, false);
    // 25 rows make three pages. Page 3 starts at row 20 and the ten after it pass the end; page 2
    // starts at row 10, and row 20 still exists.
    last.go(3);
    EXPECT_FALSE(last.next());
    last.go(2);
    EXPECT_TRUE(last.next());
    Paging few;
    few.go(1, true);
    few.arrive(7, false);
    EXPECT_FALSE(few.next());
    EXPECT_EQ(few.starts, (Starts{1}));
}

TEST(LeaderboardsRules, RefreshKeepsTheRowsAndPullsThePageIntoTheBatch) {
    Paging p;
    p.go(1, true);
    p.arrive(100, true);
    p.go(7);
    EXPECT_EQ(p.go(7, true), 1u) << "a refresh asks again";
    EXPECT_TRUE(p.shown) << "and keeps the rows meanwhile";
    // 30 rows make three pages, so page 7 is pulled back to 3, whose first row is 20, and the next
    // batch would start at page 4.
    p.arrive(30, true);
    EXPECT_EQ(p.page, 3u) << "refresh on page 7 of a batch now of 30 rows shows page 3";
    EXPECT_EQ(p.starts, (Starts{1, 4}));
    EXPECT_EQ(p.first(), 20u);
}

TEST(LeaderboardsRules, AFailedMoveToAnotherBatchLeavesPreviousWorking) {
    Paging p;
    p.go(1, true);
    p.arrive(100, true);
    p.go(10);
    EXPECT_EQ(p.go(11), 2u);
    // The request fails: nothing arrives, nothing is shown.
    EXPECT_FALSE(p.shown);
    EXPECT_EQ(p.page, 11u);
    EXPECT_FALSE(p.next());
    // The starts were left as they were by the failed request, so page 10 still falls into the
    // batch that begins at page 1.
    EXPECT_EQ(p.go(10), 1u) << "Previous asks for the batch of page 10";
    EXPECT_EQ(p.page, 10u);
    p.arrive(100, true);
    EXPECT_EQ(p.first(), 90u);
}

// Page 20 has the starts 1 and 11 at or below it, so it lies in batch 2. A page past the last
// known start, such as 500, belongs to the last batch.
TEST(LeaderboardsRules, BatchOfCountsTheStartsAtMostThePage) {
    const Starts starts{1, 11, 21};
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {500, 3}};
    for (const auto& [page, batch] : cases) EXPECT_EQ(setup::batch_of(starts, page), batch) << page;
}

}  // namespace
