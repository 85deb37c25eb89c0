// `make bench`: each figure of the launcher beside a reference measured in
// the same run, round after round with the order swapped every round, since
// this machine is shared and its speed drifts. Prints every round's minimum,
// median and maximum, then one summary line per figure:
//   NAME ratio R (ours X, reference Y)
// with the medians. Linux only: it starts the reference tools and the
// programs under test as child processes and reads their memory from /proc.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/arcade_zips.h"
#include "import/arcade.h"
#include "import/saturn_disc.h"
#include "import/saturn_tracks.h"
#include "import/sha1.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int rounds = 5;

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t monotonic_nanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Starts `argv` (an absolute program path first) with the environment plus
// `extra`, its standard output into `output` (or discarded). Returns its pid.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {},
            const fs::path& output = "/dev/null") {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), extra.begin(), extra.end());
    std::vector<char*> args, env;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a command to its end; its time in seconds. A failure stops the benchmark.
double timed_command(const std::vector<std::string>& argv, const fs::path& output = "/dev/null") {
    const double begin = seconds_now();
    const int code = wait_for(start(argv, {}, output));
    const double took = seconds_now() - begin;
    if (code != 0) throw std::runtime_error(argv[0] + " failed with " + std::to_string(code));
    return took;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One figure: values of ours and of the reference, one pair per round.
struct Figure {
    std::string name;
    std::string unit;       // of the values, e.g. "MB/s" or "s"
    bool higher_is_better;  // throughput: ratio ours / reference; times likewise (lower is better)
    std::vector<double> ours;
    std::vector<double> reference;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string spread(const std::vector<double>& values, const std::string& unit) {
    char text[160];
    std::snprintf(text, sizeof text, "min %.4g, median %.4g, max %.4g %s",
                  *std::min_element(values.begin(), values.end()), median(values),
                  *std::max_element(values.begin(), values.end()), unit.c_str());
    return text;
}

std::vector<std::string> summaries;

void report(const Figure& figure) {
    std::printf("%s, %zu rounds\n", figure.name.c_str(), figure.ours.size());
    std::printf("  ours:      %s\n", spread(figure.ours, figure.unit).c_str());
    std::printf("  reference: %s\n", spread(figure.reference, figure.unit).c_str());
    const double ours = median(figure.ours);
    const double reference = median(figure.reference);
    char line[256];
    std::snprintf(line, sizeof line, "%s ratio %.2f (ours %.4g %s, reference %.4g %s)", figure.name.c_str(),
                  ours / reference, ours, figure.unit.c_str(), reference, figure.unit.c_str());
    std::printf("  %s\n", line);
    std::fflush(stdout);
    summaries.push_back(line);
}

// Interleaves the two measurements, swapping which goes first every round.
void measure(Figure& figure, const std::function<double()>& ours, const std::function<double()>& reference) {
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            figure.ours.push_back(ours());
            figure.reference.push_back(reference());
        } else {
            figure.reference.push_back(reference());
            figure.ours.push_back(ours());
        }
    }
    report(figure);
}

// Deterministic bytes (xorshift64), fast to make and never compressible.
void fill(char* out, std::size_t size, std::uint64_t seed) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(out + at, &x, 8);
    }
    if (at < size) std::memcpy(out + at, &x, size - at);
}

