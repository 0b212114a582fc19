#include "engine/transliteration/WordMemo.h"

#include <cstring>
#include <memory>

#include "engine/transliteration/TransliterationToUnicode.h"

namespace brellin {

namespace {

constexpr int kMemoSlots = 8192;                   // a power of two
constexpr int kMemoMaxWords = kMemoSlots * 3 / 4;  // the probe chains stay short
constexpr int kMemoTextRoom = kMemoMaxWords * 8;
constexpr int kMemoCodeRoom = kMemoMaxWords * 8;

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

// The slot of the word, found or newly taken; nullptr when the word cannot be
// kept (too long, or no memo could be made).
MemoSlot* findWord(Conversion& c, const char* text, int length) {
    if (length < 1 || length > kMaxWordLength) return nullptr;
    WordMemo*& memo = c.aw.memo;
    if (memo == nullptr) {
        memo = new (std::nothrow) WordMemo();
        if (memo == nullptr) return nullptr;
    }
    const uint32_t h = hashWord(text, length);
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = h & (kMemoSlots - 1);; i = (i + 1) & (kMemoSlots - 1)) {
            MemoSlot& slot = memo->slots[i];
            if (slot.generation != memo->generation) {
                if (memo->words >= kMemoMaxWords || memo->textUsed + length > kMemoTextRoom) break;
                slot = MemoSlot{memo->generation, h, static_cast<uint32_t>(memo->textUsed), 0,
                                static_cast<uint8_t>(length), kUnknown, kUnknown, false, 0};
                std::memcpy(memo->text + memo->textUsed, text, static_cast<std::size_t>(length));
                memo->textUsed += length;
                ++memo->words;
                return &slot;
            }
            if (slot.hash == h && slot.length == length &&
                std::memcmp(memo->text + slot.textOffset, text, static_cast<std::size_t>(length)) == 0)
                return &slot;
        }
        memo->clear();  // full: start again with this word
    }
    return nullptr;
}

}  // namespace

int memoIsTibetanSyllable(Conversion& c, const char* text, int length) {
    MemoSlot* slot = findWord(c, text, length);
    if (slot == nullptr) return isTibetanSyllable(c, text, length);
    if (slot->syllable == kUnknown) slot->syllable = static_cast<int8_t>(isTibetanSyllable(c, text, length));
    return slot->syllable;
}

int memoCutsIntoLetters(Conversion& c, const char* text, int length) {
    MemoSlot* slot = findWord(c, text, length);
    if (slot == nullptr) return cutsIntoLetters(c, text, length);
    if (slot->cuts == kUnknown) slot->cuts = static_cast<int8_t>(cutsIntoLetters(c, text, length));
    return slot->cuts;
}

int memoConvertSyllable(Conversion& c, const char* text, int length) {
    MemoSlot* slot = findWord(c, text, length);
    if (slot == nullptr) return convertSyllable(c, text, length);
    WordMemo& memo = *c.aw.memo;
    const uint16_t* codes;
    int count;
    uint16_t scratch[kMaxSyllableCodes];
    if (slot->codesKnown) {
        codes = memo.codes + slot->codeOffset;
        count = slot->codeCount;
    } else {
        count = syllableCodes(c, text, length, scratch);
        codes = scratch;
        // Kept when there is room; otherwise written from the scratch copy only.
        if (count < 0 || memo.codeUsed + count <= kMemoCodeRoom) {
            slot->codeCount = static_cast<int16_t>(count);
            if (count > 0) {
                slot->codeOffset = static_cast<uint32_t>(memo.codeUsed);
                std::memcpy(memo.codes + memo.codeUsed, scratch, sizeof(uint16_t) * static_cast<std::size_t>(count));
                memo.codeUsed += count;
            }
            slot->codesKnown = true;
        }
    }
    if (count < 0) return 0;
    for (int i = 0; i < count; ++i) writeTibetanCodePoint(c, codes[i]);
    return 1;
}

void freeWordMemo(WordMemo* memo) { delete memo; }

}  // namespace brellin
