#pragma once
// The operating-system half of base/scratch.h (scratch_posix.cpp,
// scratch_windows.cpp); the portable half is scratch.cpp.
#include <filesystem>

#include "base/scratch.h"

namespace setup::scratch_system {

// Removes `folder` and everything in it while `lock` (its claim) is held, in
// the order the system needs, then lets go of the lock. Ignores failures.
void remove_claimed_folder(const std::filesystem::path& folder, ScratchLock& lock) noexcept;

// Removes the ".lock" file of a claimed folder that stays, in the order the
// system needs, then lets go of the lock. Ignores failures.
void drop_claim(const std::filesystem::path& folder, ScratchLock& lock) noexcept;

// Removes a leftover folder or temporary file when no one holds it.
void remove_if_abandoned_folder(const std::filesystem::path& folder) noexcept;
void remove_if_abandoned_file(const std::filesystem::path& file) noexcept;

}  // namespace setup::scratch_system
