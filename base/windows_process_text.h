#pragma once
// The texts Windows needs to start a program, as pure functions so that
// every system builds and tests them; base/game_process_windows.cpp turns
// them into wide characters for CreateProcessW. All texts are UTF-8: the
// characters that matter here are ASCII, and no byte of a longer UTF-8
// sequence can be mistaken for one of them.
#include <string>
#include <vector>

namespace setup {

// One command line from a null-terminated argument vector, quoted so that
// the C runtime's parser (CommandLineToArgvW and the startup code of
// programs built with MSVC or MinGW) gives every argument back unchanged:
// an argument with a space, tab, newline or quote, or an empty one, is put
// in quotes; inside them, backslashes are doubled only before a quote or the
// closing quote, and a quote is escaped. Arguments are joined by one space.
// args[0], the program, is quoted the same way: programs read it too.
std::string windows_command_line(const char* const* args);

// A Unicode environment block's text from "NAME=value" entries: sorted by
// name without regard to ASCII case, as Windows keeps its own, each entry
// followed by a zero byte and the whole by one more. A name may start with
// '=' (Windows keeps "=C:=C:\..." entries); the name ends at the next '='.
// No entries: the block is two zero bytes, an empty environment.
std::string windows_environment_block(std::vector<std::string> entries);

}  // namespace setup
