// Replay shares and queued score uploads: the exact request, the refusals
// before any request, which outcomes let a queued run go, and how its
// deletion is kept inside the queue and made durable.
#include "online/score_upload.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/scratch.h"
#include "base/utf8_text.h"
#include "base/version.h"
#include "import/file_sync.h"
#include "online/score_profile.h"
#include "online/score_queue.h"
#include "online/service_address.h"
#include "support/curl_stand_in.h"
#include "support/online_standin.h"
#include "support/recording_commit.h"
#include "support/scratch_child.h"
#include "tables/test/online_seams.h"

namespace {

namespace fs = std::filesystem;
using score_profile::Profile;
using testing_support::OnlineStandin;
using testing_support::read_file;
using testing_support::RecordingCommit;
using testing_support::write_file;

const std::string link_needed = "A verified pilot on this device is needed to upload saved scores.";

TEST(QueueNames, PointsAreOneToTenDigitsBelowTwoToThe32) {
    const struct {
        const char* name;
        std::uint32_t points;
    } cases[] = {
        {"score-950-ship2-level5-v1.2.3-exit", 950},
        {"score-0042-ship3", 42},
        {"score-4294967295-ship1-exit", 4294967295u},
        {"score-4294967296-ship1-exit", 0},
        {"score-12345678901-ship1-exit", 0},  // eleven digits
        {"score-0-ship1-exit", 0},
        {"score--ship1-exit", 0},
        {"score-12a-ship1-exit", 0},
        {"score-950", 0},  // no "-" ends the points
        {"Score-950-ship1-exit", 0},
        {"x-score-950-ship1-exit", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::queued_points(c.name), c.points) << c.name;
}

TEST(QueueNames, AGameVersionIsThreeGroupsOfUpToFiveDigits) {
    const struct {
        const char* name;
        const char* version;
    } cases[] = {
        {"score-1-v0.4.58-exit", "0.4.58"},
        {"score-1-ship2-v12345.0.99999", "12345.0.99999"},
        {"score-1-v1.2-exit", ""},
        {"score-1-v1.2.3.4-exit", ""},
        {"score-1-v.1.2-exit", ""},
        {"score-1-v1..2.3-exit", ""},
        {"score-1-v1.2.3.-exit", ""},
        {"score-1-v123456.1.1-exit", ""},
        {"score-1-v1.2a.3-exit", ""},
        {"score-1-vx-v1.2.3-exit", ""},  // only the first "-v" counts
        {"score-1-exit", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(setup::queued_game_version(c.name), c.version) << c.name;
}

// curl's place is taken by a recorder: it writes the arguments it got, one a
// line, and answers a replay id with status 200.
class UploadArguments : public testing::Test {
protected:
    testing_support::TempDir dir;
    Profile profile{dir / "data"};
    fs::path argument_file = dir / "arguments.txt";

    void SetUp() override {
        setup::test_seams::use_curl_program(testing_support::curl_stand_in(
            dir.path(), {"record", setup::utf8(argument_file), "out", std::string(score_profile::replay_id) + "200"}));
    }
    void TearDown() override { setup::test_seams::use_curl_program(""); }

    // The caller's arguments: what follows curl's fixed options.
    std::vector<std::string> request() const {
        std::vector<std::string> all;
        std::istringstream in(read_file(argument_file));
        for (std::string line; std::getline(in, line);) all.push_back(line);
        const auto fixed = std::find(all.begin(), all.end(), "%{http_code}");
        return fixed == all.end() ? all : std::vector<std::string>(fixed + 1, all.end());
    }

    // What an upload under the profile's pilot sends first, up to the
    // upload version, followed by `rest`.
    std::vector<std::string> pilot_upload(const std::vector<std::string>& rest) const {
        std::vector<std::string> sent = {"--header", "Content-Type: application/octet-stream",
                                         "--header", "X-Vosca-Pilot: Ace Pilot",
                                         "--header", "@" + profile.grant.string(),
                                         "--header", "X-Vosca-Account: 1",
                                         "--header", "X-Vosca-Owner: " + score_profile::pilot_id,
                                         "--header", std::string("X-Vosca-Upload-Version: ") + setup::vosca_version};
        sent.insert(sent.end(), rest.begin(), rest.end());
        return sent;
    }
};

TEST_F(UploadArguments, AnAnonymousShareSendsNoPilotButTheEmptyPilotHeader) {
    // Score uploads do not matter for an anonymous share.
    profile.write_settings("true", "false");
    const auto replay = dir / "library run.vkr";
    write_file(replay, fixtures::valid_replay(true));
    const auto got = setup::share_online(replay, "", profile.settings);
    EXPECT_EQ(got.message, "");
    EXPECT_EQ(got.link, setup::replay_prefix() + score_profile::replay_id);
    const std::vector<std::string> expected = {"--header",
                                               "Content-Type: application/octet-stream",
                                               "--header",
                                               "X-Vosca-Pilot: ",
                                               "--data-binary",
                                               "@" + replay.string(),
                                               setup::replay_server() + "/api/replays"};
    EXPECT_EQ(request(), expected);
    EXPECT_EQ(read_file(replay), fixtures::valid_replay(true)) << "a shared replay is never changed";
}

TEST_F(UploadArguments, ANamedUploadHandsCurlTheGrantFileNeverTheToken) {
    const auto replay = dir / "library run.vkr";
    write_file(replay, fixtures::valid_replay(false));
    ASSERT_EQ(setup::share_online(replay, "Ace Pilot", profile.settings).message, "");
    const std::vector<std::string> expected =
        pilot_upload({"--data-binary", "@" + replay.string(), setup::replay_server() + "/api/replays"});
    EXPECT_EQ(request(), expected);
    EXPECT_EQ(read_file(argument_file).find(score_profile::token), std::string::npos);
}

TEST_F(UploadArguments, AQueuedRunReportsWhatItsEntryNameCarries) {
    const auto run = profile.entry("score-0042-ship3-level5-v0.4.58-shown");
    ASSERT_EQ(setup::submit_pending_score(run, profile.settings).message, "");
    const std::vector<std::string> expected = pilot_upload(
        {"--header", "X-Vosca-Game-Version: 0.4.58", "--header", "X-Vosca-Reported-Score: 42", "--header",
         "X-Vosca-Reported-Ship: 3", "--data-binary", "@" + run.string(), setup::replay_server() + "/api/replays"});
    EXPECT_EQ(request(), expected);
    EXPECT_FALSE(fs::exists(run.parent_path())) << "an accepted run leaves the queue";
}

TEST_F(UploadArguments, EntryNamesWithoutPointsSendNoScoreOrShip) {
    const struct {
        const char* name;
        std::vector<std::string> reported;  // the headers after the upload version
    } cases[] = {
        {"score-0-ship1-exit-shown", {}},
        {"score--ship1-exit-shown", {}},
        {"score-12345678901-ship1-exit-shown", {}},
        {"score-4294967296-ship1-exit-shown", {}},
        {"score-4294967295-ship1-exit-shown",
         {"--header", "X-Vosca-Reported-Score: 4294967295", "--header", "X-Vosca-Reported-Ship: 1"}},
        {"score-77-ship5-v1.2-exit-shown", {"--header", "X-Vosca-Reported-Score: 77"}},
        {"odd-entry", {}},
    };
    for (const auto& c : cases) {
        const auto run = profile.entry(c.name);
        ASSERT_EQ(setup::submit_pending_score(run, profile.settings).message, "") << c.name;
        const auto sent = request();
        const auto version = std::find_if(sent.begin(), sent.end(),
                                          [](const std::string& a) { return a.starts_with("X-Vosca-Upload-Version"); });
        ASSERT_NE(version, sent.end()) << c.name;
        const std::vector<std::string> reported(version + 1, sent.end() - 3);
        EXPECT_EQ(reported, c.reported) << c.name;
    }
}

// Checks that fail before anything is sent.
TEST_F(UploadArguments, RefusalsComeBeforeAnyRequest) {
    const auto library = dir / "library run.vkr";
    write_file(library, fixtures::valid_replay(false));
    const auto outside = dir / "elsewhere" / "score-5-ship1-exit-shown" / "run.vkr";
    fs::create_directories(outside.parent_path());
    write_file(outside, fixtures::valid_replay(false));
    write_file(dir / "damaged.vkr", fixtures::valid_replay(false).substr(0, 20));
    write_file(dir / "automated.vkr", score_profile::automated_replay());

    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<setup::ReplayTransfer()> upload;
        std::string message;
        bool retry;
    } cases[] = {
        {"damaged", [] {}, [&] { return setup::share_online(dir / "damaged.vkr", "", profile.settings); },
         "The replay is incomplete or damaged.", false},
        {"automated", [] {}, [&] { return setup::share_online(dir / "automated.vkr", "", profile.settings); },
         "Automated recordings are for local playback only.", false},
        {"bad name", [] {}, [&] { return setup::share_online(library, " Ace", profile.settings); },
         "Use letters, numbers, spaces, dots, underscores or hyphens for your pilot name.", false},
        {"replay uploads off", [&] { profile.write_settings("false", "true"); },
         [&] { return setup::share_online(library, "", profile.settings); },
         "Replay uploads are off under Leaderboards > Pilot.", false},
        {"score uploads off", [&] { profile.write_settings("true", "false"); },
         [&] { return setup::share_online(library, "Ace Pilot", profile.settings); },
         "Score uploads are off under Leaderboards > Pilot.", false},
        {"outside the queue", [] {}, [&] { return setup::submit_pending_score(outside, profile.settings); },
         "Online highscore settings changed.", false},
        {"no board name", [&] { profile.write_settings("true", "true", ""); },
         [&] { return setup::submit_pending_score(profile.entry("score-5-ship1-exit-shown"), profile.settings); },
         "Online highscore settings changed.", false},
        {"upper-case pilot id",
         [&] {
             write_file(profile.data / "pilot.ini",
                        "[pilot]\nid = 00112233445566778899AABBCCDDEEFF\ndevice = ABCDEFGH\n");
         },
         [&] { return setup::share_online(library, "Ace Pilot", profile.settings); }, link_needed, true},
        {"bad device code",
         [&] {
             write_file(profile.data / "pilot.ini",
                        "[pilot]\nid = " + score_profile::pilot_id + "\ndevice = ABCDEFGI\n");
         },
         [&] { return setup::share_online(library, "Ace Pilot", profile.settings); }, link_needed, true},
        {"no grant file", [&] { fs::remove(profile.grant); },
         [&] { return setup::share_online(library, "Ace Pilot", profile.settings); }, link_needed, true},
    };
    for (const auto& c : cases) {
        const Profile fresh(profile.data);  // every case starts from the sharing profile
        c.prepare();
        const auto got = c.upload();
        EXPECT_EQ(got.message, c.message) << c.what;
        EXPECT_EQ(got.retry, c.retry) << c.what;
        EXPECT_TRUE(got.link.empty()) << c.what;
        EXPECT_FALSE(fs::exists(argument_file)) << c.what << ": nothing may be sent";
    }
}

// Against the stand-in service: what arrives, and what becomes of the run.
class UploadService : public testing::Test {
protected:
    testing_support::TempDir dir;
    Profile profile{dir / "data"};
    OnlineStandin service;
};

TEST_F(UploadService, TheServiceReceivesTheRunUnderThePilotsGrant) {
    const std::string bytes = fixtures::valid_replay(true);
    const auto run = profile.entry("score-950-ship2-level5-v1.2.3-exit-shown", bytes);
    service.reply("POST", "/api/replays", {.body = score_profile::replay_id});
    const auto got = setup::submit_pending_score(run, profile.settings);
    EXPECT_EQ(got.message, "");
    EXPECT_FALSE(got.retry);
    EXPECT_EQ(got.link, setup::replay_prefix() + score_profile::replay_id);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method + " " + r.target, "POST /api/replays");
    EXPECT_EQ(r.body, bytes);
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r.header("Authorization"), "Bearer " + score_profile::token);
    EXPECT_EQ(r.header("X-Vosca-Pilot"), "Ace Pilot");
    EXPECT_EQ(r.header("X-Vosca-Account"), "1");
    EXPECT_EQ(r.header("X-Vosca-Owner"), score_profile::pilot_id);
    EXPECT_EQ(r.header("X-Vosca-Upload-Version"), setup::vosca_version);
    EXPECT_EQ(r.header("X-Vosca-Game-Version"), "1.2.3");
    EXPECT_EQ(r.header("X-Vosca-Reported-Score"), "950");
    EXPECT_EQ(r.header("X-Vosca-Reported-Ship"), "2");
    EXPECT_FALSE(fs::exists(run.parent_path()));
}

TEST_F(UploadService, AnAnonymousShareArrivesWithoutPilotOrGrant) {
    const auto replay = dir / "library run.vkr";
    write_file(replay, fixtures::valid_replay(false));
    service.reply("POST", "/api/replays", {.body = score_profile::replay_id});
    EXPECT_EQ(setup::share_online(replay, "", profile.settings).link,
              setup::replay_prefix() + score_profile::replay_id);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    for (const auto& [name, value] : requests[0].headers) {
        EXPECT_FALSE(name.starts_with("X-Vosca-")) << name << ": " << value;
        EXPECT_NE(name, "Authorization");
    }
}

// Every outcome of a queued upload, and what becomes of the run: it stays
// only when the failure may pass (`retry`), and goes after a success and
// after every final refusal, the client's own or the service's.
TEST_F(UploadService, AQueuedRunStaysOnlyAfterAFailureThatMayPass) {
    const std::string unreachable = "Could not reach the replay server. Please try again.";
    const std::string valid = fixtures::valid_replay(false);
    const std::string switches = "replay_uploads = true\nscore_uploads = true\n";
    const auto settings = [&](const std::string& online) {
        return [&, online] { write_file(profile.settings, "[online]\n" + online); };
    };
    const auto pilot_ini = [&](const std::string& id, const std::string& code) {
        return [&, id, code] {
            write_file(profile.data / "pilot.ini", "[pilot]\nid = " + id + "\ndevice = " + code + "\n");
        };
    };
    const testing_support::Reply accepted{.body = score_profile::replay_id};
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string bytes;
        testing_support::Reply reply;
        std::string message;
        bool retry;
    } cases[] = {
        {"accepted", [] {}, valid, accepted, "", false},
        // Refused by the client before anything is sent.
        {"damaged replay", [] {}, valid.substr(0, 20), accepted, "The replay is incomplete or damaged.", false},
        {"automated recording", [] {}, score_profile::automated_replay(), accepted,
         "Automated recordings are for local playback only.", false},
        {"board name not valid", settings("board_name = Ace!\n" + switches + "automatic_scores = 1234\n"), valid,
         accepted, "Use letters, numbers, spaces, dots, underscores or hyphens for your pilot name.", false},
        {"replay uploads off", [&] { profile.write_settings("false", "true"); }, valid, accepted,
         "Replay uploads are off under Leaderboards > Pilot.", false},
        {"score uploads off", [&] { profile.write_settings("true", "false"); }, valid, accepted,
         "Score uploads are off under Leaderboards > Pilot.", false},
        {"no board name", [&] { profile.write_settings("true", "true", ""); }, valid, accepted,
         "Online highscore settings changed.", false},
        {"no score queue", settings("board_name = Ace Pilot\n" + switches + "automatic_scores = off\n"), valid,
         accepted, "Online highscore settings changed.", false},
        {"outside the current score queue", settings("board_name = Ace Pilot\n" + switches + "automatic_scores = 99\n"),
         valid, accepted, "Online highscore settings changed.", false},
        {"no valid pilot id", pilot_ini("00112233445566778899AABBCCDDEEFF", score_profile::device), valid, accepted,
         link_needed, true},
        {"bad device code", pilot_ini(score_profile::pilot_id, "ABCDEFGI"), valid, accepted, link_needed, true},
        {"no grant file", [&] { fs::remove(profile.grant); }, valid, accepted, link_needed, true},
        // Transfer failures that may pass.
        {"no curl", [&] { setup::test_seams::use_curl_program(setup::utf8(dir / "no-curl-here")); }, valid, accepted,
         "Cannot start curl. Install curl to use replay links.", true},
        {"cut short", [] {}, valid, {.fill = 100, .close_after = 10}, unreachable, true},
        {"401", [] {}, valid, {.status = 401}, link_needed, true},
        {"408", [] {}, valid, {.status = 408}, "Replay service temporarily unavailable.", true},
        {"429", [] {}, valid, {.status = 429}, "Too many requests. Try again in a minute.", true},
        {"503", [] {}, valid, {.status = 503}, "Replay service temporarily unavailable.", true},
        // Every other transfer failure is final.
        {"404", [] {}, valid, {.status = 404}, "This replay link could not be found.", false},
        {"400 with a reason",
         [] {},
         valid,
         {.status = 400, .body = "Score does not match the replay."},
         "Score does not match the replay.",
         false},
        {"409 with a reason", [] {}, valid, {.status = 409, .body = "Already uploaded."}, "Already uploaded.", false},
        {"422 with a reason", [] {}, valid, {.status = 422, .body = "Unverifiable run."}, "Unverifiable run.", false},
        {"400 without a body", [] {}, valid, {.status = 400}, "Replay server returned HTTP 400.", false},
        {"400 with a long page",
         [] {},
         valid,
         {.status = 400, .body = std::string(201, 'p')},
         "Replay server returned HTTP 400.",
         false},
        {"403", [] {}, valid, {.status = 403, .body = "Forbidden by proxy"}, "Replay server returned HTTP 403.", false},
        {"redirect",
         [] {},
         valid,
         {.status = 302, .location = "https://127.0.0.1:9/api/replays"},
         "Replay server returned HTTP 302.",
         false},
        {"another 2xx",
         [] {},
         valid,
         {.status = 201, .body = score_profile::replay_id},
         "Replay server returned HTTP 201.",
         false},
        // A reply that is no id may pass.
        {"id with a line end",
         [] {},
         valid,
         {.body = score_profile::replay_id + "\n"},
         "The server returned an invalid replay link.",
         true},
    };
    for (const auto& c : cases) {
        const Profile fresh(profile.data);  // every case starts from the sharing profile
        c.prepare();
        service.clear_replies();
        service.reply("POST", "/api/replays", c.reply);
        const auto run = profile.entry("score-5000-ship1-v0.4.58-exit-shown", c.bytes);
        const auto got = setup::submit_pending_score(run, profile.settings);
        setup::test_seams::use_curl_program("");
        EXPECT_EQ(got.message, c.message) << c.what;
        EXPECT_EQ(got.retry, c.retry) << c.what;
        EXPECT_EQ(got.link.empty(), !c.message.empty()) << c.what;
        EXPECT_EQ(fs::exists(run), c.retry) << c.what;
        EXPECT_EQ(fs::exists(run.parent_path()), c.retry) << c.what;
        fs::remove_all(run.parent_path());
    }
}

