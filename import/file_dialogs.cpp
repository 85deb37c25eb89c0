// The system's own file dialogs, shown by SDL, and the answer box they fill.
// It holds the members of the state object, Wizard, for the system file dialogs.
#include "import/file_dialogs.h"

#include <mutex>
#include <string>
#include <utility>

#include "base/utf8_text.h"
#include "shell/wizard.h"

namespace setup {

void SDLCALL picked(void* box, const char* const* paths, int) {
    auto& selection = *static_cast<Selection*>(box);
    // SDL keeps its error text per thread: read it here, on the thread that
    // failed, and before the lock, which is never held across a call into SDL.
    std::string error;
    if (paths == nullptr) error = std::string("Could not open the file chooser. ") + SDL_GetError();

    std::lock_guard lock(selection.mutex);
    if (paths != nullptr) {
        for (; *paths != nullptr; ++paths) {
            // A cancelled zenity dialog answers with one empty entry: a
            // cancel, not a path to import.
            if (**paths != '\0') selection.paths.emplace_back(*paths);
        }
    } else {
        selection.error = std::move(error);
    }
    selection.open = false;
}

void Wizard::browse(bool file, FileDialog purpose) {
    // A gamepad cannot steer the system's dialogs: the launcher's own chooser
    // opens, also while a system dialog shows or an answer waits.
    if (controller_mode) {
        open_picker(purpose);
        return;
    }
    {
        std::lock_guard lock(selection.mutex);
        // One dialog at a time, and an answer the poll has not taken yet
        // would be overwritten by the next one. A waiting error does not block.
        if (selection.open || !selection.paths.empty()) return;
        selection.open = true;
    }
    dialog_kind = purpose;

    // SDL may call `picked` before its own call returns, so the box is
    // unlocked by now; the callback clears `open` in every outcome.
    static constexpr SDL_DialogFileFilter filter[] = {{"Arcade ZIP", "zip"}};
    static constexpr SDL_DialogFileFilter ps_filter[] = {{"PlayStation disc (ISO, CUE or BIN)", "iso;cue;bin"}};
    static constexpr SDL_DialogFileFilter replay_filter[] = {{"Replay (.vkr)", "vkr"}};
    if (purpose == FileDialog::replay_open) {
        SDL_ShowOpenFileDialog(picked, &selection, window, replay_filter, 1, nullptr, false);
    } else if (purpose == FileDialog::replay_save) {
        const std::string offered = utf8(selected_replay.filename());
        SDL_ShowSaveFileDialog(picked, &selection, window, replay_filter, 1, offered.c_str());
    } else if (file) {
        const SDL_DialogFileFilter* filters = purpose == FileDialog::playstation_disc ? ps_filter : filter;
        SDL_ShowOpenFileDialog(picked, &selection, window, filters, 1, nullptr, false);
    } else {
        SDL_ShowOpenFolderDialog(picked, &selection, window, nullptr, false);
    }

    // Without any dialog driver SDL answers at once, on this thread: the
    // player gets the in-launcher chooser rather than a reason they cannot act on.
    bool unavailable = false;
    {
        std::lock_guard lock(selection.mutex);
        if (!selection.open && selection.paths.empty() && no_dialog_driver(selection.error)) {
            selection.error.clear();
            unavailable = true;
        }
    }
    if (unavailable) open_picker(purpose);
}

}  // namespace setup
