// SPDX-License-Identifier: Apache-2.0
// Inspection of a text file: UTF-16LE with its byte order mark, UTF-8 (with
// or without one), or 8-bit text, whose bytes above ASCII are kept as they
// are for the transliteration test (ALA-LC's single-byte diacritics).
#include "engine/detect/DetectScan.h"

namespace brellin::detect {

void scanText(std::string_view b, FontTally& tally, Inspection& out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = b.size();
    if (out.format == FileFormat::UnicodeText) {
        out.characterSet = "utf-16le";
        std::size_t i = n >= 2 && p[0] == 0xFF && p[1] == 0xFE ? 2 : 0;
        for (; i + 1 < n; i += 2) {
            char32_t cp = static_cast<char32_t>(p[i] | (p[i + 1] << 8));
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < n) {
                const char32_t low = static_cast<char32_t>(p[i + 2] | (p[i + 3] << 8));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
            tally.character(-1, cp);
        }
        return;
    }
    if (out.format == FileFormat::Utf8Text) {
        out.characterSet = "utf-8";
        std::size_t i = n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF ? 3 : 0;
        while (i < n) {
            const unsigned char b0 = p[i];
            const int len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
            if (len == 0 || i + static_cast<std::size_t>(len) > n) {
                tally.character(-1, 0xFFFD);
                ++i;
                continue;
            }
            char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
            int k = 1;
            for (; k < len && (p[i + k] & 0xC0) == 0x80; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
            tally.character(-1, k == len ? cp : 0xFFFD);
            i += static_cast<std::size_t>(k);
        }
        return;
    }
    out.characterSet = "8-bit";
    for (std::size_t i = 0; i < n; ++i) tally.character(-1, p[i]);
}

}  // namespace brellin::detect
