// SPDX-License-Identifier: Apache-2.0
// The transliteration test of inspection: each word of the Latin text is
// cut into the letters of each scheme and checked against the Tibetan
// syllable grammar written in that scheme's letters (prefix, superscript,
// root, subscript, vowel, suffixes, a particle after an a-chung), or taken as
// one Sanskrit stack. The scheme that accepts the most words, and at least
// a third of them, is the text's scheme. No table is read: the letters and their
// combinations are the engine's compiled-in scheme letters.
#include <algorithm>
#include <cctype>

#include "engine/detect/DetectScan.h"
#include "engine/transliteration/AlaLcLetters.h"
#include "engine/transliteration/SchemeLetters.h"

namespace brellin::detect {

namespace {

// The schemes, in the order a tie is settled: Wylie before THDL Wylie
// (their letters are the same), then ACIP and ALA-LC.
constexpr EncodingId kSchemes[] = {EncodingId::Wylie, EncodingId::THDLWylie, EncodingId::ACIP, EncodingId::LCWylie};

constexpr int kMaxLetters = 24;

struct Cut {
    Letter letter;
    LetterKind kind;
};

// The longest letter of up to three characters at each position.
bool cutLetters(const SchemeLetters& s, const std::string& word, Cut* out, int& count) {
    count = 0;
    std::size_t pos = 0;
    while (pos < word.size()) {
        int best = 0;
        LetterKind kind = LetterKind::None;
        for (int n = 1; n <= kMaxLetterLength && pos + static_cast<std::size_t>(n) <= word.size(); ++n) {
            const LetterKind k = letterKind(s, word.data() + pos, n);
            if (k != LetterKind::None) {
                best = n;
                kind = k;
            }
        }
        if (best == 0 || count >= kMaxLetters) return false;
        Cut& c = out[count++];
        for (int i = 0; i < best; ++i) c.letter.text[i] = word[pos + static_cast<std::size_t>(i)];
        c.letter.length = best;
        c.kind = kind;
        pos += static_cast<std::size_t>(best);
    }
    return count > 0;
}

bool isVowel(const Cut& c) { return c.kind == LetterKind::Vowel || c.kind == LetterKind::SanskritVowel; }

bool isAchung(const Cut& c) { return c.letter.length == 1 && c.letter.text[0] == '\''; }

// The consonants before the vowel form a head: [prefix] [superscript] root [subscript [subscript]].
bool isHead(const SchemeLetters& s, const Cut* c, int n) {
    auto consonant = [&](int i) { return c[i].kind == LetterKind::Consonant; };
    for (int i = 0; i < n; ++i)
        if (!consonant(i)) return false;
    const Letter* l[5];
    for (int i = 0; i < n && i < 5; ++i) l[i] = &c[i].letter;
    switch (n) {
        case 1:
            return true;
        case 2:
            return isPrefixRoot(s, *l[0], *l[1]) || isSuperscriptRoot(s, *l[0], *l[1]) ||
                   isRootSubscript(s, *l[0], *l[1]);
        case 3:
            return (isPrefixRoot(s, *l[0], *l[2]) &&
                    (isSuperscriptRoot(s, *l[1], *l[2]) || isRootSubscript(s, *l[1], *l[2]))) ||
                   (isPrefixRoot(s, *l[0], *l[1]) && isRootSubscript(s, *l[1], *l[2])) ||
                   (isSuperscriptRoot(s, *l[0], *l[1]) && isRootSubscript(s, *l[1], *l[2])) ||
                   (isRootSubscript(s, *l[0], *l[1]) && isRootSubscript(s, *l[0], *l[2]));
        case 4:
            return isPrefixRoot(s, *l[0], *l[2]) && isSuperscriptRoot(s, *l[1], *l[2]) &&
                   isRootSubscript(s, *l[2], *l[3]);
        default:
            return false;
    }
}

// After the vowel: [suffix [second suffix]], then at most one particle
// written with the a-chung ('i, 'o, 'u, 'am, 'ang, 'is, 'os ...).
bool isTail(const SchemeLetters& s, const Cut* c, int n) {
    int i = 0;
    auto particleAt = [&](int k) {
        if (k >= n || !isAchung(c[k]) || k + 1 >= n || !isVowel(c[k + 1])) return false;
        int j = k + 2;
        if (j < n && isSuffix(s, c[j].letter)) ++j;
        return j == n;
    };
    if (particleAt(0)) return true;
    if (i < n && c[i].kind == LetterKind::Consonant && isSuffix(s, c[i].letter)) ++i;
    if (particleAt(i)) return true;
    if (i < n && c[i].kind == LetterKind::Consonant && isSecondSuffix(s, c[i].letter)) ++i;
    // Marks of a Sanskrit syllable after the vowel (~M, H).
    while (i < n && c[i].kind == LetterKind::SanskritLetter) ++i;
    return i == n;
}

// Whether the scheme's grammar accepts a word as one Tibetan syllable.
bool accepts(const SchemeLetters& s, const std::string& word) {
    Cut c[kMaxLetters];
    int n = 0;
    if (!cutLetters(s, word, c, n)) return false;
    bool plus = false;
    for (int i = 0; i < n; ++i) plus = plus || c[i].kind == LetterKind::Plus;
    int v = 0;
    while (v < n && !isVowel(c[v])) ++v;
    if (v == n) return false;  // no vowel: no syllable
    // Stacks joined by "+" (pad+ma, g+'A): every part a letter, ending in a vowel or a mark.
    if (plus) return c[0].kind != LetterKind::Plus && c[n - 1].kind != LetterKind::Plus;
    // A Sanskrit letter in the head: one stack (Ta, dhA, kSha).
    bool sanskrit = false;
    for (int i = 0; i < v; ++i) sanskrit = sanskrit || c[i].kind == LetterKind::SanskritLetter;
    if (sanskrit) {
        for (int i = 0; i < v; ++i)
            if (c[i].kind != LetterKind::Consonant && c[i].kind != LetterKind::SanskritLetter) return false;
        return v <= 3 && isTail(s, c + v + 1, n - v - 1);
    }
    if (v == 0) {
        // The letter a stands as the root and carries a vowel (ai, au, a'i)
        // or is the vowel of a root-less syllable; other vowels do not begin a word.
        if (!isInherentVowel(s, c[0].letter) && n > 1) return false;
        int next = 1;
        if (next < n && isVowel(c[next]) && !isInherentVowel(s, c[next].letter)) ++next;
        return isTail(s, c + next, n - next);
    }
    if (!isHead(s, c, v)) return false;
    int next = v + 1;
    // Two vowels: ai, au (the second the scheme's own vowel letters).
    if (next < n && isVowel(c[next]) && !isAchung(c[next]) && c[v].letter.length == 1 &&
        isInherentVowel(s, c[v].letter) && !isInherentVowel(s, c[next].letter))
        ++next;
    return isTail(s, c + next, n - next);
}

// Decodes the UTF-8 sample into words of the engine's byte form of each
// character: ASCII as it is, ALA-LC's letters as a diacritic byte before
// their letter (the ring below after it), the a-chung ʼ as "'", bytes of an
// 8-bit file (U+0080..U+00FF) as those bytes. A character none of these
// marks the word as no syllable of any scheme.
struct Word {
    std::string bytes;
    bool latinLetter = false;  // holds at least one Latin letter
    bool foreign = false;      // holds a character no scheme writes
};

bool isBreak(char32_t cp) {
    switch (cp) {
        case ' ': case ',': case ';': case ':': case '!': case '?': case '"': case '(': case ')': case '[':
        case ']': case '{': case '}': case '/': case '|': case '*': case '#': case '<': case '>': case '=':
        case '_': case '&': case U'\u201C': case U'\u201D': case U'\u00AB': case U'\u00BB': case U'\u2013':
        case U'\u2014':
            return true;
        default:
            return false;
    }
}

std::vector<Word> words(const std::string& sample) {
    std::vector<Word> out;
    Word w;
    auto finish = [&]() {
        // A full stop or hyphen at the end of a word is punctuation (ALA-LC's shad, a sentence end).
        while (!w.bytes.empty() && (w.bytes.back() == '.' || w.bytes.back() == '-')) w.bytes.pop_back();
        while (!w.bytes.empty() && w.bytes.front() == '-') w.bytes.erase(0, 1);
        if (!w.bytes.empty() && w.latinLetter) out.push_back(w);
        w = Word{};
    };
    std::size_t i = 0;
    while (i < sample.size()) {
        const unsigned char b = static_cast<unsigned char>(sample[i]);
        const int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < sample.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(sample[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (isBreak(cp)) {
            finish();
            continue;
        }
        int diacritic = 0, base = 0;
        if (cp < 0x80) {
            w.bytes += static_cast<char>(cp);
            w.latinLetter = w.latinLetter || std::isalpha(static_cast<int>(cp));
        } else if (splitAlaLcLetter(cp, diacritic, base)) {
            if (diacritic == 0xF4) {
                w.bytes += static_cast<char>(base);
                w.bytes += static_cast<char>(diacritic);
            } else {
                w.bytes += static_cast<char>(diacritic);
                w.bytes += static_cast<char>(base);
            }
            w.latinLetter = true;
        } else if ((diacritic = alaLcDiacriticOfMark(cp)) != 0) {
            // A combining mark follows its letter; the engine's form puts it before (the ring below after).
            if (diacritic == 0xF4 || w.bytes.empty()) {
                w.bytes += static_cast<char>(diacritic);
            } else {
                w.bytes.insert(w.bytes.size() - 1, 1, static_cast<char>(diacritic));
            }
        } else if (const int letter = alaLcLetterOfModifier(cp); letter != 0) {
            w.bytes += static_cast<char>(letter);
        } else if (cp == U'\u2019') {
            w.bytes += '\'';  // a typographic apostrophe written for the a-chung
        } else if (cp >= 0x80 && cp <= 0xFF) {
            w.bytes += static_cast<char>(cp);
            w.latinLetter = w.latinLetter || (cp >= 0xC0 && cp != 0xD7 && cp != 0xF7);
        } else {
            w.foreign = true;
            w.latinLetter = w.latinLetter || (cp >= 0x100 && cp < 0x250);
        }
    }
    finish();
    return out;
}

// A word in ALA-LC as librarians write it: a capital at the start of a title
// or sentence (after the diacritic of its letter) is the small letter.
std::string lowered(const std::string& word) {
    std::string out = word;
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (static_cast<unsigned char>(ch) < 0x80) break;
    }
    return out;
}

}  // namespace

void guessScheme(const std::string& latinSample, Inspection& out) {
    const std::vector<Word> sample = words(latinSample);
    out.latinWords = static_cast<long long>(sample.size());
    if (sample.empty()) return;
    for (EncodingId scheme : kSchemes) {
        const SchemeLetters& s = schemeLetters(scheme);
        long long accepted = 0;
        for (const Word& w : sample) {
            if (w.foreign) continue;
            if (accepts(s, scheme == EncodingId::LCWylie ? lowered(w.bytes) : w.bytes)) ++accepted;
        }
        out.schemes.push_back({scheme, accepted});
    }
    std::stable_sort(out.schemes.begin(), out.schemes.end(),
                     [](const SchemeScore& a, const SchemeScore& b) { return a.acceptedWords > b.acceptedWords; });
    const SchemeScore& best = out.schemes.front();
    // At least a third of the words: English, where a few words read as
    // syllables ("the", "men", "dang"), stays below it; transliterated text
    // with English notes stays above.
    if (best.acceptedWords > 0 && 3 * best.acceptedWords >= out.latinWords) out.scheme = best.scheme;
}

}  // namespace brellin::detect
