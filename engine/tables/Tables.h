// SPDX-License-Identifier: Apache-2.0
// The mapping tables a conversion loads from its table directory, in the form
// the emitters read them, and the operations that load and free them.
//
// Every capacity is a named constant and every load is bounded: a file with
// more nodes, records, lines or longer fields than the capacities is cut,
// never written past an array.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Encodings.h"
#include "engine/core/Status.h"

namespace brellin {

struct Conversion;

// ---- From-Unicode table (glyph-font, Founder/Huaguang and code-number targets)

inline constexpr int kMaxStackNodes = 6000;
inline constexpr int kTrieFirstCode = 0x0F40;  // trie keys are U+0F40..U+0FBC
inline constexpr int kTrieLastCode = 0x0FBC;
inline constexpr int kTrieLinks = 126;         // one link per U+0F40 + i
inline constexpr int kSingleRecordFirst = 0x0F00;
inline constexpr int kSingleRecordCount = 208;  // U+0F00..U+0FCF
inline constexpr int kLTibetanVariants = 5;

struct GlyphChoice {
    int32_t fontIndex;
    uint8_t glyph;  // 0x20 (blank) = unset
};

struct StackNode {
    char codeText[4];  // Chinese-system targets: lead byte, trail byte, NUL; " " = unset
    int32_t fontIndex;
    uint8_t glyph;     // blank = unset
    GlyphChoice variants[kLTibetanVariants];  // LTibetan targets only
    uint16_t links[kTrieLinks];  // child node index for U+0F40 + i; 0 = none (node 0 is the root)
};

struct SingleGlyphRecord {
    char codeText[4];
    int32_t fontIndex;  // -1 until set
    uint8_t glyph;
};

struct UniToLegacyTable {
    StackNode* nodes = nullptr;  // nodes[0] is the root; the node list in creation order
    int nodeCount = 0;
    // Set when `nodes` is shared with other runs of the process (see
    // shareLoadedTables): they are then never written, and freed with the
    // last holder.
    std::shared_ptr<const void> sharedNodes;
    SingleGlyphRecord singles[kSingleRecordCount];

    bool loaded() const { return nodes != nullptr; }
    // Child of `node` for code point `cp`, or -1 (also for code points outside the trie range).
    int child(int node, int cp) const {
        if (cp < kTrieFirstCode || cp > kTrieLastCode) return -1;
        uint16_t link = nodes[node].links[cp - kTrieFirstCode];
        return link == 0 ? -1 : link;
    }
    const SingleGlyphRecord* single(int cp) const {
        if (cp < kSingleRecordFirst || cp >= kSingleRecordFirst + kSingleRecordCount) return nullptr;
        return &singles[cp - kSingleRecordFirst];
    }
};

// ---- To-Unicode table (glyph-font, Founder/Huaguang and code-number sources)

inline constexpr int kRecordBytes = 30;  // zero-terminated text of at most 29 characters
inline constexpr int kMaxPendingCodeValues = 6;

struct RenderedRecords;

struct CodeRecordMemo;

struct LegacyToUniTable {
    char (*records)[kRecordBytes] = nullptr;
    int recordCount = 0;
    RenderedRecords* rendered = nullptr;  // records as written, made on first use (RenderedRecords.h)
    CodeRecordMemo* codeMemo = nullptr;   // code-number records decomposed, made on first use (RenderedRecords.h)

