#include <SDL3/SDL.h>

#include <fstream>
#include <memory>
#include <string>

#include "base/process.h"
#include "base/utf8_text.h"
#include "import/file_sync.h"
#include "update/launcher_update.h"

namespace setup {

// The script's reason for the player: its first line, without a byte-order
// mark or the carriage return of a Windows line end.
std::string first_line_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string line;
    std::getline(in, line);
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return line;
}

void install_update(ReleasePackage package, std::filesystem::path scratch, std::filesystem::path install_root,
                    std::shared_ptr<std::atomic<bool>> stop, std::uint64_t wait_limit_ms,
                    std::shared_ptr<std::atomic<bool>> handed, const HandOffProbe& probe) {
    const auto package_path = scratch / utf8_path(package.file);
    const auto script = scratch / "upgrade.ps1";
    std::filesystem::copy_file(install_root / "upgrade.ps1", script, std::filesystem::copy_options::none);

    const std::string interpreter = utf8(update_interpreter());
    const std::string script_arg = utf8(script);
    const std::string root_arg = utf8(install_root);
    const std::string package_arg = utf8(package_path);
    const std::string pid = std::to_string(own_process_id());
    const char* args[] = {interpreter.c_str(),
                          "-NoLogo",
                          "-NoProfile",
                          "-NonInteractive",
                          "-ExecutionPolicy",
                          "RemoteSigned",
                          "-File",
                          script_arg.c_str(),
                          root_arg.c_str(),
                          package_arg.c_str(),
                          package.sha256.c_str(),
                          vosca_version,
                          package.version.c_str(),
                          pid.c_str(),
                          nullptr};
    if (probe.before_start) probe.before_start();
    // Releasing the handle when the task ends, either way, never stops the
    // script: it is started to outlive the launcher, unlike curl.
    const ChildProcess process = start_update_tool(args);
    if (!process) throw std::runtime_error("Could not start the update tool.");
    if (handed) handed->store(true);
    // From here the script may read the package at any time, even after this
    // launcher is gone: no clean-up of a later start may take the folder.
    // Marked only now, and put on the disk, so that a launcher killed (or a
    // power cut) before the script started leaves a folder the next start
    // removes, not one kept for good for a script that never ran. Until the
    // mark is there this launcher holds the folder; a kill in that moment
    // lets a later start take the package from a script that has barely
    // begun, which must verify it before it installs anything. A mark that
    // cannot be made is no reason to stop: the script runs already.
    { std::ofstream keep(scratch / ".keep", std::ios::binary); }
    disc::flush_folder(scratch);
    if (probe.marked) probe.marked();

    const std::uint64_t deadline = SDL_GetTicks() + wait_limit_ms;
    for (;;) {
        std::error_code ignored;
        if (std::filesystem::exists(scratch / "ready", ignored)) return;
        if (SDL_WaitProcess(process.get(), false, nullptr)) {
            const std::string reason = first_line_of(scratch / "error.txt");
            if (reason.empty()) throw std::runtime_error("Could not start the Windows upgrade helper.");
            throw std::runtime_error(reason);
        }
        // A script that neither gets ready nor ends would otherwise hold the
        // launcher, which refuses to quit while it installs, for ever.
        if ((stop && stop->load()) || SDL_GetTicks() >= deadline) {
            throw HandOffTimedOut("The update tool did not respond. Reopen the launcher and try again.");
        }
        SDL_Delay(60);
    }
}

}  // namespace setup
