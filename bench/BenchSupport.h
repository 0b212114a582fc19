// SPDX-License-Identifier: Apache-2.0
// Helpers the benchmarks share: making UTF-16LE documents from the UTF-8
// corpus, file sizes and processor time.
#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstddef>
#include <string>

namespace brellin::bench {

// UTF-8 text as UTF-16LE units; a character beyond the basic plane (the
// corpus has none) becomes U+FFFD.
inline std::string utf16le(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        unsigned cp = b;
        int length = 1;
        if (b >= 0xF0) { cp = b & 0x07; length = 4; }
        else if (b >= 0xE0) { cp = b & 0x0F; length = 3; }
        else if (b >= 0xC0) { cp = b & 0x1F; length = 2; }
        for (int k = 1; k < length && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += length;
        if (cp > 0xFFFF) cp = 0xFFFD;
        out.push_back(static_cast<char>(cp & 0xFF));
        out.push_back(static_cast<char>(cp >> 8));
    }
    return out;
}

inline std::size_t fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Processor time of this process so far, in seconds.
inline double processorSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace brellin::bench
