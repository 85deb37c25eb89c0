// The Graphics page: window mode, fullscreen output size or window size,
// picture size, TV filter, vertical sync, renderer, NVIDIA Reflex and the
// input-delay option. Most rows edit page choices that the navigation writes
// when the page is left; the output size and the renderer go to
// "launcher.ini" at once, the window size to "settings.ini" at once.
// It holds the members of the state object, Wizard, for the Graphics page.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>

#include "base/vocabularies.h"
#include "launch/settings_rules.h"
#include "shell/drawing_kit.h"
#include "shell/launcher_look.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// The result points at the characters behind the views, not into `words`, so it stays usable after
// the array passed in is gone, as long as the text itself lives on.
template <std::size_t N>
std::array<const char*, N> c_strings(const std::array<std::string_view, N>& words) {
    // The tables are made of string literals, so each view ends in a NUL.
    std::array<const char*, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = words[i].data();
    return out;
}

// The launcher window's display; the primary one when SDL cannot tell, as
// the mode query itself does.
SDL_DisplayID window_display(SDL_Window* window) {
    // SDL uses 0 for "no display", so a null window and a failed query both lead to the primary
    // one. That query can fail as well, so callers may still get 0.
    const SDL_DisplayID shown = window != nullptr ? SDL_GetDisplayForWindow(window) : 0;
    return shown != 0 ? shown : SDL_GetPrimaryDisplay();
}

}  // namespace

