// HTTPS transfers through the real curl against the stand-in service.
#include "online/transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/service_address.h"
#include "support/curl_stand_in.h"
#include "support/host_program.h"
#include "support/online_standin.h"
#include "support/temp_dir.h"
#include "tables/test/online_seams.h"

namespace {

using testing_support::OnlineStandin;
using testing_support::Reply;

// Expected whenever curl was started but brought back no usable reply: too large, cut off,
// stalled, refused for lack of TLS, or nobody listening.
constexpr const char* unreachable = "Could not reach the replay server. Please try again.";

// What a call threw: the kind and the text.
struct Outcome {
    std::string kind;  // "ok", "retry", "link", "final"
    std::string text;  // the body on success
};

// Turns a throw into a value, so a table can compare successes and failures alike. The two
// specific types are caught before std::runtime_error, since handlers are tried in order and a
// base class listed first would take its derived types too. An exception outside
// std::runtime_error and these two types passes through and fails the test.
Outcome outcome_of(const std::function<std::string()>& call) {
    try {
        return {"ok", call()};
    } catch (const setup::LinkRequired& e) {
        return {"link", e.what()};
    } catch (const setup::RetryTransfer& e) {
        return {"retry", e.what()};
    } catch (const std::runtime_error& e) {
        return {"final", e.what()};
    }
}

TEST(Transfer, CurlGetsTheFixedOptionsFirstThenTheCallersInOrder) {
    const std::vector<std::string> expected = {
        "/usr/bin/curl", "--disable",  "--silent",       "--proto", "=https",      "--connect-timeout", "8",
        "--max-time",    "90",         "--max-filesize", "131072",  "--write-out", "%{http_code}",      "--header",
        "X-A: 1",        "https://h/x"};
    EXPECT_EQ(setup::curl_arguments("/usr/bin/curl", {"--header", "X-A: 1", "https://h/x"}, 131072, 90), expected);

    // And that is what the started program really receives: a recorder in
    // curl's place prints its arguments as the body of a "200".
    testing_support::TempDir dir;
    setup::test_seams::use_curl_program(testing_support::curl_stand_in(dir.path(), {"record", "-", "out", "200"}));
    // The expected list holds --max-time twice: the fixed 7 first, then the caller's 15. Curl lets
    // the later value win, which is why the caller's arguments must follow the fixed ones. The
    // status comes back apart from the body, although both arrive in one output with the status
    // last.
    const auto [status, body] = setup::transfer_http({"--max-time", "15", "https://h/x"}, 100000, 7);
    setup::test_seams::use_curl_program("");
    EXPECT_EQ(status, "200");
    EXPECT_EQ(body,
              "--disable\n--silent\n--proto\n=https\n--connect-timeout\n8\n--max-time\n7\n--max-filesize\n100000\n"
              "--write-out\n%{http_code}\n--max-time\n15\nhttps://h/x\n");
}

// Only 200 counts as success; 201 and 204 are final failures like an unknown refusal. For 400, 409
// and 422 the service's own text is shown when it has 1 to 200 bytes, so the 200 byte body passes
// and the 201 byte one gives way to the generic sentence. The text sent with 403, 429 or 500 is
// never shown.
TEST(Transfer, EveryStatusMapsToItsOutcome) {
    OnlineStandin service;
    const std::string long_body(201, 'e');
    const std::string short_body(200, 'e');
    const struct {
        int status;
        std::string body;
        Outcome expected;
    } cases[] = {
        {200, "board", {"ok", "board"}},
        {200, "", {"ok", ""}},
        {401, "", {"link", "A verified pilot on this device is needed to upload saved scores."}},
        {429, "slow down", {"retry", "Too many requests. Try again in a minute."}},
        {408, "", {"retry", "Replay service temporarily unavailable."}},
        {503, "", {"retry", "Replay service temporarily unavailable."}},
        {599, "", {"retry", "Replay service temporarily unavailable."}},
        {500, "oops", {"retry", "Replay service temporarily unavailable."}},
        {404, "missing", {"final", "This replay link could not be found."}},
        {400, "Name taken.", {"final", "Name taken."}},
        {409, short_body, {"final", short_body}},
        {422, "Bad score.", {"final", "Bad score."}},
        {400, long_body, {"final", "Replay server returned HTTP 400."}},
        // An empty refusal explains nothing: the generic sentence, never an empty one.
        {400, "", {"final", "Replay server returned HTTP 400."}},
        {409, "", {"final", "Replay server returned HTTP 409."}},
        {422, "", {"final", "Replay server returned HTTP 422."}},
        {403, "Forbidden", {"final", "Replay server returned HTTP 403."}},
        {201, "created", {"final", "Replay server returned HTTP 201."}},
        {204, "", {"final", "Replay server returned HTTP 204."}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The path carries the row's index rather than its status because 400, 409 and 422 each
        // appear in several rows with different bodies.
        const std::string path = "/case" + std::to_string(i);
        service.reply("GET", path, {.status = cases[i].status, .body = cases[i].body});
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string address = service.address() + "/case" + std::to_string(i);
        // The limit of 1000 is well above the longest body, 201 bytes, so the size check cannot
        // decide a row.
        const Outcome got = outcome_of([&] { return setup::transfer({address}, 1000); });
        EXPECT_EQ(got.kind, cases[i].expected.kind) << "status " << cases[i].status;
        EXPECT_EQ(got.text, cases[i].expected.text) << "status " << cases[i].status;
    }
}

TEST(Transfer, ARedirectIsNotFollowed) {
    OnlineStandin service;
    // Following the redirect would give "ok" with the body "moved", so the reply at the new path
    // makes a followed redirect visible.
    service.reply("GET", "/old", {.status = 302, .location = service.address() + "/new"});
    service.reply("GET", "/new", {.body = "moved"});
    const Outcome got = outcome_of([&] { return setup::transfer({service.address() + "/old"}, 1000); });
    EXPECT_EQ(got.kind, "final");
    EXPECT_EQ(got.text, "Replay server returned HTTP 302.");
    // Stops the test here if the count is wrong, since the next line indexes the list. Exactly one
    // request also shows that the new path was never asked for.
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0].target, "/old");
}

