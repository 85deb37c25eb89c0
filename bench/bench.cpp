// `make bench`: what the player waits for, each figure beside a reference
// measured in the same run, round after round with the order rotated every
// round, since this machine is shared and its speed drifts. Every figure is
// judged by its per-pair ratios (ours over the reference of the same round):
// their minimum, median and maximum are printed with the goal, and the goal
// counts as met when the median ratio meets it. Then one summary line per
// figure:
//   NAME  ratio min/median/max  goal  met|MISSED
// A scale section follows with absolute times (it has no reference): list
// pages at growing sizes, their listing time and their frames' own work.
// Linux only: the references and the programs under test run as child
// processes, and memory is read from /proc.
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
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/preferences.h"
#include "fixtures/arcade_zips.h"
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
// `extra`, its standard output into `output` (or discarded) and its errors
// into `errors`, shown when it fails. Returns its pid.
const fs::path errors = fs::path(VOSCA_BENCH_DATA) / "child-errors.txt";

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
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
double timed_command(const std::vector<std::string>& argv, const fs::path& output = "/dev/null",
                     const std::vector<std::string>& extra = {}) {
    const double begin = seconds_now();
    const int code = wait_for(start(argv, extra, output));
    const double took = seconds_now() - begin;
    if (code != 0) {
        std::ifstream in(errors);
        const std::string said(std::istreambuf_iterator<char>(in), {});
        throw std::runtime_error(argv[0] + " failed with " + std::to_string(code) + ": " + said);
    }
    return took;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string spread(const std::vector<double>& values, const std::string& unit, const char* format = "%.4g") {
    const std::string f = std::string("min ") + format + ", median " + format + ", max " + format + " %s";
    char text[200];
    std::snprintf(text, sizeof text, f.c_str(), *std::min_element(values.begin(), values.end()), median(values),
                  *std::max_element(values.begin(), values.end()), unit.c_str());
    return text;
}

// What a figure must reach: its median per-pair ratio at least or at most
// `value`, or nothing (a figure shown for reference).
struct Goal {
    enum Kind { none, at_least, at_most } kind = none;
    double value = 0;

    std::string text() const {
        if (kind == none) return "no goal";
        char t[48];
        std::snprintf(t, sizeof t, "%s %.2fx", kind == at_least ? "at least" : "at most", value);
        return t;
    }
    const char* verdict(double ratio) const {
        if (kind == none) return "";
        return (kind == at_least ? ratio >= value : ratio <= value) ? "met" : "MISSED";
    }
};

std::vector<std::string> summaries;

void summarise(const std::string& line) {
    std::printf("  => %s\n", line.c_str());
    std::fflush(stdout);
    summaries.push_back(line);
}

// One comparison: ours against one reference, one value of each per round.
struct Pair {
    std::string name;       // of the figure
    std::string reference;  // what the reference is
    Goal goal;
    std::vector<double> ours;
    std::vector<double> theirs;
};

// Prints a pair's values and per-pair ratios, and its summary line.
void report(const Pair& pair, const std::string& unit) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < pair.ours.size(); ++i) ratios.push_back(pair.ours[i] / pair.theirs[i]);
    std::printf("%s against %s, %zu rounds\n", pair.name.c_str(), pair.reference.c_str(), ratios.size());
    std::printf("  ours:      %s\n", spread(pair.ours, unit).c_str());
    std::printf("  reference: %s\n", spread(pair.theirs, unit).c_str());
    char line[400];
    const double middle = median(ratios);
    std::snprintf(line, sizeof line, "%-34s ratio %.2f / %.2f / %.2f (min/median/max)  goal %s  %s", pair.name.c_str(),
                  *std::min_element(ratios.begin(), ratios.end()), middle,
                  *std::max_element(ratios.begin(), ratios.end()), pair.goal.text().c_str(), pair.goal.verdict(middle));
    summarise(line);
}

// Runs `ours` and every reference once per round, the order rotated each
// round so that none is always first after the others. Returns ours, then
// each reference, as columns.
std::vector<std::vector<double>> interleave(const std::vector<std::function<double()>>& runs) {
    std::vector<std::vector<double>> columns(runs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < runs.size(); ++turn) {
            const std::size_t which = (turn + static_cast<std::size_t>(round)) % runs.size();
            columns[which].push_back(runs[which]());
        }
    }
    return columns;
}

