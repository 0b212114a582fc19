// Unicode Tibetan to transliteration: the emitter, the syllable analysis and
// the stack writer.
#include "engine/transliteration/TransliterationWriter.h"

#include "engine/clusters/Emitters.h"
#include "engine/clusters/StackMatch.h"
#include "engine/output/Writers.h"
#include "engine/tables/FontFamilies.h"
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

// The vowel of a stack whose last subjoined letter is a-chung: ACIP writes a
// lowercase "a", Wylie and THDL Wylie the capital "A". ALA-LC has already
// written the macron and writes "a" under it (ā): ALA-LC has no capitals for
// length.
void writeLongInherentVowel(Conversion& c, Scheme scheme) {
    writeTransliterationChar(c, scheme == Scheme::Acip || scheme == Scheme::LcWylie ? 'a' : 'A');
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

// A base letter's cell; the letter a (U+0F68) is written by its vowel alone.
void writeBaseCell(Conversion& c, int codePoint) {
    if (codePoint != kA) writeCell(c, codePoint);
}

// A letter that stands alone in its stack, with the inherent vowel after a consonant.
void writeLetterWithVowel(Conversion& c, Scheme scheme, int codePoint) {
    writeBaseCell(c, codePoint);
    if (isConsonant(codePoint)) writeInherentVowel(c, scheme);
}

// A subjoined a-chung marks a long vowel: ACIP and Wylie write "+" and its
// cell, ALA-LC the macron, THDL Wylie nothing (its vowel comes in capitals).
void writeLongVowelMark(Conversion& c, Scheme scheme, int codePoint) {
    switch (scheme) {
        case Scheme::LcWylie: writeTransliterationChar(c, kMacronByte); break;
        case Scheme::ThdlWylie: break;
        default:
            writeTransliterationChar(c, '+');
            writeCell(c, codePoint);
            break;
    }
}

void writeJoined(Conversion& c, int codePoint) {
    writeTransliterationChar(c, '+');
    writeCell(c, codePoint);
}

struct StackSpan {
    const int* codes;
    int count;
};

bool isSingle(const StackSpan& s) { return s.count == 1; }

// The root letter of a stack: its base when it has no subjoined letter or the
// base takes the one subjoined letter as a subscript; the subjoined letter
// under a superscript; the middle one of superscript, root and subscript.
// 0 when the stack fits none of these.
int rootOfStack(const StackSpan& s) {
    int subjoined[2];
    int n = 0;
    for (int i = 1; i < s.count; ++i) {
        if (!isSubjoinedLetter(s.codes[i])) continue;
        if (n == 2) return 0;
        subjoined[n++] = s.codes[i];
    }
    const int base = s.codes[0];
    if (n == 0) return base;
    if (n == 1) {
        if (isRootSubscript(base, subjoined[0])) return base;
        if (isSuperscriptRoot(base, subjoined[0])) return subjoined[0];
        return 0;
    }
    if (isSuperscriptRoot(base, subjoined[0]) && isRootSubscript(subjoined[0], subjoined[1])) return subjoined[0];
    return 0;
}

// A syllable whose stacks are all single letters.
void writeLetterSyllable(Conversion& c, Scheme scheme, const int* l, int m) {
    if (m == 1) {
        writeLetterWithVowel(c, scheme, l[0]);
        return;
    }
    if (m == 2 && isSuffixLetter(l[1])) {
        writeLetterWithVowel(c, scheme, l[0]);
        writeCell(c, l[1]);
        return;
    }
    if ((m == 3 && isSuffixLetter(l[2]) && isPrefixRoot(l[0], l[1])) ||
        (m == 4 && isSuffixLetter(l[2]) && isSecondSuffix(l[3]) && isPrefixRoot(l[0], l[1]))) {
        writeCell(c, l[0]);
        if (l[0] == kGa && l[1] == kYa) writePrefixSeparator(c, scheme);
        writeCell(c, l[1]);
        writeInherentVowel(c, scheme);
        for (int i = 2; i < m; ++i) writeCell(c, l[i]);
        return;
    }
    if (m == 3 && l[1] == kAchung && (l[2] == kNga || l[2] == kMa)) {
        // The particles 'am and 'ang after an open syllable: kha'am, de'ang.
        // The particle keeps its own vowel, as every scheme writes it.
        writeLetterWithVowel(c, scheme, l[0]);
        writeCell(c, kAchung);
        writeInherentVowel(c, scheme);
        writeCell(c, l[2]);
        return;
    }
    if (m == 3 && isSuffixLetter(l[1]) && isSecondSuffix(l[2])) {
        writeLetterWithVowel(c, scheme, l[0]);
        writeCell(c, l[1]);
        writeCell(c, l[2]);
        return;
    }
    for (int i = 0; i < m; ++i) writeLetterWithVowel(c, scheme, l[i]);
}

// A syllable in which some stack holds more than one code point.
void writeStackedSyllable(Conversion& c, Scheme scheme, const StackSpan* s, int m) {
    if (isSingle(s[0]) && m >= 2 && !isSingle(s[1])) {
        const int prefix = s[0].codes[0];
        const int root = rootOfStack(s[1]);
        const bool restFits = m == 2 || (m == 3 && isSingle(s[2]) && isSuffixLetter(s[2].codes[0])) ||
                              (m == 4 && isSingle(s[2]) && isSuffixLetter(s[2].codes[0]) && isSingle(s[3]) &&
                               isSecondSuffix(s[3].codes[0]));
        if (root != 0 && restFits && isPrefixRoot(prefix, root)) {
            writeCell(c, prefix);
            if (prefix == kGa && baseLetter(root) == kYa) writePrefixSeparator(c, scheme);
            writeStackTransliteration(c, s[1].codes, s[1].count);
            for (int i = 2; i < m; ++i) writeCell(c, s[i].codes[0]);
            return;
        }
        for (int i = 0; i < m; ++i) writeStackTransliteration(c, s[i].codes, s[i].count);
        return;
    }
    if (isSingle(s[0])) {
        for (int i = 0; i < m; ++i) writeStackTransliteration(c, s[i].codes, s[i].count);
        return;
    }
    writeStackTransliteration(c, s[0].codes, s[0].count);
    if (m == 2 && isSingle(s[1])) {
        if (isSuffixLetter(s[1].codes[0])) writeCell(c, s[1].codes[0]);
        else writeStackTransliteration(c, s[1].codes, s[1].count);
        return;
    }
    if (m == 3 && isSingle(s[1]) && isSingle(s[2])) {
        if (isSuffixLetter(s[1].codes[0]) && isSecondSuffix(s[2].codes[0])) {
            writeCell(c, s[1].codes[0]);
            writeCell(c, s[2].codes[0]);
        } else {
            writeStackTransliteration(c, s[1].codes, s[1].count);
            writeStackTransliteration(c, s[2].codes, s[2].count);
        }
        return;
    }
    for (int i = 1; i < m; ++i) writeStackTransliteration(c, s[i].codes, s[i].count);
}

void writeStackGroup(Conversion& c, Scheme scheme, const StackSpan* stacks, int m) {
    bool allSingle = true;
    for (int i = 0; i < m; ++i) allSingle = allSingle && isSingle(stacks[i]);
    if (allSingle) {
        int letters[kMaxSyllableStacks];
        for (int i = 0; i < m; ++i) letters[i] = stacks[i].codes[0];
        writeLetterSyllable(c, scheme, letters, m);
    } else {
        writeStackedSyllable(c, scheme, stacks, m);
    }
}

// A collected syllable: one ending in the particle 'i (a-chung with the vowel
// i) after other letters is written as two, so that bla'i reads bla, then 'i.
void writeCollectedSyllable(Conversion& c, const int* codes, int count) {
    if (count > 2 && codes[count - 2] == kAchung && codes[count - 1] == kVowelSignI) {
        writeSyllableTransliteration(c, codes, count - 2);
        writeSyllableTransliteration(c, codes + count - 2, 2);
    } else {
        writeSyllableTransliteration(c, codes, count);
    }
}

}  // namespace

