// SPDX-License-Identifier: Apache-2.0
// Transliterated text to Unicode: spells the corpus sample in each scheme with
// Brellin's own writer, repeats it to about 30 MB, and converts it back to
// Unicode through the entry point (word classification, syllable analysis).
// Reports MB/s of source per scheme, source format and target format.
//
// Usage (from the repository root):
//   bench_translit_to_unicode [CORPUS_UTF8] [TABLE_DIR] [repetitions]
// Defaults: ../shared/corpus/kangyur-dev-sample.clean.utf8.txt, tables/, 3.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/Converter.h"

#include "bench/BenchSupport.h"

using brellin::bench::fileSize;
using brellin::bench::processorSeconds;
using brellin::bench::utf16le;

namespace {

constexpr std::size_t kTargetBytes = 30u << 20;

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

void writeRepeated(const std::string& path, const std::string& head, const std::string& body) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (std::size_t n = head.size(); n < kTargetBytes; n += body.size()) out << body;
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

}  // namespace

int main(int argc, char** argv) {
    const std::string corpus = argc > 1 ? argv[1] : "../shared/corpus/kangyur-dev-sample.clean.utf8.txt";
    const std::string tables = argc > 2 ? argv[2] : "tables/";
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 3;
    const std::string text = readAll(corpus);
    if (text.empty()) {
        std::fprintf(stderr, "cannot read %s\n", corpus.c_str());
        return 1;
    }
    char dir[] = "/tmp/brellin-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    const std::string unicode = std::string(dir) + "/unicode.txt";
    const std::string spelled = std::string(dir) + "/spelled.txt";
    const std::string source = std::string(dir) + "/source.txt";
    const std::string target = std::string(dir) + "/target";
    {
        std::ofstream out(unicode, std::ios::binary);
        out << "\xFF\xFE" << utf16le(text);
    }

    int status = 0;
    for (const char* scheme : {"Wylie", "ACIP", "THDLWylie", "LCWylie"}) {
        if (brellin::convert(request(unicode, spelled, "Unicode", scheme, "txt", tables)) != brellin::kConversionDone) {
            std::fprintf(stderr, "%s: the corpus could not be spelled\n", scheme);
            status = 1;
            continue;
        }
        const std::string body = readAll(spelled);
        for (const bool unicodeSource : {false, true}) {
            if (unicodeSource) writeRepeated(source, "\xFF\xFE", widen(body));
            else writeRepeated(source, "", body);
            const std::size_t sourceBytes = static_cast<std::size_t>(std::ifstream(source, std::ios::ate | std::ios::binary).tellg());
            for (const char* format : {"UnicodeTXT", "rtf", "webpage"}) {
                if (!unicodeSource && format[0] != 'U' && std::string(scheme) != "Wylie") continue;
                double best = 1e30;
                double bestCpu = 1e30;
                for (int r = 0; r < repetitions; ++r) {
                    const auto start = std::chrono::steady_clock::now();
                    const double cpuStart = processorSeconds();
                    const brellin::StatusCode s = brellin::convert(request(source, target, scheme, "Unicode", format, tables));
                    const double cpu = processorSeconds() - cpuStart;
                    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    if (s != brellin::kConversionDone) {
                        std::fprintf(stderr, "%s -> %s: %s\n", scheme, format, brellin::statusMessage(s));
                        status = 1;
                        break;
                    }
                    if (seconds < best) best = seconds;
                    if (cpu < bestCpu) bestCpu = cpu;
                }
                if (best < 1e30)
                    std::printf("%-9s %-12s -> Unicode %-10s %7.1f MB/s wall, %7.1f MB/s CPU  (source %.1f MB)\n",
                                scheme, unicodeSource ? "Unicode text" : "8-bit text", format,
                                sourceBytes / 1e6 / best, sourceBytes / 1e6 / bestCpu, sourceBytes / 1e6);
            }
        }
    }
    for (const std::string& f : {unicode, spelled, source, target}) std::remove(f.c_str());
    ::rmdir(dir);
    return status;
}
