#pragma once
// The launcher's own version, as the build gives it: every layer names it
// (the game's environment, the score service's headers, the self-update and
// the header line), so it lives in the base.

namespace setup {

inline constexpr const char* vosca_version = VOSCA_VERSION;

}  // namespace setup
