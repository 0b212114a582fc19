// SPDX-License-Identifier: Apache-2.0
// The flush of a transliteration run: the run is cut into words and
// separators, each word is classified as a Tibetan syllable or not (by the
// scheme's syllable list and by the proportion of Tibetan words in the run),
// and only the Tibetan words, with the separators between them, are
// converted; everything else goes to the Latin buffer as it stood.
#include "engine/transliteration/TransliterationToUnicode.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/output/CanonicalTibetan.h"
#include "engine/output/CarriedText.h"
#include "engine/transliteration/AlaLcLetters.h"
#include "engine/output/Writers.h"
#include "engine/tables/FontFamilies.h"
#include "engine/transliteration/WordMemo.h"

namespace brellin {

namespace {

// A run may grow by one blank before each shad (see spaceShads), so the
// working copy has room for twice the cluster buffer.
constexpr int kRunRoom = 2 * kBufferCapacity;

struct Token {
    int start;   // index of its first unit in the working run
    int length;  // 1 for a separator and for a one-character word
    bool tibetan;
    int memo;    // word memo slot of the token's text as it stands in bytes, -1 none yet
    int escape;  // the code point of an EWTS escape (\u0F40, \U00000F40), else 0
    bool capital;  // the word holds a capital letter
    // No default member initializers: a run holds room for 2000 tokens and is
    // made for every run, so only the tokens used are ever written.
};

struct Run {
    int units[kRunRoom];  // filled up to length; never read beyond it
    char bytes[kRunRoom];  // the units as the characters of word texts
    bool inserted[kRunRoom];  // a blank put before a shad by spaceShads
    int length = 0;
    Token tokens[kRunRoom];
    int tokenCount = 0;
};

constexpr bool isAsciiLetter(int u) { return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'); }
bool isDigit(int u) { return u >= '0' && u <= '9'; }
bool isShad(int u) { return u == ',' || u == '/'; }
bool isVowelLetter(int u) {
    switch (u) {
        case 'a': case 'e': case 'i': case 'o': case 'u':
        case 'A': case 'E': case 'I': case 'O': case 'U': return true;
        default: return false;
    }
}
// The single-byte diacritics and marks of ALA-LC that belong to a word.
constexpr bool isDiacriticByte(int u) {
    switch (u) {
        case 0xA7: case 0xE2: case 0xE4: case 0xE5: case 0xE7: case 0xEF: case 0xF2: case 0xF4: case 0xF6: return true;
        default: return false;
    }
}
// Letters, the apostrophe, "+" and the ALA-LC diacritic bytes, by table:
// the word cut asks this for every unit of a run.
struct WordCharacters {
    bool is[256] = {};
    constexpr WordCharacters() {
        for (int u = 0; u < 256; ++u) is[u] = isAsciiLetter(u) || u == '\'' || u == '+' || isDiacriticByte(u);
    }
};
constexpr WordCharacters kWordCharacters;

// The word characters again, with the capitals marked, for the word cut's
// common case: one table look-up per unit.
constexpr uint8_t kWordUnit = 1;
constexpr uint8_t kCapitalUnit = 2;
struct WordUnits {
    uint8_t kind[256] = {};
    constexpr WordUnits() {
        for (int u = 0; u < 256; ++u)
            kind[u] = static_cast<uint8_t>((kWordCharacters.is[u] ? kWordUnit : 0) |
                                           (u >= 'A' && u <= 'Z' ? kCapitalUnit : 0));
    }
};
constexpr WordUnits kWordUnits;

// Copies the run, putting a blank between "ng" and a shad after it (the
// syllable nga keeps its tsheg before a shad).
template <typename Unit>
void spaceShads(const Unit* units, int n, bool slashIsShad, Run& run) {
    for (int i = 0; i < n; ++i) {
        const int u = units[i].code;
        if ((u == ',' || (slashIsShad && u == '/')) && i >= 2) {
            const int a = units[i - 2].code;
            const int b = units[i - 1].code;
            if ((a == 'n' && b == 'g') || (a == 'N' && b == 'G')) {
                run.bytes[run.length] = ' ';
                run.inserted[run.length] = true;
                run.units[run.length++] = ' ';
            }
        }
        run.bytes[run.length] = static_cast<char>(u);
        run.inserted[run.length] = false;
        run.units[run.length++] = u;
    }
}

void spaceShads(const Conversion& c, Run& run) {
    const bool slashIsShad = c.sourceEncoding == EncodingId::THDLWylie;
    const int n = c.clusterLength < kBufferCapacity ? c.clusterLength : kBufferCapacity;
    if (c.sourceFormat == FileFormat::WebPage) spaceShads(c.htmlClusterBuffer, n, slashIsShad, run);
    else spaceShads(c.clusterBuffer, n, slashIsShad, run);
}

int hexValue(int u) {
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The EWTS escape of a code point at run position i (\uXXXX or \UXXXXXXXX):
// its length, with the code point in `code`; 0 when there is none.
int escapeAt(const Run& run, int i, int& code) {
    if (run.units[i] != '\\' || i + 1 >= run.length) return 0;
    const int digits = run.units[i + 1] == 'u' ? 4 : run.units[i + 1] == 'U' ? 8 : 0;
    if (digits == 0 || i + 2 + digits > run.length) return 0;
    long value = 0;
    for (int k = 0; k < digits; ++k) {
        const int h = hexValue(run.units[i + 2 + k]);
        if (h < 0) return 0;
        value = value * 16 + h;
    }
    if (value <= 0 || value > 0x10FFFF) return 0;
    code = static_cast<int>(value);
    return 2 + digits;
}

void cutIntoTokens(Run& run, bool escapes) {
    int wordStart = -1;
    bool capital = false;
    auto closeWord = [&](int end) {
        if (wordStart >= 0) run.tokens[run.tokenCount++] = {wordStart, end - wordStart, false, -1, 0, capital};
        wordStart = -1;
        capital = false;
    };
    for (int i = 0; i < run.length; ++i) {
        const int u = run.units[i];
        if (escapes && u == '\\') {
            int code = 0;
            const int escape = escapeAt(run, i, code);
            if (escape > 0) {
                closeWord(i);
                run.tokens[run.tokenCount++] = {i, escape, false, -1, code, false};
                i += escape - 1;
                continue;
            }
        }
        const int wordLength = wordStart >= 0 ? i - wordStart : 0;
        // The common case: a letter of a word that has room for it.
        const uint8_t kind = u >= 0 && u < 256 ? kWordUnits.kind[u] : 0;
        if ((kind & kWordUnit) != 0 && wordLength < kMaxWordLength) {
            if (wordStart < 0) wordStart = i;
            capital = capital || (kind & kCapitalUnit) != 0;
            continue;
        }
        bool inWord = false;
        // g.y and G-Y: the prefix ga before ya stays in the word.
        if (!inWord && wordStart >= 0 && wordLength < kMaxWordLength && (u == '.' || u == '-') && i + 1 < run.length) {
            const int before = run.units[i - 1];
            const int after = run.units[i + 1];
            inWord = (before == 'g' || before == 'G') && (after == 'y' || after == 'Y');
        }
        // The signs of EWTS that belong to a syllable: the reversed vowels
        // -i and -I (r-i), ~M, ~M` and ~X (k~M), ^ (tsa -phru).
        if (!inWord && wordStart >= 0 && wordLength < kMaxWordLength) {
            const int after = i + 1 < run.length ? run.units[i + 1] : 0;
            const int before = run.units[i - 1];
            inWord = (u == '-' && (after == 'i' || after == 'I')) || (u == '~' && (after == 'M' || after == 'X')) ||
                     (u == '`' && before == 'M') || u == '^';
        }
        if (inWord) {
            if (wordStart < 0) wordStart = i;
            capital = capital || (u >= 'A' && u <= 'Z');
            continue;
        }
        closeWord(i);
        run.tokens[run.tokenCount++] = {i, 1, false, -1, 0, false};
    }
    closeWord(run.length);
}

}  // namespace

// True when the word, in small letters, is on the list of English words.
int isEnglishWord(const Conversion& c, const char* text, int length) {
    const AwTables& t = c.aw;
    if (t.englishCount == 0 || length >= kSyllableBytes) return 0;
    char lowered[kSyllableBytes];
    for (int k = 0; k < length; ++k) {
        const char u = text[k];
        lowered[k] = u >= 'A' && u <= 'Z' ? static_cast<char>(u + ('a' - 'A')) : u;
    }
    lowered[length] = '\0';
    int low = 0, high = t.englishCount - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int order = std::strcmp(t.englishWords[mid], lowered);
        if (order == 0) return 1;
        if (order < 0) low = mid + 1;
        else high = mid - 1;
    }
    return 0;
}

namespace {

enum class WordClass : uint8_t { Latin, Tibetan, Undecided };


// Classification by the syllable grammar. A word that it analyses as a
// native syllable or a stack is Tibetan, even unknown to the syllable list
// and alone on a line; a word it cannot analyse is Latin whatever its
// neighbours. Only two kinds wait for their neighbours: a common English
// word that is also a syllable (dang, in, bring), and a word of several
// stacks each with its own vowel (kaba, which "banana" is too). Such a word
// is Tibetan when the nearest decided words on both sides (or on the one
// side it has) are Tibetan; the word before a shad counts as the neighbour of
// the words after it.
void classify(Conversion& c, Run& run) {
    const int n = run.tokenCount;
    Token* t = run.tokens;
    WordClass cls[kRunRoom];
    // Words: two characters or more, or one letter (a, i, A).
    auto isWord = [&](int j) { return t[j].length > 1 || isAsciiLetter(run.units[t[j].start]); };
    for (int j = 0; j < n; ++j) {
        cls[j] = WordClass::Latin;
        t[j].tibetan = false;
        if (t[j].escape != 0) {
            // An escaped Tibetan code point is Tibetan; any other stays as written.
            if (t[j].escape >= 0x0F00 && t[j].escape <= 0x0FFF) cls[j] = WordClass::Tibetan;
            continue;
        }
        if (!isWord(j)) continue;
        const char* text = run.bytes + t[j].start;
        const SyllableShape shape = memoSyllableShape(c, t[j].memo, text, t[j].length);
        if (shape == SyllableShape::None) continue;
        const bool english = memoIsEnglishWord(c, t[j].memo, text, t[j].length);
        cls[j] = shape == SyllableShape::Stacks || english ? WordClass::Undecided : WordClass::Tibetan;
    }
    for (int j = 0; j < n; ++j) {
        if (cls[j] == WordClass::Tibetan) t[j].tibetan = true;
        if (cls[j] != WordClass::Undecided) continue;
        int left = -1, right = -1;
        for (int k = j - 1; k >= 0 && left < 0; --k)
            if (isWord(k) && cls[k] != WordClass::Undecided) left = k;
        for (int k = j + 1; k < n && right < 0; ++k)
            if (isWord(k) && cls[k] != WordClass::Undecided) right = k;
        // Before the first decided word of the run: the last one of the run before.
        const int before = left >= 0 ? (cls[left] == WordClass::Tibetan ? 1 : 2) : c.aw.previousWord;
        const bool rightOk = right < 0 || cls[right] == WordClass::Tibetan;
        t[j].tibetan = (before != 0 || right >= 0) && before != 2 && rightOk;
    }
    for (int j = n - 1; j >= 0; --j) {
        if (isWord(j) && cls[j] != WordClass::Undecided) {
            c.aw.previousWord = cls[j] == WordClass::Tibetan ? 1 : 2;
            break;
        }
    }
}

// Separators, vowels and digits around the Tibetan words.
void classifySeparators(const Conversion& c, Run& run) {
    const int n = run.tokenCount;
    Token* t = run.tokens;
    auto ch = [&](int j) { return run.units[t[j].start]; };
    auto isSingle = [&](int j, int u) { return j >= 0 && j < n && t[j].length == 1 && ch(j) == u; };

    // EWTS: "_" is a blank of the text (ro/_/de, ba_la), a blank being the
    // tsheg; between Tibetan on both sides it is carried as a blank. Its unit
    // becomes the blank (so that a shad after it reads as after a blank);
    // its byte stays "_", which marks it as no tsheg below.
    const bool ewts = c.sourceEncoding == EncodingId::THDLWylie;
    auto isEwtsBlank = [&](int j) { return ewts && t[j].length == 1 && run.bytes[t[j].start] == '_'; };
    if (ewts) {
        for (int j = 0; j < n; ++j) {
            if (t[j].length != 1 || ch(j) != '_') continue;
            const bool before = j > 0 ? t[j - 1].tibetan || isShad(ch(j - 1)) : c.aw.previousWord == 1;
            const bool after = j + 1 < n && (t[j + 1].tibetan || isShad(ch(j + 1)));
            if (before && after) run.units[t[j].start] = ' ';
        }
    }

    // First tokens.
    if (n >= 3 && t[0].length == 1 && isVowelLetter(ch(0)) && (isSingle(1, ' ') || isSingle(1, '-')) && t[2].tibetan)
        t[0].tibetan = true;
    if (t[0].length == 1 && isShad(ch(0))) t[0].tibetan = true;
    if (n >= 2 && t[1].length == 1 && isShad(ch(1)) && isSingle(0, ' ')) t[1].tibetan = true;

    const bool lcWylie = c.sourceEncoding == EncodingId::LCWylie;
    for (int j = 1; j < n; ++j) {
        if (t[j].length != 1) continue;
        const Token& before = t[j - 1];
        if (before.tibetan && before.length > 1) {
            if (lcWylie && ch(j) == '-') {  // a hyphen between syllables is a tsheg
                run.units[t[j].start] = ' ';
                run.bytes[t[j].start] = ' ';
                t[j].memo = -1;
            }
            const int u = ch(j);
            // ALA-LC writes the shad as a full stop after its syllable (po.);
            // EWTS writes the gter tsheg U+0F14 ":" (oM:, chos:).
            if (isDigit(u) || u == ' ' || isShad(u) || (lcWylie && u == '.') || (ewts && u == ':'))
                t[j].tibetan = true;
        } else if (before.tibetan && before.length == 1) {
            const int u = ch(j);
            if (isDigit(u) || isShad(u)) t[j].tibetan = true;
            else if (isVowelLetter(u) && isSingle(j + 1, ' ')) t[j].tibetan = true;
            else if (u == ' ' && isVowelLetter(ch(j - 1))) t[j].tibetan = true;
        }
        if (isShad(ch(j)) && before.length == 1 && (ch(j - 1) == ' ' || isShad(ch(j - 1)))) t[j].tibetan = true;
    }

    // Last token.
    if (n >= 2 && t[n - 1].length == 1 && isShad(ch(n - 1)) && isSingle(n - 2, ' ')) t[n - 1].tibetan = true;

    for (int j = 0; j < n; ++j)
        if (isEwtsBlank(j)) t[j].tibetan = false;
}

// The text each word is read as, and its memo slot, found once per run.
//
// ALA-LC letters are small letters; a capital at the start of a word
// (sentence or title case: Śes rab) reads as its small letter. A word in
// capitals throughout (THE) is no ALA-LC syllable.
//
// EWTS and Wylie: library catalogues capitalise the root letter of a
// title's or name's first syllable (Shes rab, bCom ldan 'das, sGyu ma, lHag
// pa, mNyon). A word with one capital consonant that as written is no
// syllable (no letter C or G; Sh, a retroflex letter, with a suffix) and in
// small letters is a native one reads in small letters; Sha, Ta, kSha and
// oM keep their EWTS meaning.
void spellTokens(Conversion& c, Run& run) {
    const bool lcWylie = c.sourceEncoding == EncodingId::LCWylie;
    const bool wylie = c.sourceEncoding == EncodingId::Wylie || c.sourceEncoding == EncodingId::THDLWylie;
    char lowered[kMaxWordLength];
    for (int j = 0; j < run.tokenCount; ++j) {
        Token& tok = run.tokens[j];
        char* text = run.bytes + tok.start;
        if (tok.escape != 0) continue;
        tok.memo = findMemoWord(c, text, tok.length);
        if (!tok.capital || !(lcWylie || wylie) || tok.length <= 1) continue;
        int capitals = 0;
        int firstCapital = -1;
        for (int k = 0; k < tok.length; ++k) {
            char u = text[k];
            if (u >= 'A' && u <= 'Z') {
                u = static_cast<char>(u + ('a' - 'A'));
                if (capitals++ == 0) firstCapital = k;
            }
            lowered[k] = u;
        }
        if (capitals != 1) continue;
        bool useLowered = false;
        if (lcWylie) {
            // The first letter, after the diacritic bytes written before it (Ś is 0xE2 S).
            int firstLetter = 0;
            while (firstLetter < tok.length && static_cast<unsigned char>(text[firstLetter]) >= 0x80) ++firstLetter;
            useLowered = firstCapital == firstLetter;
        } else if (!isVowelLetter(text[firstCapital])) {
            const int loweredMemo = findMemoWord(c, lowered, tok.length);
            if (memoSyllableShape(c, loweredMemo, lowered, tok.length) == SyllableShape::Native) {
                useLowered = memoSyllableShape(c, tok.memo, text, tok.length) == SyllableShape::None;
            }
        }
        if (useLowered) {
            for (int k = 0; k < tok.length; ++k) text[k] = lowered[k];
            tok.memo = findMemoWord(c, text, tok.length);
        }
    }
}

// A word taken for Tibetan by the proportion or its neighbours that is no
// syllable of the scheme (it cannot be cut into the scheme's letters) stays
// as it was instead of vanishing from the target.
void keepWordsThatAreNoSyllables(Conversion& c, Run& run) {
    for (int j = 0; j < run.tokenCount; ++j) {
        Token& tok = run.tokens[j];
        if (!tok.tibetan || tok.length <= 1 || tok.escape != 0) continue;
        if (memoCutsIntoLetters(c, tok.memo, run.bytes + tok.start, tok.length) == 0) tok.tibetan = false;
    }
}

// EWTS comments: text in square brackets is no Tibetan and is carried over
// as it stands; the brackets are the comment's marks and are not written.
// A comment is taken within one run (a run ends after every "]"): a bracket
// without its partner there is text, so a stray "[" never stops the
// conversion of what follows.
void keepComments(Run& run) {
    const int n = run.tokenCount;
    auto unit = [&](int j) { return run.tokens[j].length == 1 ? run.units[run.tokens[j].start] : 0; };
    for (int j = 0; j < n; ++j) {
        if (unit(j) != '[') continue;
        int close = j + 1;
        while (close < n && unit(close) != '[' && unit(close) != ']') ++close;
        if (close >= n || unit(close) != ']') continue;
        for (int k = j; k <= close; ++k) run.tokens[k].tibetan = false;
        run.tokens[j].length = 0;
        run.tokens[close].length = 0;
        j = close;
    }
}

void openTibetanFont(Conversion& c) {
    ByteWriter& out = c.targetFile;
    if (c.targetFormat == FileFormat::Rtf) {
        if (c.sourceFormat == FileFormat::Rtf) {
            out.write("\\f");
            out.writeDecimal(c.targetFontNumbers[0]);
            out.put(' ');
        } else {
            out.write(c.edition == Edition::Tibetan ? "\\fs40" : "\\fs28");
            out.write("\\f30 ");
        }
    } else if (c.targetFormat == FileFormat::WebPage) {
        if (c.sourceFormat == FileFormat::WebPage) {
            writeSavedStyledTag(c);
        } else {
            writeUnicodeRunFontTag(c);
        }
    }
}

}  // namespace

namespace {

// ---- The common run in one pass
//
// Most runs of a Wylie, EWTS or ACIP text are words separated by blanks and
// ending at a shad. Such a run is cut, classified and written here in one
// pass over its units and one over its tokens, with the same rules as the
// passes of the general flush below restricted to these tokens: words
// (letters, the apostrophe, "+", the signs that stand inside a word),
// blanks, shads and EWTS "_". A run with anything else (another character,
// a unit beyond 255, a word of kMaxWordLength letters or more, "ng" right
// before a shad, a Wylie word with one capital consonant) is left to the
// general flush untouched: the look-ups made here only fill the word memo,
// whose answers are the same whoever asks first.

enum CommonKind : uint8_t {
    kOtherUnit = 0,   // a unit the common run does not take
    kWordLetter = 1,  // a letter, the apostrophe or "+"
    kBlankUnit = 2,   // " "
    kShadUnit = 4,    // "," or "/"
    kEwtsBlank = 6,   // "_" of an EWTS source
    kSeparator = kBlankUnit | kShadUnit,  // the bits of the three above
    kCapitalLetter = kWordLetter | 8,  // a capital of Wylie or EWTS (see spellTokens)
    kSignUnit = 16,   // a sign that may stand inside a word (signInWord)
};

struct CommonUnits {
    uint8_t kind[256] = {};
    // ACIP spells in capitals, so capitals are plain letters there; in Wylie
    // and EWTS a capital may change the word's reading (spellTokens).
    constexpr CommonUnits(bool capitalsPlain, bool ewtsBlank) {
        for (int u = 'a'; u <= 'z'; ++u) kind[u] = kWordLetter;
        for (int u = 'A'; u <= 'Z'; ++u) kind[u] = capitalsPlain ? kWordLetter : kCapitalLetter;
        kind[static_cast<unsigned char>('\'')] = kWordLetter;
        kind[static_cast<unsigned char>('+')] = kWordLetter;
        kind[static_cast<unsigned char>(' ')] = kBlankUnit;
        kind[static_cast<unsigned char>(',')] = kShadUnit;
        kind[static_cast<unsigned char>('/')] = kShadUnit;
        if (ewtsBlank) kind[static_cast<unsigned char>('_')] = kEwtsBlank;
        for (char sign : {'.', '-', '~', '`', '^'}) kind[static_cast<unsigned char>(sign)] = kSignUnit;
    }
};
constexpr CommonUnits kWylieUnits(false, false);
constexpr CommonUnits kEwtsUnits(false, true);
constexpr CommonUnits kAcipUnits(true, false);

// A token of the common run, in 8 bytes: the run's tokens are written once
// and read once.
struct CommonToken {
    int32_t slot;    // a word's memo slot (-1 for a separator)
    int16_t start;   // index of its first unit
    uint8_t length;  // 1 for a separator
    uint8_t flags;   // kToken...
};
constexpr uint8_t kTokenWord = 1;
constexpr uint8_t kTokenTibetan = 2;     // the verdict so far
constexpr uint8_t kTokenCuts = 4;        // a word of one character, or one cut into letters
constexpr uint8_t kTokenBlankAfter = 8;  // a word of two characters or more followed by a blank, taken with it
constexpr uint8_t kTokenWaits = 16;      // a word that waits for its neighbours
constexpr uint8_t kTokenLatin = 32;      // a word the grammar takes for no syllable
constexpr uint8_t kTokenReadAsBlank = 64;  // an EWTS "_" between Tibetan, read as a blank

constexpr bool isShadUnit(int u) { return u == ',' || u == '/'; }

// The run's bytes that are no word letter (kWordLetter: a letter of either
// case, the apostrophe, "+"), one bit each, and whether a capital is among
// them; bits are kept through byte n + 15 at least (the zeros after the run).
struct RunEnds {
    uint64_t bits[(kBufferCapacity + 32) / 64 + 2];
    bool capital;

