/*
 * Passes on the right to take the foreground, and compares a window's native handle with the
 * current foreground window.
 */
#include "base/foreground.h"

#include <SDL3/SDL.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace setup {

void allow_foreground(std::int64_t process_id) {
    // The check also keeps out -1, which as a DWORD is ASFW_ANY and would admit every process.
    if (process_id > 0) AllowSetForegroundWindow(static_cast<DWORD>(process_id));
}

bool needs_forced_raise(SDL_Window* window) {
    auto* hwnd = static_cast<HWND>(
        SDL_GetPointerProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_WIN32_HWND_POINTER, nullptr));
    return hwnd != nullptr && GetForegroundWindow() != hwnd;
}

}  // namespace setup
