// SPDX-License-Identifier: Apache-2.0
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
#include "engine/transliteration/TransliterationToUnicode.h"

namespace brellin {

struct WordMemo;

// Most words one run of the cluster buffer can hand to the memo.
inline constexpr int kMemoWordsPerRun = 2 * kBufferCapacity;

// Called before the words of a run are looked up: when the memo could fill up
// during the run it starts again empty now, so that the slots found for the
// run's words stay theirs until the next call.
void prepareWordMemo(Conversion& c);

// The memo slot of a word, found or newly taken; -1 when the word is not
// kept (too long, or no memo could be made).
int findMemoWord(Conversion& c, const char* text, int length);

// isTibetanSyllable, cutsIntoLetters and convertSyllable of the word in the
// slot (text and length are the word's; slot -1 asks the plain operation);
// each gives exactly what the plain operation gives.
int memoIsTibetanSyllable(Conversion& c, int slot, const char* text, int length);
int memoCutsIntoLetters(Conversion& c, int slot, const char* text, int length);
SyllableShape memoSyllableShape(Conversion& c, int slot, const char* text, int length);
int memoIsEnglishWord(Conversion& c, int slot, const char* text, int length);
int memoConvertSyllable(Conversion& c, int slot, const char* text, int length);

// Frees a memo (nullptr is allowed).
void freeWordMemo(WordMemo* memo);

}  // namespace brellin
