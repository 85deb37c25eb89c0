/*
 * Builds the data folders of the settings tests and moves the harness through the pages. The
 * option builders write nothing themselves: they store a callback that the harness runs on its
 * empty folder before the wizard exists. The other helpers need a running harness and look at the
 * last drawn frame or at the files on disk.
 */
#include "support/settings_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "base/preferences.h"
#include "fixtures/saturn_disc.h"
#include "shell/wizard.h"

namespace testing_support {

const std::string online_defaults = "[online]\nautomatic_scores = off\nreplay_uploads = false\nscore_uploads = false\n";

HarnessOptions with_settings(std::string settings, std::string launcher) {
    HarnessOptions options;
    // Both texts are captured by value, because the callback runs after this function has
    // returned.
    options.prepare = [settings, launcher](const std::filesystem::path& data) {
        // The settings follow the [online] section directly, so keys placed before their first
        // section header belong to it.
        write_file(data / "settings.ini", online_defaults + settings);
        if (!launcher.empty()) write_file(data / "launcher.ini", launcher);
    };
    return options;
}

HarnessOptions with_saturn_disc(std::string settings) {
    HarnessOptions options = with_settings(std::move(settings));
    // Copied out before prepare is replaced, so that the new callback can still call it once the
    // disc is installed.
    const auto write_settings = options.prepare;
    options.prepare = [write_settings](const std::filesystem::path& data) {
        fixtures::install_saturn_disc(data / "disc");
        write_settings(data);
    };
    return options;
}

void open_page(PageHarness& ui, setup::Page page) {
    ui.frame();
    ui.wizard().show_page(page);
    ui.frame(2);
}

void open_combo(PageHarness& ui, const char* id) {
    // A failed ASSERT_TRUE returns from this helper only; the calling test goes on unless it
    // checks for the failure.
    ASSERT_TRUE(ui.click(id)) << ui.describe();
    ui.frame(2);
}

std::optional<DrawnItem> page_content(const PageHarness& ui) {
    for (const DrawnItem& item : ui.items()) {
        // Takes the first window drawn whose label begins this way, whatever follows the prefix.
        if (item.window && item.label.starts_with("###setup/content")) return item;
    }
    return std::nullopt;
}

std::string stored(const PageHarness& ui, const std::string& section, const std::string& key, const std::string& file) {
    // Reads the file anew on each call, so the answer is what was saved and not what the wizard
    // holds in memory. The fallback text tells a missing key from one stored empty.
    return setup::Preferences(ui.data_folder() / file).get(section, key, "<absent>");
}

}  // namespace testing_support
