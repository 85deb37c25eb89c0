// The score queue's poll against the stand-in service and the stand-in game:
// which runs are announced, when notices reach the game's notice file or the
// launcher's card, how queued uploads are paced, and what is flushed before
// each outcome is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "fixtures/saturn_disc.h"
#include "import/file_sync.h"
#include "launch/standin_harness.h"
#include "online/score_profile.h"
#include "shell/wizard.h"
#include "support/online_standin.h"
#include "support/recording_commit.h"

namespace {

namespace fs = std::filesystem;
using score_profile::Profile;
using testing_support::OnlineStandin;
using testing_support::read_file;
using testing_support::write_file;

const std::string dot = " \xC2\xB7 ";

// The poll's clock, moved by the test.
std::uint64_t fake_now = 0;
std::uint64_t fake_ticks() { return fake_now; }

class ScorePoll : public standin::Fixture {
protected:
    OnlineStandin service;
    std::unique_ptr<Profile> profile;
    std::unique_ptr<setup::Wizard> w;

    void SetUp() override {
        Fixture::SetUp();
        profile = std::make_unique<Profile>(data);
        fake_now = 100000;
        w = make();
        w->ticks = &fake_ticks;
    }
    void TearDown() override {
        w.reset();
        Fixture::TearDown();
    }

    // One pass, then waits for a rank notice started by it and collects it
    // with one more pass at the same tick.
    void pass_and_collect() {
        w->poll_scores();
        if (w->rank_notice_task.valid()) {
            ASSERT_EQ(w->rank_notice_task.wait_for(std::chrono::seconds(10)), std::future_status::ready);
            w->poll_scores();
        }
    }

    // Requests for the rank data; the pilot poll's link checks go beside them.
    std::size_t rank_requests() const {
        std::size_t n = 0;
        for (const auto& r : service.requests()) n += r.target.starts_with("/leaderboard") ? 1 : 0;
        return n;
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(profile->queue)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ScorePoll, OnlyRunsTheGameFinishedWithPointsAreAnnounced) {
    const struct {
        std::string name;
        bool announced;
    } cases[] = {
        {"score-950-ship2-level5-v1.2.3-exit", true},
        {"score-4294967295-ship1-exit", true},
        {"score-5000-exit", true},
        {"score-4294967296-ship1-exit", false},
        {"score-12345678901-ship1-exit", false},
        {"score-0-ship1-exit", false},
        {"score-950-ship2-level5-v1.2.3", false},
        {"score-950-ship2-exit-shown", false},
    };
    for (const auto& c : cases) {
        // An upload the last pass started may still read its run, and
        // Windows removes no file that is open.
        if (w->upload_task.valid()) w->upload_task.wait();
        fs::remove_all(profile->queue);
        profile->entry(c.name);
        fake_now += 2000;
        pass_and_collect();
        const std::string expected = c.announced ? c.name + "-shown" : c.name;
        EXPECT_EQ(entries(), std::vector<std::string>{expected}) << c.name;
        EXPECT_EQ(w->eligible_runs, std::optional<std::size_t>(1)) << c.name;
        EXPECT_EQ(w->notice_queue.size() + (w->current_notice.text.empty() ? 0 : 1), c.announced ? 1u : 0u) << c.name;
        w->notice_queue.clear();
        w->current_notice = {};
        w->notice_until = 0;
    }
}

TEST_F(ScorePoll, AFinishedRunIsAnnouncedWithItsNameFacts) {
    service.reply("GET", "/leaderboard*",
                  {.body = "VKS5\t0\n1\t1\t" + score_profile::replay_id + "\tBee\t1,000\tStage 6"});
    profile->entry("score-950-ship2-level5-v1.2.3-exit");
    pass_and_collect();
    // Shown on the launcher's own card at once: no game runs.
    EXPECT_EQ(w->current_notice.icon, 'P');
    EXPECT_EQ(w->current_notice.text, "950 points\n#2\nSega Saturn" + dot + "Difficulty 2" + dot + "Fixed scoring");
    EXPECT_EQ(w->notice_until, fake_now + 6000);
    EXPECT_EQ(rank_requests(), 1u);

    // Without a ship part the run is announced without asking the service.
    profile->entry("score-5000-exit");
    fake_now += 2000;
    pass_and_collect();
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"score-5000-exit-shown", "score-950-ship2-level5-v1.2.3-exit-shown"}));
    ASSERT_EQ(w->notice_queue.size(), 1u);
    EXPECT_EQ(w->notice_queue.front().text,
              "5,000 points\nRank unavailable\nSega Saturn" + dot + "Difficulty 2" + dot + "Fixed scoring");
    EXPECT_EQ(rank_requests(), 1u) << "ship 0 makes no rank request";
}

