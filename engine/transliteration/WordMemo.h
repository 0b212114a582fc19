// The word memo of a transliteration source: what the word classification
// and the conversion found for each distinct word, so that a word met again
// (a document repeats the same few thousand syllables) costs one look-up
// instead of a syllable-list walk, two letter cuts and a syllable analysis.
//
// The answers depend only on the word, the scheme and the loaded AW tables,
// so the memo lives with the tables (AwTables::memo) and is freed with them.
// It has fixed room; when the room is used up it starts again empty.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

struct WordMemo;

// isTibetanSyllable, cutsIntoLetters and convertSyllable through the memo of
// the loaded AW tables; each gives exactly what the plain operation gives.
int memoIsTibetanSyllable(Conversion& c, const char* text, int length);
int memoCutsIntoLetters(Conversion& c, const char* text, int length);
int memoConvertSyllable(Conversion& c, const char* text, int length);

// Frees a memo (nullptr is allowed).
void freeWordMemo(WordMemo* memo);

}  // namespace brellin
