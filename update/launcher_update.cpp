#include "update/launcher_update.h"

#include <utility>

namespace setup {

LauncherUpdate::LauncherUpdate(std::filesystem::path data_folder, std::filesystem::path installation)
    : data_folder(std::move(data_folder)), installation(std::move(installation)) {}

LauncherUpdate::~LauncherUpdate() = default;

void LauncherUpdate::poll(std::uint64_t) {}

void LauncherUpdate::upgrade() {}

std::string release_notes_url(const std::string&, bool) {
    return {};
}

}  // namespace setup
