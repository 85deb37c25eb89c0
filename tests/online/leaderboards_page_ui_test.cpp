// The Leaderboards page: whole frames of the launcher against the stand-in
// service (paging, filters, failures, Watch), and the rows drawn in a bare
// frame where their text can be read back.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>  // only to read the logged text of a frame

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/boards.h"
#include "fixtures/replays.h"
#include "online/board_client.h"
#include "online/leaderboards_rules.h"
#include "online/replay_service.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"
#include "support/online_standin.h"
#include "support/page_harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::OnlineStandin;
using testing_support::PageHarness;

const std::string path = "/leaderboard?format=single-credit&levels=1&pending=1&stages=1";

// Builds the exact target of a board request. target("all", "all", "off", "4", 1) ends in
// "&edition=all&board=combined&settings=all&scoring_fixes=off&difficulty=4&page=1", while a single
// edition gets no "board" parameter. The difficulty is the number sent, not the place in the list,
// and the page is the service's page of up to a hundred rows, not the display page of ten.
std::string target(const std::string& edition, const std::string& settings, const std::string& scoring,
                   const std::string& difficulty, int page) {
    return path + "&edition=" + edition + (edition == "all" ? "&board=combined" : "") + "&settings=" + settings +
           "&scoring_fixes=" + scoring + "&difficulty=" + difficulty + "&page=" + std::to_string(page);
}

// Runs passes until the leaderboard task has been collected.
void settle(PageHarness& ui) {
    // The task stays valid until a frame collects its result, so drawing frames is what ends this
    // loop. With 10 ms between them, 1500 passes allow at least 15 seconds before giving up. With
    // no task running the loop is skipped, so settling after a local page turn does no harm.
    for (int i = 0; i < 1500 && ui.wizard().board_task.valid(); ++i) {
        ui.frame();
        SDL_Delay(10);
    }
    // A failed ASSERT in a helper returns from the helper alone: the calling test carries on with
    // the failure recorded.
    ASSERT_FALSE(ui.wizard().board_task.valid()) << "the leaderboard task did not end";
    // The items the tests read are those of the last frame, so the collected result has to be
    // drawn before anything is looked up.
    ui.frame(2);
}

// Visible Watch buttons in the last frame: one per listed run with a replay.
int watch_buttons(const PageHarness& ui) {
    // Only visible items count, which is why open() makes the window tall enough for a full page
    // of rows. The text must be exactly "Watch", so a longer label would not be counted.
    return static_cast<int>(std::count_if(ui.items().begin(), ui.items().end(),
                                          [](const auto& item) { return item.visible && item.text == "Watch"; }));
}

// Drops the method and headers and keeps the order in which the requests were logged, for
// comparing a whole conversation with a list.
std::vector<std::string> targets(const OnlineStandin& service) {
    std::vector<std::string> found;
    for (const auto& r : service.requests()) found.push_back(r.target);
    return found;
}

// False covers both a disabled control and one that was not drawn at all, so an EXPECT_FALSE on
// this does not tell the two apart.
bool enabled(const PageHarness& ui, const char* label) {
    const auto item = ui.find(label);
    return item && item->enabled;
}

// Each test registers its replies first, then calls open() and drives the page by clicks. Wizard
// fields set before open() shape the first request, as the failure test does with edition and
// difficulty.
class LeaderboardsPage : public testing::Test {
protected:
    PageHarness ui;  // first: SDL's environment, which the service extends, lives with it
    OnlineStandin service;

    // Showing the page is what sends the first request, so the replies must be in place by now.
    // When this returns, the first batch or its failure has been drawn.
    void open() {
        // Tall enough for ten rows and the paging line below them.
        SDL_SetWindowSize(ui.window(), 960, 1000);
        ui.frame();
        ui.wizard().show_page(Page::leaderboards);
        settle(ui);
    }
    // Finds the control in the drawn items, so whatever it belongs to must have been drawn by an
    // earlier frame. On a miss the message lists what was on the page.
    void click(const char* label) { ASSERT_TRUE(ui.click(label)) << label << " in: " << ui.describe(); }
};

