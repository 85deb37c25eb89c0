#pragma once
// Test-only seams of the online client, linked into test programs and the
// test launcher only (tables/test). The shipped launcher has neither.
#include <string>

namespace setup::test_seams {

// Points replay_server() (and so replay_prefix()) at another base address.
// Call it while no online task runs. The test launcher takes its first value
// from the environment variable VOSCA_TEST_SERVICE at start-up.
void point_replay_server(const std::string& address);

// Makes curl_program() answer this path; an empty path restores
// system_curl().
void use_curl_program(const std::string& path);

}  // namespace setup::test_seams