    // The first byte at or after i that is no word letter.
    [[gnu::always_inline]] int from(int i) const {
        int w = i >> 6;
        uint64_t m = bits[w] & (~uint64_t{0} << (i & 63));
        while (m == 0) m = bits[++w];
        return (w << 6) + __builtin_ctzll(m);
    }
};

void findRunEnds(const unsigned char* run, int n, const CommonUnits& kinds, RunEnds& ends) {
#if defined(__SSE2__)
    auto* halves = reinterpret_cast<uint16_t*>(ends.bits);
    const __m128i smallA = _mm_set1_epi8(0x20);
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 + 'a'));
    const __m128i last = _mm_set1_epi8(static_cast<char>(-128 + 26));
    const __m128i apostrophe = _mm_set1_epi8('\'');
    const __m128i plus = _mm_set1_epi8('+');
    const __m128i zero = _mm_setzero_si128();
    __m128i capitals = zero;
    ends.bits[n >> 6] = 0;  // bits beyond the last sixteen stored read as none
    // The first 32 bytes whatever the run's length (most runs are shorter),
    // so that the loop's end is mostly no branch to guess.
    for (int k = 0; k < 32 || k <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + k));
        // A letter: with 0x20 set, 'a' to 'z'; moved down by 0x80 + 'a',
        // those are the 26 smallest signed bytes.
        const __m128i alphabet = _mm_cmpgt_epi8(last, _mm_sub_epi8(_mm_or_si128(v, smallA), shift));
        capitals = _mm_or_si128(capitals, _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(v, smallA), zero), alphabet));
        const __m128i letters =
            _mm_or_si128(alphabet, _mm_or_si128(_mm_cmpeq_epi8(v, apostrophe), _mm_cmpeq_epi8(v, plus)));
        uint16_t notLetters = static_cast<uint16_t>(~_mm_movemask_epi8(letters));
        std::memcpy(halves + (k >> 4), &notLetters, 2);
    }
    ends.capital = kinds.kind[static_cast<unsigned char>('A')] == kCapitalLetter &&
                   _mm_movemask_epi8(_mm_cmpeq_epi8(capitals, zero)) != 0xFFFF;
