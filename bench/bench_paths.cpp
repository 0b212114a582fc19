// SPDX-License-Identifier: Apache-2.0
// Throughput and memory of every conversion path family, in one table.
//
// The source documents are made from the corpus sample: the Unicode text is
// the sample as UTF-16LE with a byte order mark, its copies concatenated to
// the size asked for; every other source is that text converted by Brellin
// itself (to TMW RTF, Sambhota 2.0 RTF, NS text and RTF, Wylie and ACIP text,
// a TMW web page), so each path reads a document of the kind the program
// writes. Each such document is then converted back to Unicode.
//
// For each path and size the driver reports MB/s of source (repetitions of
// an in-process run of the entry point, so that the figure is the
// conversion's own cost): the best by wall time and the median by the
// processor time of the process (on a machine that other work keeps busy the
// processor time is the steadier figure), and the peak resident memory of the
// `brellin` process converting the same document (getrusage of the child).
//
// The yardstick: in the same run, `iconv -f UTF-16LE -t UTF-8` and `cat` read
// the Unicode text of each size (children, processor time of the child,
// median of the repetitions); every path's processor time per MB of source
// is printed as a ratio to iconv's per MB of its source ("x iconv"). With
// --instructions MB each path also runs once under callgrind at that size,
// and iconv with it: instructions per source byte, repeatable whatever the
// load. Last, the fixed cost of a run: the median wall and processor time of
// the whole `brellin` process on a small document, over many runs.
//
// Usage: bench_paths [options]
//   --corpus FILE     UTF-8 corpus (default ../shared/corpus/kangyur-dev-sample.clean.utf8.txt)
//   --tables DIR      table directory (default tables/)
//   --brellin FILE    the command (default build/cli/brellin)
//   --work DIR        scratch directory (default: a new one under /tmp, removed at the end)
//   --sizes LIST      comma-separated sizes in MB of the Unicode text for throughput (default 1,30)
//   --memory LIST     sizes in MB for peak memory (default 1,30,300; empty: none)
//   --reps N          repetitions per throughput figure (default 5)
//   --instructions MB instructions per source byte under callgrind at this size (default none)
//   --runs N          runs of the small document for the fixed cost (default 41)
//   --only TEXT       only the paths whose label contains TEXT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "engine/core/Converter.h"

#include "bench/BenchSupport.h"

using brellin::bench::fileSize;
using brellin::bench::processorSeconds;
using brellin::bench::utf16le;

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string corpus = "../shared/corpus/kangyur-dev-sample.clean.utf8.txt";
    std::string tables = "tables/";
    std::string brellin = "build/cli/brellin";
    std::string work;
    std::vector<double> sizes{1, 30};
    std::vector<double> memory{1, 30, 300};
    int reps = 5;
    double instructions = 0;
    int runs = 41;
    std::string only;
};

// A conversion family: Unicode text to a target, and that target back.
struct Family {
    const char* label;         // name of the converted document
    const char* encoding;      // its encoding
    const char* format;        // its format
    const char* extension;     // file extension of the document
    const char* backFormat;    // target format of the conversion back to Unicode
    bool needsWebPageReader;   // the way back reads a web page
};

const Family kFamilies[] = {
    {"TMW RTF", "TMW", "rtf", "rtf", "rtf", false},
    {"Sambhota 2.0 RTF", "NewSambhota", "rtf", "rtf", "rtf", false},
    {"NS Unicode text", "NS", "UnicodeTXT", "txt", "UnicodeTXT", false},
    {"NS RTF", "NS", "rtf", "rtf", "rtf", false},
    {"Wylie text", "Wylie", "txt", "txt", "UnicodeTXT", false},
    {"ACIP text", "ACIP", "txt", "txt", "UnicodeTXT", false},
    {"TMW web page", "TMW", "webpage", "html", "webpage", true},
};

// One measured conversion.
struct Path {
    std::string label;
    std::string sourceEncoding, targetEncoding, format;
    std::string sourceStem, targetStem;  // file names inside the size's folder
};

std::vector<double> parseList(const char* text) {
    std::vector<double> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::atof(item.c_str()));
    return out;
}

// The corpus units repeated to at least `bytes` bytes, cut at a line end.
void writeUnicodeText(const std::string& path, const std::string& units, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xFE", 2);
    std::size_t written = 2;
    while (written < bytes) {
        std::size_t take = std::min(units.size(), bytes - written);
        // Whole lines only: end the piece after a line feed unit when there is one.
        if (take < units.size()) {
            for (std::size_t i = take; i >= 2; i -= 2)
                if (units[i - 2] == '\n' && units[i - 1] == 0) { take = i; break; }
        }
        out.write(units.data(), static_cast<std::streamsize>(take));
        written += take;
        if (take == 0) break;
    }
}

