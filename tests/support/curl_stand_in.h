#pragma once
// A program in curl's place for the online tests that need no service: a
// copy of the test child (tools/test_child.cpp) carrying out stand-in
// commands with the arguments the launcher gives curl. It needs no shell, so
// the same test runs on every system.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Puts the copy in `folder` as "curl" (with the system's program extension)
// and `commands` beside it, one item each, for example
// {"record", <file>, "out", "200"} or {"forward", setup::system_curl(),
// "--max-time", "3"}. Returns the program's path as UTF-8, for
// setup::test_seams::use_curl_program.
std::string curl_stand_in(const std::filesystem::path& folder, const std::vector<std::string>& commands);

}  // namespace testing_support