void section(const char* title) {
    std::printf("\n== %s (load average %s)\n", title, load_average().c_str());
    std::fflush(stdout);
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

// ---------------------------------------------------------------------------
// SHA-1

// OPENSSL_ia32cap: the first word is cpuid 1 (EDX, then ECX from bit 32), the
// second cpuid 7 (EBX, then ECX). Masking the SHA bit (7:EBX bit 29) gives
// what openssl runs on a processor without the SHA instructions; masking
// SSSE3 too (1:ECX bit 9) gives its scalar code.
const std::string openssl_without_sha = "OPENSSL_ia32cap=:~0x20000000";
const std::string openssl_scalar = "OPENSSL_ia32cap=~0x20000000000:~0x20000000";

constexpr std::size_t speed_block = std::size_t{1} << 20;  // bytes hashed per message, both sides

// openssl's own in-memory figure: `openssl speed` hashes 1 MiB messages for a
// second and divides the bytes by the processor time it used (user time, not
// wall time). Returns MB/s.
double openssl_speed(const fs::path& scratch, const std::string& capabilities) {
    std::vector<std::string> extra;
    if (!capabilities.empty()) extra.push_back(capabilities);
    timed_command(
        {"/usr/bin/openssl", "speed", "-evp", "sha1", "-bytes", std::to_string(speed_block), "-seconds", "1", "-mr"},
        scratch, extra);
    std::istringstream lines(read_text(scratch));
    for (std::string line; std::getline(lines, line);) {
        // "+F:<n>:sha1:<bytes per second>"
        if (line.rfind("+F:", 0) == 0) return std::stod(line.substr(line.rfind(':') + 1)) / 1e6;
    }
    throw std::runtime_error("no figure in the output of openssl speed");
}

double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Ours the same way: 1 MiB messages, each hashed whole, for a second, the
// bytes divided by this thread's processor time.
double our_speed(const std::vector<char>& message, disc::Sha1Path path, const std::string& expected) {
    const double begin = seconds_now();
    const double processor_begin = thread_seconds();
    std::size_t count = 0;
    do {
        if (disc::sha1(message.data(), message.size(), path) != expected) {
            throw std::runtime_error("our SHA-1 changed between messages");
        }
        ++count;
    } while (seconds_now() - begin < 1.0);
    return static_cast<double>(count * message.size()) / 1e6 / (thread_seconds() - processor_begin);
}

void sha1_figures(const fs::path& data) {
    section("SHA-1");
    std::vector<char> message(speed_block);
    fill(message.data(), message.size(), 7);
    const fs::path message_file = data / "sha1-message.bin";
    write_file(message_file, message.data(), message.size());
    // The same bytes must give the same digest on every path, or the speeds compare nothing.
    const std::string expected = openssl_digests({message_file}, data / "openssl.out").front();
    for (const auto path : {disc::Sha1Path::best, disc::Sha1Path::without_sha_instructions, disc::Sha1Path::portable}) {
        if (disc::sha1(message.data(), message.size(), path) != expected) {
            throw std::runtime_error("our SHA-1 differs from openssl's");
        }
    }
    std::printf(
        "in memory: 1 MiB messages for 1 s each side, bytes over the processor time used (as openssl "
        "speed counts), ours in this process, openssl by `openssl speed -evp sha1 -bytes %zu -seconds 1`\n",
        speed_block);
    std::printf("this processor %s the SHA instructions\n", disc::sha1_uses_cpu_instructions() ? "has" : "lacks");
    const fs::path scratch = data / "openssl-speed.out";
    const struct {
        const char* name;
        const char* reference;
        disc::Sha1Path path;
        std::string capabilities;
        Goal goal;
    } figures[] = {
        {"sha1-memory-sha-instructions", "openssl speed", disc::Sha1Path::best, "", {Goal::at_least, 0.95}},
        {"sha1-memory-without-sha",
         "openssl speed with the SHA bit masked",
         disc::Sha1Path::without_sha_instructions,
         openssl_without_sha,
         {Goal::at_least, 0.8}},
        {"sha1-memory-plain-portable",
         "openssl speed with SHA and SSSE3 masked (its scalar code)",
         disc::Sha1Path::portable,
         openssl_scalar,
         {Goal::at_least, 0.8}},
    };
    for (const auto& f : figures) {
        const auto columns = interleave({[&] { return our_speed(message, f.path, expected); },
                                         [&] { return openssl_speed(scratch, f.capabilities); }});
        report({f.name, f.reference, f.goal, columns[0], columns[1]}, "MB/s");
    }

    // The whole-file hash of the Files page's check after a restart
    // (disc::file_sha1), as the player waits for it: a whole process that
    // starts, reads the warm file, hashes it and prints the digest, against
    // openssl's whole process over the same file. Every round's digest is
    // checked, so a run that read less cannot count as a fast one.
    const std::size_t size = std::size_t{512} << 20;
    const fs::path file = data / "sha1-512MiB.bin";
    {
        constexpr std::size_t piece = std::size_t{16} << 20;
        std::vector<char> bytes(piece);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (std::size_t at = 0; at < size; at += piece) {
            fill(bytes.data(), piece, at / piece + 1);
            out.write(bytes.data(), static_cast<std::streamsize>(piece));
        }
        if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    }
    const std::string file_digest = openssl_digests({file}, data / "openssl.out").front();
    const fs::path ours_out = data / "ours-sha1.out";
    const auto ours_whole_file = [&] {
        const double took = timed_command({VOSCA_BENCH_CHILD, "sha1", file.string()}, ours_out);
        if (read_text(ours_out).substr(0, 40) != file_digest) throw std::runtime_error("our file digest differs");
        return took;
    };
    ours_whole_file();  // once untimed: the file and both programs warm
    std::printf(
        "whole file: vosca-bench-child sha1 (file_sha1, as the Files page's check reads a track) and openssl "
        "dgst -sha1, each a whole process over the same warm %zu MiB file, wall time from start to exit\n",
        size >> 20);
    const auto columns = interleave({ours_whole_file, [&] {
                                         return timed_command({"/usr/bin/openssl", "dgst", "-sha1", file.string()});
                                     }});
    report({"sha1-whole-file-as-waited",
            "openssl dgst -sha1, whole processes, 512 MiB warm file",
            {Goal::at_most, 0.9},
            columns[0],
            columns[1]},
           "s");
    fs::remove(file);
    fs::remove(message_file);
}

// ---------------------------------------------------------------------------
// Saturn import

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
    section("Saturn import");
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
    std::printf(
        "%zu files, %.1f MB, warm cache. Ours: from the chosen folder to \"setup-complete\": the import "
        "with all its flushes, then what the launcher does on collecting it (the installed stamp, the "
        "known-digest check, the marker)\n",
        tracks.size(), static_cast<double>(total) / 1e6);

    const fs::path home = data / "saturn-data";
    const fs::path dest = home / "disc";
    // The time spent in flushes, summed; the import may flush on a thread
    // of its own while it copies, so this is not a part of its time.
    double flushing = 0;
    std::mutex flushing_lock;
    const auto count_flush = [&](double since) {
        const std::lock_guard lock(flushing_lock);
        flushing += seconds_now() - since;
    };
    const auto& system = disc::detail::system_commit();
    const disc::detail::Commit timed{
        [&](const fs::path& file) {
            const double begin = seconds_now();
            const bool flushed = system.flush_file(file);
            count_flush(begin);
            return flushed;
        },
        [&](const fs::path& folder) {
            const double begin = seconds_now();
            const bool flushed = system.flush_folder(folder);
            count_flush(begin);
            return flushed;
        },
        system.move,
    };
    std::vector<double> flushes;
    const auto ours = [&] {
        fs::remove_all(home);
        fs::create_directories(home);
        disc::Progress progress;
        flushing = 0;
        const double begin = seconds_now();
        const disc::KnownDigests known = disc::detail::import(data / "saturn-source", dest, table, progress, timed);
        const auto stamp = disc::detail::installed_stamp(dest, table);
        const bool verified = stamp && disc::detail::verified_by_known(dest, table, known);
        setup::write_settings_file(home / "setup-complete", "1\n");
        const double took = seconds_now() - begin;
        flushes.push_back(flushing);
        if (!verified) throw std::runtime_error("the imported disc does not count as verified");
        return took;
    };
    std::vector<std::string> openssl{"/usr/bin/openssl", "dgst", "-sha1"};
    for (const auto& t : tracks) openssl.push_back(t.string());
    // The durable copy: the files copied, then each file and the folder flushed
    // (coreutils' sync with file names calls fsync on each).
    const fs::path copy = data / "saturn-copy";
    std::string durable = "/bin/cp -r '" + (data / "saturn-source").string() + "' '" + copy.string() +
                          "' && /bin/sync '" + copy.string() + "'/* '" + copy.string() + "'";
    const auto columns = interleave({ours, [&] { return timed_command(openssl); },
                                     [&] {
                                         fs::remove_all(copy);
                                         return timed_command({"/bin/sh", "-c", durable});
                                     }});
    std::printf("  of ours, time in flushes (summed; they may overlap the copy): %s\n", spread(flushes, "s").c_str());
    report({"saturn-import-as-waited",
            "openssl dgst -sha1 of the same files",
            {Goal::at_most, 1.3},
            columns[0],
            columns[1]},
           "s");
    report({"saturn-import-vs-durable-copy",
            "cp, then sync of each file and the folder",
            {Goal::at_most, 1.1},
            columns[0],
            columns[2]},
           "s");
    fs::remove_all(home);
    fs::remove_all(copy);
}

