// Page switching and the deferred choices of the Graphics, Sound and HUD
// pages: the one place that loads them from the settings files and writes
// them back when their page is left.
// It holds the members of the state object, Wizard, for page switching and the deferred page choices.
#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "base/vocabularies.h"
#include "shell/wizard.h"

namespace setup {

namespace {

// A whole decimal integer from 0 to 100, or the fallback.
int volume_value(std::string_view text, int fallback) {
    int value = 0;
    const auto end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > 100) return fallback;
    return value;
}

// "WxH" with both sides whole decimal numbers above 0 (32-bit); anything
// else means native. "1080p" is an older word for 1920x1080.
vosca_output::ModeSize stored_output_resolution(const std::string& text) {
    if (text == "1080p") return {1920, 1080};
    const auto x = text.find('x');
    if (x == std::string::npos) return {0, 0};
    const int width = vosca_window_size::number(std::string_view(text).substr(0, x));
    const int height = vosca_window_size::number(std::string_view(text).substr(x + 1));
    if (width <= 0 || height <= 0) return {0, 0};
    return {width, height};
}

template <std::size_t N>
int index_or(const std::array<std::string_view, N>& table, const std::string& word, int fallback) {
    const int index = vocabulary_index(table, word);
    return index < 0 ? fallback : index;
}

template <std::size_t N>
int name_index_or(const std::array<const char*, N>& names, const std::string& word, int current) {
    for (std::size_t i = 0; i < N; ++i) {
        if (word == names[i]) return static_cast<int>(i);
    }
    return current;
}

vosca_extend::Position credits_from(const std::string& word) {
    return vosca_extend::configured(word, vosca_extend::Position::bottom_center);
}

vosca_extend::Position fps_from(const std::string& word) {
    return vosca_extend::configured(word, vosca_extend::Position::off);
}

vosca_extend::Position p2_prompt_from(const std::string& word) {
    return word == "off" ? vosca_extend::Position::off : vosca_extend::Position::top_right;
}

std::string position_word(vosca_extend::Position position) {
    return std::string(vosca_extend::position_values[static_cast<std::size_t>(position)]);
}

}  // namespace

std::optional<Game> remembered_play_edition(const Preferences& launcher_ini) {
    const auto word = launcher_ini.get("interface", "last_play_edition", "");
    if (word == "arcade") return Game::arcade;
    if (word == "saturn") return Game::saturn;
    return std::nullopt;
}

void Wizard::sync_play_edition() {
    if (edition_picked) return;
    if ((remembered_edition == Game::arcade && arcade_installed) ||
        (remembered_edition == Game::saturn && saturn_installed)) {
        play_edition = remembered_edition;
    } else if (arcade_installed) {
        play_edition = Game::arcade;
    } else if (saturn_installed) {
        play_edition = Game::saturn;
    } else {
        play_edition.reset();
    }
}

void Wizard::show_page(Page next) {
    if (next == Page::pilot && next != page) return_page = page;
    if (page == Page::files && next != Page::files) cancel_saturn_badge_check();
    page = next;
    info_text.clear();
    error_text.clear();

    switch (next) {
    case Page::practise:
        if (practise_setup.ship > practise_ship_count()) practise_setup.ship = 1;
        practise_setup.bombs = std::min(practise_setup.bombs, practise_bomb_limit());
        break;
    case Page::graphics:
    case Page::sound:
    case Page::hud:
        // These pages start from the file as it is now, the game's own changes included.
        settings_ini = Preferences(paths.data_folder / "settings.ini");
        load_choices();
        break;
    case Page::replays:
    case Page::leaderboards:
        refresh_replays();
        if (next == Page::leaderboards && !board_task.valid()) request_board(board_page, true);
        break;
    case Page::files: next_badge_refresh = 0; break;
    default: break;
    }

    capture_control = -1;
    quick_setup.step = -1;
    capture_gamepad = false;
    focus_request = true;
    if (next == Page::controls) use_controller(current_pad);
}