TEST(Transfer, TheCallersRequestReachesTheServiceAsGiven) {
    OnlineStandin service;
    service.reply("POST", "/api/x?y=1", {.body = "ok"});
    // No method is named: --data-binary by itself makes curl send a POST, which is what the reply
    // above is registered for.
    EXPECT_EQ(setup::transfer(
                  {"--header", "X-Vosca-Test: yes", "--data-binary", "payload", service.address() + "/api/x?y=1"}, 100),
              "ok");
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The header was sent as X-Vosca-Test and is looked up in lower case, as header names do not
    // depend on case.
    EXPECT_EQ(requests[0].header("x-vosca-test"), "yes");
    EXPECT_EQ(requests[0].body, "payload");
}

TEST(Transfer, TheOutputMayHoldTheBodyLimitAndTheStatusButNotAByteMore) {
    OnlineStandin service;
    // Chunked replies pass curl's own size limit, so these test ours.
    service.reply("GET", "/fits", {.fill = 1000, .chunked = true});
    service.reply("GET", "/over", {.fill = 1001, .chunked = true});
    // A declared length over the limit makes curl itself refuse.
    service.reply("GET", "/declared", {.fill = 1001});
    // With a limit of 1000, the output for this path is 1000 body bytes plus three status digits,
    // 1003 in all, and must pass. One more body byte makes it 1004, which must be refused although
    // curl itself raised no objection.
    EXPECT_EQ(setup::transfer({service.address() + "/fits"}, 1000), std::string(1000, 'x'));
    for (const char* path : {"/over", "/declared"}) {
        const Outcome got = outcome_of([&] { return setup::transfer({service.address() + path}, 1000); });
        EXPECT_EQ(got.kind, "retry") << path;
        EXPECT_EQ(got.text, unreachable) << path;
    }
}

