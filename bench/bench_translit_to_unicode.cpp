// SPDX-License-Identifier: Apache-2.0
// Transliterated text to Unicode: spells the corpus sample in each scheme with
// Brellin's own writer and converts it back to Unicode through the entry
// point (word classification, syllable analysis). The Unicode text of each
// size is the sample as UTF-16LE, its copies concatenated and cut at a line
// end, as bench_paths makes it; each scheme's source is that text spelled.
// Reports MB/s of source per scheme, source format and target format: the
// median by processor time and the best by wall time of the repetitions.
//
// Usage (from the repository root):
//   bench_translit_to_unicode [--corpus FILE] [--tables DIR] [--sizes MB,..]
//                             [--reps N] [--schemes A,B,..] [--text-only]
// Defaults: ../shared/corpus/kangyur-dev-sample.clean.utf8.txt, tables/,
// sizes 30, 5 repetitions, schemes Wylie,ACIP,THDLWylie,LCWylie; every source
// and target format unless --text-only (8-bit text to Unicode text only).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Converter.h"

#include "bench/BenchSupport.h"

using brellin::bench::fileSize;
using brellin::bench::processorSeconds;
using brellin::bench::utf16le;

namespace {

// 8-bit text as UTF-16LE units (each byte one unit).
std::string widen(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        out.push_back(ch);
        out.push_back('\0');
    }
    return out;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// The corpus units repeated to at least `bytes` bytes, cut after a line feed.
void writeUnicodeText(const std::string& path, const std::string& units, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xFE", 2);
    std::size_t written = 2;
    while (written < bytes) {
        std::size_t take = std::min(units.size(), bytes - written);
        if (take < units.size()) {
            for (std::size_t i = take; i >= 2; i -= 2)
                if (units[i - 2] == '\n' && units[i - 1] == 0) {
                    take = i;
                    break;
                }
        }
        out.write(units.data(), static_cast<std::streamsize>(take));
        written += take;
        if (take == 0) break;
    }
}

brellin::ConversionRequest request(const std::string& source, const std::string& target, const std::string& from,
                                   const std::string& to, const std::string& format, const std::string& tables) {
    brellin::ConversionRequest r;
    r.sourcePath = source;
    r.targetPath = target;
    r.sourceEncoding = from;
    r.targetEncoding = to;
    r.targetFormat = format;
    r.tableDirectory = tables;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus = "../shared/corpus/kangyur-dev-sample.clean.utf8.txt";
    std::string tables = "tables/";
    std::vector<double> sizes{30};
    int repetitions = 5;
    std::vector<std::string> schemes{"Wylie", "ACIP", "THDLWylie", "LCWylie"};
    bool textOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--corpus") corpus = v, ++i;
        else if (a == "--tables") tables = v, ++i;
        else if (a == "--sizes") {
            sizes.clear();
            for (const std::string& s : split(v)) sizes.push_back(std::atof(s.c_str()));
            ++i;
        } else if (a == "--reps") repetitions = std::max(1, std::atoi(v.c_str())), ++i;
        else if (a == "--schemes") schemes = split(v), ++i;
        else if (a == "--text-only") textOnly = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--corpus FILE] [--tables DIR] [--sizes MB,..] [--reps N] [--schemes A,B,..] "
                         "[--text-only]\n",
                         argv[0]);
            return 2;
        }
    }
    const std::string text = readAll(corpus);
    if (text.empty()) {
        std::fprintf(stderr, "cannot read %s\n", corpus.c_str());
        return 1;
    }
    const std::string units = utf16le(text);
    char dir[] = "/tmp/brellin-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    const std::string unicode = std::string(dir) + "/unicode.txt";
    const std::string spelled = std::string(dir) + "/spelled.txt";
    const std::string source = std::string(dir) + "/source.txt";
    const std::string target = std::string(dir) + "/target";

    int status = 0;
    std::printf("%-9s %-12s %-8s %-10s %9s %12s %12s\n", "scheme", "source", "size", "target", "source MB",
                "cpu MB/s", "wall MB/s");
    for (double mb : sizes) {
        writeUnicodeText(unicode, units, static_cast<std::size_t>(mb * 1e6));
        for (const std::string& scheme : schemes) {
            if (brellin::convert(request(unicode, spelled, "Unicode", scheme, "txt", tables)) !=
                brellin::kConversionDone) {
                std::fprintf(stderr, "%s: the corpus could not be spelled\n", scheme.c_str());
                status = 1;
                continue;
            }
            const std::string body = readAll(spelled);
            for (const bool unicodeSource : {false, true}) {
                if (unicodeSource && textOnly) continue;
                {
                    std::ofstream out(source, std::ios::binary);
                    if (unicodeSource) out << "\xFF\xFE" << widen(body);
                    else out << body;
                }
                const double sourceMb = static_cast<double>(fileSize(source)) / 1e6;
                for (const char* format : {"UnicodeTXT", "rtf", "webpage"}) {
                    if (textOnly && format[0] != 'U') continue;
                    std::vector<double> cpu;
                    double bestWall = 1e30;
                    for (int r = 0; r < repetitions; ++r) {
                        const auto start = std::chrono::steady_clock::now();
                        const double cpuStart = processorSeconds();
                        const brellin::StatusCode s =
                            brellin::convert(request(source, target, scheme, "Unicode", format, tables));
                        const double used = processorSeconds() - cpuStart;
                        const double wall =
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                        if (s != brellin::kConversionDone) {
                            std::fprintf(stderr, "%s -> %s: %s\n", scheme.c_str(), format, brellin::statusMessage(s));
                            status = 1;
                            break;
                        }
                        cpu.push_back(used);
                        bestWall = std::min(bestWall, wall);
                    }
                    if (cpu.empty()) continue;
                    std::printf("%-9s %-12s %5g MB %-10s %9.2f %12.1f %12.1f\n", scheme.c_str(),
                                unicodeSource ? "Unicode text" : "8-bit text", mb, format, sourceMb,
                                sourceMb / std::max(median(cpu), 1e-9), sourceMb / bestWall);
                    std::fflush(stdout);
                }
            }
        }
    }
    for (const std::string& f : {unicode, spelled, source, target}) std::remove(f.c_str());
    ::rmdir(dir);
    return status;
}