TEST_F(ScorePoll, TwoFinishedRunsAreAnnouncedOneScanAtATime) {
    profile->entry("score-100-exit");
    profile->entry("score-200-exit");
    w->poll_scores();
    ASSERT_TRUE(w->rank_notice_task.valid());
    auto names = entries();
    const auto shown = std::count_if(names.begin(), names.end(), [](const auto& n) { return n.ends_with("-shown"); });
    EXPECT_EQ(shown, 1) << "only the first gets the suffix";

    // A scan while the first notice is still being made leaves the second.
    w->rank_notice_task.wait();
    fake_now += 2000;
    w->next_queue_scan = 0;
    auto pending = std::move(w->rank_notice_task);
    w->rank_notice_task = std::async(std::launch::deferred, [] { return score_notice::Notice{'P', "x"}; });
    w->poll_scores();
    names = entries();
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const auto& n) { return n.ends_with("-shown"); }), 1);

    w->rank_notice_task = std::move(pending);
    fake_now += 2000;
    pass_and_collect();
    EXPECT_EQ(entries(), (std::vector<std::string>{"score-100-exit-shown", "score-200-exit-shown"}));
}

TEST_F(ScorePoll, WithoutAGameNoNoticeFileIsWritten) {
    w->toast_file = data / "score-toast-1.txt";
    w->notice_queue.push_back({'G', "1,000 points\n#1"});
    w->notice_queue.push_back({'R', "HI-SCORE"});
    w->poll_score_notices();
    EXPECT_EQ(w->current_notice.text, "1,000 points\n#1");
    EXPECT_EQ(w->notice_until, fake_now + 6000);
    fake_now += 5999;
    w->poll_score_notices();
    EXPECT_EQ(w->notice_queue.size(), 1u) << "the card shows each notice its full time";
    fake_now += 1;
    w->poll_score_notices();
    EXPECT_EQ(w->current_notice.text, "HI-SCORE");
    EXPECT_EQ(w->notice_until, fake_now + 12000) << "another icon is shown longer";
    EXPECT_FALSE(fs::exists(w->toast_file));
}

TEST_F(ScorePoll, WhileTheGameRunsEachNoticeWaitsForTheFileToBeTaken) {
    fixtures::install_saturn_disc(data / "disc");
    const auto release = dir / "release";
    standin::set("VOSCA_STANDIN_WAIT_FOR", release.string().c_str());
    w->launch(setup::Game::saturn, false, {}, false, false);
    ASSERT_TRUE(w->game_process) << w->error_text;
    const auto toast = w->toast_file;
    ASSERT_FALSE(toast.empty());

    w->notice_queue.push_back({'G', "1,000 points\n#1" + dot + "+2"});
    w->notice_queue.push_back({'P', "900 points\nRank unavailable"});
    w->poll_score_notices();
    EXPECT_EQ(read_file(toast), "G\n1,000 points\n#1" + dot + "+2");
    EXPECT_EQ(w->current_notice.icon, 'G');

    // Time is up, but the game has not taken the file yet.
    fake_now += 10000;
    w->poll_score_notices();
    EXPECT_EQ(w->notice_queue.size(), 1u);
    EXPECT_EQ(read_file(toast), "G\n1,000 points\n#1" + dot + "+2");

    fs::remove(toast);  // the game showed it
    w->poll_score_notices();
    EXPECT_EQ(read_file(toast), "P\n900 points\nRank unavailable");
    EXPECT_TRUE(w->notice_queue.empty());

    // A file the launcher cannot write keeps the notice at the front.
    fs::remove(toast);
    w->toast_file = data / "no such folder" / toast.filename();
    w->notice_queue.push_back({'P', "800 points\nRank unavailable"});
    fake_now += 6000;
    w->poll_score_notices();
    EXPECT_EQ(w->notice_queue.size(), 1u);
    EXPECT_EQ(w->current_notice.text, "900 points\nRank unavailable");
    w->toast_file = toast;
    w->poll_score_notices();
    EXPECT_EQ(read_file(toast), "P\n800 points\nRank unavailable");

    write_file(release, "");
    ASSERT_TRUE(standin::wait_for_game_end(*w));
}

