#include "engine/transliteration/WordMemo.h"

#include <cstring>
#include <memory>

#include "engine/transliteration/TransliterationToUnicode.h"

namespace brellin {

namespace {

constexpr int kMemoSlots = 16384;                  // a power of two
constexpr int kMemoMaxWords = kMemoSlots * 3 / 4;  // the probe chains stay short
constexpr int kMemoTextRoom = kMemoMaxWords * 8;
constexpr int kMemoCodeRoom = kMemoMaxWords * 16;
// What one run can add at most: its words, their text (the run's units) and
// their code points (at most two per letter).
constexpr int kRunTextAtMost = kMemoWordsPerRun;
constexpr int kRunCodesAtMost = 2 * kMemoWordsPerRun;

constexpr int8_t kUnknown = -1;

struct MemoSlot {
    uint32_t generation;  // the slot holds a word when it equals the memo's generation
    uint32_t hash;
    uint32_t textOffset;
    uint32_t codeOffset;
    uint8_t length;
    int8_t syllable;    // isTibetanSyllable, or kUnknown
    int8_t cuts;        // cutsIntoLetters, or kUnknown
    bool codesKnown;    // codeCount and codeOffset hold the syllable's code points
    int16_t codeCount;  // -1: the word cannot be cut into letters
};

}  // namespace

struct WordMemo {
    uint32_t generation = 1;  // slots start at 0: empty
    int words = 0;
    int textUsed = 0;
    int codeUsed = 0;
    MemoSlot slots[kMemoSlots];
    char text[kMemoTextRoom];
    uint16_t codes[kMemoCodeRoom];

    void clear() {
        ++generation;
        words = textUsed = codeUsed = 0;
    }
};

namespace {

uint32_t hashWord(const char* text, int length) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return h;
}

}  // namespace

void prepareWordMemo(Conversion& c) {
    WordMemo*& memo = c.aw.memo;
    if (memo == nullptr) {
        memo = new (std::nothrow) WordMemo();
        return;
    }
    if (memo->words > kMemoMaxWords - kMemoWordsPerRun || memo->textUsed > kMemoTextRoom - kRunTextAtMost ||
        memo->codeUsed > kMemoCodeRoom - kRunCodesAtMost)
        memo->clear();
}

int findMemoWord(Conversion& c, const char* text, int length) {
    WordMemo* memo = c.aw.memo;
    if (memo == nullptr || length < 1 || length > kMaxWordLength) return -1;
    const uint32_t h = hashWord(text, length);
    for (uint32_t i = h & (kMemoSlots - 1);; i = (i + 1) & (kMemoSlots - 1)) {
        MemoSlot& slot = memo->slots[i];
        if (slot.generation != memo->generation) {
            // A new word; prepareWordMemo left room for a whole run of them.
            if (memo->words >= kMemoMaxWords || memo->textUsed + length > kMemoTextRoom) return -1;
            slot = MemoSlot{memo->generation, h, static_cast<uint32_t>(memo->textUsed), 0,
                            static_cast<uint8_t>(length), kUnknown, kUnknown, false, 0};
            std::memcpy(memo->text + memo->textUsed, text, static_cast<std::size_t>(length));
            memo->textUsed += length;
            ++memo->words;
            return static_cast<int>(i);
        }
        if (slot.hash == h && slot.length == length) {
            const char* kept = memo->text + slot.textOffset;
            int k = 0;
            while (k < length && kept[k] == text[k]) ++k;
            if (k == length) return static_cast<int>(i);
        }
    }
}

int memoIsTibetanSyllable(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return isTibetanSyllable(c, text, length);
    MemoSlot& slot = c.aw.memo->slots[slotIndex];
    if (slot.syllable == kUnknown) slot.syllable = static_cast<int8_t>(isTibetanSyllable(c, text, length));
    return slot.syllable;
}

int memoCutsIntoLetters(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return cutsIntoLetters(c, text, length);
    MemoSlot& slot = c.aw.memo->slots[slotIndex];
    if (slot.cuts == kUnknown) slot.cuts = static_cast<int8_t>(cutsIntoLetters(c, text, length));
    return slot.cuts;
}

int memoConvertSyllable(Conversion& c, int slotIndex, const char* text, int length) {
    if (slotIndex < 0) return convertSyllable(c, text, length);
    WordMemo& memo = *c.aw.memo;
    MemoSlot& slot = memo.slots[slotIndex];
    if (!slot.codesKnown) {
        uint16_t scratch[kMaxSyllableCodes];
        const int count = syllableCodes(c, text, length, scratch);
        if (count > 0 && memo.codeUsed + count > kMemoCodeRoom) return convertSyllable(c, text, length);
        slot.codeCount = static_cast<int16_t>(count);
        if (count > 0) {
            slot.codeOffset = static_cast<uint32_t>(memo.codeUsed);
            std::memcpy(memo.codes + memo.codeUsed, scratch, sizeof(uint16_t) * static_cast<std::size_t>(count));
            memo.codeUsed += count;
        }
        slot.codesKnown = true;
    }
    const int count = slot.codeCount;
    if (count < 0) return 0;
    const uint16_t* codes = memo.codes + slot.codeOffset;
    for (int i = 0; i < count; ++i) writeTibetanCodePoint(c, codes[i]);
    return 1;
}

void freeWordMemo(WordMemo* memo) { delete memo; }

}  // namespace brellin