void write_file(const fs::path& path, const char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Digests by `openssl dgst -sha1 -r`, in the order of `files`.
std::vector<std::string> openssl_digests(const std::vector<fs::path>& files, const fs::path& scratch) {
    std::vector<std::string> argv{"/usr/bin/openssl", "dgst", "-sha1", "-r"};
    for (const auto& f : files) argv.push_back(f.string());
    timed_command(argv, scratch);
    std::istringstream lines(read_text(scratch));
    std::vector<std::string> digests;
    for (std::string line; std::getline(lines, line);) digests.push_back(line.substr(0, 40));
    if (digests.size() != files.size())
        throw std::runtime_error("openssl gave " + std::to_string(digests.size()) + " digests");
    return digests;
}

void sha1_figures(const fs::path& data) {
    const std::size_t size = std::size_t{512} << 20;
    std::vector<char> buffer(size);
    fill(buffer.data(), size, 1);
    const fs::path file = data / "sha1-512MiB.bin";
    write_file(file, buffer.data(), size);
    // The same bytes must give the same digest, or the speeds compare nothing.
    const std::string expected = openssl_digests({file}, data / "openssl.out").front();
    if (disc::sha1(buffer.data(), size) != expected ||
        disc::sha1(buffer.data(), size, disc::Sha1Path::portable) != expected) {
        throw std::runtime_error("our SHA-1 differs from openssl's");
    }
    const double megabytes = static_cast<double>(size) / 1e6;
    const auto ours = [&](disc::Sha1Path path) {
        return [&, path] {
            const double begin = seconds_now();
            const std::string digest = disc::sha1(buffer.data(), size, path);
            const double took = seconds_now() - begin;
            if (digest != expected) throw std::runtime_error("digest changed between rounds");
            return megabytes / took;
        };
    };
    std::printf("SHA-1 in memory: %s\n",
                disc::sha1_uses_cpu_instructions() ? "the processor's SHA instructions" : "no SHA instructions here");
    Figure fast{"sha1-throughput", "MB/s", true, {}, {}};
    measure(fast, ours(disc::Sha1Path::best), [&] {
        return megabytes / timed_command({"/usr/bin/openssl", "dgst", "-sha1", file.string()});
    });
    Figure portable{"sha1-portable-vs-sha1sum", "MB/s", true, {}, {}};
    measure(portable, ours(disc::Sha1Path::portable), [&] {
        return megabytes / timed_command({"/usr/bin/sha1sum", file.string()});
    });
    fs::remove(file);
}

// A synthetic disc of about 700 MB: 52 tracks of distinct sizes in whole
// sectors, kept between runs.
std::vector<fs::path> synthetic_disc(const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<fs::path> files;
    std::vector<char> bytes;
    for (int n = 1; n <= 52; ++n) {
        const std::uint64_t size = disc::detail::sector_size * (5000 + 29 * static_cast<std::uint64_t>(n));
        char name[32];
        std::snprintf(name, sizeof name, "Track %02d.bin", n);
        const fs::path path = folder / name;
        std::error_code error;
        if (fs::file_size(path, error) != size || error) {
            bytes.resize(size);
            fill(bytes.data(), size, static_cast<std::uint64_t>(n) + 100);
            write_file(path, bytes.data(), size);
        }
        files.push_back(path);
    }
    return files;
}

void saturn_figures(const fs::path& data) {
    const std::vector<fs::path> tracks = synthetic_disc(data / "saturn-source");
    // The disc's table, as the fixture tables are made: sizes, and digests
    // computed outside the launcher's own SHA-1 (here by openssl).
    const std::vector<std::string> digests = openssl_digests(tracks, data / "openssl.out");
    std::array<disc::TrackData, 52> rows{};
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < 52; ++i) {
        rows[i] = {fs::file_size(tracks[i]), digests[i]};
        total += rows[i].size;
    }
    const disc::detail::Table table = disc::detail::make_table(rows);
    std::printf("Saturn import: %zu files, %.1f MB, warm cache\n", tracks.size(), static_cast<double>(total) / 1e6);

    const fs::path dest = data / "saturn-data" / "disc";
    double flushing = 0;
    const auto& system = disc::detail::system_commit();
    const disc::detail::Commit timed{
        [&](const fs::path& file) {
            const double begin = seconds_now();
            const bool flushed = system.flush_file(file);
            flushing += seconds_now() - begin;
            return flushed;
        },
        [&](const fs::path& folder) {
            const double begin = seconds_now();
            const bool flushed = system.flush_folder(folder);
            flushing += seconds_now() - begin;
            return flushed;
        },
        system.move,
    };
    std::vector<double> flushes, checks;
    const auto ours = [&] {
        fs::remove_all(dest.parent_path());
        disc::Progress progress;
        flushing = 0;
        const double begin = seconds_now();
        const disc::KnownDigests known = disc::detail::import(data / "saturn-source", dest, table, progress, timed);
        const double imported = seconds_now() - begin - flushing;
        flushes.push_back(flushing);
        // What the Files page does once the import is collected.
        const double check_begin = seconds_now();
        const bool verified = disc::detail::verified_by_known(dest, table, known);
        checks.push_back(seconds_now() - check_begin);
        if (!verified) throw std::runtime_error("the imported disc does not count as verified");
        return imported;
    };
    std::vector<std::string> argv{"/usr/bin/openssl", "dgst", "-sha1"};
    for (const auto& t : tracks) argv.push_back(t.string());
    Figure import{"saturn-import", "s", false, {}, {}};
    measure(import, ours, [&] { return timed_command(argv); });
    std::printf("  flush before the moves and after them (not in the import's time): %s\n",
                spread(flushes, "s").c_str());
    std::printf("  Files page check after the import (digests handed over): %s\n", spread(checks, "s").c_str());
    Figure with_check{"saturn-import-and-check", "s", false, {}, import.reference};
    for (std::size_t i = 0; i < import.ours.size(); ++i) with_check.ours.push_back(import.ours[i] + checks[i]);
    report(with_check);
    fs::remove_all(dest.parent_path());
}

