// SPDX-License-Identifier: Apache-2.0
// UTF-8 reading and writing. Invalid input becomes U+FFFD once per maximal
// subpart of an ill-formed sequence, as browsers and the Unicode standard's
// recommended practice do, and is counted: never dropped, never a stop.
#pragma once

#include <cstdint>
#include <string>

#include "engine/io/ByteReader.h"
#include "engine/io/ByteWriter.h"

namespace brellin {

// The next character, or -1 at the end of the source. `invalid` counts the
// U+FFFD characters that stand for ill-formed bytes.
inline int32_t readUtf8CodePoint(ByteReader& in, int64_t& invalid) {
    const int b0 = in.get();
    if (b0 < 0x80) return b0;  // ASCII, or the end (-1)
    int length;
    int low = 0x80, high = 0xBF;  // the range of the second byte
    uint32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;
    } else {
        ++invalid;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i) {
        const int b = in.get();
        if (b < low || b > high) {
            in.unget(b);  // not part of this sequence: read again as the start of the next
            ++invalid;
            return 0xFFFD;
        }
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | static_cast<uint32_t>(b & 0x3F);
    }
    return static_cast<int32_t>(cp);
}

// The UTF-8 bytes of a character, each handed to `put`.
template <class Put>
inline void encodeUtf8(uint32_t cp, Put put) {
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

inline void writeUtf8(ByteWriter& out, uint32_t cp) {
    encodeUtf8(cp, [&out](uint32_t b) { out.put(static_cast<int>(b)); });
}

// Appends a character to `out` in UTF-8.
inline void appendUtf8(std::string& out, char32_t cp) {
    encodeUtf8(static_cast<uint32_t>(cp), [&out](uint32_t b) { out += static_cast<char>(b); });
}

// UTF-16LE code units of a character (a surrogate pair above U+FFFF).
inline void writeUtf16Le(ByteWriter& out, uint32_t cp) {
    if (cp >= 0x10000) {
        const uint32_t v = cp - 0x10000;
        const uint32_t hi = 0xD800 + (v >> 10), lo = 0xDC00 + (v & 0x3FF);
        out.put(static_cast<int>(hi & 0xFF));
        out.put(static_cast<int>(hi >> 8));
        out.put(static_cast<int>(lo & 0xFF));
        out.put(static_cast<int>(lo >> 8));
        return;
    }
    out.put(static_cast<int>(cp & 0xFF));
    out.put(static_cast<int>((cp >> 8) & 0xFF));
}

// Whether `data` is UTF-8 up to its end, allowing a sequence cut by the end of
// a sample; `multiByte` tells whether any character above ASCII was seen.
bool looksLikeUtf8(const unsigned char* data, std::size_t size, bool& multiByte);

}  // namespace brellin

namespace brellin {

// One character of a Unicode-text source: UTF-8, or UTF-16LE with surrogate
// pairs joined (a lone surrogate is passed on as it stands). -1 at the end;
// a single byte left over at the end of UTF-16 is no character.
inline int32_t readUnicodeTextCodePoint(ByteReader& in, bool utf8, int64_t& invalid) {
    if (utf8) return readUtf8CodePoint(in, invalid);
    const uint32_t unit = in.getUnit16();
    if (unit == 0xFFFF) {
        return -1;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        const int lo = in.get();
        const int hi = in.get();
        if (lo >= 0 && hi >= 0) {
            const uint32_t next = static_cast<uint32_t>(lo | (hi << 8));
            if (next >= 0xDC00 && next <= 0xDFFF) return static_cast<int32_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        }
        in.unget(hi);
        in.unget(lo);
    }
    return static_cast<int32_t>(unit);
}

}  // namespace brellin
