// SPDX-License-Identifier: Apache-2.0
// Copies a file byte by byte through the engine's reader and writer and
// reports MB/s: the ceiling for every conversion path, which reads and writes
// one byte (or one 16-bit unit) at a time.
//
// Usage: bench_byte_copy SOURCE TARGET [repetitions]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/io/ByteReader.h"
#include "engine/io/ByteWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET [repetitions]\n", argv[0]);
        return 2;
    }
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;
    double best = 1e30;
    std::size_t bytes = 0;
    for (int r = 0; r < repetitions; ++r) {
        brellin::ByteReader in;
        brellin::ByteWriter out;
        if (!in.open(argv[1]) || !out.open(argv[2])) {
            std::fprintf(stderr, "cannot open files\n");
            return 1;
        }
        auto start = std::chrono::steady_clock::now();
        bytes = 0;
        for (int b = in.get(); b >= 0; b = in.get()) {
            out.put(b);
            ++bytes;
        }
        if (!out.close()) {
            std::fprintf(stderr, "write failed\n");
            return 1;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    std::printf("%zu bytes, best of %d: %.3f s, %.1f MB/s\n", bytes, repetitions, best, bytes / best / 1e6);
    return 0;
}
