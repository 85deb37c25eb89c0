#pragma once
// Programs of the build machine itself (the stand-in online service, a
// Python program) started from a test. A Windows test under Wine starts
// them detached: Wine hands them no pipe and no handle to wait on, and they
// cannot open a Windows path such as Z:\work\x.
#include <filesystem>
#include <string>

namespace testing_support {

// The path as the build machine's own programs take it: under Wine, the
// host's path of a Windows one (Z:\work\x is /work/x); elsewhere its UTF-8
// text.
std::string host_path(const std::filesystem::path& path);

// Whether a host program started by this test gets the pipes it is given
// and can be waited for and killed.
bool host_programs_attached();

}  // namespace testing_support
