// SPDX-License-Identifier: Apache-2.0
// Unicode text to the transliteration schemes: converts a large Unicode text
// (the corpus sample as UTF-16LE with byte order mark, repeated to about 30 MB)
// through the entry point and reports MB/s of source per scheme and format.
//
// Usage (from the repository root):
//   bench_unicode_to_translit [CORPUS_UTF8] [TABLE_DIR] [repetitions] [scheme:format ...]
// Defaults: ../shared/corpus/kangyur-dev-sample.clean.utf8.txt, tables/, 3,
// Wylie:txt and the other schemes and formats listed below.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "engine/core/Converter.h"

#include "bench/BenchSupport.h"

using brellin::bench::fileSize;
using brellin::bench::processorSeconds;
using brellin::bench::utf16le;

namespace {

constexpr std::size_t kTargetBytes = 30u << 20;

}  // namespace

int main(int argc, char** argv) {
    const std::string corpus = argc > 1 ? argv[1] : "../shared/corpus/kangyur-dev-sample.clean.utf8.txt";
    const std::string tables = argc > 2 ? argv[2] : "tables/";
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 3;
    std::vector<std::string> paths;
    for (int i = 4; i < argc; ++i) paths.push_back(argv[i]);
    if (paths.empty())
        paths = {"Wylie:txt", "Wylie:UnicodeTXT", "Wylie:rtf", "Wylie:webpage", "ACIP:txt", "THDLWylie:txt", "LCWylie:txt"};

    std::ifstream in(corpus, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", corpus.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string units = utf16le(text.str());
    if (units.empty()) {
        std::fprintf(stderr, "empty corpus\n");
        return 1;
    }

    char dir[] = "/tmp/brellin-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    const std::string source = std::string(dir) + "/source.txt";
    const std::string target = std::string(dir) + "/target";
    std::size_t sourceBytes = 2;
    {
        std::ofstream out(source, std::ios::binary);
        out.write("\xFF\xFE", 2);
        while (sourceBytes < kTargetBytes) {
            out.write(units.data(), static_cast<std::streamsize>(units.size()));
            sourceBytes += units.size();
        }
    }
    std::printf("source: %.1f MB of Unicode text (%s repeated)\n", sourceBytes / 1e6, corpus.c_str());

    int status = 0;
    for (const std::string& path : paths) {
        const std::size_t colon = path.find(':');
        brellin::ConversionRequest request;
        request.sourcePath = source;
        request.targetPath = target;
        request.sourceEncoding = "Unicode";
        request.targetEncoding = path.substr(0, colon);
        request.targetFormat = colon == std::string::npos ? "txt" : path.substr(colon + 1);
        request.tableDirectory = tables;
        double best = 1e30;
        double bestCpu = 1e30;
        for (int r = 0; r < repetitions; ++r) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processorSeconds();
            const brellin::StatusCode s = brellin::convert(request);
            const double cpu = processorSeconds() - cpuStart;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (cpu < bestCpu) bestCpu = cpu;
            if (s != brellin::kConversionDone) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), brellin::statusMessage(s));
                status = 1;
                break;
            }
            if (seconds < best) best = seconds;
        }
        if (best < 1e30) {
            std::ifstream t(target, std::ios::binary | std::ios::ate);
            // Wall time counts a busy machine and the disk; CPU time is the engine's own cost.
            std::printf("Unicode text -> %-16s %7.1f MB/s wall, %7.1f MB/s CPU  (target %.1f MB)\n", path.c_str(),
                        sourceBytes / 1e6 / best, sourceBytes / 1e6 / bestCpu, static_cast<double>(t.tellg()) / 1e6);
        }
    }
    std::remove(source.c_str());
    std::remove(target.c_str());
    ::rmdir(dir);
    return status;
}
