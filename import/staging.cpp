#include "import/staging.h"

#include <random>
#include <system_error>

namespace disc {

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const fs::path& parent, const std::string& prefix,
                             const std::function<std::uint32_t()>& draw) {
    for (;;) {
        fs::path candidate = parent / (prefix + std::to_string(draw()));
        // create_directory reports an existing folder by returning false:
        // someone else's folder of that name is never reused.
        if (fs::create_directory(candidate)) {
            folder = std::move(candidate);
            return;
        }
    }
}

StagingFolder::StagingFolder(const fs::path& parent, const std::string& prefix)
    : StagingFolder(parent, prefix, [random = std::make_shared<std::random_device>()] {
          return static_cast<std::uint32_t>((*random)());
      }) {}

StagingFolder::~StagingFolder() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace disc