    bool loaded() const { return records != nullptr; }
    // The record at a slot, or nullptr when the slot is outside the table.
    const char* record(int slot) const {
        if (slot < 0 || slot >= recordCount) return nullptr;
        return records[slot];
    }
};

// ---- Vowel table (targets TMW, TM, OldSambhota)

inline constexpr int kVowelRecords = 2816;  // 11 fonts x 256 glyphs
inline constexpr int kVowelPairs = 3;        // 0 vowel u, 1 a-chung, 2 u after a-chung

struct VowelPair {
    int32_t fontIndex;  // -1 = unset
    int32_t glyph;      // -1 = unset
};

struct VowelTable {
    VowelPair (*records)[kVowelPairs] = nullptr;
    std::shared_ptr<const void> sharedRecords;  // as UniToLegacyTable::sharedNodes
    bool loaded() const { return records != nullptr; }
};

// ---- TCRC charts (target TCRCBodYig); they stay until the next load

inline constexpr int kTcrcVowelRows = 300;
inline constexpr int kTcrcVowelColumns = 6;
inline constexpr int kTcrcConsonants = 50;

struct TcrcCharts {
    int vowelChart[kTcrcVowelRows][kTcrcVowelColumns] = {};
    // [base U+0F40 + r][subjoined U+0F90 + c]: two glyph ints (a third is never used)
    int consonantChart[kTcrcConsonants][kTcrcConsonants][3] = {};
};

// ---- Unicode-to-AW table (transliteration targets)

inline constexpr int kAwRows = 208;     // U+0F00..U+0FCF
inline constexpr int kAwSchemes = 4;    // ACIP, Wylie, THDL Wylie, ALA-LC Wylie
inline constexpr int kAwCellBytes = 5;  // at most four characters and NUL

struct UnicodeToAwTable {
    char cells[kAwRows][kAwSchemes][kAwCellBytes] = {};
    bool loaded = false;
    // What the writer made of each syllable with this table, kept by the
    // transliteration writer and freed through its own function.
    void* spellings = nullptr;
    void (*freeSpellings)(void*) = nullptr;
};

// ---- AW tables (transliteration sources)

inline constexpr int kLetterIndexCount = 130;
inline constexpr int kAwKeySpace = kLetterIndexCount * kLetterIndexCount * kLetterIndexCount;
inline constexpr int kMaxSyllables = 5000;
inline constexpr int kSyllableBytes = 20;  // at most 19 characters and NUL
inline constexpr int kMaxAwKeyLength = 11;
inline constexpr int kMaxAwValueLength = 11;

struct WordMemo;

struct AwTables {
    int32_t* keys = nullptr;               // kAwKeySpace cells; 0 = no entry
    char (*syllables)[kSyllableBytes] = nullptr;  // pool in file order
    int syllableCount = 0;
    int32_t* syllableIndex = nullptr;      // kAwKeySpace cells; pool index + 1, 0 = none
    WordMemo* memo = nullptr;              // answers per word, made on first use (WordMemo.h)
    // Common English words that the syllable grammar also analyses
    // (EnglishWords.tbl, sorted; absent file: none).
    char (*englishWords)[kSyllableBytes] = nullptr;
    int englishCount = 0;
    // The class of the last decided word of the previous run (0 none, 1
    // Tibetan, 2 other): a run ends at every shad, so the word before a shad
    // is still the neighbour of the word after it.
    int previousWord = 0;

    bool loaded() const { return keys != nullptr; }
};

// Flat cell of a one-, two- or three-character key, right-aligned (letter table).
inline int awKeyCell(int i1, int i2, int i3) { return i1 * 16900 + i2 * 130 + i3; }

struct LoadedTables {
    UniToLegacyTable uniToLegacy;
    LegacyToUniTable legacyToUni;
    VowelTable vowels;
    TcrcCharts tcrc;
    UnicodeToAwTable unicodeToAw;
    AwTables aw;
};

// ---- Record slots of two-byte codes (Chinese-system encodings)

// Slot of a code by the encoding's formula alone (as the table files are keyed);
// may fall outside the table, which the callers check.
int codeSlotByFormula(CodeSlotRule rule, int code);
// Slot of a code that the encoding accepts as mappable (lead and trail bytes
// within its ranges), or -1 for a code outside them.
int codeSlot(CodeSlotRule rule, int code);

// ---- Shared helpers

// Reads at most four hexadecimal digits from the start of a text ("e9" gives 233);
// stops at the first other character; no digit gives 0.
int hexTextToInt(const char* text);
// Index 0..129 of a transliteration character in the direct-indexed tables.
int letterIndex(int byte);

// ---- Loaders and frees. Each reads the encodings and TableDirectory of the run.

// While on, the from-Unicode tries and vowel tables loaded are kept (a few,
// the last ones) and a later run of the process with the same unchanged
// table file copies them instead of parsing the file: a batch turns it on.
// Turning it off drops what is kept.
void shareLoadedTables(bool on);
StatusCode loadUniToLegacyTable(Conversion& c);    // 35; 30 missing, 33 memory
StatusCode freeUniToLegacyTable(Conversion& c);    // 36
StatusCode loadLegacyToUniTable(Conversion& c);    // 35; 30, 33
StatusCode freeLegacyToUniTable(Conversion& c);    // 36
StatusCode loadVowelTable(Conversion& c);          // 44; 43, 33
StatusCode freeVowelTable(Conversion& c);          // 36
StatusCode loadTcrcCharts(Conversion& c);          // 44; 43
StatusCode loadUnicodeToAwTable(Conversion& c);    // 46; 45, 33
StatusCode freeUnicodeToAwTable(Conversion& c);    // 36
StatusCode loadAwToUnicodeTables(Conversion& c);   // 48; 61, 52, 33
StatusCode freeAwToUnicodeTables(Conversion& c);   // 36

// Frees every table a run may still hold (used on every way out of a run).
void freeAllTables(Conversion& c);

}  // namespace brellin
