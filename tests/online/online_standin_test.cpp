// The stand-in online service's own promises, which every online test
// builds on: routes pick as documented, and the service never outlives the
// test that started it.
#include "support/online_standin.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "online/transfer.h"
#include "support/host_program.h"

namespace {

using testing_support::OnlineStandin;

// Joins status and body into one text to compare. A reply without a body leaves the space at the
// end, hence "404 " and "503 " below.
std::string get(const OnlineStandin& service, const std::string& target, const std::string& method = "GET") {
    const auto [status, body] = setup::transfer_http({"--request", method, service.address() + target}, 100000, 30);
    return status + " " + body;
}

TEST(OnlineStandin, RoutesMatchByMethodExactTargetOrPrefixAndCountTheirUses) {
    OnlineStandin service;
    service.reply("GET", "/downloads/manifest.txt", {.body = "exact"});
    service.reply("GET", "/downloads/*", {.body = "prefix"});
    // After two uses this route is spent, and the next one that fits answers: the third POST falls
    // through to the "*" method route and gets 201.
    service.reply("POST", "/api/x", {.status = 503, .times = 2});
    service.reply("*", "/api/x", {.status = 201, .body = "any method"});
    EXPECT_EQ(get(service, "/downloads/manifest.txt"), "200 exact");
    EXPECT_EQ(get(service, "/downloads/v1/package.zip"), "200 prefix");
    EXPECT_EQ(get(service, "/downloads"), "404 ") << "a prefix route needs its whole prefix";
    EXPECT_EQ(get(service, "/downloads/manifest.txt?x=1"), "200 prefix") << "the query is part of the target";
    EXPECT_EQ(get(service, "/api/x", "POST"), "503 ");
    EXPECT_EQ(get(service, "/api/x", "POST"), "503 ");
    EXPECT_EQ(get(service, "/api/x", "POST"), "201 any method");
    EXPECT_EQ(get(service, "/api/x", "PUT"), "201 any method");
    service.clear_replies();
    EXPECT_EQ(get(service, "/downloads/manifest.txt"), "404 ");
    // Four GETs, three POSTs, one PUT and the GET after the clearing make nine. Requests without a
    // route are logged too, and clearing the replies leaves the log alone.
    EXPECT_EQ(service.requests().size(), 9u);
    EXPECT_EQ(service.requests()[3].target, "/downloads/manifest.txt?x=1");
}

TEST(OnlineStandin, TheServiceEndsWhenItsStarterGoesAway) {
    // Started by hand, as the helper does, then left without a kill: the
    // closed input pipe alone must end it.
    if (!testing_support::host_programs_attached()) GTEST_SKIP() << "no pipe reaches a program of the build machine";
    testing_support::TempDir dir;
    const std::string script = (std::filesystem::path(VOSCA_SOURCE_DIR) / "tools" / "online_standin.py").string();
    const std::string folder = (dir / "svc").string();
    // The array ends with a null pointer, as SDL expects, and it points into the strings above,
    // which must live until the process has been created.
    const char* args[] = {"/usr/bin/python3", script.c_str(), folder.c_str(), nullptr};
    const SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, const_cast<char**>(args));
    // Makes the child's input a pipe whose writing end this test holds. Closing that end is the
    // only sign the service gets.
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER, SDL_PROCESS_STDIO_APP);
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_NULL);
    SDL_Process* process = SDL_CreateProcessWithProperties(props);
    SDL_DestroyProperties(props);
    ASSERT_NE(process, nullptr);

    // One deadline of 60 seconds covers both the start and the end of the service.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The service writes this file once it runs, so waiting for it ensures that the pipe is not
    // closed on a program still starting up.
    while (!std::filesystem::exists(dir / "svc" / "address") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "svc" / "address"));
    SDL_CloseIO(SDL_GetProcessInput(process));
    bool ended = false;
    // Asks without blocking, so a service that ignores the closed pipe runs into the deadline
    // instead of hanging the test.
    while (!(ended = SDL_WaitProcess(process, false, nullptr)) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Leaves no process behind when the test fails. The result is already held in "ended", so the
    // kill cannot turn a failure into a pass.
    if (!ended) SDL_KillProcess(process, true);
    SDL_WaitProcess(process, true, nullptr);
    SDL_DestroyProcess(process);
    EXPECT_TRUE(ended);
}

}  // namespace
