// The Windows command line and environment block as text; the tests under
// Wine start a real child program with them.
#include "base/windows_process_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(WindowsCommandLine, QuotesWhatTheRuntimeParserWouldSplitOrLose) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"quote\"d", "\"quote\\\"d\""},
        {"\"", "\"\\\"\""},
        // Backslashes are plain characters unless a quote follows them.
        {"C:\\Games\\Vosca", "C:\\Games\\Vosca"},
        {"trailing\\", "trailing\\"},
        {"a\\\\b", "a\\\\b"},
        // Quoted, a trailing backslash would escape the closing quote.
        {"C:\\Game Data\\", "\"C:\\Game Data\\\\\""},
        {"two\\\\ end\\\\", "\"two\\\\ end\\\\\\\\\""},
        // Before an inner quote: each backslash doubled, plus one for the quote.
        {"back\\\"slash", "\"back\\\\\\\"slash\""},
        {"\\\\\"", "\"\\\\\\\\\\\"\""},
        {"ゲーム データ", "\"ゲーム データ\""},
        {"%PATH%", "%PATH%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const char* args[] = {c.argument, nullptr};
        EXPECT_EQ(setup::windows_command_line(args), c.quoted);
    }
}

TEST(WindowsCommandLine, JoinsTheProgramAndItsArgumentsWithOneSpace) {
    const char* args[] = {"C:\\Program Files\\Vosca\\Game\\VoscaKelpa.exe", "--record-replay", "", "a b", nullptr};
    EXPECT_EQ(setup::windows_command_line(args),
              "\"C:\\Program Files\\Vosca\\Game\\VoscaKelpa.exe\" --record-replay \"\" \"a b\"");
    const char* none[] = {nullptr};
    EXPECT_EQ(setup::windows_command_line(none), "");
}

TEST(WindowsEnvironmentBlock, SortedByNameWithoutCaseEachEndedAndTheWholeEndedOnceMore) {
    EXPECT_EQ(setup::windows_environment_block({"b=2", "A=1", "=C:=C:\\Games", "a_b=x=y", "Path=C:\\x"}),
              "=C:=C:\\Games\0A=1\0a_b=x=y\0b=2\0Path=C:\\x\0\0"s);
    // Names compare without their '=': as whole texts "A0=1" would come first ('0' < '=').
    EXPECT_EQ(setup::windows_environment_block({"A0=1", "A=2"}), "A=2\0A0=1\0\0"s);
    EXPECT_EQ(setup::windows_environment_block({"VOSCA_PILOT_NAME=ゲーム"}), "VOSCA_PILOT_NAME=ゲーム\0\0"s);
    EXPECT_EQ(setup::windows_environment_block({}), "\0\0"s) << "an empty environment, not a missing one";
}

}  // namespace