// ---------------------------------------------------------------------------
// Arcade import

void arcade_figures(const fs::path& data) {
    section("Arcade import");
    const fs::path set = data / "arcade-set";
    fixtures::write_arcade_set(set);
    const fs::path home = data / "arcade-data";
    std::printf(
        "a first import in a fresh process each round (choose the BIOS ZIP, its game ZIP taken beside it, "
        "build, check, write, flush, marker), against the two ZIPs unpacked and hashed\n");
    std::vector<double> inside;
    const fs::path said = data / "arcade-child.out";
    const auto ours = [&] {
        fs::remove_all(home);
        fs::create_directories(home);
        const double took =
            timed_command({VOSCA_BENCH_CHILD, "arcade", (set / "stvbios.zip").string(), home.string()}, said);
        inside.push_back(std::stod(read_text(said)));
        return took;
    };
    const std::string pipeline = "/usr/bin/unzip -p '" + (set / "stvbios.zip").string() +
                                 "' | /usr/bin/openssl dgst -sha1 && /usr/bin/unzip -p '" +
                                 (set / "brannoch.zip").string() + "' | /usr/bin/openssl dgst -sha1";
    const auto columns = interleave({ours, [&] { return timed_command({"/bin/sh", "-c", pipeline}); }});
    std::printf("  of ours, the import inside the process (without its start): %s\n", spread(inside, "s").c_str());
    report({"arcade-first-import",
            "unzip -p | openssl dgst -sha1 of both ZIPs",
            {Goal::at_most, 1.5},
            columns[0],
            columns[1]},
           "s");
    fs::remove_all(home);
}

