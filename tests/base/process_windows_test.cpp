// The Windows halves of the child-process layer: where curl is looked for,
// and exit codes read by process id.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "base/process.h"
#include "base/utf8_text.h"
#include "support/process_environment.h"
#include "update/launcher_update.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// The folder the system loaded kernel32.dll from: the real system folder,
// found without asking the call under test.
fs::path loaded_system_folder() {
    wchar_t file[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(GetModuleHandleW(L"kernel32.dll"), file, MAX_PATH);
    return fs::path(std::wstring(file, length)).parent_path();
}

// Sets SystemRoot where both SDL and the process see it, and restores it.
class SystemRoot {
public:
    explicit SystemRoot(const char* value) : previous(testing_support::process_variable("SystemRoot")) { set(value); }
    ~SystemRoot() { set(previous ? previous->c_str() : nullptr); }

private:
    static void set(const char* value) {
        testing_support::set_process_variable("SystemRoot", value);
        if (value != nullptr) {
            SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "SystemRoot", value, true);
        } else {
            SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "SystemRoot");
        }
    }
    std::optional<std::string> previous;
};

TEST(ChildProcessWindows, CurlAndPowerShellAreInTheSystemFolderWhateverSystemRootSays) {
    const fs::path system = loaded_system_folder();
    ASSERT_TRUE(fs::exists(system / "kernel32.dll")) << system;
    for (const char* root : {"C:\\elsewhere", "Z:\\tmp", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(root != nullptr ? root : "SystemRoot unset");
        const SystemRoot changed(root);
        const std::string curl = setup::system_curl();
        const fs::path path = setup::utf8_path(curl);
        EXPECT_TRUE(path.is_absolute()) << curl;
        EXPECT_EQ(path.filename().wstring(), L"curl.exe");
        EXPECT_TRUE(fs::equivalent(path.parent_path(), system)) << curl;
        // The install hand-off's PowerShell comes from the same folder.
        EXPECT_EQ(setup::update_interpreter(), path.parent_path() / "WindowsPowerShell" / "v1.0" / "powershell.exe");
    }
}

TEST(ChildProcessWindows, ExitCodesPast255ComeBackWholeByProcessId) {
    // An exception status such as an access violation is a 32-bit exit code.
    for (const char* code : {"0", "255", "256", "3221225477"}) {
        SCOPED_TRACE(code);
        const char* args[] = {VOSCA_TEST_CHILD, "sleep", "100", "exit", code, nullptr};
        const setup::ChildProcess p = setup::start_curl(args, false);
        ASSERT_TRUE(p);
        EXPECT_EQ(setup::curl_exit_code(p.get()), -1) << "still running";
        bool ended = false;
        for (int i = 0; i < 1000 && !ended; ++i) {
            ended = SDL_WaitProcess(p.get(), false, nullptr);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(setup::curl_exit_code(p.get()), static_cast<int>(std::stoul(code)));
    }
}

}  // namespace
