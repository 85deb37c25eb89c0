// The names a player may give a pilot, and the Japanese sentences by kind.
#include "online/pilot_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(PilotRules, NewPilotNames) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Ace", true},
        {"pilot name 2", true},
        {"A", true},
        {"12345678901234567890", true},
        {"a.b_c-d", true},
        {"Your Name", false},
        {"your name", false},
        {"YOUR NAME", false},
        {"Pilot Name", false},
        {"NO PILOT SET UP", false},
        {"no pilot set up", false},
        {" Ace", false},  // callers trim first; the rule itself does not
        {"Ace ", false},
        {"...", false},
        {".-_.", false},
        {"", false},
        {"123456789012345678901", false},
        {"Ace!", false},
        {"Äce", false},
        {"A\tB", false},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::valid_new_pilot_name(c.name), c.valid) << "'" << c.name << "'";
}

TEST(PilotRules, JapaneseSentencesByKind) {
    EXPECT_STREQ(setup::pilot_create_japanese(0), "この名前は使われています。別の名前を入力してください。");
    EXPECT_STREQ(setup::pilot_create_japanese(2), "現在は作成できません。公開はオフです。");
    EXPECT_STREQ(setup::pilot_create_japanese(5), "作成を確認できません。同じ名前で再試行してください。");
    EXPECT_STREQ(setup::pilot_rename_japanese(1), "変更を確認できません。通信を確認し、同じ名前で再試行してください。");
    EXPECT_STREQ(setup::pilot_rename_japanese(3), "この端末でパイロットを確認できません。");
    EXPECT_STREQ(setup::pilot_rename_japanese(5), "変更を確認できません。同じ名前で再試行してください。");
    // Each kind has its own sentence, and a kind out of range is "not confirmed".
    std::set<std::string> create;
    std::set<std::string> rename;
    for (int kind = 0; kind < 6; ++kind) {
        create.insert(setup::pilot_create_japanese(kind));
        rename.insert(setup::pilot_rename_japanese(kind));
    }
    EXPECT_EQ(create.size(), 6u);
    EXPECT_EQ(rename.size(), 6u);
    EXPECT_STREQ(setup::pilot_create_japanese(6), setup::pilot_create_japanese(5));
    EXPECT_STREQ(setup::pilot_rename_japanese(-1), setup::pilot_rename_japanese(5));
}

}  // namespace