void Wizard::graphics_page() {
    const bool ja = japanese;

    ImGui::SeparatorText(tr(ja, "Display", "画面"));
    // The row edits the member in place, so a change of mode already decides in this frame which
    // size list is drawn below.
    vosca_menu::option_row("Window", window_mode, c_strings(vosca_window::names), nullptr);

    if (window_mode != 0) {
        // Reading the display's modes is slow on some systems: at most once
        // a second, or at once when the window has reached another display.
        const std::uint64_t now = ticks();
        if (display_modes_stale(now, display_modes_until, window_display(window), display_modes.display)) {
            display_modes = output_resolution::modes_for_window(window);
            // Counted from the time taken before the query, so the query's own duration is part of
            // the lifetime.
            display_modes_until = now + display_modes_lifetime_ms;
        }
        // A size of 0 by 0 stands for Native and is not looked up among the display's modes.
        const vosca_output::ModeSize native{0, 0};
        const auto& modes = display_modes.modes;
        // With 2560x1440 saved and a display that lists nothing above 1920x1080, the row shows
        // Native, but the saved choice is left untouched and counts again once the window is on a
        // display that has it.
        const bool missing =
            output_resolution != native && std::find(modes.begin(), modes.end(), output_resolution) == modes.end();
        const bool shows_native = output_resolution == native || missing;
        const std::string preview =
            shows_native ? tr(ja, "Native", "ネイティブ") : vosca_output::label(output_resolution);

        // The pick is only noted while the list is drawn and is saved after it, so the marks are
        // all judged against one value.
        std::optional<vosca_output::ModeSize> chosen;
        setting_label(tr(ja, "Fullscreen resolution", "全画面の解像度"));
        if (combo_with_tooltip(
                "##output-resolution", preview.c_str(),
                tr(ja, "Changes the game's fullscreen render size, not the display or CRT signal.",
                   "この画面が対応する解像度です。ゲームの描画だけを変えます。画面やCRTの信号は変わりません。"))) {
            if (ImGui::Selectable(tr(ja, "Native", "ネイティブ"), shows_native)) chosen = native;
            if (shows_native) ImGui::SetItemDefaultFocus();
            for (const vosca_output::ModeSize& mode : modes) {
                const bool marked = mode == output_resolution;
                if (ImGui::Selectable(vosca_output::label(mode).c_str(), marked)) chosen = mode;
                if (marked) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        // Picking the saved value again writes nothing. When the saved mode is missing, picking
        // the Native entry does differ from it, and so replaces it for good.
        if (chosen && *chosen != output_resolution) {
            try {
                // The file is written first: if that throws, the member keeps its old value and
                // the row goes on showing what was chosen before.
                output_resolution::save_mode(paths.data_folder, *chosen);
                output_resolution = *chosen;
                error_text.clear();
            } catch (const std::exception& error) {
                error_text = error.what();
            }
        }
        if (missing) {
            body_text(tr(ja, "Saved resolution is unavailable on this display. Using Native.",
                         "保存した解像度はこの画面では利用できません。ネイティブで表示します。"),
                      muted);
        }
    } else {
        const vosca_window_size::Choice current = parse_window_size(
            settings_ini.get("display", "window_size", "legacy"), settings_ini.get("display", "scale", "3"));

        SDL_Rect bounds{0, 0, 0, 0};
        const SDL_DisplayID display = window_display(window);
        const bool bounds_read = display != 0 && SDL_GetDisplayUsableBounds(display, &bounds);
        // After a failed query the bounds go back to zero, so no half-filled values reach the area
        // calculation.
        if (!bounds_read) bounds = SDL_Rect{0, 0, 0, 0};
        const bool fullscreen = window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        std::optional<WindowBorders> queried;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (bounds_read && !fullscreen && window != nullptr &&
            SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right)) {
            // SDL hands the borders over as top, left, bottom, right, while this list is left,
            // right, top, bottom. All four are plain integers, so a mix-up would compile
            // unnoticed.
            queried = WindowBorders{left, right, top, bottom};
        }
        const WindowArea area =
            available_window_area(bounds.w, bounds.h, usable_borders(bounds_read, fullscreen, queried));

        // A multiplier of 0 marks a custom size; 1 and up are whole multiples.
        const bool custom = current.multiplier == 0;
        std::optional<std::string> store;
        setting_label(tr(ja, "Window size", "ウィンドウの大きさ"));
        if (combo_with_tooltip("##game-window-size", window_size_label(current, ja).c_str(),
                               tr(ja, "Game window only. Choose Custom to resize it by dragging.",
                                  "ゲームのウィンドウだけを変えます。カスタムはドラッグで調整できます。"))) {
            // All zeros give the bare Custom label, used while a multiple is current; a current
            // custom size is labelled with its own values.
            const vosca_window_size::Choice plain_custom{0, 0, 0};
            // Choosing Custom while a custom size is current keeps that size.
            if (ImGui::Selectable(window_size_label(custom ? current : plain_custom, ja).c_str(), custom) && !custom) {
                store = "custom";
            }
            if (custom) ImGui::SetItemDefaultFocus();
            // Multiples that do not fit stay listed but disabled, so the player sees they exist
            // and the tooltip can say why. Picking the third entry stores "3x".
            for (int i = 1; i <= vosca_window_size::largest_multiple; ++i) {
                const bool fits = multiple_fits(i, area);
                const bool marked = current.multiplier == i;
                const std::string label = window_size_label({i, 0, 0}, ja);
                if (ImGui::Selectable(label.c_str(), marked, fits ? 0 : ImGuiSelectableFlags_Disabled) && !marked) {
                    store = std::to_string(i) + "x";
                }
                // Without AllowWhenDisabled a disabled entry never counts as hovered, and the
                // explanation would not appear.
                if (!fits && ImGui::IsItemHovered(ImGuiHoveredFlags_ForTooltip | ImGuiHoveredFlags_AllowWhenDisabled)) {
                    ImGui::SetTooltip("%s", tr(ja, "This size does not fit the current display.",
                                               "この画面には収まらない大きさです。"));
                }
                if (marked && fits) ImGui::SetItemDefaultFocus();
            }
            ImGui::EndCombo();
        }
        if (store) save_preference("display", "window_size", store->c_str());
        // Uses the same area as the list above, so the note and the disabled entries agree on what
        // fits.
        if (saved_size_too_large(area, saved_window_size(current))) {
            body_text(tr(ja, "Saved size is too large for this display. The game uses a smaller window.",
                         "保存した大きさはこの画面に収まらないため、小さいウィンドウで表示します。"),
                      muted);
        }
    }

    vosca_menu::option_row("Picture size", picture_scale, c_strings(vosca_picture::names), nullptr);

    ImGui::SeparatorText(tr(ja, "Rendering", "描画"));
    // The menu lists the filters in its own order. The stored value is turned into a row position
    // here and back through menu_order after a change, so `crt_filter` never holds a row position.
    int filter_position = vosca_crt::menu_position(crt_filter);
    if (vosca_menu::option_row(tr(ja, "TV filter", "テレビフィルター"), filter_position,
                               c_strings(vosca_crt::menu_names), nullptr)) {
        crt_filter = vosca_crt::menu_order[static_cast<std::size_t>(filter_position)];
    }
    // A braced list gives the compiler no size to deduce, so the 3 is written out.
    vosca_menu::option_row<3>("VSync", vsync, {"Off", "On", "Adaptive"}, nullptr);

    // The row edits a copy. The member follows only once the file is saved, so after a failure the
    // row returns to the old renderer.
    int renderer_choice = renderer;
    if (vosca_menu::option_row("Renderer", renderer_choice, renderer_preference::names,
                               "Direct3D 11 and OpenGL can run CRT filters on the GPU.\n"
                               "Try OpenGL if audio crackles or motion stutters.\n"
                               "Applies next time you start the game.")) {
        try {
            // The file is read afresh and only this one key set, so its other entries are carried
            // over by the save.
            Preferences launcher_ini(paths.data_folder / "launcher.ini");
            // Anything but 1 or 2 falls back to entry 0, which keeps the index inside the key
            // table.
            const std::size_t index =
                renderer_choice == 1 || renderer_choice == 2 ? static_cast<std::size_t>(renderer_choice) : 0;
            launcher_ini.set("display", "renderer", std::string(renderer_preference::keys[index]));
            launcher_ini.save();
            renderer = renderer_choice;
            error_text.clear();
        } catch (const std::exception& error) {
            error_text = error.what();
        }
    }
    vosca_menu::option_row<3>("NVIDIA Reflex", reflex, {"Off", "On", "Boost"}, nullptr);

    if (saturn_installed || arcade_installed) {
        // The flag is raised only by a click, which tells a changed choice from one merely shown.
        if (ImGui::Checkbox(vosca_input_delay::label, &reduce_input_delay)) reduce_input_delay_dirty = true;
        // Its help is wider than the window on one line.
        record_control();
        // The wrap width follows the font: at a size of 16 pixels the help breaks at 400.
        if (tooltip_allowed()) show_tooltip(vosca_input_delay::help, 25.0f * ImGui::GetFontSize());
    }
}

}  // namespace setup
