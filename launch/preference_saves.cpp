// Immediate setting saves: every setting a page writes at once goes through
// here, so the live "settings.ini" store always equals the file.
// It holds the members of the state object, Wizard, for the settings pages' immediate saves.
#include <exception>
#include <string_view>
#include <utility>

#include "shell/wizard.h"

namespace setup {

void Wizard::save_preference(const char* section, const char* key, const char* value) {
    try {
        // Work on a copy: a failed save must not leave the change pending on
        // the live store, where the next unrelated save would write it and
        // the page would show a value the file does not hold.
        Preferences copy = settings_ini;
        copy.set(section, key, value);
        const std::string_view name = key;
        const std::string_view word = value;
        // Scores are sent with their replays, so no replays means no scores.
        if (name == "replay_uploads" && word == "false") copy.set("online", "score_uploads", "false");
        // With either upload off, the game must stop filling the score queue.
        if (word == "false" && (name == "score_uploads" || name == "replay_uploads") &&
            !copy.get("online", "automatic_scores", "").empty()) {
            copy.set("online", "automatic_scores", "off");
        }
        copy.save();
        settings_ini = std::move(copy);
        error_text.clear();
        // The live store is written, with any page choice a refused quit left
        // on it: the next quit request tries the page's save afresh.
        quit_refusal = QuitRefusal::none;
    } catch (const std::exception& error) {
        error_text = error.what();
    }
}

}  // namespace setup
