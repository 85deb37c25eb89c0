// The older-key switches read from a settings store.
#include "base/vocabularies.h"

#include "base/preferences.h"

namespace setup {

namespace {

template <std::size_t N>
bool game_switch(const Preferences& settings, std::string_view key, const std::array<std::string_view, N>& older) {
    // Owns the texts that `views` points into, so it must stay alive and unchanged until
    // older_key_rule has returned.
    std::array<std::string, N> values;
    std::array<std::string_view, N> views;
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = settings.get("game", std::string(older[i]), "");
        views[i] = values[i];
    }
    // With an own value of "yes" and older values "true", "false", "true", the scan stops at the
    // second and the switch is off.
    return older_key_rule(settings.get("game", std::string(key), ""), views);
}

}  // namespace

bool imra_enabled(const Preferences& settings) {
    return game_switch(settings, vosca_imra::key, vosca_imra::older_keys);
}

bool slowdown_removed(const Preferences& settings) {
    return game_switch(settings, vosca_speed_setting::key, vosca_speed_setting::older_keys);
}

}  // namespace setup
