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

#include <cstddef>
#include <cstring>

#include "engine/core/Conversion.h"
#include "engine/transliteration/TransliterationToUnicode.h"

namespace brellin {

// Most words one run of the cluster buffer can hand to the memo.
inline constexpr int kMemoWordsPerRun = 2 * kBufferCapacity;

inline constexpr int kMemoSlots = 16384;                  // a power of two
inline constexpr int kMemoMaxWords = kMemoSlots * 3 / 4;  // the probe chains stay short
inline constexpr int kMemoTextRoom = kMemoMaxWords * 8;
inline constexpr int kMemoByteRoom = kMemoMaxWords * 48;
inline constexpr int8_t kMemoUnknown = -1;

struct MemoSlot {
    uint64_t head;        // the word's first 8 bytes (zeros after a shorter word)
    uint32_t generation;  // the slot holds a word when it equals the memo's generation
    uint32_t length;      // read with `generation` as one 8-byte value (memoSlotTag)
    uint32_t textOffset;
    uint32_t byteOffset;
    int16_t byteCount;  // -1: the word cannot be cut into letters
    // byteCount and the blank's bytes (WordMemo::blankBytes), when these are
    // kept right after the word's and make 16 bytes or fewer; else -1.
    int8_t withBlank;
    int8_t cuts;        // cutsIntoLetters, or kMemoUnknown
    int8_t shape;       // syllableShape, or kMemoUnknown
    int8_t english;     // isEnglishWord, or kMemoUnknown
    bool bytesKnown;    // byteCount and byteOffset hold what the word is written as
    uint8_t verdict;    // kVerdict..., 0 until memoAnswerWordVerdict is asked
};
static_assert(sizeof(MemoSlot) == 32 && offsetof(MemoSlot, length) == offsetof(MemoSlot, generation) + 4);

// A slot's generation and length as one value, and what a word of `length`
// in the memo's generation `generation` is compared with.
inline uint64_t memoSlotTag(const MemoSlot& s) {
    uint64_t tag;
    std::memcpy(&tag, &s.generation, 8);
    return tag;
}
inline uint64_t memoWordTag(uint32_t generation, int length) {
    return generation | static_cast<uint64_t>(static_cast<uint32_t>(length)) << 32;
}

// The answers are asked for every word of every run, so the look-ups of a
// word already answered are inline; the first answer is worked out of line.
struct WordMemo {
    uint32_t generation = 1;  // the slots start at 0: empty
    FileFormat target = FileFormat::None;  // the notation of the kept bytes
    int words = 0;
    int textUsed = 0;
    int byteUsed = 0;
    MemoSlot slots[kMemoSlots];
    // The slot of each one-character word (blanks, shads, digits between the
    // syllables: about every other word), when singleGeneration says it is
    // of this generation.
    uint32_t singleGeneration[256];
    int32_t singleSlot[256];
    // Only the used part is ever compared; the 16 bytes beyond the room let
    // a word be read 8 bytes at a time (sameMemoWord).
    char text[kMemoTextRoom + 16];
    // Only the used part is ever written out; the 16 bytes beyond the room
    // let writeShort read 16 bytes from any word's start.
    char bytes[kMemoByteRoom + 16];

    WordMemo();
    // What a blank between syllables is written as (blankCount -2 until
    // known): kept after each word's bytes, so that a word and the blank
    // after it are written in one piece.
    char blankBytes[kMaxSyllableCodes * kMaxRenderedCodePoint];
    int blankCount = -2;

