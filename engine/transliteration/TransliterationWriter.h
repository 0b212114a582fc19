// SPDX-License-Identifier: Apache-2.0
// Writing Unicode Tibetan in a transliteration scheme (ACIP, Wylie, THDL
// Wylie, ALA-LC Wylie). emitTransliteration (engine/clusters/Emitters.h) cuts
// the pending run into syllables; each syllable is analysed into prefix, root
// stack, suffix and second suffix, which decides where the inherent vowel and
// the separators go; each stack is written letter by letter from the scheme's
// column of the Unicode-to-AW table, with "+" between letters that do not
// form a regular superscript or subscript combination.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

inline constexpr int kMaxSyllableCodePoints = 50;
inline constexpr int kMaxSyllableStacks = 9;
inline constexpr int kMaxStackCodePoints = 18;

// Analyses and writes one syllable of code points in U+0F40..U+0FBC (a code
// point below U+0F40 is written by its cell). A syllable that holds more stacks
// than kMaxSyllableStacks is written in consecutive parts of at most that many.
void writeSyllableTransliteration(Conversion& c, const int* codePoints, int count);

// Writes one stack (a base letter, its subjoined letters, vowel signs and
// marks) with its vowel; returns the number of subjoined letters.
int writeStackTransliteration(Conversion& c, const int* stack, int count);

// A cell's text, or one character, in the notation of the target format:
// plain text the byte; Unicode text the byte and a 0 byte; RTF the byte with a
// backslash before "\", "{" and "}"; web page the byte, with a double quote,
// "&", an apostrophe, "<" and ">" as decimal character references.
void writeTransliterationText(Conversion& c, const char* cell);
void writeTransliterationChar(Conversion& c, int character);
// Writes what writeTransliterationChar still holds (ALA-LC marks at the end of a run).
void finishTransliterationChars(Conversion& c);

// The scheme's spelling of a code point U+0F00..U+0FCF, or "" (no letter, or
// outside the table).
const char* transliterationCell(const Conversion& c, int codePoint);

}  // namespace brellin
