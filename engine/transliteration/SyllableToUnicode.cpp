// SPDX-License-Identifier: Apache-2.0
// One transliterated Tibetan syllable to Unicode. The word is cut into the
// letters of the scheme (longest letter first), and the letters are read as
// stacks the way the published schemes read them:
//
// - a vowel (or the inherent a, or a mark such as M or H) closes a stack;
// - the consonants before a vowel form, from the end, the longest regular
//   stack (superscript, root, subscript: rk, sgr, rl, phyw); consonants
//   before that stack stand alone (a prefix: b + sgr in bsgrubs, d + gr in
//   dgra, g + y in g.yag, b + rl in brlabs);
// - consonants joined by "+" are one stack whatever they are (d+g+ra,
//   pad+ma), and so are the letters that follow them up to the vowel;
// - consonants after the last vowel stand alone (suffixes: bsgrubs);
// - a vowel with no consonant before it sits on the letter a (i, A, o).
//
// The analysis needs no syllable list and no vowel count: what the letters
// say is what is written.
#include "engine/transliteration/TransliterationToUnicode.h"

#include <array>

#include "engine/output/CanonicalTibetan.h"

namespace brellin {

namespace {

constexpr int kLetterA = 0x0F68;
constexpr int kAChung = 0x0F60;
constexpr int kLongVowelMark = 0x0F71;
constexpr int kFirstConsonant = 0x0F40;
constexpr int kLastConsonant = 0x0F6C;
constexpr int kSubjoinedOffset = 0x50;
constexpr int kWa = 0x0F5D, kYa = 0x0F61, kRa = 0x0F62, kLa = 0x0F63, kHa = 0x0F67;

bool isVowelSign(int cp) {
    return (cp >= 0x0F72 && cp <= 0x0F7D) || cp == 0x0F80 || cp == 0x0F81;
}

// What a letter does in a syllable, from its kind and its code point.
enum class Role : uint8_t { Consonant, Vowel, Inherent, Mark, Sign, Plus, None };

// Signs that stand between syllables (tsheg, shad, digits, head marks)
// rather than on a stack.
bool isSign(int cp) {
    if (cp < 0x0F00 || cp > 0x0F3F) return false;
    return cp != 0x0F18 && cp != 0x0F19 && cp != 0x0F35 && cp != 0x0F37 && cp != 0x0F39 && cp != 0x0F3E &&
           cp != 0x0F3F;
}

struct Cut {
    Letter letter;
    Role role;
    int codePoint;
    bool joined;  // a "+" stands before it
};

Role roleOf(const SchemeLetters& s, const Letter& l, LetterKind kind, int cp) {
    // A letter of the table that is none of the scheme's letters (a blank,
    // a shad or a digit standing alone) does what its code point does.
    if (kind == LetterKind::Plus) return Role::Plus;
    if (kind == LetterKind::Vowel && isInherentVowel(s, l)) return Role::Inherent;
    if (cp >= kFirstConsonant && cp <= kLastConsonant) return Role::Consonant;
    if (cp == kLongVowelMark || isVowelSign(cp)) return Role::Vowel;
    if (cp == 0) return Role::None;
    if (isSign(cp)) return Role::Sign;
    return Role::Mark;
}

// Step 1: the longest letter of up to three characters at each position.
bool cutIntoLetters(const SchemeLetters& s, const char* text, int length, Letter* out, int& count) {
    count = 0;
    if (length == 1) {
        out[0].text[0] = text[0];
        out[0].length = 1;
        count = 1;
        return true;
    }
    int pos = 0;
    while (pos < length) {
        int best = 0;
        for (int n = 1; n <= kMaxLetterLength && pos + n <= length; ++n)
            if (letterKind(s, text + pos, n) != LetterKind::None) best = n;
        if (best == 0 || count >= kMaxWordLength) return false;
        Letter& l = out[count++];
        for (int i = 0; i < best; ++i) l.text[i] = text[pos + i];
        l.length = best;
        pos += best;
    }
    return true;
}

// The code points of a syllable, collected before they are written (a
// syllable's code points are also kept by the word memo of the run).
struct CodeSink {
    uint16_t* codes;
    int count = 0;
    void put(int codePoint) {
        if (count < kMaxSyllableCodes) codes[count++] = static_cast<uint16_t>(codePoint);
    }
};

// An aspirate spelt as its letter and h (ACIP GH, DH, BH, DZH; Wylie g+h),
// and kssa spelt as k and retroflex s: one stack, as the letters gh, dh, bh,
// dzh and kSh are.
bool isAspirate(const Cut* c) {
    const int first = c[0].codePoint;
    if (first == 0x0F40 && c[1].codePoint == 0x0F65) return true;  // kssa spelt k and retroflex s (ALA-LC kṣ)
    return c[1].codePoint == kHa &&
           (first == 0x0F42 || first == 0x0F51 || first == 0x0F4C || first == 0x0F56 || first == 0x0F5B);
}

// Consonant stacks that the schemes write without "+": superscript and
// root, root and subscript, the three of superscript, root and a subscript
// ya, ra or wa (sgra, rgya, rtswa), and a root with a subscript ya or ra and
// then wa (grwa, phywa).
bool isRegularStack(const SchemeLetters& s, const Cut* c, int n) {
    if (n == 1) return true;
    if (n == 2)
        return isSuperscriptRoot(s, c[0].letter, c[1].letter) || isRootSubscript(s, c[0].letter, c[1].letter) ||
               isAspirate(c);
    if (n == 3) {
        const int third = c[2].codePoint;
        if (isSuperscriptRoot(s, c[0].letter, c[1].letter) && isRootSubscript(s, c[1].letter, c[2].letter) &&
            third != kLa)
            return true;
        const int second = c[1].codePoint;
        return isRootSubscript(s, c[0].letter, c[1].letter) && (second == kYa || second == kRa) && third == kWa;
    }
    return false;
}


// One stack: its consonants (the first as it stands, the others in their
// subjoined forms), then its vowels and marks. A "+"-joined a-chung under a
// stack that carries a vowel other than the inherent a is the long-vowel
// mark, as this system's writer once spelt long vowels (g+'A, K+'I).
void stackCodes(const Cut* consonants, int n, const Cut* tail, int tailCount, CodeSink& out, bool longMark = false) {
    bool ownVowel = false;
    for (int i = 0; i < tailCount; ++i) ownVowel = ownVowel || tail[i].role == Role::Vowel;
    if (n == 0) {
        out.put(kLetterA);
    } else {
        out.put(consonants[0].codePoint);
        for (int i = 1; i < n; ++i) {
            const int cp = consonants[i].codePoint;
            if (cp == kAChung && ownVowel && consonants[i].joined && i == n - 1) out.put(kLongVowelMark);
            else out.put(cp + kSubjoinedOffset);
        }
    }
    if (longMark) out.put(kLongVowelMark);
    for (int i = 0; i < tailCount; ++i)
        if (tail[i].role == Role::Vowel || tail[i].role == Role::Mark) out.put(tail[i].codePoint);
}

// The consonants of a run that a vowel closes: the stack that takes the
// vowel begins at the returned index; the consonants before it stand alone.
int stackStart(const SchemeLetters& s, const Cut* run, int n) {
    for (int i = 1; i < n; ++i)
        if (run[i].joined) {
            // From the first "+" group on, everything up to the vowel is one stack.
            return i - 1;
        }
    for (int k = n >= 3 ? 3 : n; k >= 2; --k)
        if (isRegularStack(s, run + n - k, k)) return n - k;
    return n - 1;
}

}  // namespace

int letterCodePoint(const Conversion& c, const Letter& letter) {
    if (c.aw.keys == nullptr) return 0;
    const int i0 = letterIndex(static_cast<unsigned char>(letter.text[0]));
    int cell;
    if (letter.length == 1) {
        cell = awKeyCell(0, 0, i0);
    } else if (letter.length == 2) {
        cell = awKeyCell(0, i0, letterIndex(static_cast<unsigned char>(letter.text[1])));
    } else {
        cell = awKeyCell(i0, letterIndex(static_cast<unsigned char>(letter.text[1])),
                         letterIndex(static_cast<unsigned char>(letter.text[2])));
    }
    return c.aw.keys[cell];
}

namespace {

// The decimal digits of U+0F00..U+0FFF (3840..4095, four digits each),
// the code points nearly every call writes.
constexpr auto kTibetanDecimal = [] {
    std::array<std::array<char, 4>, 256> digits{};
    for (int i = 0; i < 256; ++i) {
        int value = 0x0F00 + i;
        for (int k = 3; k >= 0; --k) {
            digits[i][k] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    }
    return digits;
}();

}  // namespace

int renderTibetanCodePoint(FileFormat target, int codePoint, char* out) {
    switch (target) {
        case FileFormat::Utf8Text: {  // Tibetan code points: three bytes
            const unsigned v = static_cast<unsigned>(codePoint) & 0xFFFF;
            if (v < 0x80) {
                out[0] = static_cast<char>(v);
                return 1;
            }
            if (v < 0x800) {
                out[0] = static_cast<char>(0xC0 | (v >> 6));
                out[1] = static_cast<char>(0x80 | (v & 0x3F));
                return 2;
            }
            out[0] = static_cast<char>(0xE0 | (v >> 12));
            out[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (v & 0x3F));
            return 3;
        }
        case FileFormat::UnicodeText:
            out[0] = static_cast<char>(codePoint & 0xFF);
            out[1] = static_cast<char>((codePoint >> 8) & 0xFF);
            return 2;
        case FileFormat::Rtf:
        case FileFormat::WebPage: {
            // "\uN " for RTF: the blank ends the control word, so a digit
            // written next can never run into the number. "&#N;" for a web
            // page: closed by ";" for the same reason.
            const bool rtf = target == FileFormat::Rtf;
            int n = 0;
            out[n++] = rtf ? '\\' : '&';
            out[n++] = rtf ? 'u' : '#';
            if (codePoint >= 0x0F00 && codePoint <= 0x0FFF) {
                const std::array<char, 4>& digits = kTibetanDecimal[codePoint - 0x0F00];
                for (char digit : digits) out[n++] = digit;
                out[n++] = rtf ? ' ' : ';';
                return n;
            }
            char digits[12];
            int d = 0;
            unsigned value = codePoint < 0 ? 0u - static_cast<unsigned>(codePoint) : static_cast<unsigned>(codePoint);
            do {
                digits[d++] = static_cast<char>('0' + value % 10);
                value /= 10;
            } while (value != 0);
            if (codePoint < 0) out[n++] = '-';
            while (d > 0) out[n++] = digits[--d];
            out[n++] = rtf ? ' ' : ';';
            return n;
        }
        default: {
            // Plain 8-bit text cannot carry Unicode Tibetan.
            static constexpr char kNoUnicodeInText[] = "Check Converter at Zedazo001\n";
            for (int i = 0; i < static_cast<int>(sizeof kNoUnicodeInText) - 1; ++i) out[i] = kNoUnicodeInText[i];
            return static_cast<int>(sizeof kNoUnicodeInText) - 1;
        }
    }
}

void writeTibetanCodePoint(Conversion& c, int codePoint) {
    char bytes[kMaxRenderedCodePoint];
    c.targetFile.write(bytes, static_cast<std::size_t>(renderTibetanCodePoint(renderedFormat(c), codePoint, bytes)));
}

namespace {

// A stack found in a word: its consonants cut[from .. from + consonants),
// its vowels and marks cut[tailFrom .. tailFrom + tailCount); or a sign
// (tsheg, shad, digit) on its own.
struct ParsedStack {
    int from = 0;
    int consonants = 0;
    int tailFrom = 0;
    int tailCount = 0;
    bool longMark = false;
    bool sign = false;
    bool joined = false;  // a "+" joins its consonants
};

struct ParsedWord {
    Cut cut[kMaxWordLength];
    int n = 0;
    ParsedStack stacks[kMaxWordLength];
    int m = 0;
};

// Cuts a word into letters and reads them as stacks; false when the word
// cannot be cut into letters of the scheme.
bool parseWord(const Conversion& c, const char* text, int length, ParsedWord& w) {
    if (length < 1 || length > kMaxWordLength) return false;
    const SchemeLetters& s = schemeLetters(c.sourceEncoding);
    Letter letters[kMaxWordLength];
    int count = 0;
    if (!cutIntoLetters(s, text, length, letters, count)) return false;

    Cut* cut = w.cut;
    bool plus = false;
    for (int i = 0; i < count; ++i) {
        const Letter& l = letters[i];
        const bool plusSign = l.length == 1 && l.text[0] == '+';
        const LetterKind kind = letterKind(s, l.text, l.length);
        int cp = plusSign ? 0 : letterCodePoint(c, l);
        Role role = plusSign ? Role::Plus : roleOf(s, l, kind, cp);
        if (role == Role::None) return false;
        if (role == Role::Plus) {
            plus = true;
            continue;
        }
        // The letter a under which "+" joins another letter is the consonant a (a+yo).
        const bool nextPlus = i + 1 < count && letters[i + 1].length == 1 && letters[i + 1].text[0] == '+';
        if (role == Role::Inherent && nextPlus) {
            role = Role::Consonant;
            cp = kLetterA;
        }
        cut[w.n++] = {l, role, cp, plus && role == Role::Consonant};
        plus = false;
    }

    // Consonants waiting for their vowel; the stack that the last vowel
    // closed takes a second vowel or a mark after it (ai, oM, aH).
    int runStart = 0;
    int runLength = 0;
    ParsedStack* open = nullptr;
    auto add = [&](const ParsedStack& st) -> ParsedStack* {
        w.stacks[w.m] = st;
        return &w.stacks[w.m++];
    };
    // ACIP writes a long vowel as an a-chung between the stack and its vowel
    // (K'I, G'A); after a vowel the a-chung is a letter of its own (BA'I).
    const bool acip = c.sourceEncoding == EncodingId::ACIP;
    // Consonants after the last vowel: suffixes, each alone, except what a
    // "+" joins.
    auto flushRun = [&] {
        for (int k = runStart; runLength > 0 && k < runStart + runLength;) {
            int end = k + 1;
            while (end < runStart + runLength && cut[end].joined) ++end;
            ParsedStack st;
            st.from = k;
            st.consonants = end - k;
            st.joined = end - k > 1;
            add(st);
            k = end;
        }
        runLength = 0;
    };
    for (int i = 0; i < w.n; ++i) {
        const Cut& u = cut[i];
        if (u.role == Role::Consonant) {
            if (runLength == 0) {
                open = nullptr;
                runStart = i;
            }
            ++runLength;
            continue;
        }
        if (u.role == Role::Sign) {
            open = nullptr;
            flushRun();
            ParsedStack st;
            st.sign = true;
            st.tailFrom = i;
            st.tailCount = 1;
            add(st);
            continue;
        }
        // A vowel, the inherent a or a mark.
        if (runLength == 0 && open != nullptr) {
            ++open->tailCount;  // another vowel or mark of the same stack
            continue;
        }
        ParsedStack st;
        st.longMark = acip && runLength >= 2 && cut[i - 1].codePoint == kAChung && !cut[i - 1].joined;
        if (st.longMark) --runLength;
        const int runEnd = runStart + runLength;
        const int start = runLength > 0 ? runStart + stackStart(s, cut + runStart, runLength) : i;
        for (int k = runStart; k < start && runLength > 0; ++k) {
            ParsedStack single;
            single.from = k;
            single.consonants = 1;
            add(single);
        }
        st.from = start;
        st.consonants = runLength > 0 ? runEnd - start : 0;
        for (int k = start + 1; k < runEnd; ++k) st.joined = st.joined || cut[k].joined;
        st.tailFrom = i;
        st.tailCount = 1;
        open = add(st);
        runLength = 0;
    }
    flushRun();
    return true;
}

// A stack that a vowel, the inherent a or a mark closed (g+X, kaH).
bool hasVowel(const ParsedStack& st) {
    return st.tailCount > 0 || st.longMark;
}

// A letter that may stand in the root of a syllable: the native alphabet
// and the aspirates (dhA, bhyo); not the retroflex letters, which the schemes
// write in capitals (T, Sh), so that a capitalised English word (Tom) is no
// syllable.
bool isNativeLetter(int cp) {
    if (cp < kFirstConsonant || cp > 0x0F69) return false;
    switch (cp) {
        case 0x0F4A: case 0x0F4B: case 0x0F4C: case 0x0F4D: case 0x0F4E: case 0x0F65:
            return false;
        default: return true;
    }
}

bool isSingleBare(const ParsedStack& st) {
    return !st.sign && st.consonants == 1 && st.tailCount == 0 && !st.longMark;
}

// The root letter of a regular stack of the word.
const Letter& rootOf(const SchemeLetters& s, const ParsedWord& w, const ParsedStack& st) {
    const Cut* c = w.cut + st.from;
    if (st.consonants >= 2 && isSuperscriptRoot(s, c[0].letter, c[1].letter)) return c[1].letter;
    return c[0].letter;
}

// True when the word is a native syllable: a prefix that fits its root, a
// regular root stack of native letters with its vowel, suffixes (a second
// one sa), and the particles of a-chung ('i, 'o, 'am, 'ang, 'is ...).
bool isNativeWord(const SchemeLetters& s, const ParsedWord& w) {
    const int m = w.m;
    int r = -1;
    for (int i = 0; i < m && r < 0; ++i) {
        if (w.stacks[i].sign || w.stacks[i].joined) return false;
        if (hasVowel(w.stacks[i])) r = i;
    }
    if (r < 0 || r > 1) return false;
    const ParsedStack& root = w.stacks[r];
    for (int k = 0; k < root.consonants; ++k)
        if (!isNativeLetter(w.cut[root.from + k].codePoint)) return false;
    // One vowel on the root (goes is no syllable), no Sanskrit marks.
    int vowels = 0;
    for (int k = 0; k < root.tailCount; ++k) {
        const Role role = w.cut[root.tailFrom + k].role;
        if (role == Role::Mark) return false;
        vowels += role == Role::Vowel || role == Role::Inherent ? 1 : 0;
    }
    if (vowels != 1) return false;
    if (r == 1) {
        const ParsedStack& prefix = w.stacks[0];
        if (!isSingleBare(prefix) || root.consonants == 0) return false;
        const Letter& p = w.cut[prefix.from].letter;
        const int first = w.cut[root.from].codePoint;
        const bool baRule = w.cut[prefix.from].codePoint == 0x0F56 && root.consonants >= 2 &&
                            (first == kRa || first == kLa || first == 0x0F66);
        if (!isPrefixRoot(s, p, rootOf(s, w, root)) && !baRule) return false;
    }
    int i = r + 1;
    const auto bare = [&](int k) { return k < m && isSingleBare(w.stacks[k]); };
    const auto letterAt = [&](int k) -> const Letter& { return w.cut[w.stacks[k].from].letter; };
    const auto codeAt = [&](int k) { return w.cut[w.stacks[k].from].codePoint; };
    // 'am and 'ang after an open syllable: mi'am, de'ang.
    if (m == r + 3 && !w.stacks[r + 1].sign && w.stacks[r + 1].consonants == 1 && codeAt(r + 1) == kAChung &&
        bare(r + 2) && (codeAt(r + 2) == 0x0F58 || codeAt(r + 2) == 0x0F44))
        return true;
    if (bare(i) && isSuffix(s, letterAt(i))) {
        ++i;
        if (bare(i) && isSecondSuffix(s, letterAt(i))) ++i;
    }
    while (i < m) {
        const ParsedStack& st = w.stacks[i];
        if (st.sign || st.consonants != 1 || codeAt(i) != kAChung || st.tailCount != 1 || !hasVowel(st))
            return false;
        ++i;
        if (bare(i) && isSuffix(s, letterAt(i))) ++i;
    }
    return true;
}

void emitStacks(const ParsedWord& w, CodeSink& out) {
    for (int i = 0; i < w.m; ++i) {
        const ParsedStack& st = w.stacks[i];
        if (st.sign) {
            out.put(w.cut[st.tailFrom].codePoint);
            continue;
        }
        stackCodes(w.cut + st.from, st.consonants, w.cut + st.tailFrom, st.tailCount, out, st.longMark);
    }
}

}  // namespace

int syllableCodes(const Conversion& c, const char* text, int length, uint16_t* codes) {
    ParsedWord w;
    if (!parseWord(c, text, length, w)) return -1;
    CodeSink out{codes};
    emitStacks(w, out);

    // The letter table gives long vowels and aspirates as one code point (I
    // is U+0F73, gh U+0F43); Unicode Tibetan is written in canonical form.
    int total = toCanonicalFormInPlace(codes, out.count, kMaxSyllableCodes);
    if (total < 0) total = out.count;
    // A long-vowel mark given twice (g+'A) is one.
    int kept = 0;
    for (int i = 0; i < total; ++i) {
        if (codes[i] == kLongVowelMark && kept > 0 && codes[kept - 1] == kLongVowelMark) continue;
        codes[kept++] = codes[i];
    }
    return kept;
}

SyllableShape syllableShape(const Conversion& c, const char* text, int length) {
    ParsedWord w;
    if (!parseWord(c, text, length, w)) return SyllableShape::None;
    const SchemeLetters& s = schemeLetters(c.sourceEncoding);
    bool joined = false;
    bool allVowelled = w.m > 0;
    bool anyVowel = false;
    for (int i = 0; i < w.m; ++i) {
        const ParsedStack& st = w.stacks[i];
        if (st.sign) return SyllableShape::None;
        joined = joined || st.joined;
        // Marks with neither a letter nor a vowel under them (X alone) are no syllable.
        bool vowel = st.longMark;
        for (int k = 0; k < st.tailCount; ++k) {
            const Role r = w.cut[st.tailFrom + k].role;
            vowel = vowel || r == Role::Vowel || r == Role::Inherent;
        }
        if (st.consonants == 0 && !vowel) return SyllableShape::None;
        allVowelled = allVowelled && hasVowel(st);
        anyVowel = anyVowel || hasVowel(st);
    }
    if (!anyVowel) return SyllableShape::None;
    if (isNativeWord(s, w)) return SyllableShape::Native;
    if (joined && allVowelled) return SyllableShape::Stack;
    if (w.m == 1) {
        // One stack: of native letters and aspirates a syllable (dha, hU~M);
        // with a retroflex letter (Ta, The) only among Tibetan words.
        bool native = true;
        for (int k = 0; k < w.stacks[0].consonants; ++k)
            native = native && isNativeLetter(w.cut[w.stacks[0].from + k].codePoint);
        return native ? SyllableShape::Stack : SyllableShape::Stacks;
    }
    if (allVowelled) return SyllableShape::Stacks;
    return SyllableShape::None;
}

int cutsIntoLetters(const Conversion& c, const char* text, int length) {
    if (length < 1 || length > kMaxWordLength) return 0;
    Letter cut[kMaxWordLength];
    int cutCount = 0;
    return cutIntoLetters(schemeLetters(c.sourceEncoding), text, length, cut, cutCount) ? 1 : 0;
}

int convertSyllable(Conversion& c, const char* text, int length) {
    uint16_t codes[kMaxSyllableCodes];
    const int count = syllableCodes(c, text, length, codes);
    if (count < 0) return 0;
    for (int i = 0; i < count; ++i) writeTibetanCodePoint(c, codes[i]);
    return 1;
}

}  // namespace brellin