// Two layers of paging meet here: the service hands out a hundred rows, the page shows ten.
// Display pages 1 to 10 come out of service page 1, and display page 11 is the first that needs
// service page 2.
TEST_F(LeaderboardsPage, TenRowsPerPageOverBatchesOfAHundred) {
    service.reply("GET", target("all", "all", "off", "4", 1),
                  {.body = fixtures::board_body({.tag = "VKS8", .rows = 100, .more = true})});
    // Ranks go on at 101, so the front row's rank later tells which batch is held.
    service.reply("GET", target("all", "all", "off", "4", 2),
                  {.body = fixtures::board_body({.tag = "VKS8", .rows = 100, .more = true, .first_rank = 101})});
    open();
    EXPECT_EQ(targets(service), std::vector<std::string>{target("all", "all", "off", "4", 1)})
        << "the first visit: all editions, all settings, Standard, original scoring";
    EXPECT_EQ(watch_buttons(ui), 10) << ui.describe();
    // ImGui takes a control's identity from what follows "###", so this lookup still works once
    // the drawn text changes to "Filters (2)".
    const auto filters = ui.find("Filters###score-filters");
    ASSERT_TRUE(filters);
    EXPECT_EQ(filters->text, "Filters");
    EXPECT_FALSE(enabled(ui, "Previous"));

    for (int page = 2; page <= 10; ++page) {
        // One frame is enough after this click, as the rows are already in memory and no task has
        // to be waited for.
        click("Next");
        ui.frame();
        EXPECT_EQ(ui.wizard().board_page, static_cast<std::uint32_t>(page));
        EXPECT_EQ(watch_buttons(ui), 10);
    }
    EXPECT_EQ(service.requests().size(), 1u) << "pages 2 to 10 come from memory";
    // The rows of page 10 are the last of the batch, but the reply said there are more, so Next
    // stays usable and now has to ask the service.
    click("Next");
    settle(ui);
    EXPECT_EQ(service.requests().back().target, target("all", "all", "off", "4", 2));
    EXPECT_EQ(ui.wizard().board_page, 11u);
    // Display pages at which the batches begin. A hundred rows fill ten pages, so the second batch
    // starts at 11, and as it also has more behind it, a third is expected at 11 + 10 = 21.
    EXPECT_EQ(ui.wizard().batch_starts, (std::vector<std::uint32_t>{1, 11, 21}));
    EXPECT_EQ(watch_buttons(ui), 10);
    ASSERT_TRUE(ui.wizard().board);
    EXPECT_EQ(ui.wizard().board->runs.front().rank, "101");

    // Only one batch is held at a time, so going back from page 11 to 10 asks for service page 1
    // again.
    click("Previous");
    settle(ui);
    EXPECT_EQ(service.requests().back().target, target("all", "all", "off", "4", 1));
    EXPECT_EQ(ui.wizard().board_page, 10u);
    EXPECT_EQ(watch_buttons(ui), 10);
}

TEST_F(LeaderboardsPage, FiltersAskAgainFromTheFirstPage) {
    service.reply("GET", target("all", "all", "off", "4", 1),
                  {.body = fixtures::board_body({.tag = "VKS8", .rows = 30})});
    // Answers the leaderboard targets other than the first visit's, so the filter requests below
    // need no routes of their own. The tests then check what was asked, not which rows came back.
    service.reply("GET", "/leaderboard*", {.body = fixtures::board_body({.tag = "VKS7", .rows = 30, .more = true})});
    open();
    click("Next");
    ui.frame();
    EXPECT_EQ(ui.wizard().board_page, 2u);

    // Standard is entry 5 of the combined list and is sent as 4; on Arcade it becomes entry 4,
    // also sent as 4. The page goes from 2 back to 1 because page 2 of another filter's list means
    // nothing here.
    click("Arcade");
    settle(ui);
    EXPECT_EQ(service.requests().back().target, target("arcade", "all", "off", "4", 1))
        << "Standard carried over as Arcade 4";
    EXPECT_EQ(ui.wizard().board_page, 1u);
    // Arcade 4 is the default difficulty of that edition, so changing the edition alone shows no
    // count on the button.
    EXPECT_EQ(ui.find("Filters###score-filters")->text, "Filters");

    click("Filters###score-filters");
    // The panel, and after it the entries of an opened list, exist only once a frame has drawn
    // them. Without the frame between, the next click would find nothing.
    ui.frame();
    click("Difficulty");
    ui.frame();
    click("3");
    settle(ui);
    EXPECT_EQ(service.requests().back().target, target("arcade", "all", "off", "3", 1));
    click("Settings");
    ui.frame();
    click("Slowdown on");
    settle(ui);
    EXPECT_EQ(service.requests().back().target, target("arcade", "slowdown", "off", "3", 1));
    const auto filters = ui.find("Filters###score-filters");
    ASSERT_TRUE(filters);
    // Difficulty 3 instead of 4 and "slowdown" instead of all settings make two. The edition
    // itself is not counted, and scoring is still at its default.
    EXPECT_EQ(filters->text, "Filters (2)");

    // Fixed scoring offers the arcade fixes; Original takes "Bonus cap" back.
    click("Fixed");
    settle(ui);
    click("Settings");
    ui.frame();
    // Replaces "slowdown", since one setting is chosen at a time, and difficulty 3 stays as it
    // was.
    click("Bonus cap");
    settle(ui);
    EXPECT_EQ(service.requests().back().target, target("arcade", "bonus-cap", "on", "3", 1));
    const auto before = service.requests().size();
    click("Original");
    settle(ui);
    EXPECT_EQ(ui.wizard().board_settings, 0);
    // The click changes the scoring and also resets the setting it no longer allows, yet this must
    // cost one request, not one for each change.
    ASSERT_EQ(service.requests().size(), before + 1);
    EXPECT_EQ(service.requests().back().target, target("arcade", "all", "off", "3", 1));
}

