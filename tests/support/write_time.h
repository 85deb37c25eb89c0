#pragma once
// Changing a file while it keeps its exact last-write time, for tests that
// show what a change the file stamp cannot see does. std::filesystem cannot
// do it everywhere: on Windows its times have whole seconds, while the
// stamp's have 100 ns steps.
#include <filesystem>
#include <functional>

namespace testing_support {

// Runs `change`, then sets the file's last-write time back to what it was
// before, to the system's full precision. Throws std::runtime_error when the
// time cannot be read or set.
void keeping_write_time(const std::filesystem::path& file, const std::function<void()>& change);

}  // namespace testing_support
