// The Pilot page, headless, with the stand-in service answering: its states
// in both looks and languages (frames left in the build's screenshots
// folder), the name rules on the create button, and the rename form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "online/pilot_device.h"
#include "shell/wizard.h"
#include "support/online_standin.h"
#include "support/page_harness.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::write_file;

// Sixty-four hex digits; linked_pilot writes them after "Authorization: Bearer ", so the
// authorization file holds one complete header line.
const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string pilot_id = "fedcba9876543210fedcba9876543210";

void linked_pilot(const fs::path& data) {
    fs::create_directories(data / "pilot-devices" / "ABCD2345");
    write_file(data / "pilot-devices" / "ABCD2345" / "authorization", "Authorization: Bearer " + token + "\n");
    write_file(data / "pilot.ini", "[pilot]\nid = " + pilot_id + "\ndevice = ABCD2345\ndevice_owned = true\n");
    write_file(data / "settings.ini",
               "[online]\nboard_name = Ace\nautomatic_scores = off\nscore_uploads = true\nreplay_uploads = true\n");
}

// Sets the name field as typing would leave it.
void set_field(std::array<char, 64>& field, const std::string& text) {
    // std::string::copy adds no terminator, so the zeros written first provide it. At most 63
    // characters are copied, which keeps the last byte zero for longer text.
    field.fill('\0');
    text.copy(field.data(), field.size() - 1);
}

// An item that is not drawn also gives false, so the EXPECT_TRUE records a failure of its own;
// without it, an EXPECT_FALSE(enabled(...)) would pass on a missing button.
bool enabled(const PageHarness& ui, const char* label) {
    const auto item = ui.find(label);
    EXPECT_TRUE(item) << label << " not drawn: " << ui.describe();
    return item && item->enabled;
}

// Replaces what the focused name field holds, as a player types: the page
// opens with its first field focused.
void retype(PageHarness& ui, const std::string& text) {
    // Select all, then delete, so nothing of the earlier text survives. An empty text stops there
    // and leaves the field empty.
    ui.press(SDLK_A, SDL_KMOD_CTRL);
    ui.press(SDLK_BACKSPACE);
    if (!text.empty()) ui.type_text(text);
}

TEST(PilotPage, DrawnInBothLooksAndLanguagesWithTheServiceAnswering) {
    const fs::path shots = fs::path(VOSCA_BUILD_DIR) / "screenshots";
    fs::create_directories(shots);
    struct State {
        const char* name;
        bool linked;
        const char* english;   // an item the page draws in English
        const char* japanese;  // the same in Japanese
    };
    const State states[] = {
        {"new", false, "Create pilot", "パイロットを作成"},
        {"linked", true, "Save new name", "新しい名前を保存"},
    };
    // Two looks, two languages and two states make eight frames, each from a harness and service
    // of its own so that nothing carries over.
    for (const bool menu_look : {false, true}) {
        for (const bool japanese : {false, true}) {
            for (const State& state : states) {
                HarnessOptions options;
                options.prepare = [&](const fs::path& data) {
                    if (state.linked) linked_pilot(data);
                };
                PageHarness ui(options);
                testing_support::OnlineStandin service;
                // The body is the pilot id, a newline and the name. Both match what linked_pilot
                // wrote.
                service.reply("POST", "/api/pilot/device/status", {.body = pilot_id + "\nAce"});
                auto& w = ui.wizard();
                w.japanese = japanese;
                w.arcade_installed = menu_look;
                w.saturn_installed = menu_look;
                w.show_page(Page::pilot);
                ui.frame(2);
                // The wait needs both conditions: before the check has started there is no valid
                // task, so the empty request list keeps it going, and once the request is in, the
                // task stays valid until the page has taken the answer. The cap of 2000 frames
                // turns a missing answer into failed expectations instead of a hang.
                if (state.linked) {
                    // The first pass's link check, answered and applied.
                    for (int i = 0; i < 2000 && (w.pilot_task.valid() || service.requests().empty()); ++i) ui.frame();
                    // Exactly one: drawing further frames while the answer is on its way must not
                    // send the check again.
                    EXPECT_EQ(service.requests().size(), 1u);
                    EXPECT_TRUE(w.pilot_linked());
                    EXPECT_EQ(w.pilot_message, "");
                    ASSERT_TRUE(ui.click(japanese ? "パイロット名を変更" : "Change pilot name"));
                    ui.frame();
                    EXPECT_TRUE(ui.find("##new-pilot-name")) << ui.describe();
                    EXPECT_FALSE(enabled(ui, "###save-pilot-name")) << "the name has not changed yet";
                } else {
                    retype(ui, "Ace");
                    EXPECT_EQ(std::string(w.pilot_name.data()), "Ace");
                }
                // For example, the linked state in the menu look and Japanese gives
                // pilot-linked-menu-ja.
                const std::string name =
                    std::string("pilot-") + state.name + (menu_look ? "-menu" : "-setup") + (japanese ? "-ja" : "-en");
                const auto item = ui.find(japanese ? state.japanese : state.english);
                EXPECT_TRUE(item && item->visible) << name << ": " << ui.describe();
                const testing_support::Image image = ui.screenshot();
                // With four bytes to a pixel, size / 8 is half the pixel count, so more than half
                // of the frame must differ from the clear colour.
                EXPECT_GT(image.count_not(testing_support::clear_colour), image.rgba.size() / 8) << name;
                // The checks above do not end the test when they fail, so the frame is still saved
                // for looking at.
                image.write_bmp(shots / (name + ".bmp"));
            }
        }
    }
}

