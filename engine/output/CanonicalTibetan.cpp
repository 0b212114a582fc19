// SPDX-License-Identifier: Apache-2.0
// Canonical form (NFD) of Unicode Tibetan through ICU's normaliser. The
// normaliser's answers for U+0F00..U+0FFF (has a decomposition, combining
// class) are asked once per process and kept, so that a run already in
// canonical form is recognised by a table look-up per code point; only a run
// that needs changing goes through ICU.
#include "engine/output/CanonicalTibetan.h"

#include <cstdint>
#include <cstring>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace brellin {

namespace {

constexpr int kTibetanFirst = 0x0F00;
constexpr int kTibetanCount = 0x100;

// The key of a code point for the check of a run: its combining class for a
// mark; kLetterKey (above every class, 0 in its low byte) for a code point
// that neither decomposes nor combines; kDecomposesKey (bit 9) for one that
// decomposes.
constexpr unsigned kLetterKey = 0x100;
constexpr unsigned kDecomposesKey = 0x200;

struct TibetanFacts {
    const icu::Normalizer2* nfd = nullptr;
    unsigned char combining[kTibetanCount] = {};
    uint16_t keys[kTibetanCount] = {};

    // Out of line, so that facts() (called for every code point) stays a
    // guard check the compiler inlines.
    [[gnu::noinline]] TibetanFacts() {
        UErrorCode status = U_ZERO_ERROR;
        nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_FAILURE(status)) nfd = nullptr;
        for (int i = 0; i < kTibetanCount; ++i) {
            const UChar32 cp = kTibetanFirst + i;
            combining[i] = static_cast<unsigned char>(u_getCombiningClass(cp));
            icu::UnicodeString d;
            const bool decomposes = nfd != nullptr && nfd->getDecomposition(cp, d);
            keys[i] = static_cast<uint16_t>(decomposes ? kDecomposesKey : combining[i] == 0 ? kLetterKey : combining[i]);
        }
    }
};

inline const TibetanFacts& facts() {
    static const TibetanFacts f;
    return f;
}

bool isTibetan(int cp) { return cp >= kTibetanFirst && cp < kTibetanFirst + kTibetanCount; }

// True when the run is in canonical form for certain: Tibetan code points
// only (and below U+0300, which neither decompose nor combine), none with a
// decomposition, marks in nondecreasing class order. One look-up per code
// point: this runs over every code point of a Unicode source.
template <typename Code>
bool plainlyCanonical(const TibetanFacts& f, const Code* codes, int n) {
    // Without branches on the data (letters and vowel signs alternate in no
    // order a branch predictor could learn): a key per code point, a mark is
    // out of order when its key is below the class of the code point before
    // it, and a code point outside the block sets a bit above the low byte
    // of `outside` (such a run goes through ICU, which knows every script).
    const uint16_t* keys = f.keys;
    unsigned bad = 0;
    unsigned outside = 0;
    unsigned previous = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned index = static_cast<unsigned>(codes[i]) - kTibetanFirst;
        outside |= index;
        const unsigned key = keys[index & 0xFFu];
        bad |= static_cast<unsigned>(key < previous) | (key >> 9);
        previous = key & 0xFFu;
    }
    return bad == 0 && (outside >> 8) == 0;
}

template <typename Code>
int decompose(const TibetanFacts& f, const Code* codes, int n, Code* out, int room) {
    icu::UnicodeString text;
    for (int i = 0; i < n; ++i) text.append(static_cast<UChar32>(codes[i]));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = f.nfd->normalize(text, status);
    if (U_FAILURE(status)) return -1;
    int count = 0;
    for (int32_t i = 0; i < result.length();) {
        const UChar32 cp = result.char32At(i);
        if (count >= room) return -1;
        out[count++] = static_cast<Code>(cp);
        i += U16_LENGTH(cp);
    }
    return count;
}

}  // namespace

int combiningClass(int codePoint) {
    if (isTibetan(codePoint)) return facts().combining[codePoint - kTibetanFirst];
    if (codePoint < 0x0300 || codePoint > 0x10FFFF) return 0;
    return u_getCombiningClass(codePoint);
}

bool isCanonicalForm(const int* codes, int n) {
    const TibetanFacts& f = facts();
    return f.nfd == nullptr || plainlyCanonical(f, codes, n);
}

bool copyCodesCheckingCanonical(const unsigned char* first, std::size_t stride, int n, int* out) {
    // plainlyCanonical over the copy, in the same pass as the copy.
    const TibetanFacts& f = facts();
    const uint16_t* keys = f.keys;
    unsigned bad = 0;
    unsigned outside = 0;
    unsigned previous = 0;
    for (int i = 0; i < n; ++i) {
        int32_t code;
        std::memcpy(&code, first + static_cast<std::size_t>(i) * stride, sizeof code);
        out[i] = code;
        const unsigned index = static_cast<unsigned>(code) - kTibetanFirst;
        outside |= index;
        const unsigned key = keys[index & 0xFFu];
        bad |= static_cast<unsigned>(key < previous) | (key >> 9);
        previous = key & 0xFFu;
    }
    return f.nfd == nullptr || (bad == 0 && (outside >> 8) == 0);
}

int toCanonicalForm(const int* codes, int n, int* out, int room) {
    const TibetanFacts& f = facts();
    if (f.nfd == nullptr || plainlyCanonical(f, codes, n)) {
        const int count = n < room ? n : room;
        for (int i = 0; i < count; ++i) out[i] = codes[i];
        return count;
    }
    const int count = decompose(f, codes, n, out, room);
    if (count >= 0) return count;
    // Cannot happen with the room asked for; keep the run as it was.
    const int kept = n < room ? n : room;
    for (int i = 0; i < kept; ++i) out[i] = codes[i];
    return kept;
}

int toCanonicalFormInPlace(unsigned short* codes, int n, int room) {
    const TibetanFacts& f = facts();
    if (f.nfd == nullptr || plainlyCanonical(f, codes, n)) return n;
    unsigned short copy[256];
    if (n > static_cast<int>(sizeof copy / sizeof copy[0])) return -1;
    for (int i = 0; i < n; ++i) copy[i] = codes[i];
    return decompose(f, copy, n, codes, room);
}

bool CombiningTail::add(int codePoint, int cls) {
    if (count >= kRoom) return false;
    // Canonical order is a stable sort by class: the new mark goes after
    // every held mark of its class or lower.
    int at = count;
    while (at > 0 && classes[at - 1] > cls) {
        codes[at] = codes[at - 1];
        classes[at] = classes[at - 1];
        --at;
    }
    codes[at] = codePoint;
    classes[at] = cls;
    ++count;
    return true;
}

}  // namespace brellin
