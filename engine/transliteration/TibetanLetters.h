// SPDX-License-Identifier: Apache-2.0
// Letters of the Tibetan alphabet as code points, and the tests that tell how
// letters combine in a native syllable: which letter may stand as prefix
// before a root, which subscripts a root takes, which roots a superscript
// crowns, and which letters close a syllable as suffixes.
//
// A root may be given in its base form (U+0F40..) or its subjoined form
// (U+0F90.., the base plus 0x50); the fixed-form subjoined letters U+0FBA,
// U+0FBB and U+0FBC count as wa, ya and ra.
#pragma once

namespace brellin::tibetan {

inline constexpr int kKa = 0x0F40, kKha = 0x0F41, kGa = 0x0F42, kNga = 0x0F44, kCa = 0x0F45, kCha = 0x0F46,
                     kJa = 0x0F47, kNya = 0x0F49, kTa = 0x0F4F, kTha = 0x0F50, kDa = 0x0F51, kNa = 0x0F53,
                     kPa = 0x0F54, kPha = 0x0F55, kBa = 0x0F56, kMa = 0x0F58, kTsa = 0x0F59, kTsha = 0x0F5A,
                     kDza = 0x0F5B, kWa = 0x0F5D, kZha = 0x0F5E, kZa = 0x0F5F, kAchung = 0x0F60, kYa = 0x0F61,
                     kRa = 0x0F62, kLa = 0x0F63, kSha = 0x0F64, kSa = 0x0F66, kHa = 0x0F67, kA = 0x0F68,
                     kFixedRa = 0x0F6A;

inline constexpr int kSubjoinedOffset = 0x50;
inline constexpr int kLongVowelMark = 0x0F71;       // the a-chung written below (vowel sign aa)
inline constexpr int kSubjoinedAchung = 0x0FB0;
inline constexpr int kVowelSignI = 0x0F72;
inline constexpr int kTsheg = 0x0F0B;
inline constexpr int kNonBreakingTsheg = 0x0F0C;

// Base consonants (U+0F40..U+0F6A): the letters that carry the inherent vowel.
inline bool isConsonant(int cp) { return cp >= 0x0F40 && cp <= 0x0F6A; }
// Subjoined consonants U+0F90..U+0FBC.
inline bool isSubjoined(int cp) { return cp >= 0x0F90 && cp <= 0x0FBC; }
// A subjoined letter in the sense of the stack analysis: U+0F90..U+0FBC and
// the long-vowel mark U+0F71, which is a-chung written below the stack.
inline bool isSubjoinedLetter(int cp) { return isSubjoined(cp) || cp == kLongVowelMark; }
inline bool isSubjoinedAchung(int cp) { return cp == kLongVowelMark || cp == kSubjoinedAchung; }
// Vowel signs: U+0F72..U+0F7D, U+0F80, U+0F81.
inline bool isVowelSign(int cp) { return (cp >= 0x0F72 && cp <= 0x0F7D) || cp == 0x0F80 || cp == 0x0F81; }
// Code points that begin a new stack: base letters (below U+0F6B), the
// paluta U+0F85 and the head signs U+0F88..U+0F8B.
inline bool startsStack(int cp) { return cp < 0x0F6B || cp == 0x0F85 || (cp >= 0x0F88 && cp <= 0x0F8B); }

// The base letter a code point stands for: base letters themselves, subjoined
// letters less 0x50, the fixed forms U+0FBA..U+0FBC as wa, ya, ra, the
// long-vowel mark as a-chung; 0 for anything else.
int baseLetter(int cp);

// prefix, then root: ga before ca, nya, ta ...; da before ka, ga ...; and so on.
bool isPrefixRoot(int prefix, int root);
// root, then subscript (the subscript in subjoined form): ka with wa, ya, ra, la ...
bool isRootSubscript(int root, int subscript);
// superscript (ra, fixed-form ra, la, sa), then root (in subjoined form).
bool isSuperscriptRoot(int superscript, int root);
// Suffix letters: ga nga da na ba ma a-chung ra la sa (base forms).
bool isSuffixLetter(int cp);
// The second suffix: sa.
inline bool isSecondSuffix(int cp) { return cp == kSa; }

}  // namespace brellin::tibetan
