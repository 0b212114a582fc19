// SPDX-License-Identifier: Apache-2.0
// The letters of the four transliteration schemes (ACIP, Wylie, THDL Wylie,
// ALA-LC Wylie) and the tests that tell how two consonant letters of a
// syllable combine: prefix and root, root and subscript, superscript and root,
// suffix and second suffix.
//
// A letter is one to three characters. In ALA-LC the non-ASCII bytes are the
// single-byte combining diacritics that precede their letter (0xE2 acute,
// 0xE4 tilde, 0xE5 macron, 0xE7 dot above, 0xF2 dot below, 0xF4 ring below,
// 0xA7 prime): 0xE7 n is n with dot above (nga), 0xE2 s is s acute (sha).
#pragma once

#include <cstdint>

#include "engine/core/Encodings.h"

namespace brellin {

inline constexpr int kMaxLetterLength = 3;

enum class LetterKind : uint8_t {
    None,            // not a letter of the scheme
    Vowel,           // a i u e o (ACIP A I U E O); "a" is also the consonant a
    Consonant,
    SanskritLetter,  // retroflex letters, anusvara and the like
    SanskritVowel,   // long vowels, reversed i, ai, au
    Plus,            // "+", the stacking sign, accepted in every scheme
};

struct Letter {
    char text[kMaxLetterLength];
    int length;  // 1..3
};

struct SchemeLetters;

// The letters and combination tests of a transliteration scheme; a scheme
// that is none of the four gets Wylie's.
const SchemeLetters& schemeLetters(EncodingId scheme);

// What kind of letter the characters are in the scheme (None when they are no letter).
LetterKind letterKind(const SchemeLetters& s, const char* text, int length);

// The letters of a scheme, for checks of its tables: letter i of letterCount.
int schemeLetterCount(const SchemeLetters& s);
Letter schemeLetterAt(const SchemeLetters& s, int i);

// Combination tests. The first letter of a pair is recognised by its first
// character alone; the second is compared whole.
bool isPrefixRoot(const SchemeLetters& s, const Letter& first, const Letter& second);
bool isRootSubscript(const SchemeLetters& s, const Letter& root, const Letter& subscript);
bool isSuperscriptRoot(const SchemeLetters& s, const Letter& superscript, const Letter& root);
bool isSuffix(const SchemeLetters& s, const Letter& letter);
bool isSecondSuffix(const SchemeLetters& s, const Letter& letter);

// The inherent vowel of the scheme ("a"; ACIP "A"): inside a stack it writes nothing.
bool isInherentVowel(const SchemeLetters& s, const Letter& letter);
// The vowels that let a syllable end in a separate a-chung particle: e i o u (ACIP E I O U).
bool isParticleVowel(const SchemeLetters& s, const Letter& letter);

}  // namespace brellin