// ---------------------------------------------------------------------------
// Start-up and memory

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
    section("Start-up and memory");
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("skipped, no DISPLAY (make bench runs it under xvfb-run)\n");
        return;
    }
    std::printf(
        "both programs under Xvfb, same renderer and pacing; the first frame is the return of the first "
        "SDL_RenderPresent (a preloaded shim)\n");
    std::vector<double> memory_ours, memory_bare;
    const auto run = [&](const char* program, std::vector<double>& memory) {
        return [&data, program, kept = &memory] {
            const Startup s = start_program(program, data);
            kept->push_back(s.resident);
            return s.first_frame;
        };
    };
    const auto columns =
        interleave({run(VOSCA_BENCH_LAUNCHER, memory_ours), run(VOSCA_BENCH_BARE_WINDOW, memory_bare)});
    report({"startup-first-frame", "the bare SDL3 + Dear ImGui window", {Goal::at_most, 1.1}, columns[0], columns[1]},
           "s");
    report({"resident-memory-after-3s",
            "the bare SDL3 + Dear ImGui window",
            {Goal::at_most, 1.1},
            memory_ours,
            memory_bare},
           "MiB");
    fs::remove_all(data / "startup-home");
    fs::remove(data / "first-frame");
}

// ---------------------------------------------------------------------------
// Scale

