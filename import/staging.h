#pragma once
// The staging folder of an import: a fresh folder beside the destination,
// where the new files are built so that the destination is touched only once
// they are all accepted, and so that they reach it by rename. Shared by the
// Saturn and the arcade importers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "base/scratch.h"

namespace disc {

// Creates "<prefix><number>" inside `parent` (which must exist), drawing
// numbers from `draw` until the name is new, and removes the folder with
// everything in it when it goes out of scope, on every way out of the
// import, success included; errors of that removal are ignored because
// nothing can be done about them there. Any other creation failure leaves as
// std::filesystem::filesystem_error. The folder is held (base/scratch.h) for
// its whole life, so the clean-up of another launcher's start leaves it
// alone; a name a clean-up took meanwhile is given up like one in use.
class StagingFolder {
public:
    StagingFolder(const std::filesystem::path& parent, const std::string& prefix,
                  const std::function<std::uint32_t()>& draw);
    // Numbers from the system's non-deterministic random source.
    StagingFolder(const std::filesystem::path& parent, const std::string& prefix);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    const std::filesystem::path& path() const { return folder.path(); }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return folder.path() / name; }

private:
    setup::ScratchFolder folder;
};

}  // namespace disc