TEST(PilotPage, TheCreateButtonFollowsTheNameRules) {
    PageHarness ui;
    testing_support::OnlineStandin service;
    auto& w = ui.wizard();
    w.show_page(Page::pilot);
    // Spaces and a tab around a name are accepted, the placeholder is refused in either case,
    // punctuation alone is not a name, and the last entry is refused at 21 characters.
    const struct {
        const char* field;
        bool enabled;
    } cases[] = {
        {"", false},          {"Ace", true},        {"  Ace\t", true},
        {"Your Name", false}, {"YOUR NAME", false}, {"pilot name 2", true},
        {"..-", false},       {"Ace!", false},      {"123456789012345678901", false},
    };
    ui.frame(2);
    for (const auto& c : cases) {
        retype(ui, c.field);
        EXPECT_EQ(enabled(ui, "###create-pilot"), c.enabled) << "'" << c.field << "'";
    }
    // Typing alone, valid name or not, must never reach the service.
    EXPECT_TRUE(service.requests().empty());
}

TEST(PilotPage, APendingNameIsTheOnlyOneThatMayBeSentAgain) {
    HarnessOptions options;
    options.prepare = [](const fs::path& data) {
        // A creation that was begun with the name Bee and has no result yet; there is no [pilot]
        // section, so no pilot is linked.
        write_file(data / "pilot.ini", "[native_pilot_creation]\ncode = ABCD2345\nattempted_name = Bee\n");
    };
    PageHarness ui(options);
    testing_support::OnlineStandin service;
    auto& w = ui.wizard();
    w.show_page(Page::pilot);
    ui.frame(2);
    EXPECT_TRUE(enabled(ui, "##pilot-name")) << "editable after a restart";
    // The part after ### finds the button whatever its visible text, which changes between "Retry
    // creating pilot" and "Create pilot" in this test.
    EXPECT_EQ(ui.find("###create-pilot")->text, "Retry creating pilot");
    EXPECT_FALSE(enabled(ui, "###create-pilot"));
    retype(ui, "Ace");
    EXPECT_FALSE(enabled(ui, "###create-pilot"));
    retype(ui, "Bee");
    ui.frame();
    EXPECT_TRUE(enabled(ui, "###create-pilot"));
    EXPECT_FALSE(enabled(ui, "##pilot-name")) << "locked while it holds the pending name";

    // After a refusal as taken the name must change before a new try.
    w.taken_name = "Bee";
    // Sets up by hand what a refusal leaves: the name remembered as taken, the failure flag, and
    // an attempted_name that is empty again.
    w.pilot_failed = true;
    write_file(ui.data_folder() / "pilot.ini", "[native_pilot_creation]\ncode = ABCD2345\nattempted_name =\n");
    // The wizard holds its own Preferences object, so it is rebuilt from the rewritten file.
    w.pilot_ini = setup::Preferences(ui.data_folder() / "pilot.ini");
    ui.frame();
    EXPECT_EQ(ui.find("###create-pilot")->text, "Create pilot");
    // The field still holds Bee, the taken name, so the button stays off, while the field is
    // unlocked because no name is pending any more.
    EXPECT_FALSE(enabled(ui, "###create-pilot"));
    EXPECT_TRUE(enabled(ui, "##pilot-name"));
    EXPECT_TRUE(service.requests().empty());
}

TEST(PilotPage, TheRenameFormWaitsForOtherTransfersAndTheGame) {
    HarnessOptions options;
    options.prepare = linked_pilot;
    PageHarness ui(options);
    testing_support::OnlineStandin service;
    service.reply("POST", "/api/pilot/device/status", {.body = pilot_id + "\nAce"});
    service.reply("POST", "/api/pilot/device/rename", {.body = pilot_id + "\nBee"});
    auto& w = ui.wizard();
    w.show_page(Page::pilot);
    for (int i = 0; i < 2000 && (w.pilot_task.valid() || service.requests().empty()); ++i) ui.frame();
    ASSERT_TRUE(ui.click("Change pilot name"));
    ui.frame();
    // Writes straight into the wizard's buffer, so a frame must be drawn before the button
    // reflects it.
    set_field(w.new_pilot_name, "Bee");
    ui.frame();
    EXPECT_TRUE(enabled(ui, "###save-pilot-name"));
    // A deferred future is valid at once but runs nothing until someone waits on it or gets its
    // result, so it stands for an upload that stays in progress as long as the test wants.
    w.upload_task = std::async(std::launch::deferred, [] { return setup::ReplayTransfer{}; });
    ui.frame();
    EXPECT_FALSE(enabled(ui, "###save-pilot-name")) << "a queued score uploads";
    // An empty future is not valid, which ends the pretended upload.
    w.upload_task = {};
    ui.frame();

    ASSERT_TRUE(ui.click("###save-pilot-name"));
    for (int i = 0; i < 2000 && (w.rename_task.valid() || w.renaming); ++i) ui.frame();
    EXPECT_EQ(w.rename_notice, "Pilot name changed.");
    // The new name must also reach the settings, which linked_pilot had filled with Ace.
    EXPECT_EQ(w.settings_ini.leaderboard_name(), "Bee");
    EXPECT_TRUE(ui.find("Change pilot name"));
}

}  // namespace
