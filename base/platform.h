#pragma once
// The few facts of the operating system that ordinary code needs by value.

namespace setup {

// The game program is "VoscaKelpa.exe" on Windows; on POSIX the same
// program carries no extension.
#ifdef _WIN32
inline constexpr const char* executable_suffix = ".exe";
#else
inline constexpr const char* executable_suffix = "";
#endif

}  // namespace setup