#else
    std::memset(ends.bits, 0, sizeof ends.bits);
    bool capital = false;
    for (int k = 0; k < n + 16; ++k) {
        const uint8_t kind = kinds.kind[run[k]];
        if ((kind & kWordLetter) == 0) ends.bits[k >> 6] |= uint64_t{1} << (k & 63);
        capital |= kind == kCapitalLetter;
    }
    ends.capital = capital;
#endif
}

// spellTokens' reading of a Wylie or EWTS word with one capital consonant:
// in small letters when so it is a native syllable and as written none.
[[gnu::noinline]] bool readsInSmallLetters(Conversion& c, const char* text, int length) {
    char lowered[kMaxWordLength];
    for (int k = 0; k < length; ++k) lowered[k] = text[k] >= 'A' && text[k] <= 'Z' ? static_cast<char>(text[k] + ('a' - 'A')) : text[k];
    const int loweredSlot = findMemoWord(c, lowered, length);
    if (memoSyllableShape(c, loweredSlot, lowered, length) != SyllableShape::Native) return false;
    return memoSyllableShape(c, findMemoWord(c, text, length), text, length) == SyllableShape::None;
}

// A sign that cutIntoTokens keeps inside a word: "." or "-" between g and y
// (g.yag, G-YAG), the reversed vowels -i and -I, ~M, ~M` and ~X, and ^.
bool signInWord(const unsigned char* run, int i, int n) {
    const int u = run[i];
    const int before = run[i - 1];
    const int after = i + 1 < n ? run[i + 1] : 0;
    if (u == '.' || u == '-') {
        if ((before == 'g' || before == 'G') && (after == 'y' || after == 'Y')) return true;
        return u == '-' && (after == 'i' || after == 'I');
    }
    return (u == '~' && (after == 'M' || after == 'X')) || (u == '`' && before == 'M') || u == '^';
}

