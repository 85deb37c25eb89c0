#pragma once
// Fitting the interface to the display's scale and usable area.
#include <optional>

struct ImGuiContext;
struct ImGuiViewport;
struct ImGuiPlatformImeData;

namespace setup {

struct Bounds {
    int x = 0, y = 0, w = 0, h = 0;
};

struct DpiFit {
    float scale = 1.0f;        // the interface scale u, also the render scale
    int min_w = 1, min_h = 1;  // the window's minimum size
    int start_w = 1, start_h = 1;
    bool centre = false;  // bounds were read: place the start size centred
    int x = 0, y = 0;     // the centred position
    int avail_w = 1, avail_h = 1;
    int area_w = 960, area_h = 660;  // the whole usable area, limit of later resizes
};

// The fit for a display whose usable bounds are `bounds` (empty when they
// could not be read) at display scale `display_scale`. Pure.
DpiFit fit_display(std::optional<Bounds> bounds, float display_scale);

// The size a later fit gives a window of size (w, h): grown to the minimum,
// shrunk to the usable area.
void clamp_window_size(const DpiFit& fit, int& w, int& h);

// The toolkit works in units of `scale` window pixels; the input-method
// window must still be placed in window pixels.
struct LauncherDpi {
    static inline float scale = 1.0f;
    using ImeHook = void (*)(ImGuiContext*, ImGuiViewport*, ImGuiPlatformImeData*);
    static inline ImeHook ime_hook = nullptr;
    static void ime(ImGuiContext* context, ImGuiViewport* viewport, ImGuiPlatformImeData* data);
};

}  // namespace setup
