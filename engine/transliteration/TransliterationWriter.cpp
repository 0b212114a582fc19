// SPDX-License-Identifier: Apache-2.0
// Unicode Tibetan to transliteration: the emitter, the syllable analysis and
// the stack writer.
#include "engine/transliteration/TransliterationWriter.h"

#include <cstring>
#include <new>

#include "engine/clusters/Emitters.h"
#include "engine/clusters/StackMatch.h"
#include "engine/output/CarriedText.h"
#include "engine/output/Writers.h"
#include "engine/tables/FontFamilies.h"
#include "engine/transliteration/AlaLcLetters.h"
#include "engine/transliteration/TibetanLetters.h"

namespace brellin {

using namespace tibetan;

namespace {

enum class Scheme { Acip = 0, Wylie = 1, ThdlWylie = 2, LcWylie = 3 };

// Diacritic bytes of the ALA-LC column (single bytes that precede their letter).
constexpr int kMacronByte = 0xE5;
constexpr int kPrimeByte = 0xA7;

// The scheme of the target: its column of the Unicode-to-AW table. An
// encoding that is not one of the four schemes is written as Wylie.
Scheme schemeOf(const Conversion& c) {
    if (c.targetEncoding == EncodingId::None) return Scheme::Wylie;
    const int column = encodingInfo(c.targetEncoding).schemeColumn;
    if (column < 0 || column >= kAwSchemes) return Scheme::Wylie;
    return static_cast<Scheme>(column);
}

void writeInherentVowel(Conversion& c, Scheme scheme) {
    writeTransliterationChar(c, scheme == Scheme::Acip ? 'A' : 'a');
}


// The separator that keeps a prefix ga apart from a root ya (g.yag, not gyag).
void writePrefixSeparator(Conversion& c, Scheme scheme) {
    switch (scheme) {
        case Scheme::Acip: writeTransliterationChar(c, '-'); break;
        case Scheme::LcWylie: writeTransliterationChar(c, kPrimeByte); break;
        default: writeTransliterationChar(c, '.'); break;
    }
}

void writeCell(Conversion& c, int codePoint) { writeTransliterationText(c, transliterationCell(c, codePoint)); }





struct StackSpan {
    const int* codes;
    int count;
};

constexpr int kSubjoinedHa = 0x0FB7;
constexpr int kSubjoinedSsa = 0x0FB5;

// A stack taken apart: its letters (the base and the subjoined letters, an
// aspirate such as ga with subjoined ha counted as one letter), whether it
// carries the long-vowel mark U+0F71, its vowel signs and its other marks.
struct StackParts {
    int letters[kMaxStackCodePoints];  // code points; an aspirate by its precomposed letter (U+0F43 ...)
    int letterCount;
    int subjoinedCount;  // subjoined code points, U+0F71 included
    bool longVowel;
    int vowels[kMaxStackCodePoints];
    int vowelCount;
    int marks[kMaxStackCodePoints];
    int markCount;
    bool consonantBase;  // the base is a letter U+0F40..U+0F6C
};

// The letter an aspirate or kssa is written as: ga with subjoined ha is gha
// (EWTS gh, ACIP GH), ka with subjoined ssa is kssa (kSh).
int aspirateOf(int base, int subjoined) {
    if (subjoined == kSubjoinedHa) {
        switch (base) {
            case 0x0F42: case 0x0F51: case 0x0F4C: case 0x0F56: case 0x0F5B: return base + 1;
            case 0x0F92: case 0x0FA1: case 0x0F9C: case 0x0FA6: case 0x0FAB: return base + 1;
            default: return 0;
        }
    }
    if (subjoined == kSubjoinedSsa && (base == kKa || base == kKa + kSubjoinedOffset)) return base + 0x29;
    return 0;
}

void takeApart(const StackSpan& st, StackParts& p) {
    p.letterCount = p.subjoinedCount = p.vowelCount = p.markCount = 0;
    p.longVowel = false;
    const int base = st.codes[0];
    p.consonantBase = base >= 0x0F40 && base <= 0x0F6C;
    p.letters[p.letterCount++] = base;
    for (int i = 1; i < st.count; ++i) {
        const int cp = st.codes[i];
        if (cp == kLongVowelMark) {
            p.longVowel = true;
            ++p.subjoinedCount;
        } else if (isSubjoined(cp)) {
            ++p.subjoinedCount;
            const int aspirate = aspirateOf(p.letters[p.letterCount - 1], cp);
            if (aspirate != 0 && p.consonantBase) p.letters[p.letterCount - 1] = aspirate;
            else p.letters[p.letterCount++] = cp;
        } else if (isVowelSign(cp)) {
            p.vowels[p.vowelCount++] = cp;
        } else {
            p.marks[p.markCount++] = cp;
        }
    }

}

bool hasVowelOrMark(const StackParts& p) { return p.longVowel || p.vowelCount > 0 || p.markCount > 0; }

// Letters the schemes stack without "+": superscript and root, root and
// subscript, superscript, root and a subscript ya, ra or wa, and a root with
// subscript ya or ra and then wa. The reader of this system finds stacks by
// the same rule.
bool isRegular(const int* l, int n) {
    if (n == 1) return true;
    if (n == 2) return isSuperscriptRoot(l[0], l[1]) || isRootSubscript(l[0], l[1]);
    if (n == 3) {
        if (isSuperscriptRoot(l[0], l[1]) && isRootSubscript(l[1], l[2]) && baseLetter(l[2]) != kLa) return true;
        const int second = baseLetter(l[1]);
        return isRootSubscript(l[0], l[1]) && (second == kYa || second == kRa) && baseLetter(l[2]) == kWa;
    }
    return false;
}

// The root letter of a regular stack.
int rootLetter(const StackParts& p) {
    const int* l = p.letters;
    if (p.letterCount == 1) return l[0];
    if (p.letterCount == 2) return isSuperscriptRoot(l[0], l[1]) ? baseLetter(l[1]) : l[0];
    return isSuperscriptRoot(l[0], l[1]) ? baseLetter(l[1]) : l[0];
}

// The letters of a stack: as they stand when they form a regular stack,
// joined by "+" otherwise. The letter a under other letters is written as
// the consonant it is there (a+yo).
void writeStackLetters(Conversion& c, Scheme scheme, const StackParts& p) {
    const bool regular = isRegular(p.letters, p.letterCount);
    for (int i = 0; i < p.letterCount; ++i) {
        const int letter = p.letters[i];
        if (i > 0 && !regular) writeTransliterationChar(c, '+');
        if (letter == kA) {
            if (p.letterCount > 1) writeInherentVowel(c, scheme);
            continue;
        }
        writeCell(c, letter);
    }
}

// The vowel of a stack: its vowel signs, the inherent vowel when it has none
// and `inherent` asks for it, and the long-vowel mark in the scheme's way:
// EWTS and Wylie A I U -I (a long e or o as A and the vowel), ACIP an
// a-chung before the vowel after a consonant (K'I) and a lowercase a on the
// letter a, ALA-LC the macron before the vowel. Then the other marks.
void writeStackVowel(Conversion& c, Scheme scheme, const StackParts& p, bool inherent) {
    if (p.longVowel) {
        switch (scheme) {
            case Scheme::LcWylie:
                writeTransliterationChar(c, kMacronByte);
                if (p.vowelCount == 0) writeTransliterationChar(c, 'a');
                break;
            case Scheme::Acip:
                if (p.consonantBase && p.letters[0] != kA) {
                    writeTransliterationChar(c, '\'');
                    if (p.vowelCount == 0) writeInherentVowel(c, scheme);
                } else {
                    writeTransliterationChar(c, 'a');
                }
                break;
            default: {
                if (p.vowelCount == 0) {
                    writeTransliterationChar(c, 'A');
                    break;
                }
                const char* cell = transliterationCell(c, p.vowels[0]);
                const bool capital = std::strcmp(cell, "i") == 0 || std::strcmp(cell, "u") == 0 ||
                                     std::strcmp(cell, "-i") == 0;
                if (!capital) {
                    writeTransliterationChar(c, 'A');
                    writeTransliterationText(c, cell);
                } else {
                    for (; *cell != '\0'; ++cell)
                        writeTransliterationChar(c, *cell >= 'a' && *cell <= 'z' ? *cell - 'a' + 'A' : *cell);
                }
                for (int i = 1; i < p.vowelCount; ++i) writeCell(c, p.vowels[i]);
                for (int i = 0; i < p.markCount; ++i) writeCell(c, p.marks[i]);
                return;
            }
        }
        for (int i = 0; i < p.vowelCount; ++i) writeCell(c, p.vowels[i]);
    } else if (p.vowelCount > 0) {
        for (int i = 0; i < p.vowelCount; ++i) writeCell(c, p.vowels[i]);
    } else if (inherent && p.consonantBase) {
        writeInherentVowel(c, scheme);
    }
    for (int i = 0; i < p.markCount; ++i) writeCell(c, p.marks[i]);
}

// A stack with its own vowel: letters, then the vowel (the inherent one
// when it has none).
void writeWholeStack(Conversion& c, Scheme scheme, const StackParts& p) {
    if (p.consonantBase && p.letters[0] == kA && p.letterCount == 1) {
        writeStackVowel(c, scheme, p, true);
        return;
    }
    writeStackLetters(c, scheme, p);
    writeStackVowel(c, scheme, p, true);
}

bool isSingleBare(const StackParts& p) { return p.letterCount == 1 && !hasVowelOrMark(p) && p.consonantBase; }

// The particles after the suffixes: a-chung with a vowel, and perhaps one
// letter after it ('i, 'o, 'is, 'ang after de), or a-chung and ma or nga
// after an open syllable ('am, 'ang). `from` is the first stack after the
// suffixes; true when every stack from there on is such a particle.
bool particlesFit(const StackParts* p, int from, int m) {
    int i = from;
    while (i < m) {
        const StackParts& q = p[i];
        const bool achung = q.letterCount == 1 && q.letters[0] == kAchung && q.markCount == 0 && !q.longVowel;
        if (!achung || q.vowelCount != 1) return false;
        ++i;
        if (i < m && isSingleBare(p[i]) && isSuffixLetter(p[i].letters[0])) ++i;
    }
    return true;
}

// Where the suffixes end after the root at r, or -1 when the stacks after
// the root are no suffixes and particles.
int tailFits(const StackParts* p, int r, int m) {
    int i = r + 1;
    // 'am and 'ang right after the root: mi'am, de'ang.
    if (m == r + 3 && isSingleBare(p[r + 1]) && p[r + 1].letters[0] == kAchung && isSingleBare(p[r + 2]) &&
        (p[r + 2].letters[0] == kMa || p[r + 2].letters[0] == kNga))
        return r + 1;
    if (i < m && isSingleBare(p[i]) && isSuffixLetter(p[i].letters[0])) {
        ++i;
        if (i < m && isSingleBare(p[i]) && (p[i].letters[0] == kSa || p[i].letters[0] == kDa)) ++i;
    }
    return particlesFit(p, i, m) ? i : -1;
}

// A prefix before a root stack: the prefix pairs, and ba before a stack
// under a superscript or the stacks rl, sl and the like (brgya, bsgrubs,
// brlabs, bslab).
bool prefixFits(const StackParts& prefix, const StackParts& root) {
    if (!isSingleBare(prefix)) return false;
    const int letter = prefix.letters[0];
    if (isPrefixRoot(letter, rootLetter(root))) return true;
    const int first = root.letters[0];
    return letter == kBa && root.letterCount >= 2 && (first == kRa || first == kLa || first == kSa);
}

// Writes a syllable as a native one (prefix, root stack with its vowel,
// suffixes and particles); false, writing nothing, when it is none.
bool writeNativeSyllable(Conversion& c, Scheme scheme, const StackParts* p, int m) {
    for (int i = 0; i < m; ++i)
        if (!p[i].consonantBase || !isRegular(p[i].letters, p[i].letterCount)) return false;
    int firstVowel = -1;
    for (int i = 0; i < m && firstVowel < 0; ++i)
        if (hasVowelOrMark(p[i])) firstVowel = i;

    int candidates[2];
    int n = 0;
    if (firstVowel >= 0) {
        candidates[n++] = firstVowel;
    } else if (m <= 2) {
        candidates[n++] = 0;
        if (m == 2) candidates[n++] = 1;
    } else {
        candidates[n++] = 1;
        candidates[n++] = 0;
    }
    for (int k = 0; k < n; ++k) {
        const int r = candidates[k];
        if (r > 1) continue;
        if (r == 1 && !prefixFits(p[0], p[1])) continue;
        const int suffixEnd = tailFits(p, r, m);
        if (suffixEnd < 0) continue;
        bool separator = false;
        if (r == 1) {
            // The reader takes the longest regular stack before the vowel: a
            // prefix that would join the root's letters is kept apart (g.yag).
            int joined[kMaxStackCodePoints + 1];
            joined[0] = p[0].letters[0];
            for (int i = 0; i < p[1].letterCount; ++i) joined[i + 1] = p[1].letters[i] + (i == 0 ? kSubjoinedOffset : 0);
            const int size = p[1].letterCount + 1;
            separator = size <= 3 && isRegular(joined, size);
            if (separator && !(p[0].letters[0] == kGa && p[1].letters[0] == kYa && p[1].letterCount == 1)) continue;
            writeCell(c, p[0].letters[0]);
            if (separator) writePrefixSeparator(c, scheme);
        }
        writeStackLetters(c, scheme, p[r]);
        writeStackVowel(c, scheme, p[r], true);
        for (int i = r + 1; i < suffixEnd; ++i) writeCell(c, p[i].letters[0]);
        for (int i = suffixEnd; i < m; ++i) {
            if (p[i].letters[0] == kAchung && p[i].vowelCount == 0 && i + 1 < m) {
                writeCell(c, kAchung);  // 'am, 'ang
                writeInherentVowel(c, scheme);
                continue;
            }
            writeCell(c, p[i].letters[0]);
            writeStackVowel(c, scheme, p[i], false);
        }
        return true;
    }
    return false;
}

void writeStackGroup(Conversion& c, Scheme scheme, const StackSpan* stacks, int m) {
    StackParts parts[kMaxSyllableStacks];  // filled up to m; the rest is never read
    for (int i = 0; i < m; ++i) takeApart(stacks[i], parts[i]);
    if (writeNativeSyllable(c, scheme, parts, m)) return;
    // Anything else: every stack with its own vowel, "+" inside the stacks
    // that are no regular ones (kaba, pad+ma, t+g+ra).
    for (int i = 0; i < m; ++i) writeWholeStack(c, scheme, parts[i]);
}

// What the writer made of each distinct syllable in this conversion: a
// document repeats the same few thousand syllables, so a syllable met again
// costs one look-up and one copy instead of an analysis. Kept with the
// Unicode-to-AW table (UnicodeToAwTable::spellings) for one target format;
// when its room is used up, new syllables are simply not kept.
constexpr int kSpellingSlots = 1 << 13;
constexpr int kSpellingMaxWords = kSpellingSlots * 3 / 4;
constexpr int kMaxKeptCodes = 24;
constexpr int kMaxKeptBytes = 128;
constexpr int kSpellingCodeRoom = kSpellingMaxWords * 8;
constexpr int kSpellingByteRoom = kSpellingMaxWords * 24;

struct SpellingMemo {
    struct Slot {
        uint32_t hash;
        int32_t codeOffset;
        int32_t byteOffset;
        uint16_t codeCount;  // 0: empty slot
        uint16_t byteCount;
    };
    FileFormat target = FileFormat::None;
    int words = 0;
    int codeUsed = 0;
    int byteUsed = 0;
    Slot slots[kSpellingSlots] = {};
    uint16_t codes[kSpellingCodeRoom];  // only the used part is ever read
    uint8_t bytes[kSpellingByteRoom];   // only the used part is ever read
};

void freeSpellingMemo(void* memo) { delete static_cast<SpellingMemo*>(memo); }

SpellingMemo* spellingMemo(Conversion& c) {
    UnicodeToAwTable& t = c.unicodeToAw;
    auto* memo = static_cast<SpellingMemo*>(t.spellings);
    if (memo == nullptr) {
        memo = new (std::nothrow) SpellingMemo;
        if (memo == nullptr) return nullptr;
        t.spellings = memo;
        t.freeSpellings = freeSpellingMemo;
        memo->target = c.targetFormat;
    }
    return memo->target == c.targetFormat ? memo : nullptr;
}

// Writes a collected syllable, from the memo when it was written before.
void writeSyllable(Conversion& c, const int* codes, int count) {
    if (count <= 0) return;
    SpellingMemo* memo = count <= kMaxKeptCodes ? spellingMemo(c) : nullptr;
    if (memo == nullptr) {
        writeSyllableTransliteration(c, codes, count);
        return;
    }
    uint32_t h = 2166136261u;
    for (int i = 0; i < count; ++i) h = (h ^ static_cast<uint32_t>(codes[i])) * 16777619u;
    uint32_t i = h & (kSpellingSlots - 1);
    for (;; i = (i + 1) & (kSpellingSlots - 1)) {
        const SpellingMemo::Slot& slot = memo->slots[i];
        if (slot.codeCount == 0) break;
        if (slot.hash != h || slot.codeCount != count) continue;
        const uint16_t* kept = memo->codes + slot.codeOffset;
        int k = 0;
        while (k < count && kept[k] == codes[k]) ++k;
        if (k == count) {
            c.targetFile.write(memo->bytes + slot.byteOffset, slot.byteCount);
            return;
        }
    }
    ByteWriter& out = c.targetFile;
    const std::size_t start = out.bytesWritten();
    writeSyllableTransliteration(c, codes, count);
    const std::size_t written = out.bytesWritten() - start;
    if (written == 0 || written > kMaxKeptBytes || memo->words >= kSpellingMaxWords ||
        memo->codeUsed + count > kSpellingCodeRoom || memo->byteUsed + static_cast<int>(written) > kSpellingByteRoom)
        return;
    const uint8_t* bytes = out.lastWritten(written);
    if (bytes == nullptr) return;
    SpellingMemo::Slot& slot = memo->slots[i];
    slot = {h, memo->codeUsed, memo->byteUsed, static_cast<uint16_t>(count), static_cast<uint16_t>(written)};
    for (int k = 0; k < count; ++k) memo->codes[memo->codeUsed + k] = static_cast<uint16_t>(codes[k]);
    std::memcpy(memo->bytes + memo->byteUsed, bytes, written);
    memo->codeUsed += count;
    memo->byteUsed += static_cast<int>(written);
    ++memo->words;
}

}  // namespace

const char* transliterationCell(const Conversion& c, int codePoint) {
    const int row = codePoint - 0x0F00;
    if (row < 0 || row >= kAwRows) return "";
    return c.unicodeToAw.cells[row][static_cast<int>(schemeOf(c))];
}

namespace {

bool isDiacriticByteOfLc(int b) {
    switch (b) {
        case 0xA7: case 0xE2: case 0xE4: case 0xE5: case 0xE7: case 0xEF: case 0xF2: case 0xF4: return true;
        default: return false;
    }
}

// Combining marks below (dot, ring) come before marks above in the canonical order.
bool isMarkBelow(uint32_t mark) { return mark == 0x0323 || mark == 0x0325; }

void writeTargetCharacter(Conversion& c, uint32_t cp) {
    if (c.targetFormat == FileFormat::UnicodeText) writeUnicodeTextChar(c, cp);
    else writeCarriedCharacter(c, cp);
}

// ALA-LC in a target that holds Unicode: the diacritic bytes held since the
// last letter become that letter's precomposed form or combining marks after
// it; a mark with no letter after it (the vocalic ring of r̥) goes after the
// letter before it.
void writeHeldDiacritics(Conversion& c, int letter) {
    uint32_t marks[4];
    int count = 0;
    for (int i = 0; i < c.heldDiacriticCount; ++i) {
        if (c.heldDiacritics[i] == 0xA7) {
            writeTargetCharacter(c, 0x02B9);  // prime: a letter of its own
            continue;
        }
        marks[count++] = alaLcMarkOfDiacritic(c.heldDiacritics[i]);
    }
    c.heldDiacriticCount = 0;
    if (letter >= 0) {
        const uint32_t composed = count == 1 ? composeAlaLcLetter(letter, c.heldDiacritics[0]) : 0;
        if (composed != 0) {
            writeTargetCharacter(c, composed);
            return;
        }
        writeTargetCharacter(c, static_cast<uint32_t>(letter == '\'' ? 0x02BC : letter));
    }
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count; ++i)
            if (isMarkBelow(marks[i]) == (pass == 0)) writeTargetCharacter(c, marks[i]);
}

}  // namespace

