// SPDX-License-Identifier: Apache-2.0
#include "cli/DisplayText.h"

#include <cstdio>

namespace brellin::cli {

namespace {

// Writes one byte as a backslash, an "x" and two lowercase hex digits; the buffer of five holds
// those four characters and the terminating null, so 0x1B becomes "\x1b".
void appendHex(std::string& out, unsigned char byte) {
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    out += text;
}

// Length of the well-formed UTF-8 sequence at text[i] (2..4), 0 when none.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length;
    // The narrower first-trail ranges after E0, ED, F0 and F4 reject overlong forms, UTF-16
    // surrogates and code points above U+10FFFF; for example E0 80 80 fails because its first
    // trail byte is below A0.
    unsigned char low = 0x80, high = 0xBF;  // range of the first trail byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string counts as ill-formed, so only its lead byte is
    // escaped.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string escapeControlCharacters(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // i moves one byte for each escaped or ASCII byte and a whole sequence only for kept UTF-8, so
    // the trail bytes after a rejected lead are examined on their own; being 0x80..0xBF, they are
    // escaped too.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\\') {
            out += "\\\\";
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            appendHex(out, b);
        } else if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            const std::size_t length = utf8SequenceLength(text, i);
            // U+0080..U+009F (C2 80..C2 9F) are control characters too.
            if (length == 0 || (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
                appendHex(out, b);
            } else {
                out.append(text, i, length);
                i += length;
                continue;
            }
        }
        ++i;
    }
    return out;
}

}  // namespace brellin::cli
