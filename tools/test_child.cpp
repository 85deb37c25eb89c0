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
// With no command left it ends with 0.
//
// A copy of it stands in for another program (curl, in the online tests)
// when a file named like the copy plus ".commands" lies beside it: the
// commands come from that file, one item a line, and the arguments it was
// started with are the caller's, for two more commands:
//   record FILE   write each of the caller's arguments and a newline to
//                 FILE, replacing it ("-": standard output)
//   append FILE   the same, added to the end of FILE
//   forward PROGRAM [EXTRA...]
//                 run PROGRAM with the caller's arguments and then the
//                 file's remaining items, sharing standard output, and end
//                 with its exit code
//   script        stand in for Windows PowerShell: run the file that follows
//                 the caller's "-File" as a script of the commands below,
//                 one item a line after any opening lines that start with
//                 "#", where "$1" to "$9" are the caller's
//                 arguments after the file and relative names are in the
//                 file's folder
// and in a script also:
//   write FILE TEXT  write TEXT, in which \n, \r, \\ and \xHH stand for
//                 their bytes, to FILE, replacing it
//   copy FROM TO  copy a file, replacing TO
//   verify FILE SHA256 REASON
//                 unless FILE's SHA-256 is SHA256 (lowercase hexadecimal),
//                 write REASON and a newline to "error.txt" and end with 1
//   wait-process MS FILE
//                 wait up to MS milliseconds for the process whose id is
//                 the caller's last argument to end, then write "ended" or
//                 "running" to FILE
//   sleep MS      wait MS milliseconds
// Arguments arrive as the system's C runtime splits the command line (on
// Windows, the wide-character one), so they show what a game program would
// receive. Never ships.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fstream>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include "base/windows_process_text.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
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

std::filesystem::path path_of(const std::string& utf8_text) {
    return std::filesystem::path(std::u8string(utf8_text.begin(), utf8_text.end()));
}

// Runs args[0] with the arguments that follow, standard streams shared;
// its exit code, or 127 when it cannot be started.
int run_program(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
#ifdef _WIN32
    std::wstring program = wide(args[0]);
    std::wstring line = wide(setup::windows_command_line(argv.data()));
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &started)) {
        return 127;
    }
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD code = 127;
    GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    return static_cast<int>(code);
#else
    const pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        execv(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
}

// One item a line; a carriage return before a line feed is not part of it.
std::vector<std::string> read_items(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> items;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        items.push_back(line);
    }
    return items;
}

// The stand-in commands beside this copy of the program; empty when there
// are none.
std::vector<std::string> stand_in_commands(const std::string& own_path) {
    return read_items(path_of(own_path + ".commands"));
}

// Where the commands run: the caller's arguments and, for a script, its
// folder and its own arguments.
struct StandIn {
    std::vector<std::string> caller;
    std::filesystem::path folder;
    std::vector<std::string> script_args;
    bool in_script = false;

    std::filesystem::path file(const std::string& name) const { return folder / path_of(name); }

    // "$1" to "$9" become the script's arguments.
    std::string expand(const std::string& item) const {
        if (!in_script) return item;
        std::string out;
        for (std::size_t i = 0; i < item.size(); ++i) {
            if (item[i] == '$' && i + 1 < item.size() && item[i + 1] >= '1' && item[i + 1] <= '9') {
                const auto n = static_cast<std::size_t>(item[++i] - '1');
                if (n < script_args.size()) out += script_args[n];
            } else {
                out += item[i];
            }
        }
        return out;
    }
};

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char kind = text[++i];
        if (kind == 'n') {
            out += '\n';
        } else if (kind == 'r') {
            out += '\r';
        } else if (kind == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += kind;
        }
    }
    return out;
}

bool write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// The file's SHA-256 in lowercase hexadecimal; empty when it cannot be read
// or hashed here.
std::string sha256_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#ifdef _WIN32
    unsigned char digest[32];
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
    const bool hashed = BCryptHash(algorithm, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                   static_cast<ULONG>(bytes.size()), digest, sizeof digest) == 0;
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!hashed) return {};
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    return hex;
#else
    return {};  // the POSIX tests' scripts are shell scripts, with sha256sum
#endif
}

