/*
 * Checks how the text of a leaderboard page becomes a board, or is refused with one of three fixed
 * sentences. Most cases go through parse_scoped_board, which first matches the body's tag against
 * the edition and difficulty asked for and then reads the header flag and the tab-separated rows.
 * A wrong tag gives an "unavailable" text, while a fault after the tag gives the "could not read"
 * text, so the expected string also shows which stage refused. The helpers turn the thrown text
 * into a return value, with an empty string for a body that was read.
 */
#include "online/board_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 32 lower-case hexadecimal digits, the form the reader demands. The tests for bad ids vary it by
// case or length.
const std::string id = "0123456789abcdef0123456789abcdef";
const std::string unreadable = "Could not read the online leaderboard. Try refreshing it.";

// The reader's refusal text for a body, or "" when it reads it.
template <typename Read>
std::string refusal(Read read) {
    // Catches std::runtime_error alone; a different exception would escape and fail the test
    // instead of passing for a refusal.
    try {
        read();
        return "";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
}

// The defaults are the most lenient single-edition request: at difficulty 0 a VKS4 body is
// accepted too, which a difficulty of 3 refuses.
std::string scoped(const std::string& body, int difficulty = 0, const char* edition = "arcade") {
    return refusal([&] { setup::parse_scoped_board(body, difficulty, edition); });
}

// A VKS5 row has six columns: rank, ship, id, pilot, score and detail. It carries no line feed, so
// callers join rows themselves and decide how the body ends.
std::string vks5_row(int rank) {
    return std::to_string(rank) + "\t2\t" + id + "\tPilot " + std::to_string(rank) + "\t1,234,500\tStage 6 clear";
}

// Reads one body for each of the tags VKS7, VKS5 and VKS4, which carry fewer columns in that
// order. A column that a tag lacks must come out as zero or false.
TEST(BoardFormat, AOneEditionBodyFillsEveryColumnItCarries) {
    // The second row has no line feed after it, so both ways of ending a row are covered. The
    // detail may hold bytes outside ASCII, which a pilot name may not.
    const std::string body =
        "VKS7\t1\n"
        "1\t3\t1\t5\t" +
        id +
        "\tA.b_c-d 9\t12,345\tStage 5 \xE3\x81\x82 all clear\n"
        "2\t0\t0\t0\t" +
        id + "\tx\t,,,\td";
    const auto board = setup::parse_scoped_board(body, 2, "saturn");
    EXPECT_TRUE(board.more);
    EXPECT_TRUE(board.message.empty());
    ASSERT_EQ(board.runs.size(), 2u);
    const auto& r = board.runs[0];
    EXPECT_EQ(r.rank, "1");
    EXPECT_EQ(r.ship, 3);
    EXPECT_TRUE(r.unverified);
    EXPECT_EQ(r.stage, 5);
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.pilot, "A.b_c-d 9");
    EXPECT_EQ(r.score, "12,345");
    EXPECT_EQ(r.detail, "Stage 5 \xE3\x81\x82 all clear");
    // The row has no edition column; the 2 comes from the "saturn" passed to the call.
    EXPECT_EQ(r.edition, 2);
    EXPECT_EQ(board.runs[1].score, ",,,") << "a score of commas only is text";

    const auto five = setup::parse_scoped_board("VKS5\t0\n" + vks5_row(7), 3, "saturn");
    ASSERT_EQ(five.runs.size(), 1u);
    EXPECT_FALSE(five.more);
    EXPECT_EQ(five.runs[0].ship, 2);
    // VKS5 has neither an unverified nor a stage column, so this and the stage below are defaults.
    EXPECT_FALSE(five.runs[0].unverified);
    EXPECT_EQ(five.runs[0].stage, 0);
    EXPECT_EQ(five.runs[0].edition, 2);

    const auto four = setup::parse_scoped_board("VKS4\t0\n9\t" + id + "\tP\t1\td\n", 0, "arcade");
    ASSERT_EQ(four.runs.size(), 1u);
    EXPECT_EQ(four.runs[0].ship, 0);
    EXPECT_EQ(four.runs[0].edition, 1);
    // parse_replay_board is not told an edition, so the same row that gave 1 through the scoped
    // call keeps 0 here.
    EXPECT_EQ(setup::parse_replay_board("VKS4\t0\n9\t" + id + "\tP\t1\td").runs[0].edition, 0);
}

