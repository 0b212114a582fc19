// SPDX-License-Identifier: Apache-2.0
#include "engine/io/Utf8.h"

namespace brellin {

// A byte below 0x80 is one ASCII character; any other leading byte fixes the sequence length and
// the range its second byte may take.
bool looksLikeUtf8(const unsigned char* data, std::size_t size, bool& multiByte) {
    multiByte = false;
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b0 = data[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        int length;
        // E0 and F0 raise the second byte's floor to refuse overlong forms, ED lowers its ceiling
        // to refuse surrogates, and F4 lowers it to stop above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) length = 2;
        else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        } else {
            // C0, C1, F5 to FF and a continuation byte met where a sequence should start are
            // refused.
            return false;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= size) return true;  // cut by the end of the sample
            const unsigned char b = data[i + k];
            if (b < low || b > high) return false;
            // Only the second byte has a narrowed range; every later continuation byte may be 80
            // to BF.
            low = 0x80;
            high = 0xBF;
        }
        multiByte = true;
        i += length;
    }
    return true;
}

}  // namespace brellin