bool emitCommonBytes(Conversion& c, const char* bytes, int n, const CommonUnits& kinds);

// flushLatin of a common run's Latin buffer. What it mostly holds is the
// blank after the shad that ended the run before: to a Unicode text target
// that one blank is written here, as flushLatin writes it.
[[gnu::always_inline]] inline void flushLatinOfRun(Conversion& c) {
    if (c.latinLength == 1 && c.latinBuffer[0] == ' ' && c.targetFormat == FileFormat::UnicodeText &&
        c.holdCluster != 1 && c.pendingRtfLength == 0) {
        c.lastTibetanWritten = 0;
        c.latinLength = 0;
        // The blank in UTF-8 and in UTF-16LE, padded for writeShort.
        static constexpr char kBlank[16] = {' ', 0};
        if (c.targetUtf8) c.targetHeldCr = false;
        c.targetFile.writeShort(kBlank, c.targetUtf8 ? 1 : 2);
        return;
    }
    flushLatin(c);
}

// The units as bytes, with 32 zeros after them that end every scan (no unit
// of the common run is a zero); units beyond 255 (none in a text read byte
// by byte) leave the run to the general flush.
// 1 when the run was written, 0 when it is no common run (nothing written,
// nothing changed but the word memo).
template <typename Unit>
bool emitCommonRun(Conversion& c, const Unit* units, int n, const CommonUnits& kinds) {
    char bytes[kBufferCapacity + 32];  // padded for findPaddedMemoWord and findRunEnds
    {
        uint32_t above = 0;
        int k = 0;
#if defined(__SSE2__)
        if constexpr (std::is_same_v<Unit, ClusterUnit>) {
            // Eight units at a time: their codes gathered from the (code, font)
            // pairs and narrowed to bytes; a code beyond 255 shows in `wide`.
            static_assert(sizeof(ClusterUnit) == 8 && offsetof(ClusterUnit, code) == 0);
            __m128i wide = _mm_setzero_si128();
            for (; k + 8 <= n; k += 8) {
                const float* at = reinterpret_cast<const float*>(units + k);
                const __m128i low = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_loadu_ps(at), _mm_loadu_ps(at + 4), _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i high = _mm_castps_si128(
                    _mm_shuffle_ps(_mm_loadu_ps(at + 8), _mm_loadu_ps(at + 12), _MM_SHUFFLE(2, 0, 2, 0)));
                wide = _mm_or_si128(wide, _mm_or_si128(low, high));
                const __m128i halves = _mm_packs_epi32(low, high);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + k), _mm_packus_epi16(halves, halves));
            }
            const __m128i beyond = _mm_and_si128(wide, _mm_set1_epi32(~0xFF));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())) != 0xFFFF) return false;
        }