void finishTransliterationChars(Conversion& c) {
    if (c.heldDiacriticCount > 0) writeHeldDiacritics(c, -1);
}

void writeTransliterationChar(Conversion& c, int character) {
    ByteWriter& out = c.targetFile;
    const int b = character & 0xFF;
    // ALA-LC keeps its single-byte letters in 8-bit text only; every other
    // target holds its Unicode letters.
    if (c.targetEncoding == EncodingId::LCWylie && c.targetFormat != FileFormat::Text &&
        c.targetFormat != FileFormat::None) {
        if (isDiacriticByteOfLc(b) && b != 0xA7 && b != 0xF4) {
            if (c.heldDiacriticCount < 4) c.heldDiacritics[c.heldDiacriticCount++] = b;
            return;
        }
        if (b == 0xF4 || b == 0xA7) {  // after its letter: the vocalic ring; the prime stands alone
            if (c.heldDiacriticCount < 4) c.heldDiacritics[c.heldDiacriticCount++] = b;
            if (b == 0xA7) writeHeldDiacritics(c, -1);
            return;
        }
        const bool letter = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '\'';
        if (letter) {
            bool vocalicRing = false;  // marks that belong to the letter before
            for (int i = 0; i < c.heldDiacriticCount; ++i) vocalicRing = vocalicRing || c.heldDiacritics[i] == 0xF4;
            if (vocalicRing) writeHeldDiacritics(c, -1);
            if (c.heldDiacriticCount > 0 || b == '\'') {
                writeHeldDiacritics(c, b);
                return;
            }
        } else if (c.heldDiacriticCount > 0) {
            writeHeldDiacritics(c, -1);
        }
    }
    switch (c.targetFormat) {
        case FileFormat::Utf8Text:  // set-up makes it UnicodeText
        case FileFormat::UnicodeText: writeUnicodeTextChar(c, static_cast<uint32_t>(b)); break;
        case FileFormat::Rtf:
            if (b == '\\' || b == '{' || b == '}') out.put('\\');
            out.put(b);
            break;
        case FileFormat::WebPage:
            if (b == '"' || b == '&' || b == '\'' || b == '<' || b == '>') {
                out.write("&#");
                out.writeDecimal(b);
                out.put(';');
            } else {
                out.put(b);
            }
            break;
        default: out.put(b); break;
    }
}

