// The system file dialogs and the answer box: what a press does while a
// dialog shows or an answer waits, what a dialog that cannot be shown leaves
// for the error line, and the callback filling the box from another thread.
#include "import/file_dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/utf8_text.h"
#include "shell/wizard.h"
#include "support/temp_dir.h"

namespace {

using setup::FileDialog;
using setup::utf8;
using ImportResult = setup::Wizard::ImportResult;

const std::string chooser_failed = "Could not open the file chooser. ";

std::atomic<int> imports_started{0};

std::future<ImportResult> count_start(std::function<ImportResult()>) {
    ++imports_started;
    std::promise<ImportResult> promise;
    promise.set_value({});
    return promise.get_future();
}

class FileDialogTest : public testing::Test {
protected:
    testing_support::TempDir dir;

    void SetUp() override {
        std::filesystem::create_directories(dir / "data");
        // No dialog driver, as on a machine without a desktop portal or
        // zenity, whatever this machine has installed.
        SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "none");
    }
    void TearDown() override { SDL_ResetHint(SDL_HINT_FILE_DIALOG_DRIVER); }

    std::unique_ptr<setup::Wizard> make() {
        setup::Paths paths{dir / "data", dir / "install" / "Game" / "VoscaKelpa",
                           dir / "install" / "Inter-Regular.ttf"};
        return std::make_unique<setup::Wizard>(nullptr, paths);
    }

    // SDL's dialogs go through a desktop portal or zenity, and its user
    // folders through the XDG variables, on Linux only; Windows always has
    // its own dialogs and folders.
    static bool on_linux() { return std::string(SDL_GetPlatform()) == "Linux"; }

    static std::string box_error(setup::Wizard& w) {
        std::lock_guard lock(w.selection.mutex);
        return w.selection.error;
    }
};

TEST_F(FileDialogTest, WithoutAnyDialogDriverTheLauncherOwnChooserOpensInstead) {
    if (!on_linux()) GTEST_SKIP() << "a Linux case";
    const struct {
        bool file;
        FileDialog purpose;
    } presses[] = {
        {false, FileDialog::saturn_folder},   {true, FileDialog::bios_zip},    {true, FileDialog::game_zip},
        {true, FileDialog::playstation_disc}, {true, FileDialog::replay_open}, {true, FileDialog::replay_save},
        {false, FileDialog::game_folder},     {true, FileDialog::game_folder},
    };
    auto w = make();
    w->selected_replay = dir / "replays" / "run" / "run.vkr";
    w->picker_folder = dir / "data";
    for (const auto& press : presses) {
        ASSERT_FALSE(w->controller_mode) << "a mouse player: the system dialog is tried first";
        w->browse(press.file, press.purpose);
        EXPECT_TRUE(w->picker_open) << "purpose " << static_cast<int>(press.purpose);
        EXPECT_EQ(w->dialog_kind, press.purpose);
        EXPECT_EQ(w->picker_folder, dir / "data");
        EXPECT_FALSE(w->dialog_open());
        EXPECT_EQ(box_error(*w), "") << "SDL's reason is not for the player when the chooser stands in";
        w->poll_import();
        EXPECT_EQ(w->error_text, "");
        EXPECT_FALSE(w->import_task.valid());
        w->close_picker();
    }
}

TEST_F(FileDialogTest, DialogThatFailsOtherwiseReportsOnceAndTheNextPressTriesAgain) {
    if (!on_linux()) GTEST_SKIP() << "a Linux case";
    auto w = make();
    {
        std::lock_guard lock(w->selection.mutex);
        w->selection.open = true;
    }
    // A driver was found but could not show its dialog: the player reads why.
    SDL_SetError("zenity ended with code 255");
    setup::picked(&w->selection, nullptr, -1);
    w->poll_import();
    EXPECT_EQ(w->error_text, chooser_failed + "zenity ended with code 255");
    EXPECT_FALSE(w->picker_open);
    w->error_text.clear();
    w->poll_import();
    EXPECT_EQ(w->error_text, "") << "shown once, not repeated";

    w->browse(false, FileDialog::saturn_folder);
    EXPECT_TRUE(w->picker_open) << "the next press tried again (and found no driver here)";
}

