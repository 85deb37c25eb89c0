#include "support/settings_pages.h"

#include <filesystem>

#include "shell/preferences.h"
#include "shell/wizard.h"

namespace testing_support {

const std::string online_defaults =
    "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n";

HarnessOptions with_settings(std::string settings, std::string launcher) {
    HarnessOptions options;
    options.prepare = [settings, launcher](const std::filesystem::path& data) {
        write_file(data / "settings.ini", online_defaults + settings);
        if (!launcher.empty()) write_file(data / "launcher.ini", launcher);
    };
    return options;
}

void open_page(PageHarness& ui, setup::Page page) {
    ui.frame();
    ui.wizard().show_page(page);
    ui.frame(2);
}

std::string stored(const PageHarness& ui, const std::string& section, const std::string& key,
                   const std::string& file) {
    return setup::Preferences(ui.data_folder() / file).get(section, key, "<absent>");
}

}  // namespace testing_support