void writeTransliterationText(Conversion& c, const char* cell) {
    if (c.targetFormat == FileFormat::Text) {
        // Plain text needs no escaping: the common case goes straight to the writer.
        for (; *cell != '\0'; ++cell) c.targetFile.put(static_cast<unsigned char>(*cell));
        return;
    }
    for (; *cell != '\0'; ++cell) writeTransliterationChar(c, static_cast<unsigned char>(*cell));
}

int writeStackTransliteration(Conversion& c, const int* stack, int count) {
    if (count <= 0) return 0;
    StackParts p;
    takeApart(StackSpan{stack, count < kMaxStackCodePoints ? count : kMaxStackCodePoints}, p);
    writeWholeStack(c, schemeOf(c), p);
    return p.subjoinedCount;
}

void writeSyllableTransliteration(Conversion& c, const int* codePoints, int count) {
    // A syllable cannot begin with a vowel sign or a subjoined letter.
    int start = 0;
    while (start < count) {
        const int cp = codePoints[start];
        const bool dropped = cp >= 0x0F71 && cp <= 0x0FBC && cp != 0x0F85 && !(cp >= 0x0F88 && cp <= 0x0F8B);
        if (!dropped) break;
        ++start;
    }
    if (start >= count) return;
    const Scheme scheme = schemeOf(c);

    // Cut into stacks. A stack that reaches its capacity goes on as a new
    // stack; a syllable with more stacks than its capacity is written in
    // consecutive parts, so that nothing is cut off.
    StackSpan stacks[kMaxSyllableStacks];
    int m = 0;
    for (int i = start; i < count; ++i) {
        const bool newStack = i == start || startsStack(codePoints[i]) ||
                              stacks[m - 1].count >= kMaxStackCodePoints;
        if (!newStack) {
            ++stacks[m - 1].count;
            continue;
        }
        if (m == kMaxSyllableStacks) {
            writeStackGroup(c, scheme, stacks, m);
            m = 0;
        }
        stacks[m++] = StackSpan{codePoints + i, 1};
    }
    writeStackGroup(c, scheme, stacks, m);
}

