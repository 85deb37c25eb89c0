/*
 * Runs a Python web service as a child process and talks to it through files in one temporary
 * folder. The constructor starts the process, waits for its address file and only then points the
 * online client at that address; stop() ends the process and puts the old address back. Changing
 * the replies rewrites the whole script file, which the running service picks up without a
 * restart. What it received is read back from pairs of log files, parsed anew on each call.
 */
#include "support/online_standin.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "online/service_address.h"
#include "support/host_program.h"
#include "tables/test/online_seams.h"

namespace testing_support {
namespace {

std::string json_text(const std::string& text) {
    std::string out = "\"";
    // Unsigned matters: where char is signed, a UTF-8 byte such as 0xC3 would be negative, pass
    // the test for less than 0x20 and be escaped.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // An escape is six characters and a terminator, so seven of the eight bytes are used.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string path_text(const std::filesystem::path& path) {
    // u8string() gives char8_t, which does not convert to std::string; the bytes are copied one by
    // one.
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

void set_child_environment(const char* name, const std::string& value) {
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), name, value.c_str(), true);
}

}  // namespace

// Both names are lowered for the comparison. A missing header and one with an empty value give the
// same result.
std::string Request::header(const std::string& name) const {
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (const auto& [key, value] : headers) {
        if (lower(key) == lower(name)) return value;
    }
    return {};
}