brellin::ConversionRequest request(const Options& o, const std::string& dir, const Path& p) {
    brellin::ConversionRequest r;
    r.sourcePath = dir + "/" + p.sourceStem;
    r.targetPath = dir + "/" + p.targetStem;
    r.sourceEncoding = p.sourceEncoding;
    r.targetEncoding = p.targetEncoding;
    r.targetFormat = p.format;
    r.tableDirectory = o.tables;
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Best wall and median processor time of the in-process conversion; negative when it fails.
double bestSeconds(const brellin::ConversionRequest& r, int reps, brellin::StatusCode* status, double* medianCpu) {
    double best = 1e30;
    std::vector<double> cpus;
    for (int i = 0; i < reps; ++i) {
        const double cpuStart = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        *status = brellin::convert(r);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = processorSeconds() - cpuStart;
        if (!brellin::isConversionDone(*status)) return -1;
        best = std::min(best, s);
        cpus.push_back(cpu);
    }
    *medianCpu = median(cpus);
    return best;
}

// Runs a command as a child, its standard output to /dev/null and its
// standard error to `errorFile` (or /dev/null); returns false when it could
// not run or failed. `cpuSeconds` gets the child's processor time.
bool runCommand(std::vector<std::string> args, double* cpuSeconds, const std::string& errorFile = "/dev/null") {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen(errorFile.c_str(), "w", stderr) == nullptr)
            ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return false;
    if (cpuSeconds)
        *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Median processor seconds of `reps` runs of a command; negative when it fails.
double commandSeconds(const std::vector<std::string>& args, int reps) {
    std::vector<double> cpus;
    for (int i = 0; i < reps; ++i) {
        double cpu = 0;
        if (!runCommand(args, &cpu)) return -1;
        cpus.push_back(cpu);
    }
    return median(cpus);
}

// Instructions of one run of a command under callgrind (the "Collected"
// line of its report); negative when valgrind is missing or the run failed.
double instructionsOf(std::vector<std::string> args, const std::string& work) {
    const std::string report = work + "/callgrind.report";
    args.insert(args.begin(), {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"});
    if (!runCommand(args, nullptr, report)) return -1;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find("Collected : ");
        if (at != std::string::npos) return std::atof(line.c_str() + at + 12);
    }
    return -1;
}

std::vector<std::string> brellinArgs(const Options& o, const brellin::ConversionRequest& r) {
    return {o.brellin, "convert", r.sourcePath, r.targetPath, "--from", r.sourceEncoding, "--to", r.targetEncoding,
            "--format", r.targetFormat, "--tables", r.tableDirectory};
}

// Runs `brellin convert` as a child; returns its peak resident memory in kB
// (negative when it failed), its wall time and its processor time in seconds.
long runChild(const Options& o, const brellin::ConversionRequest& r, double* seconds, double* cpuSeconds = nullptr) {
    std::vector<std::string> args{o.brellin, "convert", r.sourcePath, r.targetPath, "--from", r.sourceEncoding,
                                  "--to", r.targetEncoding, "--format", r.targetFormat, "--tables", r.tableDirectory};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);  // the child must not write out this process's buffered output
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
            ::_exit(127);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return -1;
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpuSeconds)
        *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

std::string sizeFolder(const Options& o, double mb) {
    char name[64];
    std::snprintf(name, sizeof name, "/%gMB", mb);
    return o.work + name;
}

// The Unicode text of `mb` megabytes and the documents converted from it.
// Returns false when a conversion fails.
bool prepare(const Options& o, const std::string& units, double mb, const std::vector<Path>& forward) {
    const std::string dir = sizeFolder(o, mb);
    if (fs::exists(dir + "/ready")) return true;
    fs::create_directories(dir);
    writeUnicodeText(dir + "/unicode.txt", units, static_cast<std::size_t>(mb * 1e6));
    for (const Path& p : forward) {
        brellin::StatusCode s = brellin::convert(request(o, dir, p));
        if (s != brellin::kConversionDone) {
            std::fprintf(stderr, "making %s failed: %s\n", p.targetStem.c_str(), brellin::statusMessage(s));
            return false;
        }
    }
    std::ofstream(dir + "/ready") << "\n";
    return true;
}

bool webPageReaderPresent(const Options& o, const std::string& units) {
    // A tiny TMW web page read back to Unicode tells whether the reader exists.
    const std::string dir = o.work + "/probe";
    fs::create_directories(dir);
    writeUnicodeText(dir + "/u.txt", units.substr(0, 2000), 1000);
    brellin::ConversionRequest r{dir + "/u.txt", dir + "/t.html", "Unicode", "TMW", "webpage", "null", o.tables};
    if (brellin::convert(r) != brellin::kConversionDone) return false;
    brellin::ConversionRequest back{dir + "/t.html", dir + "/b.html", "TMW", "Unicode", "webpage", "null", o.tables};
    return brellin::convert(back) == brellin::kConversionDone;
}

std::string megabytes(long kb) {
    if (kb < 0) return "fail";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", kb / 1024.0);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--corpus") o.corpus = v, ++i;
        else if (a == "--tables") o.tables = v, ++i;
        else if (a == "--brellin") o.brellin = v, ++i;
        else if (a == "--work") o.work = v, ++i;
        else if (a == "--sizes") o.sizes = parseList(v), ++i;
        else if (a == "--memory") o.memory = parseList(v), ++i;
        else if (a == "--reps") o.reps = std::max(1, std::atoi(v)), ++i;
        else if (a == "--runs") o.runs = std::max(1, std::atoi(v)), ++i;
        else if (a == "--only") o.only = v, ++i;
        else if (a == "--instructions") o.instructions = std::atof(v), ++i;
        else {
            std::fprintf(stderr, "usage: %s [--corpus FILE] [--tables DIR] [--brellin FILE] [--work DIR] "
                                 "[--sizes MB,..] [--memory MB,..] [--reps N] [--runs N] [--only TEXT] "
                                 "[--instructions MB]\n", argv[0]);
            return 2;
        }
    }
    o.tables = brellin::withTrailingSlash(o.tables);
    o.brellin = fs::absolute(o.brellin).string();
    bool ownWork = false;
    if (o.work.empty()) {
        char dir[] = "/tmp/brellin-bench-XXXXXX";
        if (::mkdtemp(dir) == nullptr) return 1;
        o.work = dir;
        ownWork = true;
    }
    std::ifstream in(o.corpus, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string units = utf16le(text.str());
    if (units.empty()) {
        std::fprintf(stderr, "cannot read the corpus %s\n", o.corpus.c_str());
        return 1;
    }
    if (!fs::exists(o.brellin)) {
        std::fprintf(stderr, "no brellin command at %s\n", o.brellin.c_str());
        return 1;
    }

    const bool webPages = webPageReaderPresent(o, units);
    std::vector<Path> forward, paths;
    for (const Family& f : kFamilies) {
        if (f.needsWebPageReader && !webPages) continue;
        const std::string stem = std::string("to-") + f.encoding + "-" + f.format + "." + f.extension;
        const std::string backStem = std::string("back-") + f.encoding + "-" + f.format + "." +
                                     (std::strcmp(f.backFormat, "rtf") == 0 ? "rtf"
                                      : std::strcmp(f.backFormat, "webpage") == 0 ? "html" : "txt");
        Path to{std::string("Unicode text -> ") + f.label, "Unicode", f.encoding, f.format, "unicode.txt", stem};
        Path back{std::string(f.label) + " -> Unicode " +
                      (std::strcmp(f.backFormat, "rtf") == 0 ? "RTF"
                       : std::strcmp(f.backFormat, "webpage") == 0 ? "web page" : "text"),
                  f.encoding, "Unicode", f.backFormat, stem, backStem};
        forward.push_back(to);
        paths.push_back(to);
        paths.push_back(back);
    }
    std::erase_if(paths, [&](const Path& p) { return !o.only.empty() && p.label.find(o.only) == std::string::npos; });

    std::vector<double> allSizes = o.sizes;
    for (double m : o.memory) allSizes.push_back(m);
    if (o.instructions > 0) allSizes.push_back(o.instructions);
    std::sort(allSizes.begin(), allSizes.end());
    allSizes.erase(std::unique(allSizes.begin(), allSizes.end()), allSizes.end());

    // Results by path and size.
    std::map<std::pair<std::string, double>, double> speed, cpuSpeed;
    std::map<std::pair<std::string, double>, long> rss;
    std::map<std::pair<std::string, double>, double> sourceMb;
    // The yardstick per size: processor seconds per MB of iconv and cat over the Unicode text.
    std::map<double, double> iconvPerMb, catPerMb, unicodeSize;
    std::map<std::string, double> instructionsPerByte;  // by path label, and "iconv"
    for (double mb : allSizes) {
        if (!prepare(o, units, mb, forward)) return 1;
        const std::string dir = sizeFolder(o, mb);
        const bool timeIt = std::find(o.sizes.begin(), o.sizes.end(), mb) != o.sizes.end();
        const bool measureMemory = std::find(o.memory.begin(), o.memory.end(), mb) != o.memory.end();
        const bool countInstructions = o.instructions == mb;
        const std::string unicodeText = dir + "/unicode.txt";
        const double unicodeMb = fileSize(unicodeText) / 1e6;
        unicodeSize[mb] = unicodeMb;
        if (timeIt) {
            const double iconv = commandSeconds({"iconv", "-f", "UTF-16LE", "-t", "UTF-8", unicodeText}, o.reps);
            const double cat = commandSeconds({"cat", unicodeText}, o.reps);
            iconvPerMb[mb] = iconv < 0 ? -1 : iconv / unicodeMb;
            catPerMb[mb] = cat < 0 ? -1 : cat / unicodeMb;
        }
        if (countInstructions) {
            const double n = instructionsOf({"iconv", "-f", "UTF-16LE", "-t", "UTF-8", unicodeText}, o.work);
            instructionsPerByte["iconv"] = n < 0 ? -1 : n / (unicodeMb * 1e6);
            const double c = instructionsOf({"cat", unicodeText}, o.work);
            instructionsPerByte["cat"] = c < 0 ? -1 : c / (unicodeMb * 1e6);
        }
        for (const Path& p : paths) {
            const brellin::ConversionRequest r = request(o, dir, p);
            sourceMb[{p.label, mb}] = fileSize(r.sourcePath) / 1e6;
            if (timeIt) {
                brellin::StatusCode s{};
                double cpu = 0;
                const double seconds = bestSeconds(r, o.reps, &s, &cpu);
                if (seconds < 0) std::fprintf(stderr, "%s at %g MB failed: %s\n", p.label.c_str(), mb,
                                              brellin::statusMessage(s));
                speed[{p.label, mb}] = seconds < 0 ? -1 : fileSize(r.sourcePath) / 1e6 / seconds;
                cpuSpeed[{p.label, mb}] = seconds < 0 ? -1 : fileSize(r.sourcePath) / 1e6 / std::max(cpu, 1e-9);
            }
            if (measureMemory) rss[{p.label, mb}] = runChild(o, r, nullptr);
            if (countInstructions) {
                const double n = instructionsOf(brellinArgs(o, r), o.work);
                instructionsPerByte[p.label] = n < 0 ? -1 : n / (sourceMb[{p.label, mb}] * 1e6);
            }
        }
        if (mb >= 100) fs::remove_all(dir);  // the large documents take disk space
    }

    // Table: MB/s per throughput size, then peak memory per memory size.
    std::printf("%-38s", "path");
    for (double mb : o.sizes) std::printf(" %9s", ("src@" + std::to_string(static_cast<int>(mb)) + "MB").c_str());
    for (double mb : o.sizes) std::printf(" %9s", ("MB/s@" + std::to_string(static_cast<int>(mb))).c_str());
    for (double mb : o.sizes) std::printf(" %9s", ("cpu@" + std::to_string(static_cast<int>(mb))).c_str());
    for (double mb : o.sizes) std::printf(" %9s", ("xiconv@" + std::to_string(static_cast<int>(mb))).c_str());
    if (o.instructions > 0) std::printf(" %9s", "instr/B");
    for (double mb : o.memory) std::printf(" %9s", ("RSS@" + std::to_string(static_cast<int>(mb))).c_str());
    std::printf("\n");
    for (const Path& p : paths) {
        std::printf("%-38s", p.label.c_str());
        for (double mb : o.sizes) std::printf(" %9.1f", sourceMb[{p.label, mb}]);
        for (double mb : o.sizes) {
            const double v = speed[{p.label, mb}];
            if (v < 0) std::printf(" %9s", "fail");
            else std::printf(" %9.1f", v);
        }
        for (double mb : o.sizes) {
            const double v = cpuSpeed[{p.label, mb}];
            if (v < 0) std::printf(" %9s", "fail");
            else std::printf(" %9.1f", v);
        }
        for (double mb : o.sizes) {
            // Processor seconds per MB of this path's source over iconv's per MB of its source.
            const double v = cpuSpeed[{p.label, mb}];
            const double y = iconvPerMb[mb];
            if (v <= 0 || y <= 0) std::printf(" %9s", "-");
            else std::printf(" %8.2fx", (1.0 / v) / y);
        }
        if (o.instructions > 0) {
            const double n = instructionsPerByte[p.label];
            if (n < 0) std::printf(" %9s", "-");
            else std::printf(" %9.1f", n);
        }
        for (double mb : o.memory) std::printf(" %9s", megabytes(rss[{p.label, mb}]).c_str());
        std::printf("\n");
    }
    // The yardstick rows: the same columns for iconv and cat over the Unicode text.
    for (const char* tool : {"iconv -f UTF-16LE -t UTF-8", "cat"}) {
        const bool isIconv = tool[0] == 'i';
        std::printf("%-38s", tool);
        for (double mb : o.sizes) std::printf(" %9.1f", unicodeSize[mb]);
        for (std::size_t k = 0; k < o.sizes.size(); ++k) std::printf(" %9s", "");
        for (double mb : o.sizes) {
            const double perMb = isIconv ? iconvPerMb[mb] : catPerMb[mb];
            if (perMb <= 0) std::printf(" %9s", "fail");
            else std::printf(" %9.1f", 1.0 / perMb);
        }
        for (double mb : o.sizes) {
            const double perMb = isIconv ? iconvPerMb[mb] : catPerMb[mb];
            if (perMb <= 0 || iconvPerMb[mb] <= 0) std::printf(" %9s", "-");
            else std::printf(" %8.2fx", perMb / iconvPerMb[mb]);
        }
        if (o.instructions > 0) {
            const double n = instructionsPerByte[isIconv ? "iconv" : "cat"];
            if (n < 0) std::printf(" %9s", "-");
            else std::printf(" %9.1f", n);
        }
        std::printf("\n");
    }
    std::printf("(src: source size in MB; MB/s: of source by wall time, best of %d; cpu: MB/s by processor time, "
                "median of %d; xiconv: processor time per MB of source over that of iconv -f UTF-16LE -t UTF-8 "
                "on the Unicode text of the same size, run %d times in this run (median; a child process, so its "
                "start is included); instr/B: instructions per source byte of the whole brellin process under "
                "callgrind at %g MB; RSS: peak resident MB of the brellin process)\n",
                o.reps, o.reps, o.reps, o.instructions);

    // Fixed cost: a few hundred bytes through the whole process.
    const std::string small = o.work + "/small";
    fs::create_directories(small);
    writeUnicodeText(small + "/unicode.txt", units, 400);
    struct Small {
        const char* label;
        const char* encoding;
        const char* format;
    };
    const Small smallRuns[] = {{"TMW RTF", "TMW", "rtf"},
                               {"Sambhota 2.0 RTF", "NewSambhota", "rtf"},
                               {"NS Unicode text", "NS", "UnicodeTXT"},
                               {"Wylie text", "Wylie", "txt"}};
    std::printf("\nfixed cost of one small run (%zu-byte Unicode text, median of %d runs of the brellin process)\n",
                fileSize(small + "/unicode.txt"), o.runs);
    for (const Small& s : smallRuns) {
        Path p{s.label, "Unicode", s.encoding, s.format, "unicode.txt", std::string("out-") + s.encoding};
        const brellin::ConversionRequest r = request(o, small, p);
        std::vector<double> times, cpuTimes;
        long peak = 0;
        for (int i = 0; i < o.runs; ++i) {
            double seconds = 0, cpu = 0;
            peak = runChild(o, r, &seconds, &cpu);
            if (peak < 0) break;
            times.push_back(seconds);
            cpuTimes.push_back(cpu);
        }
        if (peak < 0) {
            std::printf("  Unicode text -> %-20s fail\n", s.label);
            continue;
        }
        std::sort(times.begin(), times.end());
        std::sort(cpuTimes.begin(), cpuTimes.end());
        std::printf("  Unicode text -> %-20s %7.2f ms wall (min %.2f ms), %.2f ms processor, RSS %s MB\n", s.label,
                    times[times.size() / 2] * 1e3, times.front() * 1e3, cpuTimes[cpuTimes.size() / 2] * 1e3,
                    megabytes(peak).c_str());
    }
    if (ownWork) fs::remove_all(o.work);
    return 0;
}
