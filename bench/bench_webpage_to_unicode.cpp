// SPDX-License-Identifier: Apache-2.0
// Web pages to Unicode: the corpus sample as a TMW web page (made by the
// engine itself from the Unicode text, one paragraph per line), repeated to
// about 30 MB, converted to a Unicode web page; and the same text as a
// Unicode page of numeric references converted to a TMW page. Reports MB/s
// of source bytes: the head reader, the tag reader, the style stack and the
// body loop with the glyph emitters and writers.
//
// Usage: bench_webpage_to_unicode [CORPUS] [TABLES] [megabytes] [repetitions]
//   CORPUS  UTF-8 text (default: ../shared/corpus/kangyur-dev-sample.clean.utf8.txt
//           beside the repository)
//   TABLES  table directory (default: the repository's tables/)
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

// UTF-8 to code points (the corpus is Tibetan and ASCII).
template <typename Fn>
void forEachCodePoint(const std::string& utf8, Fn fn) {
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        unsigned cp = b;
        int length = 1;
        if (b >= 0xF0) { cp = b & 0x07; length = 4; }
        else if (b >= 0xE0) { cp = b & 0x0F; length = 3; }
        else if (b >= 0xC0) { cp = b & 0x1F; length = 2; }
        for (int k = 1; k < length && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += length;
        fn(cp);
    }
}

// A Unicode page: each line of the corpus a paragraph whose Tibetan is in
// numeric references inside a Microsoft Himalaya span.
std::string unicodePageBody(const std::string& utf8) {
    std::string body = "<p class=MsoNormal><span lang=BO style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"'>";
    forEachCodePoint(utf8, [&](unsigned cp) {
        if (cp == '\n') {
            body += "</span></p>\r\n<p class=MsoNormal><span lang=BO "
                    "style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"'>";
        } else if (cp < 128) {
            body.push_back(static_cast<char>(cp));
        } else {
            body += "&#" + std::to_string(cp) + ";";
        }
    });
    return body + "</span></p>\r\n";
}

// Best wall and processor time of `repetitions` runs.
int measure(const char* label, const std::string& source, const std::string& target, const char* from,
            const char* to, const std::string& tables, int repetitions) {
    double best = 1e30;
    double bestCpu = 1e30;
    int status = 0;
    for (int r = 0; r < repetitions; ++r) {
        brellin::ConversionRequest request;
        request.sourcePath = source;
        request.targetPath = target;
        request.sourceEncoding = from;
        request.targetEncoding = to;
        request.targetFormat = "webpage";
        request.tableDirectory = tables;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processorSeconds();
        status = brellin::convert(request);
        const double cpu = processorSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds < best) best = seconds;
        if (cpu < bestCpu) bestCpu = cpu;
    }
    const auto sourceBytes = fs::file_size(source);
    std::printf("%s: status %d; %ju source bytes -> %ju target bytes; best of %d\n", label, status,
                static_cast<uintmax_t>(sourceBytes), static_cast<uintmax_t>(fs::file_size(target)), repetitions);
    std::printf("  wall %.3f s, %.1f MB/s; processor %.3f s, %.1f MB/s\n", best, sourceBytes / best / 1e6, bestCpu,
                sourceBytes / bestCpu / 1e6);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path repository = fs::path(__FILE__).parent_path().parent_path();
    const std::string corpus =
        argc > 1 ? argv[1] : (repository.parent_path() / "shared/corpus/kangyur-dev-sample.clean.utf8.txt").string();
    const std::string tables = argc > 2 ? argv[2] : (repository / "tables").string();
    const double megabytes = argc > 3 ? std::atof(argv[3]) : 30.0;
    const int repetitions = argc > 4 ? std::atoi(argv[4]) : 3;

    std::ifstream in(corpus, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", corpus.c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    const fs::path dir = fs::temp_directory_path() / ("brellin-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string unicodePage = (dir / "unicode.html").string();
    const std::string piecePage = (dir / "piece.html").string();
    const std::string tmwPiece = (dir / "piece-tmw.html").string();
    const std::string tmwPage = (dir / "tmw.html").string();
    const std::string target = (dir / "target.html").string();

    // One copy of the corpus as a Unicode page, converted to a TMW page by the engine.
    const std::string body = unicodePageBody(text.str());
    {
        std::ofstream out(piecePage, std::ios::binary);
        out << "<html><head><title>Kangyur</title></head>\r\n<body>\r\n" << body << "</body></html>\r\n";
    }
    brellin::ConversionRequest request;
    request.sourcePath = piecePage;
    request.targetPath = tmwPiece;
    request.sourceEncoding = "Unicode";
    request.targetEncoding = "TMW";
    request.targetFormat = "webpage";
    request.tableDirectory = tables;
    if (brellin::convert(request) != brellin::kConversionDone) {
        std::fprintf(stderr, "cannot make the TMW page\n");
        return 1;
    }

    // Both pages repeated to the size asked: the body between the body tags.
    auto repeatBody = [&](const std::string& piece, const std::string& page) {
        std::ifstream p(piece, std::ios::binary);
        std::stringstream s;
        s << p.rdbuf();
        const std::string whole = s.str();
        const std::size_t from = whole.find("<body>") + 6;
        const std::size_t to = whole.rfind("</body>");
        const std::string inner = whole.substr(from, to - from);
        std::ofstream out(page, std::ios::binary);
        out << whole.substr(0, from);
        for (std::size_t written = from; written < megabytes * 1e6; written += inner.size()) out << inner;
        out << whole.substr(to);
    };
    repeatBody(tmwPiece, tmwPage);
    repeatBody(piecePage, unicodePage);

    std::printf("tables %s\n", tables.c_str());
    const int a = measure("TMW page -> Unicode page", tmwPage, target, "TMW", "Unicode", tables, repetitions);
    const int b = measure("Unicode page -> TMW page", unicodePage, target, "Unicode", "TMW", tables, repetitions);
    fs::remove_all(dir);
    return a == brellin::kConversionDone && b == brellin::kConversionDone ? 0 : 1;
}