struct PageRun {
    double listing_ms = 0;
    std::vector<double> frames_ms;
    std::string scrolled;
};

PageRun run_page(const std::string& page, int count, const fs::path& data) {
    const fs::path out = data / "pages.out";
    timed_command({VOSCA_BENCH_PAGES, page, std::to_string(count), (data / "scale").string()}, out);
    PageRun run;
    std::istringstream lines(read_text(out));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "listing_ms") words >> run.listing_ms;
        if (key == "frames_ms") {
            for (double ms = 0; words >> ms;) run.frames_ms.push_back(ms);
        }
        if (key == "scrolled") run.scrolled = line;
    }
    if (run.frames_ms.empty()) throw std::runtime_error("no frames from the " + page + " page");
    return run;
}

void scale_figures(const fs::path& data) {
    section("Scale");
    std::printf(
        "each size in a fresh process, %d rounds; the listing is what the list's opening waits for (the "
        "chooser's folder listing, the Replays page's library scan); a frame's own work is the wizard's "
        "drawing and the toolkit's layout and draw lists (NewFrame to Render), without the renderer and "
        "present; frames: the first ones, the list opened, 40 wheel scrolls, End, Page Up, Down, Home, Page "
        "Down, idle\n",
        rounds);
    const struct {
        const char* page;
        const char* title;
        std::array<int, 3> sizes;
    } pages[] = {{"chooser", "file chooser", {100, 10000, 100000}}, {"replays", "replay list", {10, 1000, 10000}}};
    constexpr double frame_goal_ms = 4.0;
    for (const auto& p : pages) {
        for (const int size : p.sizes) {
            std::vector<double> listing, worst, typical;
            std::string scrolled;
            std::size_t frames = 0;
            for (int round = 0; round < rounds; ++round) {
                const PageRun run = run_page(p.page, size, data);
                listing.push_back(run.listing_ms);
                worst.push_back(*std::max_element(run.frames_ms.begin(), run.frames_ms.end()));
                typical.push_back(median(run.frames_ms));
                scrolled = run.scrolled;
                frames = run.frames_ms.size();
            }
            std::printf("%s, %d entries (%zu frames a round; %s)\n", p.title, size, frames, scrolled.c_str());
            std::printf("  listing:           %s\n", spread(listing, "ms", "%.1f").c_str());
            std::printf("  median frame work: %s\n", spread(typical, "ms", "%.2f").c_str());
            std::printf("  worst frame work:  %s\n", spread(worst, "ms", "%.2f").c_str());
            char line[400];
            const bool largest = size == p.sizes.back();
            std::snprintf(line, sizeof line,
                          "%-34s listing %.1f ms, worst frame %.2f / %.2f / %.2f ms (min/median/max)  goal %s  %s",
                          (std::string(p.page) + "-" + std::to_string(size)).c_str(), median(listing),
                          *std::min_element(worst.begin(), worst.end()), median(worst),
                          *std::max_element(worst.begin(), worst.end()),
                          largest ? "worst frame at most 4 ms" : "none (4 ms at the largest)",
                          largest ? (median(worst) <= frame_goal_ms ? "met" : "MISSED") : "");
            summarise(line);
        }
    }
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
        const double began = seconds_now();
        std::printf("load average at start: %s (%u processors)\n", load_average().c_str(),
                    std::thread::hardware_concurrency());
        if (wanted("sha1")) sha1_figures(data);
        if (wanted("saturn")) saturn_figures(data);
        if (wanted("arcade")) arcade_figures(data);
        if (wanted("startup")) startup_figures(data);
        if (wanted("scale")) scale_figures(data);
        std::printf(
            "\nload average at end: %s; %.0f s in all\n\nSummary (per-pair ratios, ours over the reference; a "
            "goal is met by the median):\n",
            load_average().c_str(), seconds_now() - began);
        for (const auto& line : summaries) std::printf("%s\n", line.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