bool Wizard::save_options() {
    // Any successful save ends a refused quit; the failure below restores it.
    const QuitRefusal refusal = std::exchange(quit_refusal, QuitRefusal::none);
    try {
        if (page == Page::graphics) {
            settings_ini.set("display", "vsync", vsync_names[static_cast<std::size_t>(vsync)]);
            settings_ini.set("display", "crt_filter",
                             std::string(vosca_crt::keys[static_cast<std::size_t>(crt_filter)]));
            settings_ini.set("display", "reflex", reflex_names[static_cast<std::size_t>(reflex)]);
            if (reduce_input_delay_dirty) {
                const char* word = reduce_input_delay ? "true" : "false";
                settings_ini.set("display", std::string(vosca_input_delay::key), word);
                settings_ini.set("display", std::string(vosca_input_delay::preview_key), word);
            }
            settings_ini.set("display", "picture_scale",
                             std::string(vosca_picture::values[static_cast<std::size_t>(picture_scale)]));
            settings_ini.set("display", "fullscreen", window_mode == 0 ? "false" : "true");
            if (window_mode != 0)
                settings_ini.set("display", "exclusive_fullscreen", window_mode == 2 ? "true" : "false");
            settings_ini.save();
            reduce_input_delay_dirty = false;
            return true;
        }
        if (page == Page::sound) {
            settings_ini.set("audio", "volume", std::to_string(volume));
            for (std::size_t i = 0; i < vosca_audio::controls.size(); ++i) {
                settings_ini.set("audio", std::string(vosca_audio::controls[i].key),
                                 std::to_string(channel_volumes[i]));
            }
            settings_ini.save();
            return true;
        }
        if (page == Page::hud) {
            // Only what changed is written, so an untouched absent key stays absent.
            // Graphics and Sound write every key each time, so a failed save
            // left in the live store is written again on the next leave. HUD
            // measures its changes against the live store: it writes a copy
            // and takes it only once saved, so that after a failed save the
            // store still matches the file and the retry still sees the change.
            Preferences copy = settings_ini;
            bool changed = false;
            const auto put = [&](const char* key, int stored, int member, const std::string& word) {
                if (stored != member) {
                    copy.set("display", key, word);
                    changed = true;
                }
            };
            const auto stored = [&](const char* key) { return settings_ini.get("display", key, ""); };
            put("rank_hud", index_or(vosca_rank::displays, stored("rank_hud"), 3), rank_hud,
                std::string(vosca_rank::displays[static_cast<std::size_t>(rank_hud)]));
            put("rank_hud_location", index_or(vosca_rank::locations, stored("rank_hud_location"), 0), rank_hud_location,
                std::string(vosca_rank::locations[static_cast<std::size_t>(rank_hud_location)]));
            put("rank_units", stored("rank_units") == "percentage" ? 1 : 0, rank_units,
                std::string(vosca_rank::units_values[static_cast<std::size_t>(rank_units)]));
            put("fps_position", static_cast<int>(fps_from(stored("fps_position"))), static_cast<int>(fps_position),
                position_word(fps_position));
            put("credits_position", static_cast<int>(credits_from(stored("credits_position"))),
                static_cast<int>(credits_position), position_word(credits_position));
            put("p2_prompt_position", static_cast<int>(p2_prompt_from(stored("p2_prompt_position"))),
                static_cast<int>(p2_prompt_position), position_word(p2_prompt_position));
            if (next_extend_dirty) {
                copy.set("display", "next_extend_location", position_word(next_extend_position));
                copy.set("display", "next_extend",
                         next_extend_position != vosca_extend::Position::off ? "true" : "false");
                changed = true;
            }
            if (!changed) return true;
            copy.save();
            settings_ini = std::move(copy);
            next_extend_dirty = false;
            return true;
        }
        return true;
    } catch (const std::exception& error) {
        error_text = error.what();
        quit_refusal = refusal;
        return false;
    }
}

bool Wizard::save_options_to_quit() {
    if (save_options()) return true;
    // The player asked again after seeing why the first request was refused:
    // a settings file that cannot be written must not keep the launcher open
    // for ever. What the file already holds stays as it is.
    if (quit_refusal == QuitRefusal::earlier) return true;
    quit_refusal = QuitRefusal::this_pass;
    return false;
}

void Wizard::load_choices() {
    const auto display = [&](const char* key, const char* fallback) {
        return settings_ini.get("display", key, fallback);
    };

    if (display("fullscreen", "false") != "true") {
        window_mode = 0;
    } else {
        window_mode = display("exclusive_fullscreen", "false") == "true" ? 2 : 1;
    }

    const auto delay = display("reduce_input_delay", "");
    bool delay_on = true;
    if (delay == "true" || delay == "false") {
        delay_on = delay == "true";
    } else if (display("early_sprites", "") == "false" || display("arcade_early_sprites", "") == "false") {
        delay_on = false;
    }
    reduce_input_delay = delay_on && display("preview_sprites", "true") == "true";
    reduce_input_delay_dirty = false;

    rank_hud_location = index_or(vosca_rank::locations, display("rank_hud_location", ""), 0);
    rank_units = display("rank_units", "") == "percentage" ? 1 : 0;
    picture_scale = index_or(vosca_picture::values, display("picture_scale", "tv"), 0);

    output_resolution = stored_output_resolution(
        Preferences(paths.data_folder / "launcher.ini").get("display", "output_resolution", ""));
    const auto renderer_word = Preferences(paths.data_folder / "launcher.ini").get("display", "renderer", "auto");
    renderer = renderer_word == "direct3d11" ? 1 : renderer_word == "opengl" ? 2 : 0;

    vsync = name_index_or(vsync_names, display("vsync", "off"), vsync);
    reflex = name_index_or(reflex_names, display("reflex", "off"), reflex);
    crt_filter = index_or(vosca_crt::keys, display("crt_filter", "off"), 0);
    rank_hud = index_or(vosca_rank::displays, display("rank_hud", ""), 3);

    next_extend_dirty = false;
    refresh_next_extend_choice();

    fps_position = fps_from(display("fps_position", ""));
    credits_position = credits_from(display("credits_position", ""));
    p2_prompt_position = p2_prompt_from(display("p2_prompt_position", ""));

    volume = volume_value(settings_ini.get("audio", "volume", ""), 85);
    for (std::size_t i = 0; i < vosca_audio::controls.size(); ++i) {
        const auto& control = vosca_audio::controls[i];
        channel_volumes[i] = volume_value(settings_ini.get("audio", std::string(control.key), ""), control.fallback);
    }
}

void Wizard::refresh_next_extend_choice() {
    if (next_extend_dirty) return;
    const auto location = settings_ini.get("display", "next_extend_location", "");
    if (vocabulary_index(vosca_extend::position_values, location) >= 0) {
        next_extend_position = vosca_extend::configured(location, vosca_extend::Position::off);
    } else if (settings_ini.get("display", "next_extend", "false") == "true") {
        // Keep clear of the rank display's corner.
        const bool rank_bottom_right = rank_hud_location == 1 && rank_hud != 0;
        next_extend_position =
            rank_bottom_right ? vosca_extend::Position::bottom_left : vosca_extend::Position::bottom_right;
    } else {
        next_extend_position = vosca_extend::Position::off;
    }
}

}  // namespace setup
