// The pilot polls against the stand-in service, with the launcher's clock in
// the test's hand: creation results, link checks and renames.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "base/preferences.h"
#include "fixtures/saturn_disc.h"
#include "launch/standin_harness.h"
#include "online/pilot_device.h"
#include "support/online_standin.h"

namespace {

namespace fs = std::filesystem;
using testing_support::OnlineStandin;
using testing_support::Reply;
using testing_support::write_file;

// The second line of the service's "start" reply, and the credential in the grant file that
// hold_device writes.
const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string pilot_id = "fedcba9876543210fedcba9876543210";
// Same length and form as pilot_id, so a reply that carries it is well formed and differs in the
// pilot it names.
const std::string other_id = "00000000000000000000000000000000";
constexpr const char* status_path = "/api/pilot/device/status";

// Shared by the wizards of a test and moved by assignment alone, so a one-minute interval passes
// without waiting. It sits at namespace scope because test_clock is a plain function with nothing
// to capture.
std::uint64_t now_ms = 0;
std::uint64_t test_clock() { return now_ms; }

class PilotPolls : public standin::Fixture {
protected:
    OnlineStandin service;

    void SetUp() override {
        Fixture::SetUp();
        // The clock is a global, so without this a test would start at the time the previous one
        // in the same process left behind.
        now_ms = 0;
    }

    // The clock is replaced before the wizard is handed out, so the first poll_scores already
    // counts in now_ms.
    std::unique_ptr<setup::Wizard> make_wizard() {
        auto w = make();
        w->ticks = &test_clock;
        return w;
    }

    // Leaves the grant as a finished device request would: a folder named by the code, with the
    // bearer line in it. A test can then go without a "start" reply.
    void hold_device(const std::string& code) {
        fs::create_directories(data / "pilot-devices" / code);
        write_file(data / "pilot-devices" / code / "authorization", "Authorization: Bearer " + token + "\n");
    }

    // A linked pilot named Ace with score uploads on or off.
    void link_pilot(bool uploads) {
        // The code must be the one "pilot.ini" names as its device below, since the link rests on
        // the two together.
        hold_device("ABCD2345");
        write_file(data / "pilot.ini", "[pilot]\nid = " + pilot_id + "\ndevice = ABCD2345\ndevice_owned = true\n");
        // The first literal is wrapped in std::string because two string literals cannot be joined
        // with +. Both upload switches follow the argument, while automatic_scores stays off in
        // either case.
        write_file(data / "settings.ini", std::string("[online]\nboard_name = Ace\nautomatic_scores = off\n") +
                                              "score_uploads = " + (uploads ? "true" : "false") +
                                              "\nreplay_uploads = " + (uploads ? "true" : "false") +
                                              "\n[replays]\npilot = Ace\n");
    }

