// SPDX-License-Identifier: Apache-2.0
// Converts a large Unicode text (the Kangyur corpus sample as UTF-16LE with a
// byte order mark, concatenated to about 30 MB) to Tibetan Machine Web RTF and
// reports MB/s of source text: the Unicode-text reader, the cluster flush and
// the glyph emitter with its writers.
//
// Usage: bench_unicode_text_to_tmw [CORPUS] [TABLES] [megabytes] [repetitions]
//   CORPUS  UTF-8 text (default: ../shared/corpus/kangyur-dev-sample.clean.utf8.txt
//           beside the repository)
//   TABLES  table directory (default: the repository's tables/ when it holds
//           Uni2TMW.tbl, else the fixture tables of the tests)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/Converter.h"

#include "bench/BenchSupport.h"

using brellin::bench::fileSize;
using brellin::bench::processorSeconds;
using brellin::bench::utf16le;

namespace fs = std::filesystem;

namespace {

}  // namespace

int main(int argc, char** argv) {
    const fs::path repository = fs::path(__FILE__).parent_path().parent_path();
    const std::string corpus =
        argc > 1 ? argv[1] : (repository.parent_path() / "shared/corpus/kangyur-dev-sample.clean.utf8.txt").string();
    std::string tables = argc > 2 ? argv[2] : "";
    if (tables.empty()) {
        tables = fs::exists(repository / "tables/Uni2TMW.tbl") ? (repository / "tables").string()
                                                                 : (repository / "tests/fixtures/clusters").string();
    }
    const double megabytes = argc > 3 ? std::atof(argv[3]) : 30.0;
    const int repetitions = argc > 4 ? std::atoi(argv[4]) : 3;

    std::ifstream in(corpus, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", corpus.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string piece = utf16le(text.str());

    const fs::path dir = fs::temp_directory_path() / ("brellin-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string source = (dir / "source.txt").string();
    const std::string target = (dir / "target.rtf").string();
    {
        std::ofstream out(source, std::ios::binary);
        out.write("\xFF\xFE", 2);
        std::size_t written = 2;
        while (written < megabytes * 1e6) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            written += piece.size();
        }
    }
    const auto sourceBytes = fs::file_size(source);

    // Wall time, and the process's processor time: on a machine shared with
    // other work the second shows what the conversion itself costs.
    double best = 1e30;
    double bestCpu = 1e30;
    int status = 0;
    for (int r = 0; r < repetitions; ++r) {
        brellin::ConversionRequest request;
        request.sourcePath = source;
        request.targetPath = target;
        request.sourceEncoding = "Unicode";
        request.targetEncoding = "TMW";
        request.targetFormat = "rtf";
        request.tableDirectory = tables;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processorSeconds();
        status = brellin::convert(request);
        const double cpu = processorSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
        if (cpu < bestCpu) bestCpu = cpu;
    }
    const auto targetBytes = fs::file_size(target);
    fs::remove_all(dir);
    std::printf("Unicode text -> TMW rtf, tables %s\n", tables.c_str());
    std::printf("status %d; %ju source bytes -> %ju target bytes; best of %d\n", status,
                static_cast<uintmax_t>(sourceBytes), static_cast<uintmax_t>(targetBytes), repetitions);
    std::printf("wall %.3f s, %.1f MB/s; processor %.3f s, %.1f MB/s\n", best, sourceBytes / best / 1e6, bestCpu,
                sourceBytes / bestCpu / 1e6);
    return status == brellin::kConversionDone ? 0 : 1;
}
