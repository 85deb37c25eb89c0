#pragma once
// The test program's own process environment: the one std::getenv reads,
// children started without an environment of their own inherit, and
// SDL_CreateEnvironment(true) copies. SDL's snapshot (SDL_GetEnvironment) is
// separate: tests that need SDL to see a change set it there too.
#include <optional>
#include <string>

namespace testing_support {

// Sets the variable to the UTF-8 value, or removes it when value is null.
void set_process_variable(const char* name, const char* value);

// The variable's UTF-8 value; empty optional when it is not set.
std::optional<std::string> process_variable(const char* name);

}  // namespace testing_support
