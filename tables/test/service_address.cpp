// The online service address of test programs and the test launcher: wherever
// a test's stand-in service listens. Until a test points it somewhere, it is
// the address in VOSCA_TEST_SERVICE, or a loopback port where nothing listens,
// so a test that forgets the stand-in fails fast instead of going out.
#include <cstdlib>
#include <mutex>

#include "base/process.h"
#include "online/service_address.h"
#include "tables/test/online_seams.h"

namespace setup {
namespace {

std::string initial_address() {
    // std::getenv during static initialisation: before SDL takes its copy of
    // the environment and before any task starts.
    const char* from_test = std::getenv("VOSCA_TEST_SERVICE");
    return from_test != nullptr && *from_test != '\0' ? std::string(from_test) : std::string("https://127.0.0.1:9");
}

struct Seams {
    std::mutex lock;
    std::string address = initial_address();
    std::string curl;
};

Seams& seams() {
    static Seams s;
    return s;
}

// Read the environment at start-up like the shipped constant is built then.
const bool started = (seams(), true);

}  // namespace

std::string replay_server() {
    std::lock_guard guard(seams().lock);
    return seams().address;
}

std::string replay_prefix() {
    std::lock_guard guard(seams().lock);
    return seams().address + "/r/";
}

std::string curl_program() {
    {
        std::lock_guard guard(seams().lock);
        if (!seams().curl.empty()) return seams().curl;
    }
    return system_curl();
}

namespace test_seams {

void point_replay_server(const std::string& address) {
    std::lock_guard guard(seams().lock);
    seams().address = address;
}

void use_curl_program(const std::string& path) {
    std::lock_guard guard(seams().lock);
    seams().curl = path;
}

}  // namespace test_seams
}  // namespace setup