#endif
        for (; k < n; ++k) {
            const auto u = static_cast<uint32_t>(units[k].code);
            above |= u;
            bytes[k] = static_cast<char>(u);
        }
        if (above > 255) return false;
        std::memset(bytes + n, 0, 32);
    }
    return emitCommonBytes(c, bytes, n, kinds);
}

// The common run of n bytes, followed by 32 zeros and padded for findPaddedMemoWord.
bool emitCommonBytes(Conversion& c, const char* bytes, int n, const CommonUnits& kinds) {
    CommonToken tokens[kBufferCapacity];
    int count = 0;
    unsigned runFlags = 0;  // kTokenReadAsBlank: an EWTS "_" is met
    int lastDecided = 0;  // the run's last decided word: 0 none, 1 Tibetan, 2 other
    WordMemo& memo = *c.aw.memo;
    const auto* run = reinterpret_cast<const unsigned char*>(bytes);
    // The waiting words since the last decided word, and the decided word
    // before them (0 none, 1 Tibetan, 2 other): given the one after them
    // (`right`, 0 for none), each that can be cut into letters is Tibetan
    // when neither side is other and one side is a word.
    int16_t waiting[kBufferCapacity];
    int waitingCount = 0;
    int waitingBefore = 0;
    const int previousWord = c.aw.previousWord;
    auto settleWaiting = [&](int right) {
        for (int k = 0; k < waitingCount; ++k) {
            CommonToken& w = tokens[waiting[k]];
            if ((waitingBefore != 0 || right != 0) && waitingBefore != 2 && right != 2 && (w.flags & kTokenCuts) != 0)
                w.flags |= kTokenTibetan;
        }
        waitingCount = 0;
    };

    // The units: cut into words and separators (cutIntoTokens); each word
    // looked up and classified by the syllable grammar (classify), a Tibetan
    // one that cannot be cut into letters kept as it was
    // (keepWordsThatAreNoSyllables).
    RunEnds ends;
    findRunEnds(run, n, kinds, ends);
    int i = 0;
    while (i < n) {
        const uint8_t kind = kinds.kind[run[i]];
        if ((kind & kWordLetter) == 0) {
            if ((kind & kSeparator) == 0) return false;
            if (kind == kEwtsBlank) runFlags |= kTokenReadAsBlank;
            tokens[count++] = {-1, static_cast<int16_t>(i), 1, 0};
            ++i;
            continue;
        }
        const int start = i;
        // The word's end: the first byte after it that is no word letter,
        // unless it is a sign that stands inside the word.
        unsigned end;  // the byte that ends it
        for (;;) {
            i = ends.from(i + 1);
            end = run[i];
            if ((kinds.kind[end] & kSignUnit) == 0 || !signInWord(run, i, n)) break;
        }
        const int length = i - start;
        const char* text = bytes + start;
        int slot;
        if (length > 1) {
            // The cut ends a word at kMaxWordLength units: left to the general flush.
            if (length >= kMaxWordLength) return false;
            // A Wylie word with one capital consonant that reads in small
            // letters (spellTokens): left to the general flush. One that reads
            // as written (Ta, Sha, the retroflex letters), and other capitals
            // (long vowels, several capitals), leave the word as it is written.
            if (ends.capital) {
                int capitals = 0;
                int capital = 0;
                for (int k = start; k < i; ++k)
                    if (bytes[k] >= 'A' && bytes[k] <= 'Z' && capitals++ == 0) capital = bytes[k];
                if (capitals == 1 && !isVowelLetter(capital) && readsInSmallLetters(c, text, length)) return false;
            }
            // "ng" before a shad: the general flush puts a blank between them.
            if (end != ' ' && isShadUnit(static_cast<int>(end)) &&
                ((bytes[i - 2] == 'n' && bytes[i - 1] == 'g') || (bytes[i - 2] == 'N' && bytes[i - 1] == 'G')))
                return false;
            slot = findPaddedMemoWord(c, memo, text, length);
        } else {
            slot = findMemoWord(c, text, 1);
        }
        if (slot < 0) return false;
        uint8_t verdict = memo.slots[slot].verdict;
        if (verdict == 0) verdict = memoAnswerWordVerdict(c, slot, text, length);
        // Common English words that are also syllables, and words of several
        // stacks, wait for their neighbours; a word of two characters or more
        // taken for Tibetan must cut into letters.
        // A waiting word is Tibetan when the nearest decided words on both
        // sides (or the one side it has) are; before the first decided word
        // of the run stands the last one of the run before. The words waiting
        // since the last decided one are settled at the next (or at the end).
        unsigned flags;
        if (verdict == (kVerdictTibetan | kVerdictCuts)) {  // most words
            if (waitingCount != 0) settleWaiting(1);
            lastDecided = 1;
            flags = kTokenWord | kTokenCuts | kTokenTibetan;
        } else {
            flags = kTokenWord | (length == 1 || (verdict & kVerdictCuts) != 0 ? kTokenCuts : 0);
            switch (verdict & kVerdictClass) {
                case kVerdictTibetan:
                    if (waitingCount != 0) settleWaiting(1);
                    lastDecided = 1;
                    if ((flags & kTokenCuts) != 0) flags |= kTokenTibetan;
                    break;
                case kVerdictLatin:
                    if (waitingCount != 0) settleWaiting(2);
                    lastDecided = 2;
                    flags |= kTokenLatin;
                    break;
                default:
                    if (waitingCount == 0) waitingBefore = lastDecided != 0 ? lastDecided : previousWord;
                    waiting[waitingCount++] = static_cast<int16_t>(count);
                    flags |= kTokenWaits;
                    break;
            }
        }
        // The blank after a word of two characters or more is Tibetan exactly
        // when the word is: it goes with the word's token.
        if (length > 1 && end == ' ') {
            ++i;
            flags |= kTokenBlankAfter;
        }
        tokens[count++] = {slot, static_cast<int16_t>(start), static_cast<uint8_t>(length), static_cast<uint8_t>(flags)};
    }
    if (count == 0) return false;
    if (waitingCount != 0) settleWaiting(0);
    CommonToken* t = tokens;
    if (lastDecided != 0) c.aw.previousWord = lastDecided;

    // The unit of a one-unit token as the rules read it.
    auto ch = [&](int j) -> int { return (t[j].flags & kTokenReadAsBlank) != 0 ? ' ' : bytes[t[j].start]; };
    auto tibetanToken = [&](int j) { return (t[j].flags & kTokenTibetan) != 0; };

    // EWTS "_" between Tibetan on both sides reads as a blank (it stays a
    // blank of the text, never converted).
    if ((runFlags & kTokenReadAsBlank) != 0) {
        for (int j = 0; j < count; ++j) {
            if ((t[j].flags & kTokenWord) != 0 || bytes[t[j].start] != '_') continue;
            // A blank taken with its word stands before: neither Tibetan yet nor a shad.
            const bool before = j > 0 ? (t[j - 1].flags & kTokenBlankAfter) == 0 && (tibetanToken(j - 1) || isShadUnit(ch(j - 1)))
                                      : c.aw.previousWord == 1;
            const bool after = j + 1 < count && (tibetanToken(j + 1) || isShadUnit(ch(j + 1)));
            if (before && after) t[j].flags |= kTokenReadAsBlank;
        }
    }

    // The tokens in order: the separator rules (classifySeparators), the
    // count of what is carried, and the writing. A token's verdict depends
    // only on the token before it, the unit of the one after it and, for
    // the first, the third token's word verdict.
    const bool closeFontTag = c.targetFormat == FileFormat::WebPage && c.sourceFormat != FileFormat::WebPage;
    const bool fontMarks = c.targetFormat == FileFormat::Rtf || c.targetFormat == FileFormat::WebPage;
    ByteWriter& out = c.targetFile;
    const char* blankBytes = nullptr;  // what the blank is written as, once known
    int blankCount = -1;
    int64_t carried = 0;
    bool inTibetan = false;
    // The token before, as the rules read it.
    bool beforeTibetan = false;
    bool beforeLong = false;  // a word of two characters or more
    int beforeCh = 0;
    for (int j = 0; j < count; ++j) {
        CommonToken& tok = t[j];
        if (tok.length == 1) {
            const int u = ch(j);
            bool tibetan = (tok.flags & kTokenTibetan) != 0;
            if (j == 0) {
                if (count >= 3 && isVowelLetter(u) && t[1].length == 1 && (t[1].flags & kTokenWord) == 0 && ch(1) == ' ' &&
                    tibetanToken(2))
                    tibetan = true;
                if (isShadUnit(u)) tibetan = true;
            } else {
                if (beforeTibetan && beforeLong) {
                    if (u == ' ' || isShadUnit(u)) tibetan = true;
                } else if (beforeTibetan) {
                    if (isShadUnit(u)) tibetan = true;
                    else if (isVowelLetter(u) && j + 1 < count && t[j + 1].length == 1 && ch(j + 1) == ' ')
                        tibetan = true;
                    else if (u == ' ' && isVowelLetter(beforeCh)) tibetan = true;
                }
                if (isShadUnit(u) && !beforeLong && (beforeCh == ' ' || isShadUnit(beforeCh))) tibetan = true;
            }
            beforeTibetan = tibetan;
            beforeLong = false;
            beforeCh = u;
            // The rules read an EWTS blank's verdict; it is carried all the same.
            if (tibetan && ((tok.flags & kTokenWord) != 0 || bytes[tok.start] != '_')) {
                if (c.latinLength > 0) flushLatinOfRun(c);
                if (!inTibetan && fontMarks) openTibetanFont(c);
                const char* text = bytes + tok.start;
                memoConvertSyllable(c, (tok.flags & kTokenWord) != 0 ? tok.slot : findMemoWord(c, text, 1), text, 1);
                inTibetan = true;
                continue;
            }
            carried += 1;
            if (inTibetan && closeFontTag) out.write("</font>");
            inTibetan = false;
            if (c.latinLength >= kBufferCapacity) flushLatin(c);
            c.latinBuffer[c.latinLength++] = u;
            continue;
        }
        // A word of two characters or more, and its blank.
        const bool blankAfter = (tok.flags & kTokenBlankAfter) != 0;
        beforeTibetan = (tok.flags & kTokenTibetan) != 0;
        beforeLong = !blankAfter;
        beforeCh = blankAfter ? ' ' : 0;
        if (!beforeTibetan) {
            const int end = tok.start + tok.length + (blankAfter ? 1 : 0);
            carried += end - tok.start;
            if (inTibetan && closeFontTag) out.write("</font>");
            inTibetan = false;
            for (int k = tok.start; k < end; ++k) {
                if (c.latinLength >= kBufferCapacity) flushLatin(c);
                c.latinBuffer[c.latinLength++] = static_cast<unsigned char>(bytes[k]);
            }
            continue;
        }
        if (c.latinLength > 0) flushLatinOfRun(c);
        if (!inTibetan && fontMarks) openTibetanFont(c);
        inTibetan = true;
        const MemoSlot& s = memo.slots[tok.slot];
        // The word and its blank in one piece, kept so in the memo.
        if (blankAfter && s.withBlank >= 0) {
            out.writeShort(memo.bytes + s.byteOffset, static_cast<std::size_t>(s.withBlank));
            // The Tibetan words with their blanks that follow: after this one
            // the rules leave each nothing to do but to write its bytes, and
            // leave the token before as it stands.
            // Each is 16 bytes at most, read as two 8-byte moves (the memo's
            // bytes are padded).
            constexpr uint8_t kPlainWord = kTokenWord | kTokenTibetan | kTokenCuts | kTokenBlankAfter;
            if (out.room() >= 16 * static_cast<std::size_t>(count - j)) {
                uint8_t* at = out.cursor();
                while (j + 1 < count && t[j + 1].flags == kPlainWord) {
                    const MemoSlot& next = memo.slots[t[j + 1].slot];
                    if (next.withBlank < 0) break;
                    std::memcpy(at, memo.bytes + next.byteOffset, 8);
                    std::memcpy(at + 8, memo.bytes + next.byteOffset + 8, 8);
                    at += next.withBlank;
                    ++j;
                }
                out.setCursor(at);
                continue;
            }
            while (j + 1 < count && t[j + 1].flags == kPlainWord) {
                const MemoSlot& next = memo.slots[t[j + 1].slot];
                if (next.withBlank < 0) break;
                out.writeShort(memo.bytes + next.byteOffset, static_cast<std::size_t>(next.withBlank));
                ++j;
            }
            continue;
        }
        if (s.bytesKnown && s.byteCount >= 0) {
            out.writeShort(memo.bytes + s.byteOffset, static_cast<std::size_t>(s.byteCount));
        } else {
            memoConvertSyllable(c, tok.slot, bytes + tok.start, tok.length);
        }
        if (blankAfter) {
            if (blankCount >= 0) {
                out.writeShort(blankBytes, static_cast<std::size_t>(blankCount));
            } else {
                const char* blank = bytes + tok.start + tok.length;
                const int slot = findMemoWord(c, blank, 1);
                memoConvertSyllable(c, slot, blank, 1);
                // What the blank is written as, kept for the rest of the run.
                if (slot >= 0 && memo.slots[slot].bytesKnown && memo.slots[slot].byteCount >= 0) {
                    blankBytes = memo.bytes + memo.slots[slot].byteOffset;
                    blankCount = memo.slots[slot].byteCount;
                }
            }
        }
    }
    c.convertedUnits = c.convertedUnits > carried ? c.convertedUnits - carried : 0;
    flushLatinIfAny(c);
    if (inTibetan && closeFontTag) c.targetFile.write("</font>");
    c.clusterLength = 0;
    return true;
}