TEST(BoardFormat, AHundredRowsAreAPageAndOneMoreIsNot) {
    // Each row is added with its line feed in front, so the body ends without one and the checks
    // below can append exactly what they need.
    std::string body = "VKS5\t1";
    for (int rank = 1; rank <= 100; ++rank) body += "\n" + vks5_row(rank);
    const auto board = setup::parse_scoped_board(body, 0, "arcade");
    EXPECT_EQ(board.runs.size(), 100u);
    EXPECT_TRUE(board.more);
    EXPECT_EQ(board.runs[99].rank, "100");
    EXPECT_EQ(scoped(body + "\n"), "") << "a line feed after the last row";
    // Row 101 is well formed, so the row count is the reason it is refused.
    EXPECT_EQ(scoped(body + "\n" + vks5_row(101)), unreadable);
    EXPECT_EQ(scoped(body + "\nanything"), unreadable);
}

// One line feed may end the body, and no more: after "VKS7\t0\n" nothing is left to read, but in
// "VKS7\t0\n\n" the second one leaves an empty row, which is refused. The flag is a single 0 or 1,
// and carriage returns are not dropped.
TEST(BoardFormat, HeaderAndLineRules) {
    const struct {
        std::string body;
        bool readable;
        const char* why;
    } cases[] = {
        {"VKS7\t0", true, "the header alone"},
        {"VKS7\t0\n", true, "the header and its line feed"},
        {"VKS7\t0\n\n", false, "an empty row"},
        {"VKS5\t0\n" + vks5_row(1) + "\n\n", false, "two line feeds at the end"},
        {"VKS5\t0\n\n" + vks5_row(1), false, "an empty line between"},
        {"VKS7\t2", false, "flag 2"},
        {"VKS7\tx", false, "flag x"},
        {"VKS7\t0\r\n", false, "a carriage return after the header"},
        {"VKS5\t0\n" + vks5_row(1) + "\r\n", false, "a carriage return before the line feed"},
        {"VKS7\t01", false, "a longer flag"},
        {"VKS5\t0\n " + vks5_row(1), false, "a blank before the first column"},
        {"VKS5\t0\n" + vks5_row(1) + "\t", false, "a tab after the last column"},
        {"VKS5\t0\n" + vks5_row(1) + "\textra", false, "a column too many"},
    };
    for (const auto& c : cases) EXPECT_EQ(scoped(c.body), c.readable ? "" : unreadable) << c.why;
    // Past the tag check, the reader itself holds the header to its form.
    EXPECT_EQ(refusal([] { setup::parse_replay_board("VKS7 \t0"); }), unreadable);
    // The blank sits after the flag here and before the tab above, so both sides of the header are
    // held to the exact form.
    EXPECT_EQ(refusal([] { setup::parse_replay_board("VKS7\t0 "); }), unreadable);
}

