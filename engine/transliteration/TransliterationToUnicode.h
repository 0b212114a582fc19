// SPDX-License-Identifier: Apache-2.0
// Transliterated text to Unicode Tibetan: the syllable-list test that tells a
// Tibetan word from an English one, and the conversion of one Tibetan word.
//
// The scheme is the source encoding of the run; the letter table and the
// syllable list are the AW tables loaded by loadAwToUnicodeTables.
#pragma once

#include <cstdint>

#include "engine/core/Conversion.h"
#include "engine/transliteration/SchemeLetters.h"

namespace brellin {

// Longest word the word classification keeps together (characters).
inline constexpr int kMaxWordLength = 48;

// Most code points one word converts to: each letter gives at most three (a
// vowel sign at the head of a stack is written after the letter a, and a long
// vowel such as U+0F73 is written as its two parts).
inline constexpr int kMaxSyllableCodes = 3 * kMaxWordLength;

// The code points of one word classified as a Tibetan syllable, in canonical
// form, into codes (room for kMaxSyllableCodes): their count, or -1 when the
// word cannot be cut into letters of the scheme. convertSyllable writes
// exactly these.
int syllableCodes(const Conversion& c, const char* text, int length, uint16_t* codes);

// What the scheme's syllable grammar makes of a word.
enum class SyllableShape : int8_t {
    None,    // no syllable: not cut into letters, a consonant where none may stand (test), no vowel
    Native,  // a native syllable: prefix, root stack, vowel, suffixes, particles (brjod, bde'o)
    Stack,   // one stack with its vowel, or stacks joined by "+" (Ta, hU~M, pad+ma)
    Stacks,  // several stacks, each with its own vowel (kaba): a syllable only among Tibetan words
};
SyllableShape syllableShape(const Conversion& c, const char* text, int length);

// 1 when the word, in small letters, is on the list of common English words
// that are also syllables (EnglishWords.tbl), else 0.
int isEnglishWord(const Conversion& c, const char* text, int length);

// Converts one word classified as a Tibetan syllable and writes it: 1, or 0
// when the word cannot be cut into letters of the scheme (nothing is written).
int convertSyllable(Conversion& c, const char* text, int length);

// 1 when the word can be cut into letters of the scheme (convertSyllable
// would write it), else 0.
int cutsIntoLetters(const Conversion& c, const char* text, int length);


// The flush of a transliteration run pass by pass, whatever the run.
// emitTransliterationToUnicode (Emitters.h) takes the common run (words,
// blanks and shads) in one pass and writes exactly what this writes; tests
// hold the two to the same bytes.
StatusCode emitTransliterationToUnicodeByPasses(Conversion& c);

// Writes one code point in the target format.
void writeTibetanCodePoint(Conversion& c, int codePoint);

// Most bytes one code point is written as (the notice that 8-bit text cannot
// carry Unicode Tibetan is the longest).
inline constexpr int kMaxRenderedCodePoint = 32;

// The bytes writeTibetanCodePoint writes for a target format, into out
// (room for kMaxRenderedCodePoint); their count.
int renderTibetanCodePoint(FileFormat target, int codePoint, char* out);
// The form renderTibetanCodePoint writes for the run's target: Utf8Text for a UTF-8 target.
inline FileFormat renderedFormat(const Conversion& c) {
    return c.targetFormat == FileFormat::UnicodeText && c.targetUtf8 ? FileFormat::Utf8Text : c.targetFormat;
}

// The code point of a letter in the scheme's letter table (0: no mapping).
int letterCodePoint(const Conversion& c, const Letter& letter);

// 1 when the word is a syllable of the scheme's list (one or two characters:
// when some syllable begins with them), else 0.
int isTibetanSyllable(const Conversion& c, const char* text, int length);

}  // namespace brellin