// The path of a queued run comes from a folder the game writes into. A run
// is deleted only as "run.vkr" of an entry folder of a queue folder the
// launcher makes, also one the player has since left; any other file stays
// whatever the outcome.
TEST_F(UploadService, OnlyARunOfTheLaunchersQueueFoldersIsDeleted) {
    const fs::path outside = dir / "outside" / "run.vkr";
    const struct {
        const char* what;
        fs::path replay;  // handed to the upload
        fs::path file;    // where it lies, when that is not the same path
        bool deleted;
    } cases[] = {
        {"the current queue", profile.queue / "score-1-exit-shown" / "run.vkr", {}, true},
        {"a queue left since", profile.data / "pending-scores" / "77" / "score-1-exit-shown" / "run.vkr", {}, true},
        {"no queue number", profile.data / "pending-scores" / "old" / "score-1" / "run.vkr", {}, false},
        {"not run.vkr", profile.queue / "score-1" / "other.vkr", {}, false},
        {"outside the data folder", dir / "elsewhere" / "score-1" / "run.vkr", {}, false},
        {"up from the queue", profile.queue / ".." / "run.vkr", profile.data / "pending-scores" / "run.vkr", false},
        {"an entry that links elsewhere", profile.queue / "score-1-linked" / "run.vkr", outside, false},
    };
    for (const auto& c : cases) {
        const fs::path file = c.file.empty() ? c.replay : c.file;
        fs::create_directories(file.parent_path());
        write_file(file, score_profile::automated_replay());  // refused for good, before any request
        if (c.file == outside) {
            std::error_code error;
            fs::create_directory_symlink(outside.parent_path(), c.replay.parent_path(), error);
            if (error) {
                std::cout << "no folder links here (" << error.message() << "): " << c.what << " not tried\n";
                continue;
            }
        }
        const auto got = setup::submit_pending_score(c.replay, profile.settings);
        EXPECT_EQ(got.message, "Automated recordings are for local playback only.") << c.what;
        EXPECT_FALSE(got.retry) << c.what;
        EXPECT_EQ(fs::exists(file), !c.deleted) << c.what;
        EXPECT_EQ(fs::exists(c.replay.parent_path()), !c.deleted) << c.what;
    }
    EXPECT_TRUE(service.requests().empty());
}