// The refused rows are aimed at one column at a time, and limits are tested in pairs: 20 and 21
// characters for a pilot, 15 and 16 for a score, 256 and 257 bytes for a detail. Widening a limit
// in the reader means moving both halves of its pair.
TEST(BoardFormat, ColumnGrammars) {
    const auto row = [](const std::string& rank, const std::string& ship, const std::string& unverified,
                        const std::string& stage, const std::string& run_id, const std::string& pilot,
                        const std::string& score, const std::string& detail) {
        // VKS7 puts the unverified flag and the stage between ship and id, giving eight columns.
        // Keep the order of the parameters, because all of them are strings and a swap would still
        // compile.
        return "VKS7\t0\n" + rank + "\t" + ship + "\t" + unverified + "\t" + stage + "\t" + run_id + "\t" + pilot +
               "\t" + score + "\t" + detail;
    };
    const std::string ok_pilot = "Pilot";
    const struct {
        std::string body;
        bool readable;
        const char* why;
    } cases[] = {
        {row("1", "4", "0", "6", id, ok_pilot, "1", "d"), true, "highest ship and stage"},
        {row("1999999999", "1", "0", "1", id, ok_pilot, "1", "d"), true, "a ten-digit rank"},
        {row("0", "1", "0", "1", id, ok_pilot, "1", "d"), false, "rank 0"},
        {row("01", "1", "0", "1", id, ok_pilot, "1", "d"), false, "a leading zero"},
        {row("19999999999", "1", "0", "1", id, ok_pilot, "1", "d"), false, "an eleven-digit rank"},
        {row("", "1", "0", "1", id, ok_pilot, "1", "d"), false, "an empty rank"},
        {row("1a", "1", "0", "1", id, ok_pilot, "1", "d"), false, "a letter in the rank"},
        {row("1", "5", "0", "1", id, ok_pilot, "1", "d"), false, "ship 5"},
        {row("1", "12", "0", "1", id, ok_pilot, "1", "d"), false, "a two-digit ship"},
        {row("1", "1", "2", "1", id, ok_pilot, "1", "d"), false, "unverified 2"},
        {row("1", "1", "0", "7", id, ok_pilot, "1", "d"), false, "stage 7"},
        {row("1", "1", "1", "1", "-", ok_pilot, "1", "d"), false, "a one-edition row needs an id"},
        {row("1", "1", "0", "1", "0123456789ABCDEF0123456789abcdef", ok_pilot, "1", "d"), false, "upper-case id"},
        {row("1", "1", "0", "1", id.substr(1), ok_pilot, "1", "d"), false, "a 31-digit id"},
        {row("1", "1", "0", "1", id, std::string(20, 'p'), "1", "d"), true, "a 20-character pilot"},
        {row("1", "1", "0", "1", id, std::string(21, 'p'), "1", "d"), false, "a 21-character pilot"},
        {row("1", "1", "0", "1", id, "", "1", "d"), false, "an empty pilot"},
        {row("1", "1", "0", "1", id, "p\xC3\xA9", "1", "d"), false, "a non-ASCII pilot"},
        {row("1", "1", "0", "1", id, ok_pilot, std::string(15, '9'), "d"), true, "a 15-character score"},
        {row("1", "1", "0", "1", id, ok_pilot, std::string(16, '9'), "d"), false, "a 16-character score"},
        {row("1", "1", "0", "1", id, ok_pilot, "1.5", "d"), false, "a dot in the score"},
        {row("1", "1", "0", "1", id, ok_pilot, "1", std::string(256, 'd')), true, "a 256-byte detail"},
        {row("1", "1", "0", "1", id, ok_pilot, "1", std::string(257, 'd')), false, "a 257-byte detail"},
        {row("1", "1", "0", "1", id, ok_pilot, "1", "a<b"), false, "a < in the detail"},
        {row("1", "1", "0", "1", id, ok_pilot, "1", "a>b"), false, "a > in the detail"},
        {row("1", "1", "0", "1", id, ok_pilot, "1", "a\rb"), false, "a CR in the detail"},
        {row("1", "1", "0", "1", id, ok_pilot, "1", ""), false, "an empty detail"},
    };
    // Since each body has a valid tag and header, a refusal here comes from the row.
    for (const auto& c : cases) EXPECT_EQ(scoped(c.body), c.readable ? "" : unreadable) << c.why;
}

// VKS8 rows have nine columns, with the edition's name before the detail. A dash may stand for a
// missing id, and an unverified run must have the dash, unlike on a one-edition board, where a row
// always needs an id.
TEST(BoardFormat, TheCombinedBoardKeepsItsOwnRules) {
    const auto all = [](const std::string& body) {
        return refusal([&] { setup::parse_scoped_board(body, 0, "all"); });
    };
    const std::string verified = "3\t1\t0\t6\t" + id + "\tPilot\t9,000\tarcade\tclear";
    // A verified run without an id is allowed, so the dash alone does not mark a run as
    // unverified.
    const std::string dash = "4\t2\t0\t2\t-\tPilot\t8,000\tsaturn\tstage 2";
    const std::string pending = "5\t0\t1\t0\t-\tPilot\t7,000\tarcade\td";
    const auto board =
        setup::parse_scoped_board("VKS8\t1\n" + verified + "\n" + dash + "\n" + pending + "\n", 0, "all");
    EXPECT_TRUE(board.more);
    ASSERT_EQ(board.runs.size(), 3u);
    EXPECT_EQ(board.runs[0].id, id);
    EXPECT_EQ(board.runs[0].edition, 1);
    EXPECT_EQ(board.runs[0].stage, 6);
    EXPECT_EQ(board.runs[1].id, "") << "a dash is no id";
    EXPECT_EQ(board.runs[1].edition, 2);
    EXPECT_EQ(board.runs[1].ship, 2);
    EXPECT_TRUE(board.runs[2].unverified);

    // The same run with a dash in place of the id is the accepted `pending` row above.
    EXPECT_EQ(all("VKS8\t0\n5\t0\t1\t0\t" + id + "\tPilot\t7,000\tarcade\td"), unreadable)
        << "an unverified run with an id";
    EXPECT_EQ(all("VKS8\t0\n5\t0\t0\t0\t-\tPilot\t7,000\tsega\td"), unreadable) << "an unknown edition";
    EXPECT_EQ(all("VKS8\t0\n5\t0\t0\t0\t-\tPilot\t7,000\tArcade\td"), unreadable) << "edition in upper case";
    EXPECT_EQ(all("VKS8\t0\n05\t0\t0\t0\t-\tPilot\t7,000\tarcade\td"), unreadable) << "a leading zero";
    EXPECT_EQ(all("VKS8\t2"), unreadable);
    std::string hundred_and_one = "VKS8\t0";
    for (int i = 1; i <= 101; ++i) hundred_and_one += "\n" + std::to_string(i) + "\t0\t0\t0\t-\tP\t1\tarcade\td";
    EXPECT_EQ(all(hundred_and_one), unreadable);
    // Cutting at the last line feed drops row 101 and leaves 100, and the body is then read. That
    // shows the refusal above was about the count and not the shape of the rows.
    EXPECT_EQ(all(hundred_and_one.substr(0, hundred_and_one.rfind('\n'))), "");
}

