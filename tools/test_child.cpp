// A small child program for the process tests, the same on every system, so
// that a test needs no shell: it carries out the commands in its arguments
// from left to right and reports on standard error (bytes as they are, no
// line-end translation):
//   out TEXT      write TEXT to standard output
//   err TEXT      write TEXT to standard error
//   cwd           write the working folder (UTF-8) and a newline
//   env NAME      write "NAME=value" or "NAME unset" and a newline
//   environment   write every variable as "NAME=value" and a newline
//   stdin         read standard input to its end, write "stdin N" and a newline
//   sleep MS      wait MS milliseconds
//   exit CODE     end with CODE (decimal; may be past 255 on Windows)
//   args          write each later argument as "[argument]" and a newline, then end
// With no command left it ends with 0. Arguments arrive as the system's C
// runtime splits the command line (on Windows, the wide-character one), so
// they show what a game program would receive. Never ships.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
extern char** environ;
#endif

namespace {

void write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

#ifdef _WIN32
std::string utf8(const wchar_t* text, std::size_t length) {
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::string variable(const std::string& name, bool& set) {
    const std::wstring key = wide(name);
    const DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    set = size != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    if (size == 0) return {};
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(key.c_str(), buffer.data(), size);
    return utf8(buffer.data(), length);
}

std::vector<std::string> environment() {
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        entries.push_back(utf8(entry, std::wcslen(entry)));
    }
    if (block != nullptr) FreeEnvironmentStringsW(block);
    return entries;
}
#else
std::string variable(const std::string& name, bool& set) {
    const char* value = std::getenv(name.c_str());
    set = value != nullptr;
    return set ? value : "";
}

std::vector<std::string> environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}
#endif

std::string working_folder() {
    std::error_code error;
    const auto text = std::filesystem::current_path(error).u8string();
    return std::string(text.begin(), text.end());
}

int run(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& command = args[i];
        const bool has_value = i + 1 < args.size();
        if (command == "args") {
            for (std::size_t j = i + 1; j < args.size(); ++j) write(stderr, "[" + args[j] + "]\n");
            return 0;
        } else if (command == "cwd") {
            write(stderr, working_folder() + "\n");
        } else if (command == "environment") {
            for (const auto& entry : environment()) write(stderr, entry + "\n");
        } else if (command == "stdin") {
            std::size_t count = 0;
            while (std::fgetc(stdin) != EOF) ++count;
            write(stderr, "stdin " + std::to_string(count) + "\n");
        } else if (has_value && command == "out") {
            write(stdout, args[++i]);
        } else if (has_value && command == "err") {
            write(stderr, args[++i]);
        } else if (has_value && command == "env") {
            bool set = false;
            const std::string& name = args[++i];
            const std::string value = variable(name, set);
            write(stderr, set ? name + "=" + value + "\n" : name + " unset\n");
        } else if (has_value && command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(args[++i])));
        } else if (has_value && command == "exit") {
            return static_cast<int>(std::stoul(args[++i]));
        } else {
            write(stderr, "unknown command: " + command + "\n");
            return 125;
        }
    }
    return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(utf8(argv[i], std::wcslen(argv[i])));
    return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv, argv + argc)); }
#endif
