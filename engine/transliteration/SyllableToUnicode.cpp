// One transliterated Tibetan syllable to Unicode: the word is cut into the
// letters of the scheme, the letters are grouped at the vowels, and the first
// group is analysed into prefix, superscript, root, subscript and vowel, the
// rest into suffix and second suffix. Each part goes out as one stack.
#include "engine/transliteration/TransliterationToUnicode.h"

#include <array>

#include "engine/output/CanonicalTibetan.h"

namespace brellin {

namespace {

constexpr int kLetterA = 0x0F68;
constexpr int kAChung = 0x0F60;
constexpr int kLongVowelMark = 0x0F71;
constexpr int kFirstConsonant = 0x0F40;
constexpr int kLastConsonant = 0x0F6A;
constexpr int kSubjoinedOffset = 0x50;

bool isVowelSign(int cp) {
    return (cp >= 0x0F72 && cp <= 0x0F7D) || cp == 0x0F80 || cp == 0x0F81;
}

// A syllable cut into letters and grouped into segments (each segment ends
// with its vowel, or with the last letter).
struct Syllable {
    Letter letters[kMaxWordLength];
    LetterKind kinds[kMaxWordLength];
    int count = 0;
    int segmentStart[kMaxWordLength];
    int segmentLength[kMaxWordLength];
    int segmentCount = 0;
    int vowels = 0;
    bool analysable = true;
};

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

// Step 2: segments; "+" is dropped and, like Sanskrit letters and vowels,
// makes the syllable one that is written stack by stack without analysis.
void groupIntoSegments(const SchemeLetters& s, const Letter* cut, int cutCount, Syllable& syl) {
    int open = -1;  // start of the segment being collected
    for (int i = 0; i < cutCount; ++i) {
        const LetterKind kind = letterKind(s, cut[i].text, cut[i].length);
        const bool last = i == cutCount - 1;
        if (kind == LetterKind::Plus) {
            syl.analysable = false;
        } else {
            if (kind == LetterKind::SanskritLetter || kind == LetterKind::SanskritVowel) syl.analysable = false;
            if (kind == LetterKind::Vowel) ++syl.vowels;
            if (open < 0) open = syl.count;
            syl.kinds[syl.count] = kind;
            syl.letters[syl.count++] = cut[i];
            if (kind != LetterKind::Vowel && kind != LetterKind::SanskritVowel && !last) continue;
        }
        if (open >= 0 && (kind != LetterKind::Plus || last)) {
            syl.segmentStart[syl.segmentCount] = open;
            syl.segmentLength[syl.segmentCount++] = syl.count - open;
            open = -1;
        }
    }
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

// One stack: the first letter as it stands, the consonants after it in
// their subjoined forms, vowel signs and marks unchanged.
void stackCodes(const Conversion& c, const SchemeLetters& s, const Letter* letters, int count, CodeSink& out) {
    if (count < 1) return;
    const int first = letterCodePoint(c, letters[0]);
    if (isVowelSign(first)) out.put(kLetterA);
    out.put(first);
    for (int i = 1; i < count; ++i) {
        const Letter& l = letters[i];
        // The inherent vowel is written by the stack itself.
        if (letterKind(s, l.text, l.length) == LetterKind::Vowel && (l.text[0] == 'a' || l.text[0] == 'A')) return;
        int cp = letterCodePoint(c, l);
        if (cp >= kFirstConsonant && cp <= kLastConsonant)
            cp = (cp == kAChung && i == count - 2) ? kLongVowelMark : cp + kSubjoinedOffset;
        out.put(cp);
    }
}

// Writes the first segment of an analysable syllable: a prefix that stands
// before the root stack is written on its own.
void analysedSegmentCodes(const Conversion& c, const SchemeLetters& s, const Letter* l, int e, CodeSink& out) {
    bool prefixAlone = false;
    if (e == 3) {
        prefixAlone = !isRootSubscript(s, l[0], l[1]) && !isSuperscriptRoot(s, l[0], l[1]) && isPrefixRoot(s, l[0], l[1]);
    } else if (e == 4) {
        if (isSuperscriptRoot(s, l[0], l[1]) && isRootSubscript(s, l[1], l[2]))
            prefixAlone = false;
        else
            prefixAlone = (isSuperscriptRoot(s, l[1], l[2]) && isPrefixRoot(s, l[0], l[2])) ||
                          (isPrefixRoot(s, l[0], l[1]) && isRootSubscript(s, l[1], l[2]));
    } else if (e == 5) {
        prefixAlone = isPrefixRoot(s, l[0], l[2]) && isRootSubscript(s, l[2], l[3]) && isSuperscriptRoot(s, l[1], l[2]);
    }
    if (prefixAlone) {
        stackCodes(c, s, l, 1, out);
        stackCodes(c, s, l + 1, e - 1, out);
    } else {
        stackCodes(c, s, l, e, out);
    }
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
    c.targetFile.write(bytes, static_cast<std::size_t>(renderTibetanCodePoint(c.targetFormat, codePoint, bytes)));
}

int syllableCodes(const Conversion& c, const char* text, int length, uint16_t* codes) {
    if (length < 1 || length > kMaxWordLength) return -1;
    const SchemeLetters& s = schemeLetters(c.sourceEncoding);
    Letter cut[kMaxWordLength];
    int cutCount = 0;
    if (!cutIntoLetters(s, text, length, cut, cutCount)) return -1;

    Syllable syl;
    groupIntoSegments(s, cut, cutCount, syl);
    const Letter* seg[kMaxWordLength];
    for (int i = 0; i < syl.segmentCount; ++i) seg[i] = syl.letters + syl.segmentStart[i];
    const int* len = syl.segmentLength;

    CodeSink out{codes};
    if (!syl.analysable) {
        for (int i = 0; i < syl.segmentCount; ++i) stackCodes(c, s, seg[i], len[i], out);
    } else if (syl.vowels == 1) {
        analysedSegmentCodes(c, s, seg[0], len[0], out);
        if (syl.segmentCount >= 2) {
            const Letter* rest = seg[1];
            if (len[1] == 1 && isSuffix(s, rest[0])) {
                stackCodes(c, s, rest, 1, out);
            } else if (len[1] == 2 && isSuffix(s, rest[0]) && isSecondSuffix(s, rest[1])) {
                stackCodes(c, s, rest, 1, out);
                stackCodes(c, s, rest + 1, 1, out);
            }
            // Anything else after the vowel is no suffix and is not written.
        }
    } else if (syl.vowels == 2 && syl.segmentCount == 2 && seg[1][0].length == 1 && seg[1][0].text[0] == '\'') {
        // A syllable with the particle of a-chung and a vowel after it.
        if (isParticleVowel(s, seg[1][len[1] - 1]))
            analysedSegmentCodes(c, s, seg[0], len[0], out);
        else
            stackCodes(c, s, seg[0], len[0], out);
        stackCodes(c, s, seg[1], len[1], out);
    } else {
        for (int i = 0; i < syl.segmentCount; ++i) stackCodes(c, s, seg[i], len[i], out);
    }
    // The letter table gives long vowels as one code point (I is U+0F73);
    // Unicode Tibetan is written in canonical form.
    const int canonical = toCanonicalFormInPlace(codes, out.count, kMaxSyllableCodes);
    return canonical >= 0 ? canonical : out.count;
}

void writeStack(Conversion& c, const Letter* letters, int count) {
    uint16_t codes[kMaxSyllableCodes];
    CodeSink out{codes};
    stackCodes(c, schemeLetters(c.sourceEncoding), letters, count, out);
    const int canonical = toCanonicalFormInPlace(codes, out.count, kMaxSyllableCodes);
    const int n = canonical >= 0 ? canonical : out.count;
    for (int i = 0; i < n; ++i) writeTibetanCodePoint(c, codes[i]);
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
