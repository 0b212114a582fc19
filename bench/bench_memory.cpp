// SPDX-License-Identifier: Apache-2.0
// In-memory conversion against the file path, through the library's C
// interface: the corpus repeated to about 1 MB, converted on several paths
// (one pass and two) from a buffer into a buffer and from a file into a file.
// Prints MB/s of source per path, the best of --runs runs, by the processor
// time of the process (the machine is shared: wall-clock figures swing with
// the load of others) and by the wall clock (which also holds the file
// path's wait for its target to reach the disk).
//   bench_memory --tables tables [--corpus FILE] [--runs N] [--megabytes M]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <unistd.h>

#include "brellin/brellin.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double processorSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tables = "tables";
    std::string corpusPath = BRELLIN_SOURCE_DIR "/../shared/corpus/kangyur-dev-sample.clean.utf8.txt";
    int runs = 9;
    double megabytes = 1.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--tables") == 0) tables = argv[i + 1];
        else if (std::strcmp(argv[i], "--corpus") == 0) corpusPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = std::atof(argv[i + 1]);
    }
    const std::string sample = readFile(corpusPath);
    if (sample.empty()) {
        std::fprintf(stderr, "bench_memory: cannot read the corpus %s\n", corpusPath.c_str());
        return 1;
    }
    std::string unicode;
    while (unicode.size() < megabytes * 1e6) unicode += sample;
    // Exactly the size asked for, cut at a character boundary.
    std::size_t cut = static_cast<std::size_t>(megabytes * 1e6);
    while (cut < unicode.size() && (static_cast<unsigned char>(unicode[cut]) & 0xC0) == 0x80) --cut;
    unicode.resize(std::min(cut, unicode.size()));

    brellin_context* ctx = brellin_context_new();
    brellin_set_table_directory(ctx, tables.c_str());
    char folderTemplate[] = "/tmp/brellin-bench-memory-XXXXXX";
    const std::string folder = ::mkdtemp(folderTemplate);

    // The sources of the paths: Unicode text, and documents made from it.
    auto made = [&](const char* to, const char* format) {
        void* out = nullptr;
        std::size_t size = 0;
        brellin_convert_buffer(ctx, unicode.data(), unicode.size(), "Unicode", to, format, &out, &size);
        std::string bytes(static_cast<const char*>(out), size);
        brellin_free(out);
        return bytes;
    };
    const std::string tmwRtf = made("TMW", "rtf");
    const std::string wylie = made("Wylie", "txt");
    struct Path {
        const char* name;
        const std::string* source;
        const char* from;
        const char* to;
        const char* format;
    };
    const Path paths[] = {
        {"Unicode text -> TMW RTF", &unicode, "Unicode", "TMW", "rtf"},
        {"Unicode text -> Wylie text", &unicode, "Unicode", "Wylie", "txt"},
        {"Unicode text -> NS web page", &unicode, "Unicode", "NS", "webpage"},
        {"TMW RTF -> Unicode text", &tmwRtf, "TMW", "Unicode", "utf8"},
        {"Wylie text -> Unicode text", &wylie, "Wylie", "Unicode", "utf8"},
        {"TMW RTF -> Jamyang RTF (two passes)", &tmwRtf, "TMW", "Jamyang", "rtf"},
    };
    std::printf("%-38s %9s %13s %13s %13s %13s\n", "path", "source MB", "memory (cpu)", "files (cpu)",
                "memory (wall)", "files (wall)");
    for (const Path& p : paths) {
        const std::string sourceFile = folder + "/source";
        const std::string targetFile = folder + "/target";
        writeFile(sourceFile, *p.source);
        double bestMemory = 1e9, bestFiles = 1e9, cpuMemory = 1e9, cpuFiles = 1e9;
        for (int r = 0; r < runs; ++r) {
            void* out = nullptr;
            std::size_t size = 0;
            double t = seconds();
            double cpu = processorSeconds();
            const int status =
                brellin_convert_buffer(ctx, p.source->data(), p.source->size(), p.from, p.to, p.format, &out, &size);
            cpuMemory = std::min(cpuMemory, processorSeconds() - cpu);
            bestMemory = std::min(bestMemory, seconds() - t);
            brellin_free(out);
            if (!brellin_status_is_success(status)) {
                std::fprintf(stderr, "%s: %s\n", p.name, brellin_last_error(ctx));
                return 1;
            }
            t = seconds();
            cpu = processorSeconds();
            if (!brellin_status_is_success(
                    brellin_convert_file(ctx, sourceFile.c_str(), targetFile.c_str(), p.from, p.to, p.format))) {
                std::fprintf(stderr, "%s: %s\n", p.name, brellin_last_error(ctx));
                return 1;
            }
            cpuFiles = std::min(cpuFiles, processorSeconds() - cpu);
            bestFiles = std::min(bestFiles, seconds() - t);
        }
        const double mb = static_cast<double>(p.source->size()) / 1e6;
        std::printf("%-38s %9.2f %13.1f %13.1f %13.1f %13.1f\n", p.name, mb, mb / cpuMemory, mb / cpuFiles,
                    mb / bestMemory, mb / bestFiles);
        ::unlink(sourceFile.c_str());
        ::unlink(targetFile.c_str());
    }
    ::rmdir(folder.c_str());
    brellin_context_free(ctx);
    return 0;
}