// Waits up to ms for the process to end; true when it has.
bool process_ended(const std::string& id, long ms) {
#ifdef _WIN32
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(id)));
    if (process == nullptr) return true;
    const bool ended = WaitForSingleObject(process, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
#else
    const auto pid = static_cast<pid_t>(std::stol(id));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (kill(pid, 0) == 0 || errno == EPERM) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
#endif
}

int stand_in(const std::vector<std::string>& commands, const StandIn& context);

// The caller's "-File SCRIPT ARGUMENTS..." as PowerShell takes them.
int run_script(const std::vector<std::string>& caller) {
    std::size_t at = 0;
    while (at < caller.size() && caller[at] != "-File") ++at;
    if (at + 1 >= caller.size()) {
        write(stderr, "no -File argument\n");
        return 125;
    }
    const std::filesystem::path script = path_of(caller[at + 1]);
    std::error_code error;
    if (!std::filesystem::is_regular_file(script, error)) {
        write(stderr, "no such script: " + caller[at + 1] + "\n");
        return 125;
    }
    StandIn context{caller, script.parent_path(),
                    std::vector<std::string>(caller.begin() + static_cast<std::ptrdiff_t>(at) + 2, caller.end()), true};
    // A script may open with comment lines, each starting with "#".
    std::vector<std::string> items = read_items(script);
    std::size_t comments = 0;
    while (comments < items.size() && items[comments].rfind('#', 0) == 0) ++comments;
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(comments));
    return stand_in(items, context);
}

int stand_in(const std::vector<std::string>& commands, const StandIn& context) {
    const std::vector<std::string>& caller = context.caller;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string& command = commands[i];
        const std::size_t left = commands.size() - i - 1;
        const auto value = [&] { return context.expand(commands[++i]); };
        if (left >= 1 && (command == "record" || command == "append")) {
            const std::string file = value();
            std::string lines;
            for (const auto& arg : caller) lines += arg + "\n";
            if (file == "-") {
                write(stdout, lines);
            } else {
                std::ofstream out(context.file(file),
                                  command == "append" ? std::ios::binary | std::ios::app : std::ios::binary);
                out << lines;
                if (!out.flush()) return 125;
            }
        } else if (left >= 1 && command == "forward" && !context.in_script) {
            std::vector<std::string> args{commands[i + 1]};
            args.insert(args.end(), caller.begin(), caller.end());
            args.insert(args.end(), commands.begin() + static_cast<std::ptrdiff_t>(i) + 2, commands.end());
            return run_program(args);
        } else if (command == "script" && !context.in_script) {
            return run_script(caller);
        } else if (left >= 1 && command == "out") {
            write(stdout, value());
        } else if (left >= 1 && command == "exit") {
            return static_cast<int>(std::stoul(value()));
        } else if (left >= 1 && command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(value())));
        } else if (left >= 2 && command == "write") {
            const auto file = context.file(value());
            if (!write_file(file, unescape(value()))) return 125;
        } else if (left >= 2 && command == "copy") {
            const auto from = context.file(value());
            const auto to = context.file(value());
            std::error_code error;
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
            if (error) return 125;
        } else if (left >= 3 && command == "verify") {
            const auto file = context.file(value());
            const std::string expected = value();
            const std::string reason = value();
            if (sha256_of(file) != expected) {
                write_file(context.file("error.txt"), reason + "\n");
                return 1;
            }
        } else if (left >= 2 && command == "wait-process") {
            const long ms = std::stol(value());
            const auto file = context.file(value());
            if (caller.empty()) return 125;
            if (!write_file(file, process_ended(caller.back(), ms) ? "ended\n" : "running\n")) return 125;
        } else {
            write(stderr, "unknown stand-in command: " + command + "\n");
            return 125;
        }
    }
    return 0;
}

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

// The commands from the file beside this copy, else from the arguments.
int start(const std::vector<std::string>& args) {
    const std::vector<std::string> commands = stand_in_commands(args.at(0));
    if (commands.empty()) return run(args);
    return stand_in(commands, StandIn{std::vector<std::string>(args.begin() + 1, args.end()), {}, {}, false});
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(utf8(argv[i], std::wcslen(argv[i])));
    return start(args);
}
#else
int main(int argc, char** argv) { return start(std::vector<std::string>(argv, argv + argc)); }
#endif