    // Polls until the pilot and rename tasks are collected.
    static void settle(setup::Wizard& w) {
        // Measured in real time because now_ms stands still here. A task that hangs becomes a
        // failure after 60 seconds instead of blocking the run.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The body runs before the condition is tested, so a check that is due now is started by
        // the first pass and then waited for. A future stops being valid once its result has been
        // taken, so the loop ends after collection, not merely when the task is done.
        do {
            w.poll_scores();
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the pilot task did not end";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (w.pilot_task.valid() || w.rename_task.valid());
    }

    std::size_t status_requests() const {
        std::size_t count = 0;
        for (const auto& r : service.requests()) count += r.target == status_path;
        return count;
    }

    static void type(std::array<char, 64>& field, const std::string& text) {
        // Clearing first removes the tail of a longer earlier text and supplies the closing zero.
        // The text may have at most 63 bytes: 64 would leave no zero, and memcpy checks no bound.
        field.fill('\0');
        std::memcpy(field.data(), text.data(), text.size());
    }
};

TEST_F(PilotPolls, APilotCreatedWithSharingOnEndsWithSharingOn) {
    // Creation takes two requests: "start" answers with the device code and the token on separate
    // lines, "create" with the pilot id and the accepted name.
    service.reply("POST", "/api/pilot/device/start", {.body = "ABCD2345\n" + token});
    service.reply("POST", "/api/pilot/device/create", {.body = pilot_id + "\nAce"});
    auto w = make_wizard();
    EXPECT_FALSE(w->pilot_linked());
    // The field keeps blanks around the name while the request gets it without them. The creation
    // must still end with no message and the plain name stored.
    type(w->pilot_name, " Ace ");
    // This wish is what turns the uploads on: the second half of the test leaves it unset and ends
    // with nothing shared. It is used up by the creation, as the flags checked below show.
    w->share_new_pilot = true;
    w->begin_native_pilot("Ace");
    EXPECT_TRUE(w->creating_pilot);
    settle(*w);

    EXPECT_EQ(w->pilot_message, "");
    EXPECT_FALSE(w->creating_pilot || w->share_after_create || w->share_new_pilot);
    EXPECT_TRUE(w->pilot_linked());
    EXPECT_TRUE(w->sharing_scores());
    // The clock stayed at 0, so the next link check is due at 0 + 60000 ms.
    EXPECT_EQ(w->next_pilot_check, 60000u);
    // A second store opened on the file shows what reached the disk, not just what the wizard
    // holds in memory.
    const setup::Preferences settings(data / "settings.ini");
    EXPECT_EQ(settings.get("online", "score_uploads", ""), "true");
    EXPECT_EQ(settings.get("online", "replay_uploads", ""), "true");
    EXPECT_EQ(settings.get("online", "board_name", ""), "Ace");
    EXPECT_EQ(settings.get("replays", "pilot", ""), "Ace");
    EXPECT_TRUE(fs::is_directory(settings.score_queue()));
    EXPECT_EQ(w->settings_ini.score_queue(), settings.score_queue());
    const setup::Preferences pilot(data / "pilot.ini");
    EXPECT_EQ(pilot.get("pilot", "id", ""), pilot_id);
    EXPECT_EQ(pilot.get("pilot", "device", ""), "ABCD2345");
    EXPECT_EQ(pilot.get("pilot", "device_owned", ""), "true");
    // The fallback is "?" so that an empty result means a key stored with no value, not a missing
    // key.
    EXPECT_EQ(pilot.get(setup::native_pilot_section, "code", "?"), "");
    EXPECT_EQ(pilot.get(setup::native_pilot_section, "attempted_name", "?"), "");

    // Without the checkbox the new pilot shares nothing.
    fs::remove_all(data);
    fs::create_directories(data);
    service.clear_replies();
    service.reply("POST", "/api/pilot/device/start", {.body = "WXYZ6789\n" + token});
    service.reply("POST", "/api/pilot/device/create", {.body = pilot_id + "\nBee"});
    // The new wizard is built before the assignment destroys the old one. It starts from the
    // emptied folder, whereas the old one still has the first pilot in memory.
    w = make_wizard();
    w->begin_native_pilot("Bee");
    settle(*w);
    EXPECT_TRUE(w->pilot_linked());
    EXPECT_FALSE(w->sharing_scores());
    EXPECT_FALSE(w->include_score);
    EXPECT_EQ(w->settings_ini.get("online", "automatic_scores", ""), "off");
}

TEST_F(PilotPolls, CreationErrorsReachThePageInItsLanguage) {
    hold_device("ABCD2345");
    // The stored code and the held grant stand for a creation that already has its device, so
    // "create" is the one reply this test has to register.
    write_file(data / "pilot.ini", "[native_pilot_creation]\ncode = ABCD2345\n");
    service.reply("POST", "/api/pilot/device/create", {.status = 409, .body = "That name is reserved."});
    auto w = make_wizard();
    type(w->pilot_name, "  Ace\t");
    w->begin_native_pilot("Ace");
    settle(*w);
    // The service's own sentence is replaced by the launcher's wording for a 409. The name is kept
    // in taken_name without the blanks of the field.
    EXPECT_EQ(w->pilot_message, "That name is taken. Choose another name.");
    EXPECT_EQ(w->taken_name, "Ace");
    EXPECT_TRUE(w->pilot_failed);
    EXPECT_FALSE(w->creating_pilot);

    // Japanese: the sentence of the kind. The store follows the file the task wrote.
    service.clear_replies();
    service.reply("POST", "/api/pilot/device/create", {.status = 429});
    w->japanese = true;
    // After the 409 another name may be tried. A 429 instead leaves "Bee" stored as
    // attempted_name, which ties the next attempt to that name.
    w->begin_native_pilot("Bee");
    settle(*w);
    EXPECT_EQ(w->pilot_message, "作成が混み合っています。時間をおいて再試行してください。");
    EXPECT_TRUE(w->taken_name.empty());
    EXPECT_EQ(w->pilot_ini.get(setup::native_pilot_section, "attempted_name", ""), "Bee");

    // Plain errors stay English in both languages.
    w->begin_native_pilot("Cee");
    settle(*w);
    EXPECT_EQ(w->pilot_message, "Retry the same name to resolve the previous pilot creation.");
    EXPECT_TRUE(w->pilot_failed);
}

TEST_F(PilotPolls, ACreationThatFinishesWhileTheGameRunsIsAppliedAfterItEnds) {
    fixtures::install_saturn_disc(data / "disc");
    service.reply("POST", "/api/pilot/device/start", {.body = "ABCD2345\n" + token});
    service.reply("POST", "/api/pilot/device/create", {.body = pilot_id + "\nAce"});
    const fs::path release = dir / "release";
    standin::set("VOSCA_STANDIN_WAIT_FOR", release.c_str());
    auto w = make_wizard();
    w->begin_native_pilot("Ace");
    w->launch(setup::Game::saturn, false, {}, false, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    // wait returns once the result is ready but does not take it. A future still valid after five
    // polls was therefore left alone on purpose, not because the task was slow.
    w->pilot_task.wait();
    for (int i = 0; i < 5; ++i) w->poll_scores();
    EXPECT_TRUE(w->pilot_task.valid()) << "held back while the game runs";
    // The record on disk is held back too, not just the wizard's own state.
    EXPECT_EQ(setup::Preferences(data / "pilot.ini").get("pilot", "id", ""), "");

    write_file(release, "");
    ASSERT_TRUE(standin::wait_for_game_end(*w));
    w->poll_scores();
    EXPECT_FALSE(w->pilot_task.valid());
    EXPECT_TRUE(w->pilot_linked());
    EXPECT_EQ(setup::Preferences(data / "pilot.ini").get("pilot", "id", ""), pilot_id);
}

TEST_F(PilotPolls, ALinkCheckThatDoesNotConfirmThePilotMarksItUnverifiedUntilRestart) {
    // Three ways to fail the check: no pilot confirmed yet, a well-formed answer for a different
    // pilot, and a refused grant with no body.
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {
        {"pending", {.body = "pending"}},
        {"another pilot", {.body = other_id + "\nAce"}},
        {"grant refused", {.status = 401}},
    };
    for (const auto& c : cases) {
        link_pilot(true);
        service.clear_replies();
        service.reply("POST", status_path, c.reply);
        // The ten-minute loop at the end of the previous case leaves the clock at 601000, so it
        // goes back to 0 for the new wizard.
        now_ms = 0;
        auto w = make_wizard();
        ASSERT_TRUE(w->pilot_linked()) << c.what;
        const auto before = status_requests();
        w->poll_scores();
        EXPECT_TRUE(w->pilot_task.valid()) << c.what << ": the first pass checks";
        settle(*w);
        EXPECT_EQ(status_requests(), before + 1) << c.what;
        EXPECT_TRUE(w->pilot_unverified) << c.what;
        EXPECT_FALSE(w->pilot_linked()) << c.what;
        EXPECT_FALSE(w->sharing_scores()) << c.what;
        // The files stay: only this run of the launcher distrusts the pilot.
        EXPECT_EQ(w->pilot_ini.get("pilot", "id", ""), pilot_id) << c.what;
        // Covers ten minutes in 601 polls, time for ten more checks at one a minute. The count
        // must stay where the first check left it.
        for (now_ms = 0; now_ms <= 600000; now_ms += 1000) w->poll_scores();
        EXPECT_EQ(status_requests(), before + 1) << c.what << ": no further check";
        // A new wizard on the same files is linked again because pilot_unverified lives in memory
        // and is not stored.
        EXPECT_TRUE(make_wizard()->pilot_linked()) << c.what << ": a restart trusts the grant file again";
    }
}

TEST_F(PilotPolls, AConfirmedCheckKeepsThePilotAndTakesTheServicesName) {
    link_pilot(true);
    service.reply("POST", status_path, {.body = pilot_id + "\nAce Two"});
    auto w = make_wizard();
    // A leftover message, to show that a confirmed check clears it.
    w->pilot_message = "old";
    w->poll_scores();
    settle(*w);
    EXPECT_TRUE(w->pilot_linked());
    EXPECT_EQ(w->pilot_message, "");
    EXPECT_EQ(w->settings_ini.leaderboard_name(), "Ace Two");
    const setup::Preferences settings(data / "settings.ini");
    EXPECT_EQ(settings.get("online", "board_name", ""), "Ace Two");
    EXPECT_EQ(settings.get("replays", "pilot", ""), "Ace Two");
}

TEST_F(PilotPolls, AnUnreachableServiceKeepsThePilotLinkedAndRetriesAfterAMinute) {
    link_pilot(true);
    // A 503 says nothing about the pilot, so unlike the 401 above it must not break the link.
    service.reply("POST", status_path, {.status = 503});
    auto w = make_wizard();
    // Starting at 1000 instead of 0 shows that the minute runs from the check itself: the next is
    // due at 1000 + 60000 = 61000.
    now_ms = 1000;
    w->poll_scores();
    settle(*w);
    EXPECT_TRUE(w->pilot_linked());
    EXPECT_EQ(w->pilot_message, "Replay service temporarily unavailable.");
    EXPECT_EQ(status_requests(), 1u);
    // The last poll of this loop is at 60500, half a second before the check is due.
    for (now_ms = 1000; now_ms < 61000; now_ms += 500) w->poll_scores();
    EXPECT_EQ(status_requests(), 1u) << "nothing before 60 s";
    EXPECT_FALSE(w->pilot_task.valid());
    now_ms = 61000;
    w->poll_scores();
    EXPECT_TRUE(w->pilot_task.valid()) << "the next check at 60 s";
    settle(*w);
    EXPECT_EQ(status_requests(), 2u);
}

TEST_F(PilotPolls, NoCheckWhileScoreUploadsAreOff) {
    link_pilot(false);
    service.reply("POST", status_path, {.body = "pending"});
    auto w = make_wizard();
    for (now_ms = 0; now_ms <= 300000; now_ms += 1000) w->poll_scores();
    EXPECT_FALSE(w->pilot_task.valid());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(w->pilot_linked()) << "on the strength of the local grant file";
    // Switched on, the next test within 3 s starts one.
    w->save_preference("online", "replay_uploads", "true");
    w->save_preference("online", "score_uploads", "true");
    // The loop ended with the clock at 301000, so this poll comes at 304000, four seconds after
    // the previous one at 300000 and past the 3 s wait.
    now_ms += 3000;
    w->poll_scores();
    EXPECT_TRUE(w->pilot_task.valid());
    settle(*w);
}

TEST_F(PilotPolls, ARenameIsWrittenOnlyForThePilotItWasMadeFor) {
    link_pilot(false);
    service.reply("POST", "/api/pilot/device/rename", {.body = pilot_id + "\nBee"});
    auto w = make_wizard();
    // The form state and an empty board are set by hand because the test starts the task itself. A
    // successful rename must close the form and drop the board.
    w->renaming = true;
    w->board = setup::ReplayBoard{};
    w->rename_task =
        std::async(std::launch::async, [&] { return setup::rename_native_pilot(data, pilot_id, "ABCD2345", "Bee"); });
    // The result is collected at 500, which moves the next link check to 500 + 60000 = 60500.
    now_ms = 500;
    settle(*w);
    EXPECT_EQ(w->rename_notice, "Pilot name changed.");
    EXPECT_EQ(w->rename_error, "");
    EXPECT_FALSE(w->renaming);
    EXPECT_FALSE(w->board);
    EXPECT_EQ(w->next_pilot_check, 60500u);
    EXPECT_EQ(w->settings_ini.leaderboard_name(), "Bee");
    EXPECT_EQ(setup::Preferences(data / "settings.ini").get("replays", "pilot", ""), "Bee");

    // Confirmed after another launcher changed "pilot.ini": nothing is written.
    w->renaming = true;
    // The file changes inside the task, after the service has confirmed but before settle can
    // collect the result. This fixes the order without a race: the link is a success, yet it no
    // longer fits "pilot.ini".
    w->rename_task = std::async(std::launch::async, [&] {
        setup::PilotLink link = setup::rename_native_pilot(data, pilot_id, "ABCD2345", "Bee");
        write_file(data / "pilot.ini", "[pilot]\nid = " + other_id + "\ndevice = ABCD2345\n");
        return link;
    });
    // Taken before settle, because collecting the result is the step that would write the
    // settings.
    const std::string settings_before = testing_support::read_file(data / "settings.ini");
    settle(*w);
    EXPECT_EQ(w->rename_error, "This pilot changed during the request. No local changes made.");
    EXPECT_TRUE(w->renaming) << "the form stays open";
    EXPECT_EQ(testing_support::read_file(data / "settings.ini"), settings_before);

    // A refusal in Japanese: the sentence of its kind.
    w->japanese = true;
    // Needs the "pilot.ini" left by the step above. The sentence is the one pilot_rename_japanese
    // gives for kind 3.
    w->rename_task = std::async(std::launch::async, [&] {
        return setup::rename_native_pilot(data, pilot_id, "ABCD2345", "Cee");  // "pilot.ini" names another pilot
    });
    settle(*w);
    EXPECT_EQ(w->rename_error, "この端末でパイロットを確認できません。");
}

}  // namespace