TEST_F(ScorePoll, NoQueueMeansNoScanAndNoCount) {
    profile->write_settings("true", "false");
    profile->entry("score-100-exit");
    w->settings_ini = setup::Preferences(profile->settings);
    w->poll_scores();
    EXPECT_FALSE(w->eligible_runs.has_value());
    EXPECT_FALSE(w->rank_notice_task.valid());
    EXPECT_EQ(entries(), std::vector<std::string>{"score-100-exit"});
}

TEST_F(ScorePoll, OnlyEntriesWithARunFileCountAndScansComeEveryTwoSeconds) {
    fs::create_directories(profile->queue / "score-1-exit");
    fs::create_directories(profile->queue / "score-2-exit" / "run.vkr");
    write_file(profile->queue / "loose-file", "x");
    profile->entry("score-3");
    w->poll_scores();
    EXPECT_EQ(w->eligible_runs, std::optional<std::size_t>(1));
    EXPECT_FALSE(w->rank_notice_task.valid());

    profile->entry("score-4");
    fake_now += 1999;
    w->poll_scores();
    EXPECT_EQ(w->eligible_runs, std::optional<std::size_t>(1)) << "no scan before 2000 ms";
    fake_now += 1;
    w->poll_scores();
    EXPECT_EQ(w->eligible_runs, std::optional<std::size_t>(2));
}

// ---- queued uploads ------------------------------------------------------------

class QueuedUploads : public ScorePoll {
protected:
    void SetUp() override {
        ScorePoll::SetUp();
        // The link check the pilot poll starts confirms the pilot.
        service.reply("POST", "/api/pilot/device/status", {.body = score_profile::pilot_id + "\nAce Pilot"});
    }

