// Settings-row layout: the label column and where an option row's radio
// buttons go.
#include "shell/drawing_kit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(LabelColumn, AtLeast164AndOtherwiseLabelPlusSpacing) {
    EXPECT_FLOAT_EQ(setup::label_column(0, 12), 164);
    EXPECT_FLOAT_EQ(setup::label_column(152, 12), 164);
    EXPECT_FLOAT_EQ(setup::label_column(153, 12), 165);
    EXPECT_FLOAT_EQ(setup::label_column(300, 12), 312);
}

// Launcher metrics: item spacing 12, a box of frame height 35 + inner gap 4.
setup::OptionRowMetrics row(float avail, float label_width = 50) {
    setup::OptionRowMetrics m;
    m.x0 = 28;
    m.avail = avail;
    m.label_width = label_width;
    m.item_spacing = 12;
    m.box = 39;
    return m;
}

TEST(OptionRowPlan, ChoicesSitBesideTheLabelColumnWhenTheRowFits) {
    const std::vector<float> widths = {30, 40};
    // need = 164 + (30 + 39) + (40 + 39) + 12 = 324
    for (float avail : {324.0f, 600.0f}) {
        const auto plan = setup::plan_option_row(row(avail), widths.data(), 2);
        EXPECT_TRUE(plan.beside_label) << avail;
        EXPECT_FALSE(plan.new_line[0]);
        EXPECT_FALSE(plan.new_line[1]);
        EXPECT_FLOAT_EQ(plan.x[0], 28 + 164);
        EXPECT_FLOAT_EQ(plan.x[1], 28 + 164 + 69 + 12);
    }
    // A long label widens the column.
    const auto wide = setup::plan_option_row(row(600, 200), widths.data(), 2);
    EXPECT_FLOAT_EQ(wide.column, 212);
    EXPECT_FLOAT_EQ(wide.x[0], 28 + 212);
}

TEST(OptionRowPlan, ARowTooWideStartsOnTheNextLineAndWrapsEachChoiceThatWouldPassTheEdge) {
    const std::vector<float> widths = {30, 40, 50};
    // need = 164 + 69 + 79 + 89 + 24 = 425: one pixel short.
    const auto next_line = setup::plan_option_row(row(424), widths.data(), 3);
    EXPECT_FALSE(next_line.beside_label);
    EXPECT_TRUE(next_line.new_line[0]);
    EXPECT_FLOAT_EQ(next_line.x[0], 28);
    EXPECT_FALSE(next_line.new_line[1]);
    EXPECT_FLOAT_EQ(next_line.x[1], 28 + 69 + 12);
    EXPECT_FALSE(next_line.new_line[2]);
    EXPECT_FLOAT_EQ(next_line.x[2], 28 + 69 + 12 + 79 + 12);

    // 160 wide: choice 1 ends at 28 + 69 + 12 + 79 = 188 = x0 + avail and stays;
    // choice 2 would end at 188 + 12 + 89, past the edge, and wraps.
    const auto wrapped = setup::plan_option_row(row(160), widths.data(), 3);
    EXPECT_TRUE(wrapped.new_line[0]);
    EXPECT_FALSE(wrapped.new_line[1]);
    EXPECT_TRUE(wrapped.new_line[2]);
    EXPECT_FLOAT_EQ(wrapped.x[2], 28);

    // So narrow that every choice has a line of its own.
    const auto narrow = setup::plan_option_row(row(100), widths.data(), 3);
    EXPECT_TRUE(narrow.new_line[0]);
    EXPECT_TRUE(narrow.new_line[1]);
    EXPECT_TRUE(narrow.new_line[2]);
}

TEST(OptionRowPlan, AnyNumberOfChoicesWrapsOneByOne) {
    // The TV filter's five choices: need = 164 + 5 * (40 + 39) + 4 * 12 = 607.
    const std::vector<float> widths(5, 40);
    const auto beside = setup::plan_option_row(row(607), widths.data(), widths.size());
    ASSERT_EQ(beside.x.size(), 5u);
    EXPECT_TRUE(beside.beside_label);
    EXPECT_FLOAT_EQ(beside.x[4], 28 + 164 + 4 * (79 + 12));

    // 300 wide from x0 28: three choices end at 28 + 3 * 79 + 2 * 12 = 289, a fourth would pass 328.
    const auto wrapped = setup::plan_option_row(row(300), widths.data(), widths.size());
    EXPECT_FALSE(wrapped.beside_label);
    const std::vector<bool> new_line = {true, false, false, true, false};
    EXPECT_EQ(wrapped.new_line, new_line);
    EXPECT_FLOAT_EQ(wrapped.x[3], 28);
    EXPECT_FLOAT_EQ(wrapped.x[4], 28 + 79 + 12);
}

// The toolkit starts an ID afresh at "###": the rewritten form of outside
// text holds no two '#' together, and unlike texts stay unlike.
TEST(OutsideId, HoldsNoIdMarksAndKeepsTextsApart) {
    const std::vector<std::string> texts = {"",      "#",     "##",           "###",        "a###x", "b###x",
                                            "#\x01", "\x01#", "#\x01\x02",    "##\x01",     "\x01",  "\x01\x02",
                                            "x",     "x#",    "/home/p/a##b", "/home/p/a#b"};
    std::set<std::string> seen;
    for (const std::string& text : texts) {
        const std::string id = setup::outside_id(text);
        EXPECT_EQ(id.find("##"), std::string::npos) << text;
        EXPECT_TRUE(seen.insert(id).second) << "two texts share the form of " << text;
    }
}

}  // namespace