TEST_F(FileDialogTest, GamepadChooserStartsInDownloadsElseHomeElseTheDataFolder) {
    if (!on_linux()) GTEST_SKIP() << "a Linux case";
    SDL_Environment* env = SDL_GetEnvironment();
    SDL_UnsetEnvironmentVariable(env, "HOME");
    SDL_SetEnvironmentVariable(env, "XDG_CONFIG_HOME", utf8(dir / "config").c_str(), true);
    std::filesystem::create_directories(dir / "home" / "Downloads");
    std::filesystem::create_directories(dir / "config");

    auto w = make();
    w->controller_mode = true;
    w->browse(false, FileDialog::saturn_folder);
    EXPECT_TRUE(w->picker_open);
    EXPECT_EQ(w->picker_folder, dir / "data") << "no Downloads and no home folder";

    SDL_SetEnvironmentVariable(env, "HOME", utf8(dir / "home").c_str(), true);
    w->picker_folder.clear();
    w->browse(true, FileDialog::bios_zip);
    EXPECT_EQ(w->picker_folder, dir / "home") << "no Downloads folder known";
    EXPECT_EQ(w->dialog_kind, FileDialog::bios_zip);

    testing_support::write_file(dir / "config" / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    w->picker_folder.clear();
    w->browse(true, FileDialog::replay_open);
    EXPECT_EQ(w->picker_folder, dir / "home" / "Downloads");

    // Later openings start where the chooser was, whatever the purpose.
    w->list_folder(dir / "config");
    w->close_picker();
    w->browse(true, FileDialog::playstation_disc);
    EXPECT_EQ(w->picker_folder, dir / "config");

    // SDL drops its cached folders and its copy of the environment.
    w.reset();
    SDL_Quit();
}

TEST_F(FileDialogTest, PressWhileADialogShowsOrAnAnswerWaitsIsIgnored) {
    if (!on_linux()) GTEST_SKIP() << "a Linux case";
    auto w = make();
    {
        std::lock_guard lock(w->selection.mutex);
        w->selection.open = true;
    }
    w->browse(true, FileDialog::bios_zip);
    EXPECT_EQ(w->dialog_kind, FileDialog::game_folder) << "the showing dialog keeps its purpose";
    EXPECT_TRUE(w->dialog_open());
    EXPECT_EQ(box_error(*w), "");

    // The player cancels: the box is only marked closed.
    const char* const cancelled[] = {nullptr};
    setup::picked(&w->selection, cancelled, -1);
    EXPECT_FALSE(w->dialog_open());
    EXPECT_EQ(box_error(*w), "");
    EXPECT_TRUE(w->selection.paths.empty());

    // An answer the poll has not taken yet blocks a new dialog until it has.
    w->dialog_kind = FileDialog::replay_open;
    const char* const answer[] = {"/somewhere/run.vkr", nullptr};
    setup::picked(&w->selection, answer, 0);
    w->browse(true, FileDialog::game_zip);
    EXPECT_EQ(w->dialog_kind, FileDialog::replay_open);
    EXPECT_EQ(box_error(*w), "");
    w->poll_import();
    w->browse(true, FileDialog::game_zip);
    EXPECT_EQ(w->dialog_kind, FileDialog::game_zip);
    EXPECT_TRUE(w->picker_open) << "the press after the poll reached SDL, which has no driver here";
    w->close_picker();

    // A waiting error does not block a press.
    {
        std::lock_guard lock(w->selection.mutex);
        w->selection.error = chooser_failed + "an earlier failure";
    }
    w->browse(false, FileDialog::saturn_folder);
    EXPECT_EQ(w->dialog_kind, FileDialog::saturn_folder);
    EXPECT_TRUE(w->picker_open);
}

TEST_F(FileDialogTest, CallbackKeepsEveryPathInOrderAndSdlsReason) {
    setup::Selection box;
    box.open = true;
    // Cancelling zenity answers with one empty entry: no path to import.
    const char* const several[] = {"/a/first.zip", "", "/b/second.zip", nullptr};
    setup::picked(&box, several, 0);
    EXPECT_EQ(box.paths, (std::vector<std::string>{"/a/first.zip", "/b/second.zip"}));
    EXPECT_FALSE(box.open);
    EXPECT_EQ(box.error, "");

    box.open = true;
    box.error = "an older reason";
    SDL_SetError("No display to show it on");
    setup::picked(&box, nullptr, -1);
    EXPECT_EQ(box.error, chooser_failed + "No display to show it on") << "the newer reason replaces the older";
    EXPECT_FALSE(box.open);
    EXPECT_EQ(box.paths.size(), 2u);
}

TEST_F(FileDialogTest, CallbackOnAnotherThreadWhileThePollDrainsTheBox) {
    auto w = make();
    w->import_thread_start = count_start;
    w->dialog_kind = FileDialog::saturn_folder;
    imports_started = 0;
    constexpr int answers = 300;

    std::thread dialog([&box = w->selection] {
        for (int i = 0; i < answers; ++i) {
            // Like a real dialog, a new answer comes only after the poll took the last.
            for (;;) {
                {
                    std::lock_guard lock(box.mutex);
                    if (box.paths.empty()) break;
                }
                std::this_thread::yield();
            }
            const std::string path = "/chosen/" + std::to_string(i);
            const char* const list[] = {path.c_str(), nullptr};
            setup::picked(&box, list, -1);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (imports_started < answers && std::chrono::steady_clock::now() < deadline) {
        w->poll_import();
        EXPECT_FALSE(w->dialog_open());
    }
    dialog.join();
    w->poll_import();
    EXPECT_EQ(imports_started, answers) << "every answer reached exactly one import start";
    EXPECT_TRUE(w->selection.paths.empty());
}

}  // namespace