    // Passes 2000 ms apart until an upload starts; false after a minute.
    bool until_upload_starts() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!w->upload_task.valid()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            fake_now += 2000;
            w->poll_scores();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Waits for the running upload and collects it in one pass.
    void finish_upload() {
        ASSERT_EQ(w->upload_task.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        w->poll_scores();
    }

    std::size_t uploads() const {
        std::size_t n = 0;
        for (const auto& r : service.requests()) n += r.target == "/api/replays" ? 1 : 0;
        return n;
    }
};

TEST_F(QueuedUploads, ARetryableFailureKeepsTheRunAndPausesUploadsForAMinute) {
    service.reply("POST", "/api/replays", {.status = 503});
    const auto run = profile->entry("score-100-ship1-exit-shown");
    ASSERT_TRUE(until_upload_starts());
    finish_upload();
    const auto failed_at = fake_now;
    EXPECT_EQ(w->upload_status, "Score saved. Upload will retry when online.");
    EXPECT_EQ(w->uploads_paused_until, failed_at + 60000);
    EXPECT_TRUE(fs::exists(run));

    // Scans go on every 2000 ms, but no upload starts before the pause ends.
    for (fake_now = failed_at + 2000; fake_now < failed_at + 60000; fake_now += 2000) {
        w->poll_scores();
        EXPECT_FALSE(w->upload_task.valid()) << fake_now - failed_at;
        EXPECT_EQ(w->eligible_runs, std::optional<std::size_t>(1));
    }
    EXPECT_EQ(uploads(), 1u);
    service.clear_replies();
    service.reply("POST", "/api/replays", {.body = score_profile::replay_id});
    // A link check may start first; the upload follows once it is back.
    fake_now = failed_at + 58000;
    ASSERT_TRUE(until_upload_starts());
    finish_upload();
    EXPECT_EQ(w->upload_status, "");
    EXPECT_EQ(uploads(), 2u);
    EXPECT_FALSE(fs::exists(run.parent_path()));
}

// Only a failure that may pass keeps the run and pauses the uploads; after
// any other outcome the run is gone and the next one goes at the next scan.
TEST_F(QueuedUploads, OnlyAFailureThatMayPassPausesTheUploads) {
    const struct {
        const char* what;
        testing_support::Reply reply;
        std::string bytes;
        bool replay_uploads_off;  // on disk since the launcher read its settings
        std::string status;
        bool paused;
    } cases[] = {
        {"accepted", {.body = score_profile::replay_id}, fixtures::valid_replay(false), false, "", false},
        {"404", {.status = 404}, fixtures::valid_replay(false), false, "This replay link could not be found.", false},
        {"refused",
         {.status = 422, .body = "Unverifiable run."},
         fixtures::valid_replay(false),
         false,
         "Unverifiable run.",
         false},
        {"automated",
         {.body = score_profile::replay_id},
         score_profile::automated_replay(),
         false,
         "Automated recordings are for local playback only.",
         false},
        {"settings changed",
         {.body = score_profile::replay_id},
         fixtures::valid_replay(false),
         true,
         "Replay uploads are off under Leaderboards > Pilot.",
         false},
        {"503",
         {.status = 503},
         fixtures::valid_replay(false),
         false,
         "Score saved. Upload will retry when online.",
         true},
        {"id with a line end",
         {.body = score_profile::replay_id + "\n"},
         fixtures::valid_replay(false),
         false,
         "Score saved. Upload will retry when online.",
         true},
    };
    for (const auto& c : cases) {
        profile->write_settings(c.replay_uploads_off ? "false" : "true", "true");
        service.clear_replies();
        service.reply("POST", "/api/pilot/device/status", {.body = score_profile::pilot_id + "\nAce Pilot"});
        service.reply("POST", "/api/replays", c.reply);
        w->uploads_paused_until = 0;
        const auto run = profile->entry("score-100-ship1-exit-shown", c.bytes);
        ASSERT_TRUE(until_upload_starts()) << c.what;
        finish_upload();
        const auto ended_at = fake_now;
        EXPECT_EQ(w->upload_status, c.status) << c.what;
        EXPECT_EQ(w->uploads_paused_until, c.paused ? ended_at + 60000 : 0) << c.what;
        EXPECT_EQ(fs::exists(run), c.paused) << c.what;
        EXPECT_EQ(fs::exists(run.parent_path()), c.paused) << c.what;

        // A second run: it waits out the pause, or goes before it would end.
        profile->entry("score-200-ship1-exit-shown", c.bytes);
        while (!w->upload_task.valid() && fake_now < ended_at + 58000) {
            fake_now += 2000;
            w->poll_scores();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(w->upload_task.valid(), !c.paused) << c.what;
        if (w->upload_task.valid()) finish_upload();
        if (w->pilot_task.valid()) w->pilot_task.wait();
        fs::remove_all(profile->queue);
        fs::create_directories(profile->queue);
    }
}

// A power cut keeps only what was flushed. The queue folder is flushed
// after the announced run's rename, before its notice, and after its
// deletion, before the upload's outcome is shown: an announced run must not
// come back to be announced again, nor an uploaded one to be uploaded again.
TEST_F(QueuedUploads, TheQueueIsFlushedBeforeEachOutcomeIsShown) {
    // The flushes come from the task threads; the recording takes them in turn.
    testing_support::RecordingCommit recording({.folder_entries = true, .move_to_name = true});
    const auto record = [&](std::string call) { recording.record(std::move(call)); };
    w->queue_files = &recording.commit();
    service.reply("POST", "/api/replays", {.body = score_profile::replay_id});
    profile->entry("score-950-ship2-exit");
    pass_and_collect();
    ASSERT_FALSE(w->current_notice.text.empty());
    record("notice " + w->current_notice.text.substr(0, w->current_notice.text.find('\n')));
    w->upload_status = "before";
    ASSERT_TRUE(until_upload_starts());
    finish_upload();
    record("status \"" + w->upload_status + "\"");
    const std::vector<std::string> expected = {
        "move score-950-ship2-exit to score-950-ship2-exit-shown",
        "flush folder 1234: score-950-ship2-exit-shown",
        "notice 950 points",
        "flush folder 1234:",
        "status \"\"",
    };
    EXPECT_EQ(recording.calls(), expected);
}

TEST_F(QueuedUploads, WithoutALinkedPilotRunsAreAnnouncedButNotUploaded) {
    fs::remove(profile->grant);
    profile->entry("score-100-ship1-exit-shown");
    profile->entry("score-300-ship1-exit");
    for (int i = 0; i < 5; ++i) pass_and_collect(), fake_now += 2000;
    EXPECT_FALSE(w->upload_task.valid());
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(w->eligible_runs, std::optional<std::size_t>(2));
    EXPECT_EQ(entries(), (std::vector<std::string>{"score-100-ship1-exit-shown", "score-300-ship1-exit-shown"}));
    EXPECT_EQ(w->current_notice.text.substr(0, 10), "300 points");
}

}  // namespace