// The expected text depends on the edition asked for, not on the body: "VKS5\t0" is refused for
// "all" with the advice to choose an edition, and an empty body gets a different sentence for
// "saturn" than for "all".
TEST(BoardFormat, ABodyOfTheWrongKindIsRefusedBeforeReading) {
    const std::string no_editions = "All editions is unavailable. Choose Arcade or Saturn.";
    const std::string no_scores = "Single-credit scores are unavailable.";
    const std::string vks4 = "VKS4\t0\n1\t" + id + "\tP\t1\td";
    const std::string vks8 = "VKS8\t0\n1\t0\t0\t0\t-\tP\t1\tarcade\td";
    EXPECT_EQ(scoped(vks4, 0, "arcade"), "");
    // The body accepted at difficulty 0 is refused at 3, so VKS4 serves only a board that is not
    // narrowed to one level.
    EXPECT_EQ(scoped(vks4, 3, "arcade"), no_scores);
    EXPECT_EQ(scoped("VKS3\t0", 0, "arcade"), no_scores);
    EXPECT_EQ(scoped("VKS3\t0", 0, "saturn"), no_scores);
    EXPECT_EQ(scoped(vks8, 0, "arcade"), no_scores);
    // The tag has to open the body; finding it further in does not count.
    EXPECT_EQ(scoped("<html>VKS5\t0</html>", 0, "arcade"), no_scores);
    EXPECT_EQ(scoped("", 0, "saturn"), no_scores);
    EXPECT_EQ(scoped("VKS5", 0, "saturn"), no_scores) << "a tag without its tab";
    EXPECT_EQ(scoped("VKS5\t0", 0, "all"), no_editions);
    EXPECT_EQ(scoped("", 0, "all"), no_editions);
    EXPECT_EQ(scoped(vks8, 0, "all"), "");
}

// Recursive pattern matching can use stack for each character, and running out would end the whole
// test program instead of throwing. Getting the ordinary refusal back is therefore the point of
// these checks.
TEST(BoardFormat, AHugeLineIsRefusedWithoutExhaustingTheStack) {
    // 128 KiB without a tab, then with tabs where the patterns would look.
    const std::string huge(128 * 1024, 'a');
    EXPECT_EQ(scoped("VKS5\t0\n" + huge), unreadable);
    // Here the long run is the detail, far past its 256 bytes, behind columns that are all valid,
    // so the reader gets as far as the last column before refusing. The next check puts it in the
    // id instead.
    EXPECT_EQ(scoped("VKS5\t0\n1\t1\t" + id + "\tP\t1\t" + huge), unreadable);
    EXPECT_EQ(scoped("VKS5\t0\n1\t1\t" + huge + "\tP\t1\td"), unreadable);
    EXPECT_EQ(scoped("VKS8\t0\n" + huge, 0, "all"), unreadable);
    // The combined board has its own row rules, so its last column is tried with the same length.
    EXPECT_EQ(scoped("VKS8\t0\n1\t0\t0\t0\t-\tP\t1\tarcade\t" + huge, 0, "all"), unreadable);
}

}  // namespace
