/*
 * Turns a display's scale and usable area into one interface scale and the window sizes that go
 * with it, and converts input-method positions to window pixels. The frame loop stores the fitted
 * scale in LauncherDpi::scale, which ime reads on each call.
 */
#include "shell/launcher_dpi.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace setup {

namespace {

int ceil_int(double value) { return static_cast<int>(std::ceil(value)); }

int limit(int value, int avail) { return value <= 0 ? 1 : std::min(value, avail); }

}  // namespace

DpiFit fit_display(std::optional<Bounds> bounds, float display_scale) {
    DpiFit fit;
    const int W = bounds ? bounds->w : 960;
    const int H = bounds ? bounds->h : 660;
    double candidate = 1.0;
    int mx = 24, my = 48;
    if (std::isfinite(display_scale) && display_scale > 0.0f) {
        candidate = display_scale;
        mx = ceil_int(24.0 * display_scale);
        my = ceil_int(48.0 * display_scale);
    }
    // At least 1, so the scale below stays above zero.
    fit.avail_w = std::max(1, W - mx);
    fit.avail_h = std::max(1, H - my);
    // Never above the display's own scale, and lowered until the 560 x 470
    // minimum fits the usable area.
    const double u = std::min({candidate, fit.avail_w / 560.0, fit.avail_h / 470.0});
    fit.scale = static_cast<float>(u);
    fit.min_w = limit(ceil_int(560.0 * u), fit.avail_w);
    fit.min_h = limit(ceil_int(470.0 * u), fit.avail_h);
    // For 1366 x 768 at scale 1.5, 1330 x 696 is available and u is 696 / 470, about 1.48; the
    // start size, about 1422 x 978, is cut to 1330 x 696.
    fit.start_w = limit(ceil_int(960.0 * u), fit.avail_w);
    fit.start_h = limit(ceil_int(660.0 * u), fit.avail_h);
    fit.area_w = W;
    fit.area_h = H;
    if (bounds) {
        fit.centre = true;
        fit.x = bounds->x + (W - fit.start_w) / 2;
        fit.y = bounds->y + (H - fit.start_h) / 2;
    }
    return fit;
}

void clamp_window_size(const DpiFit& fit, int& w, int& h) {
    w = std::min(std::max(w, fit.min_w), fit.area_w);
    h = std::min(std::max(h, fit.min_h), fit.area_h);
}

void LauncherDpi::ime(ImGuiContext* context, ImGuiViewport* viewport, ImGuiPlatformImeData* data) {
    // Scales a copy, leaving the toolkit's own data in interface units.
    ImGuiPlatformImeData scaled = *data;
    scaled.InputPos.x *= scale;
    scaled.InputPos.y *= scale;
    scaled.InputLineHeight *= scale;
    if (ime_hook != nullptr) ime_hook(context, viewport, &scaled);
}

}  // namespace setup
