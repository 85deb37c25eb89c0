#include "import/staging.h"

#include <random>

namespace disc {

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const fs::path& parent, const std::string& prefix,
                             const std::function<std::uint32_t()>& draw)
    // A name that exists is drawn again: someone else's folder of that name
    // is never reused.
    : folder(parent, [&] { return prefix + std::to_string(draw()); }) {}

StagingFolder::StagingFolder(const fs::path& parent, const std::string& prefix)
    : StagingFolder(parent, prefix, [random = std::make_shared<std::random_device>()] {
          return static_cast<std::uint32_t>((*random)());
      }) {}

// The held folder removes itself, still held while it goes.
StagingFolder::~StagingFolder() = default;

}  // namespace disc
