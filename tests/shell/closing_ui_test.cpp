// Closing the launcher while the page's choices cannot be saved (a folder
// stands where "settings.ini" belongs): the first request is refused with the
// reason, page changes keep being refused, and the next quit or close request
// closes all the same, leaving what is stored alone.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "base/preferences.h"
#include "shell/wizard.h"
#include "support/page_harness.h"
#include "support/settings_pages.h"

namespace {

namespace fs = std::filesystem;
using setup::Page;
using testing_support::HarnessOptions;
using testing_support::PageHarness;
using testing_support::read_file;
using testing_support::write_file;

// Settings with a picture scale and volume the pages show as chosen.
HarnessOptions stored_choices() {
    return testing_support::with_settings("[display]\npicture_scale = integer\n[audio]\nvolume = 40\n");
}

// What the data folder holds: every file's bytes, every folder by name.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        found[name] = entry.is_directory() ? "<folder>" : read_file(entry.path());
    }
    return found;
}

void block_settings(const PageHarness& ui) {
    fs::remove(ui.data_folder() / "settings.ini");
    write_file(ui.data_folder() / "settings.ini" / "keep", "not the launcher's");
}

// The window's close button: SDL sends a close request and, as it is the
// last window, a quit, both in the same pass.
void close_button(PageHarness& ui) {
    SDL_Event close{};
    close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    close.window.windowID = SDL_GetWindowID(ui.window());
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&close));
    ASSERT_TRUE(SDL_PushEvent(&quit));
    ui.frame();
}

// A termination signal, which SDL turns into a quit event.
void terminate(PageHarness& ui) {
    std::raise(SIGTERM);
    ui.frame();
}

TEST(ClosingUi, TheSecondRequestClosesWithoutTheChoicesThatCouldNotBeSaved) {
    const struct {
        const char* page_name;
        Page page;
        const char* choice;  // clicked once the file is blocked; none on the Sound page
    } pages[] = {
        {"Graphics", Page::graphics, "Square Pixels (Fit)"},
        {"Sound", Page::sound, nullptr},
    };
    const struct {
        const char* name;
        std::function<void(PageHarness&)> request;
    } requests[] = {
        {"close button", close_button},
        {"SIGTERM", terminate},
    };
    for (const auto& p : pages) {
        for (const auto& r : requests) {
            SCOPED_TRACE(std::string(p.page_name) + " page, " + r.name);
            PageHarness ui(stored_choices());
            ui.frame();
            ui.wizard().show_page(p.page);
            ui.frame(2);
            block_settings(ui);
            if (p.choice != nullptr) {
                ASSERT_TRUE(ui.click(p.choice)) << ui.describe();
            }
            const auto stored = contents(ui.data_folder());

            r.request(ui);
            EXPECT_FALSE(ui.wizard().quit_requested) << "the first request is refused";
            EXPECT_EQ(ui.wizard().error_text, setup::settings_not_writable);
            EXPECT_FALSE(ui.wizard().import_progress.cancel.load());

            // Leaving the page still needs its choices saved.
            ASSERT_TRUE(ui.click("Files")) << ui.describe();
            ui.press(SDLK_ESCAPE);
            EXPECT_EQ(ui.wizard().page, p.page);
            EXPECT_EQ(ui.wizard().error_text, setup::settings_not_writable);
            EXPECT_FALSE(ui.wizard().quit_requested);

            r.request(ui);
            EXPECT_TRUE(ui.wizard().quit_requested) << "the second request closes";
            EXPECT_TRUE(ui.wizard().import_progress.cancel.load()) << "a running import is told to stop";
            EXPECT_EQ(contents(ui.data_folder()), stored) << "nothing stored is changed or removed";
        }
    }
}

TEST(ClosingUi, ASaveThatSucceedsInBetweenMakesTheNextRefusalAFirstOneAgain) {
    PageHarness ui(stored_choices());
    ui.frame();
    ui.wizard().show_page(Page::graphics);
    ui.frame(2);
    block_settings(ui);
    close_button(ui);
    ASSERT_FALSE(ui.wizard().quit_requested);

    // The player clears the way: the page's choices are stored as it is left.
    fs::remove_all(ui.data_folder() / "settings.ini");
    ASSERT_TRUE(ui.click("Files")) << ui.describe();
    ASSERT_EQ(ui.wizard().page, Page::files);
    EXPECT_TRUE(fs::is_regular_file(ui.data_folder() / "settings.ini"));

    ui.wizard().show_page(Page::graphics);
    ui.frame(2);
    block_settings(ui);
    close_button(ui);
    EXPECT_FALSE(ui.wizard().quit_requested) << "refused and shown again, as a first request";
    EXPECT_EQ(ui.wizard().error_text, setup::settings_not_writable);
    close_button(ui);
    EXPECT_TRUE(ui.wizard().quit_requested);
}

}  // namespace