StatusCode emitTransliteration(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    const bool webPageSource = c.sourceFormat == FileFormat::WebPage;
    ByteWriter& out = c.targetFile;

    // Opening: the scheme's first font.
    if (c.targetFormat == FileFormat::Rtf) {
        // A document whose frame this engine writes declares the family from
        // font 33; an RTF source has its numbers from its own font table.
        int font = 33;
        if (c.sourceFormat == FileFormat::Rtf && c.targetFontNumbers[0] >= 0) font = c.targetFontNumbers[0];
        out.write("\\f");
        out.writeDecimal(font);
        out.put(' ');
    } else if (c.targetFormat == FileFormat::WebPage) {
        if (webPageSource) {
            writeSavedStyledTag(c);
        } else {
            out.write("<font face=\"");
            writePageFontName(c, firstFontName(c.targetEncoding));
            out.write("\" size=5>");
        }
    }

    // The run in canonical form: the analysis below knows each long vowel,
    // aspirate and kssa only by its decomposition.
    int codes[kCanonicalRunRoom];
    const int n = loadCanonicalRunCodes(c, codes);
    int syllable[kMaxSyllableCodePoints];
    int collected = 0;
    int last = 0;  // the last code point written
    for (int i = 0; i < n; ++i) {
        int cp = codes[i];
        if (cp <= 0x0FBC) last = cp;
        if (cp >= 0x0F40 && cp <= 0x0FBC) {
            if (collected == kMaxSyllableCodePoints) {
                writeSyllable(c, syllable, collected);
                writeTransliterationChar(c, ' ');
                collected = 0;
            }
            syllable[collected++] = cp;
        } else if (cp >= 0x0F00 && cp <= 0x0F3F) {
            // Tsheg, shad, digits and marks end the syllable and are written
            // on their own, as the table spells them.
            writeSyllable(c, syllable, collected);
            collected = 0;
            if (cp == kNonBreakingTsheg) cp = kTsheg;
            writeCell(c, cp);
        }
        // Code points from U+0FBD on have no spelling in the schemes.
    }
    writeSyllable(c, syllable, collected);
    finishTransliterationChars(c);
    // For the blank that may follow (settleBlankBetweenTibetan): EWTS only.
    c.lastTibetanWritten = c.targetEncoding == EncodingId::THDLWylie ? last : 0;

    if (c.targetFormat == FileFormat::WebPage && !webPageSource) out.write("</font>");
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