// A power cut keeps only what was flushed: the folder that lost the run's
// name is flushed before the outcome is reported, or an accepted run could
// come back and be uploaded a second time.
TEST_F(UploadService, TheDeletionIsFlushedBeforeTheOutcomeIsReported) {
    RecordingCommit recording({.folder_entries = true, .move_to_name = true});
    const std::string entry = "score-5000-ship1-exit-shown";
    const struct {
        const char* what;
        testing_support::Reply reply;
        bool notes;  // the game left a file of its own beside the run
        std::vector<std::string> expected;
    } cases[] = {
        {"accepted", {.body = score_profile::replay_id}, false, {"flush folder 1234: score-7-exit", "reported"}},
        {"accepted beside a file",
         {.body = score_profile::replay_id},
         true,
         {"flush folder " + entry + ": notes.txt", "reported"}},
        {"refused",
         {.status = 422, .body = "Unverifiable run."},
         false,
         {"flush folder 1234: score-7-exit", "reported"}},
        {"may pass", {.status = 503}, false, {"reported"}},
    };
    profile.entry("score-7-exit");  // another run, which stays
    for (const auto& c : cases) {
        recording.clear();
        service.clear_replies();
        service.reply("POST", "/api/replays", c.reply);
        const auto run = profile.entry(entry);
        if (c.notes) write_file(run.parent_path() / "notes.txt", "the game's own");
        setup::submit_pending_score(run, profile.settings, recording);
        recording.record("reported");  // what the score poll does with the returned record
        EXPECT_EQ(recording.calls(), c.expected) << c.what;
        fs::remove_all(run.parent_path());
    }
}

