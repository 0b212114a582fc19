// SPDX-License-Identifier: Apache-2.0
#include "engine/transliteration/TibetanLetters.h"

#include <cstdint>

namespace brellin::tibetan {

namespace {

// Sets of base letters as bit masks over U+0F40..U+0F6A (43 letters), so that
// each test on the per-syllable path is a shift and an and.
constexpr uint64_t bit(int letter) { return uint64_t{1} << (letter - 0x0F40); }

// Builds a set at compile time by OR-ing the bit of each listed letter, so a call such as
// letterSet(kYa, kRa) costs nothing at run time.
template <typename... Letters>
constexpr uint64_t letterSet(Letters... letters) {
    return (bit(letters) | ...);
}

// The bit is tested only for letters that isConsonant accepts, so any other value, such as the 0
// that baseLetter returns for an unknown code point, is in no set.
bool among(int letter, uint64_t set) { return isConsonant(letter) && (set & bit(letter)) != 0; }

}  // namespace

// Maps a letter in any written form to its base letter, so the tests below can take either form.
// Consonants stay as they are, the three fixed-form subjoined letters give wa, ya and ra, the
// long-vowel mark gives a-chung, other subjoined letters lose the offset, and anything else gives
// 0.
int baseLetter(int cp) {
    if (isConsonant(cp)) return cp;
    switch (cp) {
        case 0x0FBA: return kWa;
        case 0x0FBB: return kYa;
        case 0x0FBC: return kRa;
        case kLongVowelMark: return kAchung;
        default: break;
    }
    if (isSubjoined(cp)) return cp - kSubjoinedOffset;
    return 0;
}

// Only the root goes through baseLetter, so a subjoined root still matches; the prefix must be a
// base letter, or the result is false.
bool isPrefixRoot(int prefix, int root) {
    const int r = baseLetter(root);
    switch (prefix) {
        case kGa: return among(r, letterSet(kCa, kNya, kTa, kDa, kNa, kTsa, kZha, kZa, kYa, kSha, kSa));
        case kDa: return among(r, letterSet(kKa, kGa, kNga, kPa, kBa, kMa));
        case kBa: return among(r, letterSet(kKa, kGa, kCa, kNya, kTa, kDa, kNa, kTsa, kZha, kZa, kSha, kSa));
        case kMa: return among(r, letterSet(kKha, kGa, kNga, kCha, kJa, kNya, kTha, kDa, kNa, kTsha, kDza));
        case kAchung: return among(r, letterSet(kKha, kGa, kCha, kJa, kTha, kDa, kPha, kBa, kTsha, kDza));
        default: return false;
    }
}

bool isRootSubscript(int root, int subscript) {
    // The subscript must be written below: a base letter is no subscript, and
    // a subjoined a-chung marks a long vowel, never a subscript.
    if (!isSubjoined(subscript)) return false;
    // Because of the isSubjoined test above, a long-vowel mark can only reach here as a-chung, and
    // a-chung is in none of the sets below.
    const int s = baseLetter(subscript);
    switch (baseLetter(root)) {
        case kKa:
        case kGa: return among(s, letterSet(kWa, kYa, kRa, kLa));
        case kKha: return among(s, letterSet(kWa, kYa, kRa));
        case kPa:
        case kPha:
        case kMa: return among(s, letterSet(kYa, kRa));
        case kBa: return among(s, letterSet(kYa, kRa, kLa));
        case kDa:
        case kHa: return among(s, letterSet(kWa, kRa));
        case kSa: return among(s, letterSet(kWa, kRa, kLa));
        case kZa:
        case kRa: return among(s, letterSet(kWa, kLa));
        case kTa: return s == kRa;
        case kCha:
        case kNya:
        case kZha:
        case kLa:
        case kSha:
        case kTsa:  // rtswa (grass)
        case kTsha: return s == kWa;
        default: return false;
    }
}

// Here the root must be subjoined, while the superscript is compared exactly as given: ra,
// fixed-form ra, la or sa.
bool isSuperscriptRoot(int superscript, int root) {
    if (!isSubjoined(root)) return false;
    const int r = baseLetter(root);
    switch (superscript) {
        case kRa:
        case kFixedRa: return among(r, letterSet(kKa, kGa, kNga, kJa, kNya, kTa, kDa, kNa, kBa, kMa, kTsa, kDza));
        case kLa: return among(r, letterSet(kKa, kGa, kNga, kCa, kJa, kTa, kDa, kPa, kBa, kHa));
        case kSa: return among(r, letterSet(kKa, kGa, kNga, kNya, kTa, kDa, kNa, kPa, kBa, kMa, kTsa));
        default: return false;
    }
}

// The letter is not passed through baseLetter, so a subjoined form is never a suffix.
bool isSuffixLetter(int cp) {
    constexpr uint64_t kSuffixes = letterSet(kGa, kNga, kDa, kNa, kBa, kMa, kAchung, kRa, kLa, kSa);
    return among(cp, kSuffixes);
}

}  // namespace brellin::tibetan