TEST(Transfer, BrokenTransportsNeverPassAsAShortSuccess) {
    OnlineStandin service;
    // Here 5000 bytes are announced and the connection closes after 100, so curl can tell that the
    // rest is missing. The chunked variant has no announced length and is caught by its missing
    // end marker instead.
    service.reply("GET", "/cut", {.fill = 5000, .close_after = 100});
    service.reply("GET", "/cut-chunked", {.fill = 5000, .chunked = true, .close_after = 100});
    service.reply("GET", "/stall", {.fill = 5000, .stall_after = 100});
    service.reply("GET", "/fine", {.body = "fine"});
    // In the cut and stalled rows a 200 status may already have arrived, so the status alone must
    // not make a success. The last row has a working reply registered, but the fixed "--proto
    // =https" makes curl refuse the address.
    const struct {
        std::vector<std::string> arguments;
        const char* why;
    } cases[] = {
        {{service.address() + "/cut"}, "a body cut mid-transfer"},
        {{service.address() + "/cut-chunked"}, "a chunked body cut mid-transfer"},
        // The caller's own --max-time narrows the fixed 90 seconds.
        {{"--max-time", "2", service.address() + "/stall"}, "a stalled reply"},
        {{"http://127.0.0.1:" + std::to_string(service.port()) + "/fine"}, "an address without TLS"},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const Outcome got = outcome_of([&] { return setup::transfer(c.arguments, 100000); });
        EXPECT_EQ(got.kind, "retry") << c.why;
        EXPECT_EQ(got.text, unreachable) << c.why;
        // The 20 seconds sit between the caller's 2 and the fixed 90, so the stalled row fails
        // here if the caller's limit is not applied.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << c.why;
    }
}

TEST(Transfer, AStoppedServiceIsUnreachableAndLeavesNothingListening) {
    auto service = std::make_unique<OnlineStandin>();
    service->reply("GET", "/up", {.body = "up"});
    // Copied while the service runs, so the same address can be tried again after the stop.
    const std::string address = service->address();
    // Shows that the address works first; otherwise the failure after the stop would prove
    // nothing.
    EXPECT_EQ(setup::transfer({address + "/up"}, 100), "up");
    service->stop();
    const Outcome got = outcome_of([&] { return setup::transfer({address + "/up"}, 100); });
    EXPECT_EQ(got.kind, "retry");
    EXPECT_EQ(got.text, unreachable);
    // The address seam went back to where it pointed before the service.
    EXPECT_NE(setup::replay_server(), address);
}

TEST(Transfer, AMissingCurlIsAPassingFailure) {
    testing_support::TempDir dir;
    // The temporary folder is new and nothing is put in it, so this path names no program. The
    // start itself fails, which has its own text but the same "retry" kind as an unreachable
    // server.
    setup::test_seams::use_curl_program((dir / "no-curl-here").string());
    const Outcome got = outcome_of([] { return setup::transfer({"https://127.0.0.1/"}, 100); });
    setup::test_seams::use_curl_program("");
    EXPECT_EQ(got.kind, "retry");
    EXPECT_EQ(got.text, "Cannot start curl. Install curl to use replay links.");
}

// The peak resident size of this process since the last reset; Linux only.
std::optional<long> peak_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

TEST(Transfer, AHugeChunkedReplyIsStoppedWithMemoryBounded) {
    OnlineStandin service;
    // 256 MiB that curl would pass on whole: its size limit ignores chunked replies.
    service.reply("GET", "/huge", {.fill = 256ull << 20, .chunked = true});
    std::ofstream reset("/proc/self/clear_refs");
    if (!reset || !peak_kib()) GTEST_SKIP() << "needs Linux's peak memory counter";
    // The flush matters: without it the "5" could stay in the stream's buffer, and the reading
    // below would still hold the peak of earlier tests.
    reset << "5" << std::flush;  // restart the peak from the current size
    const long before = *peak_kib();
    const auto started = std::chrono::steady_clock::now();
    const Outcome got = outcome_of([&] { return setup::transfer({service.address() + "/huge"}, 4096); });
    const long after = *peak_kib();
    EXPECT_EQ(got.kind, "retry");
    EXPECT_EQ(got.text, unreachable);
    // Both readings are in KiB, so the allowed growth is 4 MiB against a reply of 256 MiB.
    // Collecting the whole body before checking its size would go far past that.
    EXPECT_LT(after - before, 4 * 1024) << "peak grew by " << (after - before) << " KiB";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

}  // namespace