// Two kinds of failure are told apart. A failed refresh of the same batch leaves its rows on
// screen, while a failed move to another batch has already dropped them and leaves the page empty.
TEST_F(LeaderboardsPage, FailuresKeepOrDropTheRowsAsTheyShould) {
    service.reply("GET", target("arcade", "all", "off", "4", 1),
                  {.body = fixtures::board_body({.tag = "VKS7", .rows = 100, .more = true}), .times = 1});
    // Set before the page opens, so the first request already asks for Arcade 4.
    ui.wizard().board_edition = setup::arcade_edition;
    ui.wizard().board_difficulty = 4;
    open();
    EXPECT_EQ(watch_buttons(ui), 10);
    // No copy to fall back on: the failure reaches the page.
    fs::remove_all(ui.data_folder() / "single-credit-boards");

    click("Refresh");
    settle(ui);
    EXPECT_EQ(ui.wizard().board_error,
              "Could not read the online leaderboard. Try refreshing it. Showing previous scores.");
    EXPECT_EQ(watch_buttons(ui), 10) << "a failed refresh keeps the rows";

    // These turns are served from the rows the failed refresh kept, so none of them needs the
    // service.
    for (int page = 2; page <= 10; ++page) click("Next"), ui.frame();
    click("Next");
    settle(ui);
    // The page number moves on even though the request failed. That lets Previous lead back to
    // page 10 instead of page 9.
    EXPECT_EQ(ui.wizard().board_page, 11u);
    EXPECT_EQ(ui.wizard().board_error, "Could not read the online leaderboard. Try refreshing it.")
        << "no rows remain, so the text stands alone";
    EXPECT_FALSE(ui.wizard().board);
    EXPECT_EQ(watch_buttons(ui), 0);
    EXPECT_FALSE(enabled(ui, "Next"));
    EXPECT_TRUE(enabled(ui, "Previous"));
    // The earlier route is used up, so the way back needs a fresh reply for the first batch.
    service.reply("GET", target("arcade", "all", "off", "4", 1),
                  {.body = fixtures::board_body({.tag = "VKS7", .rows = 100, .more = true})});
    click("Previous");
    settle(ui);
    EXPECT_EQ(ui.wizard().board_page, 10u);
    // A batch that arrives clears the earlier error as well as filling the rows.
    EXPECT_EQ(ui.wizard().board_error, "");
    EXPECT_EQ(watch_buttons(ui), 10);
}

// Follows one run from the click to the saved file: the message at once, the transfer in the
// background, the file in the library, and then a second Watch that needs no download.
TEST_F(LeaderboardsPage, WatchStartsTheDownloadOfTheListedRun) {
    service.reply("GET", "/leaderboard*", {.body = fixtures::board_body({.tag = "VKS8", .rows = 3})});
    service.reply("GET", "/r/*", {.body = fixtures::valid_replay(true)});
    open();
    ASSERT_EQ(watch_buttons(ui), 3);
    // Three rows carry this label, and the expected message shows that the first one, Pilot 1, is
    // the one clicked.
    click("Watch");
    EXPECT_EQ(ui.wizard().info_text, "Downloading Pilot 1 - " + fixtures::board_row_score(1) + "\u2026");
    EXPECT_TRUE(ui.wizard().transfer_task.valid());
    ui.frame();
    EXPECT_FALSE(enabled(ui, "Watch")) << "one replay transfer at a time";
    EXPECT_FALSE(enabled(ui, "Refresh"));

    // The run is saved into the library; a second Watch finds it there.
    for (int i = 0; i < 1500 && ui.wizard().transfer_task.valid(); ++i) {
        ui.frame();
        SDL_Delay(10);
    }
    ASSERT_FALSE(ui.wizard().transfer_task.valid());
    // The saved path is worked out from the run, so one rebuilt from the fixture's id, pilot and
    // score for rank 1 must lead to the file the page wrote.
    setup::OnlineRun first;
    first.id = fixtures::board_row_id(1);
    first.pilot = fixtures::board_row_pilot(1);
    first.score = fixtures::board_row_score(1);
    const fs::path saved = setup::online_replay_path(first, ui.data_folder());
    EXPECT_TRUE(fs::is_regular_file(saved)) << saved;
    EXPECT_EQ(service.requests().back().target, "/r/" + first.id + ".vkr");
    ui.wizard().show_page(Page::leaderboards);
    settle(ui);
    click("Watch");
    EXPECT_EQ(ui.wizard().info_text, "Opening replay\u2026");
}