    void clear() {
        ++generation;
        words = textUsed = byteUsed = 0;
        blankCount = -2;
    }
};

// Called before the words of a run are looked up: when the memo could fill up
// during the run it starts again empty now, so that the slots found for the
// run's words stay theirs until the next call.
void prepareWordMemoOutOfLine(Conversion& c);
// What one run can add at most: its words and their text (the run's units).
// Their written bytes are kept while there is room and written directly after.
inline constexpr int kMemoRunTextAtMost = kMemoWordsPerRun;
inline constexpr int kMemoRunBytesUsually = 32 * 1024;
inline void prepareWordMemo(Conversion& c) {
    const WordMemo* memo = c.aw.memo;
    if (memo != nullptr && memo->target == c.targetFormat && memo->words <= kMemoMaxWords - kMemoWordsPerRun &&
        memo->textUsed <= kMemoTextRoom - kMemoRunTextAtMost && memo->byteUsed <= kMemoByteRoom - kMemoRunBytesUsually)
        return;
    prepareWordMemoOutOfLine(c);
}

// The memo slot of a word, found or newly taken; -1 when the word is not
// kept (too long, or no memo could be made).
int findMemoWordOutOfLine(Conversion& c, const char* text, int length);
inline int findMemoWord(Conversion& c, const char* text, int length);

// Words are hashed and compared 8 bytes at a time: a word's last piece is
// read whole and the bytes beyond the word are masked off, so the text must
// have 8 readable bytes after its end ("padded").
inline uint64_t loadEightBytes(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
// The first n of 8 bytes (n from 0; 8 or more: all).
inline constexpr uint64_t kFirstBytesMasks[9] = {0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF,
                                                 0xFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF};
inline uint64_t firstBytesMask(int n) { return kFirstBytesMasks[n < 8 ? n : 8]; }

// The first 8 bytes of a padded word, the bytes beyond it zero.
inline uint64_t memoWordHead(const char* padded, int length) {
    return loadEightBytes(padded) & firstBytesMask(length);
}

// The slot a word's probe starts at, from its head and, for a longer word,
// the rest of it.
inline uint32_t hashMemoWord(const char* padded, int length, uint64_t head) {
    uint64_t h = head * 0x9E3779B97F4A7C15u;  // a head of 8 bytes or fewer tells the length
    for (int k = 8; k < length; k += 8)
        h = (h ^ (loadEightBytes(padded + k) & firstBytesMask(length - k))) * 0xBF58476D1CE4E5B9u;
    return static_cast<uint32_t>(h >> 40);
}

inline bool sameMemoWord(const char* a, const char* b, int length) {
    int k = 0;
    for (; k + 8 <= length; k += 8)
        if (loadEightBytes(a + k) != loadEightBytes(b + k)) return false;
    return k == length || ((loadEightBytes(a + k) ^ loadEightBytes(b + k)) & firstBytesMask(length - k)) == 0;
}

// findMemoWord of a padded word of two characters or more, with its head
// and the slot its probe starts at.
int findPaddedMemoWordOutOfLine(Conversion& c, const char* padded, int length, uint64_t head, uint32_t first);

// findMemoWord for a padded word of two characters or more (fewer than
// kMaxWordLength) when the memo exists: a word kept in the slot its probe
// starts at costs a load, a hash and a comparison, inline.
inline int findPaddedMemoWord(Conversion& c, const WordMemo& memo, const char* padded, int length) {
    const uint64_t head = memoWordHead(padded, length);
    const uint32_t first = hashMemoWord(padded, length, head) & (kMemoSlots - 1);
    const MemoSlot& s = memo.slots[first];
    if (s.head == head && memoSlotTag(s) == memoWordTag(memo.generation, length) &&
        (length <= 8 || sameMemoWord(memo.text + s.textOffset + 8, padded + 8, length - 8)))
        return static_cast<int>(first);
    return findPaddedMemoWordOutOfLine(c, padded, length, head, first);
}

// cutsIntoLetters, syllableShape, isEnglishWord and convertSyllable of the
// word in the slot (text and length are the word's; slot -1 asks the plain
// operation); each gives exactly what the plain operation gives.

// The first answers, worked out and kept (out of line).
int memoAnswerCutsIntoLetters(Conversion& c, int slot, const char* text, int length);
SyllableShape memoAnswerSyllableShape(Conversion& c, int slot, const char* text, int length);
int memoAnswerIsEnglishWord(Conversion& c, int slot, const char* text, int length);
int memoAnswerConvertSyllable(Conversion& c, int slot, const char* text, int length);

// A one-character word keeps its slot until the memo starts again (a new
// generation): found here without hashing.
inline int findMemoWord(Conversion& c, const char* text, int length) {
    const WordMemo* memo = c.aw.memo;
    if (length == 1 && memo != nullptr) {
        const unsigned char ch = static_cast<unsigned char>(text[0]);
        if (memo->singleGeneration[ch] == memo->generation) return memo->singleSlot[ch];
    }
    return findMemoWordOutOfLine(c, text, length);
}

inline int memoCutsIntoLetters(Conversion& c, int slot, const char* text, int length) {
    if (slot >= 0) {
        const int8_t known = c.aw.memo->slots[slot].cuts;
        if (known != kMemoUnknown) return known;
    }
    return memoAnswerCutsIntoLetters(c, slot, text, length);
}

inline SyllableShape memoSyllableShape(Conversion& c, int slot, const char* text, int length) {
    if (slot >= 0) {
        const int8_t known = c.aw.memo->slots[slot].shape;
        if (known != kMemoUnknown) return static_cast<SyllableShape>(known);
    }
    return memoAnswerSyllableShape(c, slot, text, length);
}

inline int memoIsEnglishWord(Conversion& c, int slot, const char* text, int length) {
    if (slot >= 0) {
        const int8_t known = c.aw.memo->slots[slot].english;
        if (known != kMemoUnknown) return known;
    }
    return memoAnswerIsEnglishWord(c, slot, text, length);
}

// What the word classification needs of a word, in one byte: its class by
// the syllable grammar (syllableShape and isEnglishWord: kVerdictLatin for no
// syllable, kVerdictWaits for a word of several stacks or a common English
// word, else kVerdictTibetan) and, for a word of two characters or more that
// is a syllable, whether it can be cut into letters (kVerdictCuts).
inline constexpr uint8_t kVerdictLatin = 0x80;
inline constexpr uint8_t kVerdictTibetan = 0x81;
inline constexpr uint8_t kVerdictWaits = 0x82;
inline constexpr uint8_t kVerdictClass = 0x83;
inline constexpr uint8_t kVerdictCuts = 0x04;
// The verdict worked out and kept in the slot (a slot's `verdict` is 0 until then).
uint8_t memoAnswerWordVerdict(Conversion& c, int slot, const char* text, int length);

// Writes the word's bytes as kept; a syllable is a few code points, so a
// short copy is made here rather than through memcpy.
inline int memoConvertSyllable(Conversion& c, int slot, const char* text, int length) {
    if (slot >= 0) {
        const WordMemo& memo = *c.aw.memo;
        const MemoSlot& s = memo.slots[slot];
        if (s.bytesKnown) {
            if (s.byteCount < 0) return 0;
            c.targetFile.writeShort(memo.bytes + s.byteOffset, static_cast<std::size_t>(s.byteCount));
            return 1;
        }
    }
    return memoAnswerConvertSyllable(c, slot, text, length);
}

// Frees a memo (nullptr is allowed).
void freeWordMemo(WordMemo* memo);

}  // namespace brellin
