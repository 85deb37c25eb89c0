#pragma once
// The stand-in online service (tools/online_standin.py) from a C++ test:
// started on 127.0.0.1, port 0, with a fresh test CA in its own temporary
// folder; stopped, with nothing left listening, when the object goes away.
//
// While it runs, the online client of this test program talks to it: the
// service address seam points at it, and SDL's copy of the environment (the
// one curl inherits) carries CURL_CA_BUNDLE and NO_PROXY=127.0.0.1. The
// previous address comes back when it stops.
//
//     testing_support::OnlineStandin service;
//     service.reply("GET", "/r/" + id + ".vkr", {.body = replay_bytes});
//     service.reply("GET", "/downloads/*", {.status = 503});
//     ... run the code under test ...
//     EXPECT_EQ(service.requests().size(), 1u);
#include <SDL3/SDL.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// One scripted reply; see the fields' meaning at the top of the service.
struct Reply {
    int status = 200;
    std::string body{};                          // the body's bytes
    std::optional<std::uint64_t> fill{};         // instead of body: this many "x", made while sending
    bool chunked = false;                        // chunked transfer coding, no Content-Length
    int delay_ms = 0;                            // wait before the status line
    std::optional<std::uint64_t> stall_after{};  // body bytes sent before the reply stalls
    std::optional<std::uint64_t> close_after{};  // body bytes sent before the connection closes
    std::string location{};                      // a Location header
    std::vector<std::pair<std::string, std::string>> headers{};
    int times = 0;  // answer only this many requests, then let later routes answer; 0: always
};

// One request as the service saw it.
struct Request {
    std::string method{};
    std::string target{};  // path and query
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};

    // The value of the first header of this name (any case), or empty.
    std::string header(const std::string& name) const;
};

class OnlineStandin {
public:
    OnlineStandin();  // throws std::runtime_error when the service cannot start
    ~OnlineStandin();
    OnlineStandin(const OnlineStandin&) = delete;
    OnlineStandin& operator=(const OnlineStandin&) = delete;

    // "https://127.0.0.1:PORT"
    const std::string& address() const { return base; }
    int port() const;
    // The test CA's certificate (absolute path).
    std::filesystem::path ca_bundle() const;
    // NAME=value lines a test gives a program it starts by other means (the
    // test launcher): the CA, the proxy bypass and VOSCA_TEST_SERVICE.
    std::vector<std::string> environment() const;

    // Adds a route after the earlier ones: method ("*" for any) and the exact
    // target, or a prefix ending in "*".
    void reply(const std::string& method, const std::string& path, const Reply& reply);
    // Forgets every route (later requests get 404).
    void clear_replies();

    // Every request so far, in arrival order.
    std::vector<Request> requests() const;
    // The same requests as "METHOD target", for comparing with a list.
    std::vector<std::string> targets() const;

    // Stops the service now and waits for its end; the destructor does this
    // too. Idempotent.
    void stop();

private:
    void write_script() const;

    TempDir dir{};
    std::filesystem::path folder{};
    std::string base{};
    std::string previous_address{};
    SDL_Process* process = nullptr;
    SDL_IOStream* input = nullptr;  // the service's standard input, when attached
    // Where the service cannot see a pipe from this test (under Wine), it
    // lives while this keeps touching its "alive" file.
    std::jthread heartbeat{};
    std::vector<std::string> routes{};  // JSON objects
    int bodies = 0;
};

}  // namespace testing_support