// The rows and lines of the page drawn in a bare frame, whose text the
// toolkit's log gives back as it was drawn.
class BoardFrames : public testing::Test {
protected:
    testing_support::TempDir dir;
    std::unique_ptr<setup::Wizard> wizard;
    ImGuiContext* context = nullptr;

    void SetUp() override {
        fs::create_directories(dir / "data");
        // Only the data folder is created. The install and font paths point at nothing, so the
        // page has to draw without them.
        wizard = std::make_unique<setup::Wizard>(
            nullptr, setup::Paths{dir / "data", dir / "install" / "Game" / "VoscaKelpa", dir / "install" / "none.ttf"});
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from reading or writing its settings file in the working directory.
        io.IniFilename = nullptr;
        // No renderer backend runs here. The flag tells ImGui that textures are handled on
        // request, so NewFrame does not insist on a font atlas built beforehand.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        io.DisplaySize = ImVec2(960, 660);
        io.DeltaTime = 1.0f / 60.0f;
        setup::apply_launcher_style();
    }
    void TearDown() override {
        // The wizard goes first, while the ImGui context it was used with still exists.
        wizard.reset();
        ImGui::DestroyContext(context);
    }

    // One frame of the page with the pointer at `mouse`; the text it drew.
    std::string frame(ImVec2 mouse = ImVec2(-FLT_MAX, -FLT_MAX)) {
        // Input events are taken up by NewFrame, so the pointer must be queued before it. ImGui
        // reads -FLT_MAX as no pointer at all, so the default call hovers nothing.
        ImGui::GetIO().AddMousePosEvent(mouse.x, mouse.y);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(960, 660));
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::LogToBuffer();
        wizard->leaderboards_page();
        // LogFinish empties the buffer, so the text has to be copied out before it.
        const std::string logged = GImGui->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        ImGui::Render();
        return logged;
    }
};

// Moves on by one character after a hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(BoardFrames, ServerTextIsDrawnAsItIsNeverAsAFormat) {
    // Used as a format, "%s" would read an argument that was not passed and "%n" would write
    // through one. Drawn as plain text, the string comes back character for character.
    const std::string detail = "100% run %s%n";
    setup::ReplayBoard board = setup::parse_scoped_board(fixtures::board_body({.tag = "VKS8",
                                                                               .rows = 3,
                                                                               .unverified_rank = 2,
                                                                               .no_replay_rank = 3,
                                                                               .detail = detail,
                                                                               .edition = "saturn"}),
                                                         4, "all");
    board.message = "%s%n Showing saved scores.";
    // The board's message, the error line and the run's detail each carry a different text with
    // percent signs, so each count below belongs to one place on the page.
    wizard->board = board;
    wizard->board_error = "%d%s%n";
    // ImGui bases much of a layout on the frame before, so the first frame only settles the sizes
    // and its text is not used.
    frame();
    std::string drawn = frame();
    EXPECT_EQ(occurrences(drawn, "%s%n Showing saved scores."), 1) << drawn;
    EXPECT_EQ(occurrences(drawn, "%d%s%n"), 1);
    EXPECT_EQ(occurrences(drawn, "Watch"), 1) << "rank 2 is unverified, rank 3 has no replay";
    EXPECT_EQ(occurrences(drawn, "Unverified"), 1);
    EXPECT_EQ(occurrences(drawn, "Unavailable"), 1);
    EXPECT_EQ(occurrences(drawn, "Pilot 3"), 1);
    EXPECT_EQ(occurrences(drawn, detail), 0) << "the detail shows only in the row's tooltip";

    // The pointer on the first row's pilot cell shows its tooltip.
    const std::size_t row_at = drawn.find("Pilot 1");
    ASSERT_NE(row_at, std::string::npos);
    float y = -1;
    // Steps down the window at x = 200, two pixels at a time, until the detail shows up. Since it
    // is drawn only in a tooltip, its appearance means the pointer is on a row, whatever the row
    // height or style.
    for (float probe = 0; probe < 660 && y < 0; probe += 2) {
        const std::string text = frame(ImVec2(200, probe));
        if (text.find(detail) != std::string::npos) y = probe;
    }
    ASSERT_GE(y, 0) << "no row showed its tooltip";
    const std::string tooltip = frame(ImVec2(200, y));
    EXPECT_EQ(occurrences(tooltip, detail), 1) << tooltip;
    // "Saturn" may stand elsewhere on the page, so the count is compared with the frame without a
    // tooltip: exactly one more must have come from it.
    EXPECT_EQ(occurrences(tooltip, "Saturn"), occurrences(drawn, "Saturn") + 1) << "the run's edition";
    EXPECT_EQ(occurrences(tooltip, "Stage 1"), 1) << "the stage of rank 1";
}

}  // namespace
