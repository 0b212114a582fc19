// SPDX-License-Identifier: Apache-2.0
#include "engine/transliteration/WordMemo.h"

#include <cstring>
#include <memory>

#include "engine/transliteration/TransliterationToUnicode.h"

namespace brellin {

namespace {

constexpr int8_t kUnknown = kMemoUnknown;

}  // namespace

WordMemo::WordMemo() {
    // Zeroed slots and one-character entries carry generation 0, which differs from the memo's
    // starting generation of 1, so every slot and every one-character entry starts out empty.
    std::memset(slots, 0, sizeof slots);
    std::memset(singleGeneration, 0, sizeof singleGeneration);
}

void prepareWordMemoOutOfLine(Conversion& c) {
    WordMemo*& memo = c.aw.memo;
    // On a failed allocation the memo stays null; findMemoWordOutOfLine then returns -1 and each
    // memoAnswer call does the plain operation.
    if (memo == nullptr) memo = new (std::nothrow) WordMemo;
    if (memo == nullptr) return;
    // Restarts when the kept bytes are in another target notation, or when the words, text or
    // bytes left over could not take one more run; with kMemoMaxWords 12288, more than 12288 -
    // kMemoWordsPerRun words already triggers it.
    if (memo->target != c.targetFormat || memo->words > kMemoMaxWords - kMemoWordsPerRun ||
        memo->textUsed > kMemoTextRoom - kMemoRunTextAtMost || memo->byteUsed > kMemoByteRoom - kMemoRunBytesUsually) {
        // clear only bumps the generation, so every slot and every singleGeneration entry goes
        // stale at once without the arrays being touched.
        memo->clear();
        memo->target = c.targetFormat;
    }
}

namespace {

// The slot of a padded word with its head, probing from slot `first`:
// found, or newly taken.
int lookUpWord(WordMemo* memo, const char* padded, int length, uint64_t head, uint32_t first) {
    // Linear probing, wrapping by the mask because kMemoSlots is a power of two (slot 16383 is
    // followed by 0); words are capped at three quarters of the slots, so a stale slot ends each
    // probe.
    for (uint32_t i = first;; i = (i + 1) & (kMemoSlots - 1)) {
        MemoSlot& slot = memo->slots[i];
        if (slot.generation != memo->generation) {
            // A new word; prepareWordMemo left room for a whole run of them.
            if (memo->words >= kMemoMaxWords || memo->textUsed + length > kMemoTextRoom) return -1;
            // A new slot has each answer unknown, no bytes known, withBlank -1 and verdict 0; the
            // word's text is copied so later probes can compare against it.
            slot = MemoSlot{head, memo->generation, static_cast<uint32_t>(length), static_cast<uint32_t>(memo->textUsed),
                            0, 0, -1, kUnknown, kUnknown, kUnknown, false, 0};
            std::memcpy(memo->text + memo->textUsed, padded, static_cast<std::size_t>(length));
            memo->textUsed += length;
            ++memo->words;
            return static_cast<int>(i);
        }
        // The head already holds the first 8 bytes, so only the bytes from 8 on are compared with
        // the kept text.
        if (slot.head == head && slot.length == static_cast<uint32_t>(length) &&
            (length <= 8 || sameMemoWord(memo->text + slot.textOffset + 8, padded + 8, length - 8)))
            return static_cast<int>(i);
    }
}

int lookUpWord(WordMemo* memo, const char* padded, int length) {
    const uint64_t head = memoWordHead(padded, length);
    return lookUpWord(memo, padded, length, head, hashMemoWord(padded, length, head) & (kMemoSlots - 1));
}

}  // namespace

int findPaddedMemoWordOutOfLine(Conversion& c, const char* padded, int length, uint64_t head, uint32_t first) {
    return lookUpWord(c.aw.memo, padded, length, head, first);
}

int findMemoWordOutOfLine(Conversion& c, const char* text, int length) {
    WordMemo* memo = c.aw.memo;
    // The bound keeps the word and its 8 bytes of padding inside the local buffer.
    if (memo == nullptr || length < 1 || length > kMaxWordLength) return -1;
    char padded[kMaxWordLength + 8];
    std::memcpy(padded, text, static_cast<std::size_t>(length));
    // Zero padding so the 8-byte loads past the word's end read set bytes; they are masked off
    // anyway.
    std::memset(padded + length, 0, 8);
    if (length > 1) return lookUpWord(memo, padded, length);
    // A word keeps its slot until the memo starts again (a new generation).
    const unsigned char ch = static_cast<unsigned char>(text[0]);
    if (memo->singleGeneration[ch] == memo->generation) return memo->singleSlot[ch];
    const int slot = lookUpWord(memo, padded, length);
    // Only a taken slot is cached; a -1 is looked up again next time.
    if (slot >= 0) {
        memo->singleGeneration[ch] = memo->generation;
        memo->singleSlot[ch] = slot;
    }
    return slot;
}

uint8_t memoAnswerWordVerdict(Conversion& c, int slotIndex, const char* text, int length) {
    const SyllableShape shape = memoSyllableShape(c, slotIndex, text, length);
    // Example: shape None gives 0x80; shape Stacks gives 0x82, and with a cut 0x82 | 0x04 = 0x86.
    uint8_t verdict = kVerdictLatin;
    if (shape != SyllableShape::None) {
        verdict = shape == SyllableShape::Stacks || memoIsEnglishWord(c, slotIndex, text, length) != 0 ? kVerdictWaits
                                                                                                         : kVerdictTibetan;
        if (length > 1 && memoCutsIntoLetters(c, slotIndex, text, length) != 0) verdict |= kVerdictCuts;
    }
    // Writes into the slot without checking its index, so the caller passes a slot of 0 or more.
    c.aw.memo->slots[slotIndex].verdict = verdict;
    return verdict;
}

SyllableShape memoAnswerSyllableShape(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return syllableShape(c, text, length);
    MemoSlot& slot = c.aw.memo->slots[slotIndex];
    // Worked out once per slot; later calls read the kept value.
    if (slot.shape == kUnknown) slot.shape = static_cast<int8_t>(syllableShape(c, text, length));
    return static_cast<SyllableShape>(slot.shape);
}

int memoAnswerIsEnglishWord(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return isEnglishWord(c, text, length);
    MemoSlot& slot = c.aw.memo->slots[slotIndex];
    if (slot.english == kUnknown) slot.english = static_cast<int8_t>(isEnglishWord(c, text, length));
    return slot.english;
}

int memoAnswerCutsIntoLetters(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return cutsIntoLetters(c, text, length);
    MemoSlot& slot = c.aw.memo->slots[slotIndex];
    if (slot.cuts == kUnknown) slot.cuts = static_cast<int8_t>(cutsIntoLetters(c, text, length));
    return slot.cuts;
}

int memoAnswerConvertSyllable(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return convertSyllable(c, text, length);
    WordMemo& memo = *c.aw.memo;
    MemoSlot& slot = memo.slots[slotIndex];
    if (!slot.bytesKnown) {
        uint16_t codes[kMaxSyllableCodes];
        const int count = syllableCodes(c, text, length, codes);
        // A word that cannot be cut keeps byteCount -1, so later calls return 0 without writing.
        if (count < 0) {
            slot.byteCount = -1;
        } else {
            // The word as written, kept when it fits the memo's room.
            char* out = memo.bytes + memo.byteUsed;
            int used = 0;
            for (int i = 0; i < count; ++i) {
                // Each code point is checked against its largest rendering; when room runs out the
                // word is written directly, byteUsed is not advanced and bytesKnown stays false,
                // so a later call tries to keep it again.
                if (memo.byteUsed + used + kMaxRenderedCodePoint > kMemoByteRoom) {
                    for (int k = 0; k < count; ++k) writeTibetanCodePoint(c, codes[k]);
                    return 1;
                }
                used += renderTibetanCodePoint(renderedFormat(c), codes[i], out + used);
            }
            // The offset and count are committed only after the whole word has been rendered.
            slot.byteOffset = static_cast<uint32_t>(memo.byteUsed);
            slot.byteCount = static_cast<int16_t>(used);
            memo.byteUsed += used;
            // The blank after a word of two characters or more, when there is room.
            if (length > 1) {
                // The blank is rendered once per generation, since clear sets blankCount back to
                // -2.
                if (memo.blankCount == -2) {
                    uint16_t blank[kMaxSyllableCodes];
                    const int n = syllableCodes(c, " ", 1, blank);
                    int made = 0;
                    for (int i = 0; i < n; ++i) made += renderTibetanCodePoint(renderedFormat(c), blank[i], memo.blankBytes + made);
                    memo.blankCount = made;  // a blank that is no syllable writes nothing
                }
                if (memo.byteUsed + memo.blankCount <= kMemoByteRoom) {
                    std::memcpy(memo.bytes + memo.byteUsed, memo.blankBytes, static_cast<std::size_t>(memo.blankCount));
                    memo.byteUsed += memo.blankCount;
                    // Example: a word of 6 bytes and a blank of 1 byte give withBlank 7; more than
                    // 16 bytes together leave it -1.
                    if (used + memo.blankCount <= 16) slot.withBlank = static_cast<int8_t>(used + memo.blankCount);
                }
            }
        }
        slot.bytesKnown = true;
    }
    if (slot.byteCount < 0) return 0;
    c.targetFile.write(memo.bytes + slot.byteOffset, static_cast<std::size_t>(slot.byteCount));
    return 1;
}

// delete of nullptr does nothing, which is why a null memo is allowed here.
void freeWordMemo(WordMemo* memo) { delete memo; }

}  // namespace brellin