void arcade_figures(const fs::path& data) {
    const fs::path set = data / "arcade-set";
    fixtures::write_arcade_set(set);
    const fs::path stv = data / "arcade-data" / "stv";
    const auto ours = [&] {
        fs::remove_all(stv.parent_path());
        const double begin = seconds_now();
        arcade::Files files;
        files.select(set / "stvbios.zip", arcade::ZipKind::bios);  // takes brannoch.zip beside it too
        disc::Progress progress;
        arcade::import(files, stv, progress);
        const double took = seconds_now() - begin;
        if (!arcade::installed(stv)) throw std::runtime_error("the arcade import installed nothing");
        return took;
    };
    const std::string pipeline = "/usr/bin/unzip -p '" + (set / "stvbios.zip").string() +
                                 "' | /usr/bin/openssl dgst -sha1 && /usr/bin/unzip -p '" +
                                 (set / "brannoch.zip").string() + "' | /usr/bin/openssl dgst -sha1";
    Figure figure{"arcade-import", "s", false, {}, {}};
    measure(figure, ours, [&] { return timed_command({"/bin/sh", "-c", pipeline}); });
    fs::remove_all(stv.parent_path());
}

struct Startup {
    double first_frame;  // seconds from the start to the first presented frame
    double resident;     // MB resident after 3 s
};

Startup start_program(const fs::path& program, const fs::path& data) {
    const fs::path home = data / "startup-home";
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path stamp = data / "first-frame";
    fs::remove(stamp);
    const std::int64_t begin = monotonic_nanoseconds();
    const pid_t pid =
        start({program.string()}, {"LD_PRELOAD=" VOSCA_BENCH_SHIM, "VOSCA_BENCH_FIRST_FRAME=" + stamp.string(),
                                   "XDG_DATA_HOME=" + home.string(), "ZIZEVEZEVUDOZA=1"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string presented;
    while ((presented = read_text(stamp)).empty()) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait_for(pid);
            throw std::runtime_error(program.string() + " presented no frame");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double first_frame = static_cast<double>(std::stoll(presented) - begin) / 1e9;
    std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                  std::chrono::nanoseconds(3000000000LL - (monotonic_nanoseconds() - begin)));
    double resident = 0;
    std::istringstream status(read_text("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) resident = std::stod(line.substr(6)) / 1024.0;  // kB to MiB
    }
    kill(pid, SIGTERM);
    const auto end_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status_code = 0;
    while (waitpid(pid, &status_code, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end_deadline) {
            kill(pid, SIGKILL);
            wait_for(pid);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (resident == 0) throw std::runtime_error("no resident size for " + program.string());
    return {first_frame, resident};
}

void startup_figures(const fs::path& data) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("start-up: skipped, no DISPLAY (make bench runs it under xvfb-run)\n");
        return;
    }
    Figure frame{"startup-first-frame", "s", false, {}, {}};
    Figure memory{"resident-memory-after-3s", "MiB", false, {}, {}};
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool launcher = (turn == 0) == (round % 2 == 0);
            const Startup s = start_program(launcher ? VOSCA_BENCH_LAUNCHER : VOSCA_BENCH_BARE_WINDOW, data);
            (launcher ? frame.ours : frame.reference).push_back(s.first_frame);
            (launcher ? memory.ours : memory.reference).push_back(s.resident);
        }
    }
    report(frame);
    report(memory);
    fs::remove_all(data / "startup-home");
    fs::remove(data / "first-frame");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> only(argv + 1, argv + argc);
    const auto wanted = [&](const char* name) {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    };
    const fs::path data = VOSCA_BENCH_DATA;
    try {
        fs::create_directories(data);
        std::printf("load average at start: %s (%u processors)\n", load_average().c_str(),
                    std::thread::hardware_concurrency());
        if (wanted("sha1")) sha1_figures(data);
        if (wanted("saturn")) saturn_figures(data);
        if (wanted("arcade")) arcade_figures(data);
        if (wanted("startup")) startup_figures(data);
        std::printf("load average at end: %s\n\nSummary (medians):\n", load_average().c_str());
        for (const auto& line : summaries) std::printf("%s\n", line.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