bool emitCommonRun(Conversion& c) {
    if (c.aw.memo == nullptr) return false;
    const CommonUnits* kinds = nullptr;
    switch (c.sourceEncoding) {
        case EncodingId::Wylie: kinds = &kWylieUnits; break;
        case EncodingId::THDLWylie: kinds = &kEwtsUnits; break;
        case EncodingId::ACIP: kinds = &kAcipUnits; break;
        default: return false;
    }
    const int n = c.clusterLength < kBufferCapacity ? c.clusterLength : kBufferCapacity;
    if (c.clusterAsBytes) {
        std::memset(c.clusterBytes + n, 0, 32);
        return emitCommonBytes(c, reinterpret_cast<const char*>(c.clusterBytes), n, *kinds);
    }
    if (c.sourceFormat == FileFormat::WebPage) return emitCommonRun(c, c.htmlClusterBuffer, n, *kinds);
    return emitCommonRun(c, c.clusterBuffer, n, *kinds);
}

// A run kept as bytes (clusterAsBytes) made units, for the general flush.
void unitsOfClusterBytes(Conversion& c) {
    if (!c.clusterAsBytes) return;
    const int n = c.clusterLength < kBufferCapacity ? c.clusterLength : kBufferCapacity;
    for (int i = 0; i < n; ++i) c.clusterBuffer[i] = ClusterUnit{c.clusterBytes[i], 0};
}

