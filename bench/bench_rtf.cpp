// SPDX-License-Identifier: Apache-2.0
// Throughput of the RTF paths on a large document: Unicode RTF to "TMW" RTF
// and that "TMW" RTF back to Unicode RTF and to Unicode text. Reports MB/s of
// source bytes, best of the repetitions.
//
// Usage: bench_rtf CORPUS.utf8.txt TABLE_DIR WORK_DIR [megabytes] [repetitions]
//
// The Unicode RTF is written from the corpus as a word processor writes it:
// each Tibetan character as \uN with a \'3f fallback, paragraphs in a
// Unicode font outside the font family, a few formatting groups.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "engine/core/Converter.h"

#include "bench/BenchSupport.h"

using brellin::bench::fileSize;
using brellin::bench::processorSeconds;
using brellin::bench::utf16le;

namespace {

// Decodes by lead byte: below 0x80 is one byte, 110xxxxx starts two, 1110xxxx starts three, and
// anything else is taken as four; each following byte adds its low six bits. For example E0 BD 80
// gives 0, then 0x3D, then 0x3D << 6 = U+0F40. A sequence cut short by the end of the string is
// built from the bytes present, and i then passes the end, which stops the loop.
std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int n;
        if (b < 0x80) { cp = b; n = 1; }
        else if ((b >> 5) == 6) { cp = b & 0x1F; n = 2; }
        else if ((b >> 4) == 14) { cp = b & 0x0F; n = 3; }
        else { cp = b & 0x07; n = 4; }
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Returns the least wall time of the runs. Any status other than kConversionDone ends the process
// with 1, so a failed run is never timed as a result. With zero or fewer repetitions it returns
// 1e30.
double bestSeconds(const brellin::ConversionRequest& request, int repetitions) {
    double best = 1e30;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const brellin::StatusCode s = brellin::convert(request);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s != brellin::kConversionDone) {
            std::fprintf(stderr, "conversion failed with status %d\n", static_cast<int>(s));
            std::exit(1);
        }
        if (seconds < best) best = seconds;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s CORPUS.utf8.txt TABLE_DIR WORK_DIR [megabytes] [repetitions]\n", argv[0]);
        return 2;
    }
    const std::string tables = std::string(argv[2]) + "/";
    const std::string work = argv[3];
    // atof and atoi give 0 for text that is not a number; a size of 0 writes only the RTF header
    // and closing brace.
    const double megabytes = argc > 4 ? std::atof(argv[4]) : 30.0;
    const int repetitions = argc > 5 ? std::atoi(argv[5]) : 3;

    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::u32string corpus = decodeUtf8(text.str());
    // Stops here when the corpus decodes to no code points, since there is then nothing to
    // benchmark.
    if (corpus.empty()) {
        std::fprintf(stderr, "empty corpus\n");
        return 1;
    }

    const std::string unicodeRtf = work + "/bench-unicode.rtf";
    {
        std::ofstream out(unicodeRtf, std::ios::binary);
        out << "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
               "{\\f1\\fnil Tibetan Machine Uni;}}{\\colortbl;\\red0\\green0\\blue0;}\n"
               "\\uc1\\pard\\plain\\f0\\fs24 ";
        std::size_t written = 0;
        // The target is in bytes: 30 megabytes gives 30,000,000. Only whole passes over the corpus
        // are written, so the file can pass the target by up to one chunk.
        const std::size_t target = static_cast<std::size_t>(megabytes * 1e6);
        std::string chunk;
        while (written < target) {
            chunk.clear();
            chunk += "{\\f1 ";
            int line = 0;
            for (char32_t cp : corpus) {
                if (cp == '\n') {
                    chunk += "}\\par\n";
                    // The counter goes up at each line feed, so the group opened after the 7th,
                    // 14th and later line feeds is bold.
                    chunk += (++line % 7 == 0) ? "{\\f1\\b " : "{\\f1 ";
                } else if (cp < 0x80) {
                    // Backslash and braces are RTF syntax, so they are escaped to reach the
                    // document as text.
                    if (cp == '\\' || cp == '{' || cp == '}') chunk += '\\';
                    chunk += static_cast<char>(cp);
                } else {
                    chunk += "\\u" + std::to_string(cp < 0x8000 ? static_cast<int>(cp) : static_cast<int>(cp) - 65536) +
                             "\\'3f";
                }
            }
            // Closes the last line's group even when the corpus does not end with a line feed.
            chunk += "}\\par\n";
            out << chunk;
            written += chunk.size();
        }
        // Closes the outer \rtf1 group opened in the header.
        out << "}";
    }

    // toTmw writes bench-tmw.rtf, and the other two requests read that file, so toTmw has to be
    // timed first.
    brellin::ConversionRequest toTmw{unicodeRtf, work + "/bench-tmw.rtf", "Unicode", "TMW", "rtf", "null", tables};
    brellin::ConversionRequest toUnicode{work + "/bench-tmw.rtf", work + "/bench-back.rtf", "TMW", "Unicode", "rtf",
                                         "null", tables};
    brellin::ConversionRequest toText{work + "/bench-tmw.rtf", work + "/bench-back.txt", "TMW", "Unicode",
                                      "UnicodeTXT", "null", tables};

    const double t1 = bestSeconds(toTmw, repetitions);
    const double s1 = fileSize(unicodeRtf) / 1e6;
    std::printf("Unicode RTF -> TMW RTF       %8.1f MB source  %7.3f s  %7.1f MB/s\n", s1, t1, s1 / t1);
    // This size is read only after toTmw has run, because the TMW file exists only from then on.
    const double s2 = fileSize(toUnicode.sourcePath) / 1e6;
    const double t2 = bestSeconds(toUnicode, repetitions);
    std::printf("TMW RTF -> Unicode RTF       %8.1f MB source  %7.3f s  %7.1f MB/s\n", s2, t2, s2 / t2);
    const double t3 = bestSeconds(toText, repetitions);
    // The text path reads the same source as the RTF path, so it reuses s2.
    std::printf("TMW RTF -> Unicode text      %8.1f MB source  %7.3f s  %7.1f MB/s\n", s2, t3, s2 / t3);
    return 0;
}