OnlineStandin::OnlineStandin() : folder(dir / "service") {
    write_script();
    const std::string script = host_path(std::filesystem::path(VOSCA_SOURCE_DIR) / "tools" / "online_standin.py");
    const std::string where = host_path(folder);
    const bool attached = host_programs_attached();
    if (!attached) {
        // The file has to exist before the thread starts: last_write_time creates nothing, and its
        // error is ignored.
        write_file(folder / "alive", "");
        // The path is captured by value, so the thread uses no member of this object. It looks for
        // a stop request every 200 ms, which is about the longest that join() waits.
        heartbeat = std::jthread([alive = folder / "alive"](std::stop_token stop) {
            while (!stop.stop_requested()) {
                std::error_code ignored;
                std::filesystem::last_write_time(alive, std::filesystem::file_time_type::clock::now(), ignored);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    // When attached, the fourth entry is null and ends the list early; otherwise it is the flag
    // and the fifth entry ends the list. The pointers belong to script and where, which must live
    // until the process is created.
    const char* args[] = {"/usr/bin/python3", script.c_str(), where.c_str(), attached ? nullptr : "--heartbeat",
                          nullptr};
    const SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetPointerProperty(props, SDL_PROP_PROCESS_CREATE_ARGS_POINTER, const_cast<char**>(args));
    // The service ends when this pipe closes, also when this test program
    // dies without running the destructor.
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDIN_NUMBER,
                          attached ? SDL_PROCESS_STDIO_APP : SDL_PROCESS_STDIO_NULL);
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDOUT_NUMBER, SDL_PROCESS_STDIO_NULL);
    SDL_SetNumberProperty(props, SDL_PROP_PROCESS_CREATE_STDERR_NUMBER, SDL_PROCESS_STDIO_INHERITED);
    process = SDL_CreateProcessWithProperties(props);
    SDL_DestroyProperties(props);
    // A throw from the constructor skips the destructor. Here no process exists, and the jthread's
    // own destructor stops the heartbeat.
    if (process == nullptr)
        throw std::runtime_error(std::string("cannot start the stand-in service: ") + SDL_GetError());
    // Null when detached, since no pipe was asked for; stop() checks for that.
    input = SDL_GetProcessInput(process);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(folder / "address")) {
        // An early exit is noticed only when attached; a detached start that fails waits out the
        // 60 seconds. The stop() call is needed because the destructor will not run after the
        // throw.
        if ((attached && SDL_WaitProcess(process, false, nullptr)) || std::chrono::steady_clock::now() > deadline) {
            stop();
            throw std::runtime_error("the stand-in service did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // From here on base is not empty, which tells stop() that there is a previous address to
    // restore.
    base = read_file(folder / "address");

    previous_address = setup::replay_server();
    setup::test_seams::point_replay_server(base);
    set_child_environment("CURL_CA_BUNDLE", path_text(ca_bundle()));
    set_child_environment("NO_PROXY", "127.0.0.1");
    set_child_environment("no_proxy", "127.0.0.1");
}

OnlineStandin::~OnlineStandin() { stop(); }

void OnlineStandin::stop() {
    if (process == nullptr) return;
    // The heartbeat thread runs only in detached mode, so joinable() also tells which way the
    // service was started.
    if (heartbeat.joinable()) {
        // Detached: asked to stop, it says when its port is closed.
        write_file(folder / "stop", "");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(folder / "stopped") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The heartbeat goes on while waiting, so the service can finish in its own time. If it
        // never answers, the end of the heartbeat is what ends it.
        heartbeat.request_stop();
        heartbeat.join();
    } else {
        SDL_KillProcess(process, true);
        SDL_WaitProcess(process, true, nullptr);
    }
    if (input != nullptr) {
        // SDL_DestroyProcess finds the pipe through the process's properties,
        // which are gone once a test's harness has quit SDL first.
        SDL_SetPointerProperty(SDL_GetProcessProperties(process), SDL_PROP_PROCESS_STDIN_POINTER, nullptr);
        SDL_CloseIO(input);
        input = nullptr;
    }
    SDL_DestroyProcess(process);
    process = nullptr;
    if (!base.empty()) {
        setup::test_seams::point_replay_server(previous_address);
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "CURL_CA_BUNDLE");
    }
}

int OnlineStandin::port() const { return std::stoi(base.substr(base.rfind(':') + 1)); }

std::filesystem::path OnlineStandin::ca_bundle() const { return std::filesystem::absolute(folder / "ca.pem"); }

std::vector<std::string> OnlineStandin::environment() const {
    return {"CURL_CA_BUNDLE=" + path_text(ca_bundle()), "NO_PROXY=127.0.0.1", "no_proxy=127.0.0.1",
            "VOSCA_TEST_SERVICE=" + base};
}

// Optional fields are written only when set, leaving the service its defaults. A fill takes the
// place of the body. Body bytes go to a file of their own, so they need not be valid JSON text.
void OnlineStandin::reply(const std::string& method, const std::string& path, const Reply& r) {
    std::ostringstream route;
    route << "{\"method\":" << json_text(method) << ",\"path\":" << json_text(path) << ",\"status\":" << r.status;
    if (r.fill) {
        route << ",\"fill\":" << *r.fill;
    } else {
        // The counter is not reset by clear_replies(), so a new body never overwrites the file of
        // an earlier route.
        const auto file = folder / ("body-" + std::to_string(bodies++));
        write_file(file, r.body);
        route << ",\"body_file\":" << json_text(host_path(std::filesystem::absolute(file)));
    }
    if (r.chunked) route << ",\"chunked\":true";
    if (r.delay_ms > 0) route << ",\"delay_ms\":" << r.delay_ms;
    if (r.stall_after) route << ",\"stall_after\":" << *r.stall_after;
    if (r.close_after) route << ",\"close_after\":" << *r.close_after;
    if (!r.location.empty()) route << ",\"location\":" << json_text(r.location);
    if (r.times > 0) route << ",\"times\":" << r.times;
    if (!r.headers.empty()) {
        route << ",\"headers\":{";
        for (std::size_t i = 0; i < r.headers.size(); ++i) {
            route << (i ? "," : "") << json_text(r.headers[i].first) << ":" << json_text(r.headers[i].second);
        }
        route << "}";
    }
    route << "}";
    // The body file is complete by now, so the service cannot read a route whose body is still
    // missing.
    routes.push_back(route.str());
    write_script();
}

void OnlineStandin::clear_replies() {
    routes.clear();
    write_script();
}

void OnlineStandin::write_script() const {
    std::string text = "{\"routes\":[";
    for (std::size_t i = 0; i < routes.size(); ++i) text += (i ? "," : "") + routes[i];
    text += "]}";
    // Whole or not at all: the service reads the script on every request.
    const auto temporary = folder / "script.json.new";
    write_file(temporary, text);
    // The temporary file is in the same folder, so the rename stays on one file system and
    // replaces the old script in one step.
    std::filesystem::rename(temporary, folder / "script.json");
}

std::vector<Request> OnlineStandin::requests() const {
    std::vector<std::filesystem::path> heads;
    std::error_code error;
    // With the error code, a log folder that does not exist yet gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "log", error)) {
        if (entry.path().extension() == ".head") heads.push_back(entry.path());
    }
    // Directory order is unspecified; arrival order comes from sorting the file names.
    std::sort(heads.begin(), heads.end());
    std::vector<Request> found;
    for (const auto& head : heads) {
        Request request;
        std::istringstream lines(read_file(head));
        std::string line;
        std::getline(lines, line);
        // "GET /a?b=1" splits into "GET" and "/a?b=1". A line without a blank is taken whole as
        // the method, with an empty target.
        const auto blank = line.find(' ');
        request.method = line.substr(0, blank);
        request.target = blank == std::string::npos ? std::string() : line.substr(blank + 1);
        while (std::getline(lines, line)) {
            const auto colon = line.find(": ");
            if (colon != std::string::npos) request.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        }
        auto body = head;
        body.replace_extension(".body");
        request.body = read_file(body);
        found.push_back(std::move(request));
    }
    return found;
}

std::vector<std::string> OnlineStandin::targets() const {
    std::vector<std::string> found;
    for (const Request& request : requests()) found.push_back(request.method + " " + request.target);
    return found;
}

}  // namespace testing_support