// Any run: the passes one by one.
[[gnu::noinline]] void emitAnyRun(Conversion& c) {
    // The working copy of the run and its tokens (about 34 KB), once per run.
    Run run;
    spaceShads(c, run);
    cutIntoTokens(run, c.sourceEncoding == EncodingId::Wylie || c.sourceEncoding == EncodingId::THDLWylie);
    spellTokens(c, run);
    classify(c, run);
    keepWordsThatAreNoSyllables(c, run);
    classifySeparators(c, run);
    if (c.sourceEncoding == EncodingId::THDLWylie) keepComments(run);
    // The blank put between "ng" and a shad belongs to a Tibetan nga only: after
    // an English word (bring,) the comma stays a comma and the blank goes.
    for (int j = 1; j + 1 < run.tokenCount; ++j) {
        if (!run.inserted[run.tokens[j].start] || run.tokens[j - 1].tibetan) continue;
        run.tokens[j].tibetan = false;
        run.tokens[j + 1].tibetan = false;
    }

    // The flush counted every unit of the run as converted; only the Tibetan
    // words are, so that a source of English alone converts nothing (and is
    // not reported as converted).
    int64_t carried = 0;
    for (int j = 0; j < run.tokenCount; ++j)
        if (!run.tokens[j].tibetan && !run.inserted[run.tokens[j].start]) carried += run.tokens[j].length;
    c.convertedUnits = c.convertedUnits > carried ? c.convertedUnits - carried : 0;

    const bool closeFontTag = c.targetFormat == FileFormat::WebPage && c.sourceFormat != FileFormat::WebPage;
    const bool lcWylie = c.sourceEncoding == EncodingId::LCWylie;
    bool inTibetan = false;
    for (int j = 0; j < run.tokenCount; ++j) {
        const Token& tok = run.tokens[j];
        if (!tok.tibetan) {
            if (tok.length == 1 && run.inserted[tok.start]) continue;
            if (inTibetan && closeFontTag) c.targetFile.write("</font>");
            inTibetan = false;
            for (int k = 0; k < tok.length; ++k) {
                int unit = run.units[tok.start + k];
                // ALA-LC's diacritic bytes are the scheme's own spelling:
                // carried over, a letter and its mark become the Unicode letter.
                if (lcWylie && unit >= 0x80) {
                    const int next = k + 1 < tok.length ? run.units[tok.start + k + 1] : -1;
                    uint32_t letter = next > 0 ? composeAlaLcLetter(next, unit) : 0;
                    if (letter != 0) ++k;
                    else if (unit == 0xA7) letter = 0x02B9;
                    else if (const uint32_t mark = alaLcMarkOfDiacritic(unit); mark != 0) letter = mark;
                    if (letter > 255) {
                        flushLatinIfAny(c);
                        if (c.wideLength >= kBufferCapacity) flushWide(c);
                        c.wideBuffer[c.wideLength++] = static_cast<int>(letter);
                        flushWide(c);
                        continue;
                    }
                    if (letter != 0) unit = static_cast<int>(letter);
                }
                if (c.latinLength >= kBufferCapacity) flushLatin(c);
                c.latinBuffer[c.latinLength++] = unit;
            }
            continue;
        }
        flushLatinIfAny(c);
        if (!inTibetan) openTibetanFont(c);
        if (tok.escape != 0) {
            int codes[kCanonicalExpansion];
            const int n = toCanonicalForm(&tok.escape, 1, codes, kCanonicalExpansion);
            for (int k = 0; k < n; ++k) writeTibetanCodePoint(c, codes[k]);
        } else {
            memoConvertSyllable(c, tok.memo, run.bytes + tok.start, tok.length);
        }
        inTibetan = true;
    }
    flushLatinIfAny(c);
    if (inTibetan && closeFontTag) c.targetFile.write("</font>");
    c.clusterLength = 0;
}

}  // namespace

StatusCode emitTransliterationToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    prepareWordMemo(c);
    if (!emitCommonRun(c)) {
        unitsOfClusterBytes(c);
        emitAnyRun(c);
    }
    return kTranslationDone;
}

StatusCode emitTransliterationToUnicodeByPasses(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    prepareWordMemo(c);
    unitsOfClusterBytes(c);
    emitAnyRun(c);
    return kTranslationDone;
}

}  // namespace brellin