TEST_F(UploadService, AFinishedRunTakesOnlyItsOwnFileAndAnEmptiedFolder) {
    service.reply("POST", "/api/replays", {.status = 422, .body = "Unverifiable run."});
    const auto run = profile.entry("score-5000-ship1-exit-shown");
    write_file(run.parent_path() / "notes.txt", "the game's own");
    EXPECT_EQ(setup::submit_pending_score(run, profile.settings).message, "Unverifiable run.");
    EXPECT_FALSE(fs::exists(run));
    EXPECT_EQ(read_file(run.parent_path() / "notes.txt"), "the game's own");
}

// An upload killed between deleting the run and its entry folder leaves the
// folder empty, and no scan looks at an entry without a run: the next start
// removes it, and only such emptied entries of the launcher's own naming.
TEST_F(UploadService, AnUploadKilledBeforeItsEntryFolderWentLeavesNothingAfterTheStart) {
    service.reply("POST", "/api/replays", {.body = score_profile::replay_id});
    const std::string killed = "score-5000-ship1-exit-shown";
    profile.entry(killed);
    {
        // The child reads the service's address at its start.
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "VOSCA_TEST_SERVICE", service.address().c_str(), true);
        testing_support::ScratchChild uploader("score", profile.data, dir / "score.txt");
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "VOSCA_TEST_SERVICE");
        ASSERT_EQ(uploader.wait_ready(), std::vector<std::string>{killed});
        ASSERT_TRUE(uploader.kill());
    }
    ASSERT_TRUE(fs::is_empty(profile.queue / killed));

    // What only looks alike stays: a run still queued, the game's own entry
    // it has not finished, and a file the game left beside an uploaded run.
    profile.entry("score-10-ship1-exit-shown");
    fs::create_directories(profile.queue / "score-20-ship1");
    write_file(profile.queue / "score-30-ship1-exit-shown" / "notes.txt", "the game's own");
    setup::remove_abandoned_scratch(profile.data);
    const auto next = profile.entry("score-7000-ship2-exit-shown");
    EXPECT_EQ(setup::submit_pending_score(next, profile.settings).message, "");

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(profile.queue))
        left.push_back(setup::utf8(entry.path().filename()));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"score-10-ship1-exit-shown", "score-20-ship1", "score-30-ship1-exit-shown"}));
    EXPECT_TRUE(fs::exists(profile.queue / "score-10-ship1-exit-shown" / "run.vkr"));
}

TEST_F(UploadService, AShareIsNeverDeletedWhateverTheAnswer) {
    service.reply("POST", "/api/replays", {.status = 422, .body = "Unverifiable run."});
    const auto replay = profile.queue / "score-5000-ship1-exit-shown" / "run.vkr";
    profile.entry("score-5000-ship1-exit-shown");
    const auto got = setup::share_online(replay, "Ace Pilot", profile.settings);
    EXPECT_EQ(got.message, "Unverifiable run.");
    EXPECT_TRUE(fs::exists(replay));
}

}  // namespace