const char* transliterationCell(const Conversion& c, int codePoint) {
    const int row = codePoint - 0x0F00;
    if (row < 0 || row >= kAwRows) return "";
    return c.unicodeToAw.cells[row][static_cast<int>(schemeOf(c))];
}

void writeTransliterationChar(Conversion& c, int character) {
    ByteWriter& out = c.targetFile;
    const int b = character & 0xFF;
    switch (c.targetFormat) {
        case FileFormat::UnicodeText:
            out.put(b);
            out.put(0);
            break;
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
    const Scheme scheme = schemeOf(c);
    const int base = stack[0];

    int subjoined[kMaxStackCodePoints];
    int s = 0;
    int v = 0;
    for (int i = 1; i < count; ++i) {
        if (isSubjoinedLetter(stack[i])) {
            if (s < kMaxStackCodePoints) subjoined[s++] = stack[i];
        } else if (isVowelSign(stack[i])) {
            ++v;
        }
    }
    const bool longVowel = s >= 1 && isSubjoinedAchung(subjoined[s - 1]);

    // Letters.
    if (s >= 3) {
        writeBaseCell(c, base);
        for (int i = 0; i < s; ++i) {
            writeTransliterationChar(c, '+');
            writeCell(c, subjoined[i]);
        }
    } else {
        writeBaseCell(c, base);
        if (s == 1) {
            const int sub = subjoined[0];
            if (isSubjoinedAchung(sub)) writeLongVowelMark(c, scheme, sub);
            else if (isRootSubscript(base, sub) || isSuperscriptRoot(base, sub)) writeCell(c, sub);
            else writeJoined(c, sub);
        } else if (s == 2) {
            const int first = subjoined[0];
            const int second = subjoined[1];
            const bool grwa = base == kGa && baseLetter(first) == kRa && baseLetter(second) == kWa;
            if (grwa || (isSuperscriptRoot(base, first) && isRootSubscript(first, second))) {
                writeCell(c, first);
                writeCell(c, second);
            } else {
                writeJoined(c, first);
                if (isSubjoinedAchung(second)) writeLongVowelMark(c, scheme, second);
                else writeJoined(c, second);
            }
        }
    }

    // Vowel: the inherent one when the stack has no vowel sign. Only a
    // consonant carries it; the paluta and the head signs do not.
    if (v == 0 && isConsonant(base)) {
        if (longVowel) writeLongInherentVowel(c, scheme);
        else writeInherentVowel(c, scheme);
    }

    // Vowel signs and marks, in stack order.
    for (int i = 1; i < count; ++i) {
        const int cp = stack[i];
        if (isSubjoinedLetter(cp)) continue;
        const char* cell = transliterationCell(c, cp);
        if (scheme == Scheme::ThdlWylie && longVowel && isVowelSign(cp) && cell[0] != '\0') {
            // THDL Wylie writes a long vowel in capitals: kI, kU.
            const int first = static_cast<unsigned char>(cell[0]);
            writeTransliterationChar(c, first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first);
            writeTransliterationText(c, cell + 1);
        } else {
            writeTransliterationText(c, cell);
        }
    }
    return s;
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
            out.write(firstFontName(c.targetEncoding));
            out.write("\" size=5>");
        }
    }

    // The run in canonical form: the analysis below knows each long vowel,
    // aspirate and kssa only by its decomposition.
    int codes[kCanonicalRunRoom];
    const int n = loadCanonicalRunCodes(c, codes);
    int syllable[kMaxSyllableCodePoints];
    int collected = 0;
    for (int i = 0; i < n; ++i) {
        int cp = codes[i];
        if (cp >= 0x0F40 && cp <= 0x0FBC) {
            if (collected == kMaxSyllableCodePoints) {
                writeCollectedSyllable(c, syllable, collected);
                writeTransliterationChar(c, ' ');
                collected = 0;
            }
            syllable[collected++] = cp;
        } else if (cp >= 0x0F00 && cp <= 0x0F3F) {
            // Tsheg, shad, digits and marks end the syllable and are written
            // on their own, as the table spells them.
            writeCollectedSyllable(c, syllable, collected);
            collected = 0;
            if (cp == kNonBreakingTsheg) cp = kTsheg;
            writeCell(c, cp);
        }
        // Code points from U+0FBD on have no spelling in the schemes.
    }
    writeCollectedSyllable(c, syllable, collected);

    if (c.targetFormat == FileFormat::WebPage && !webPageSource) out.write("</font>");
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
