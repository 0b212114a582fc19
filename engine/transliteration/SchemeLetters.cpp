// SPDX-License-Identifier: Apache-2.0
// Letter sets and combination tests of the four transliteration schemes,
// built once from their written-out lists and only read afterwards.
#include "engine/transliteration/SchemeLetters.h"

#include <algorithm>
#include <cstring>

namespace brellin {

namespace {

// This caps the letters kept per scheme. addLetters drops any letter beyond it without a sign.
constexpr int kMaxSchemeLetters = 96;
// This caps each of the three pair tables. addPair drops pairs beyond it.
constexpr int kMaxPairs = 128;
// This caps the suffixes, the second suffixes and the particle vowels each.
constexpr int kMaxSuffixes = 16;

// A letter of up to three bytes packed into one number, first byte highest.
uint32_t packLetter(const char* text, int length) {
    // Bytes past `length` are zero, so "kh" packs to 0x6B6800 and "k" to 0x6B0000. A letter
    // therefore sorts just before the longer letters it begins, and any bytes past
    // kMaxLetterLength are ignored.
    uint32_t key = 0;
    for (int i = 0; i < kMaxLetterLength; ++i)
        key = (key << 8) | (i < length ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

struct LetterEntry {
    uint32_t key;
    LetterKind kind;
};

// hasPair compares only this first byte of the first letter, but the whole packed second letter.
struct Pair {
    unsigned char first;  // first character of the first letter
    uint32_t second;      // the whole second letter
};

// Written-out form of a scheme: letters separated by blanks.
struct PairSpec {
    const char* first;  // for subscripts: the subscript letter; the list then names the roots
    const char* list;
};

// The blank-separated lists of one scheme. The constructor of SchemeLetters turns them into sorted
// keys, direct look-up tables and pair lists.
struct SchemeSpec {
    const char* vowels;
    const char* consonants;
    const char* sanskritLetters;
    const char* sanskritVowels;
    PairSpec prefixes[5];
    PairSpec subscripts[4];
    PairSpec superscripts[3];
    const char* suffixes;
    const char* secondSuffixes;
    char inherentVowel;
    const char* particleVowels;
};

// The diacritic bytes of ALA-LC, kept apart from the letters after them so
// that no hexadecimal escape swallows a following letter.
#define DOT_ABOVE "\xE7"
#define TILDE "\xE4"
#define ACUTE "\xE2"
#define PRIME "\xA7"
#define DOT_BELOW "\xF2"
#define MACRON "\xE5"
#define RING_BELOW "\xF4"
#define CANDRABINDU "\xEF"

// "a" also ends the consonant list, but the vowel list is read first, so "a" stays a Vowel. The
// repeated "~M" is added only once.
const SchemeSpec kWylieSpec{
    "a i u e o",
    "k kh g ng c ch j ny t th d n p ph b m ts tsh dz w zh z ' y .y r l sh s h a",
    "T Th D N Sh M ` f v gh dh Dh bh dzh kSh H ~M ~M` X ~X ^",
    "A I U -i -I ai au",
    {{"'", "b d g dz tsh ph th j ch kh"},
     {"m", "d g ny ng dz tsh n th j ch kh"},
     {"b", "d g s sh zh ny ng z ts n t c k"},
     {"d", "m b g ng k p"},
     {"g", "d s sh .y zh ny z ts n t c"}},
    {{"y", "k kh g p ph b m"},
     {"r", "k kh g t p ph b m s h d"},
     {"l", "k g b r s z"},
     {"w", "k kh g ny d ch zh z r l sh s h ts tsh"}},
    {{"r", "k g ng j ny t d n b m ts dz"}, {"l", "k g ng c j t d p b h"}, {"s", "k g ng ny t d n p b m ts"}},
    "g ng d n b m ' r l s",
    "s",
    'a',
    "e i o u",
};

// Each diacritic byte comes right before its letter, so DOT_ABOVE "n" is a two-byte letter. Every
// letter here still fits in kMaxLetterLength bytes.
const SchemeSpec kLcWylieSpec{
    "a i u e o",
    "k kh g " DOT_ABOVE "n c ch j " TILDE "n t th d n p ph b m ts tsh dz w " ACUTE "z z ' y " PRIME
    "y r l " ACUTE "s s h a",
    DOT_BELOW "t " DOT_BELOW "th " DOT_BELOW "d " DOT_BELOW "dh " DOT_BELOW "n " DOT_BELOW "s " DOT_BELOW
              "m " DOT_BELOW "h f v " CANDRABINDU "m",
    MACRON "a " MACRON "i " MACRON "u " MACRON RING_BELOW " " RING_BELOW " ai au",
    {{"'", "b d g dz tsh ph th j ch kh"},
     {"m", "d g dz tsh n th j ch kh " DOT_ABOVE "n " TILDE "n"},
     {"b", "d g s " ACUTE "s z " ACUTE "z ts n t " TILDE "n c k"},
     {"d", "m b g " DOT_ABOVE "n k p"},
     {"g", "d s " ACUTE "s " PRIME "y z " ACUTE "z ts n t " TILDE "n c " DOT_ABOVE "n"}},
    {{"y", "k kh g p ph b m"},
     {"r", "k kh g t p ph b m s h d"},
     {"l", "k g b r s z"},
     {"w", "k kh g " TILDE "n d ch " ACUTE "z z r l " ACUTE "s s h ts tsh"}},
    {{"r", "k g " DOT_ABOVE "n j " TILDE "n t d n b m ts dz"},
     {"l", "k g " DOT_ABOVE "n c j t d p b h"},
     {"s", "k g " DOT_ABOVE "n " TILDE "n t d n p b m ts"}},
    "g " DOT_ABOVE "n d n b m ' r l s",
    "s",
    'a',
    "e i o u",
};

// ACIP writes its Tibetan letters in capitals, so both the inherent vowel and the particle vowels
// are capitals.
const SchemeSpec kAcipSpec{
    "A I U E O",
    "K KH G NG C CH J NY T TH D N P PH B M TZ TS DZ W ZH Z ' Y -Y R L SH S H A",
    "t th d n sh m ` f v KSH ~M ~M`",
    "a 'i EE OO i",
    {{"'", "B D G DZ TS PH TH J CH KH"},
     {"M", "D G DZ TS N TH NY J CH NG KH"},
     {"B", "D G S SH Z ZH TZ N T NY C NG K"},
     {"D", "M B G P NG K"},
     {"G", "D S SH -Y Z ZH TZ N T NY C"}},
    {{"Y", "K KH G P PH B M"},
     {"R", "K KH G T P PH B M S H D"},
     {"L", "K G B R S Z"},
     {"W", "K KH G NY D CH ZH Z R L SH S H TZ TS"}},
    {{"R", "K G NG J NY T D N B M TZ DZ"}, {"L", "K G NG C J T D P B H"}, {"S", "K G NG NY T D N P B M TZ"}},
    "G NG D N B M ' R L S",
    "S",
    'A',
    "E I O U",
};

#undef DOT_ABOVE
#undef TILDE
#undef ACUTE
#undef PRIME
#undef DOT_BELOW
#undef MACRON
#undef RING_BELOW
#undef CANDRABINDU

// Calls fn(text, length) for every blank-separated letter of a list.
template <typename Fn>
void forEachLetter(const char* list, Fn fn) {
    // Runs of blanks, including leading and trailing ones, yield no letter. A letter longer than
    // kMaxLetterLength is skipped without a call.
    const char* p = list;
    while (*p != '\0') {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p != '\0' && *p != ' ') ++p;
        const int length = static_cast<int>(p - start);
        if (length > 0 && length <= kMaxLetterLength) fn(start, length);
    }
}

}  // namespace

struct SchemeLetters {
    LetterEntry letters[kMaxSchemeLetters];  // sorted by key
    int letterCount = 0;
    // Direct look-ups for the letter cut, which asks at every position of a
    // word for its one-, two- and three-character candidates: the kind of a
    // one- or two-character letter; kLongerLetter marks two characters that
    // begin a three-character letter.
    static constexpr uint8_t kLongerLetter = 0x80;
    // This table is indexed by the byte itself, and unset cells hold 0. A kind value must stay
    // below 0x80, because the two-character table uses that bit as kLongerLetter.
    uint8_t kind1[256] = {};
    // This table is indexed by (first byte << 8) | second byte.
    uint8_t kind2[256 * 256] = {};
    Pair prefixRoot[kMaxPairs];
    int prefixRootCount = 0;
    Pair rootSubscript[kMaxPairs];
    int rootSubscriptCount = 0;
    Pair superscriptRoot[kMaxPairs];
    int superscriptRootCount = 0;
    uint32_t suffixes[kMaxSuffixes];
    int suffixCount = 0;
    uint32_t secondSuffixes[kMaxSuffixes];
    int secondSuffixCount = 0;
    char inherentVowel = 'a';
    uint32_t particleVowels[kMaxSuffixes];
    int particleVowelCount = 0;

    // The order matters: the sort must follow every addLetters call, because letterKind's binary
    // search and the direct tables are both built from the sorted array.
    explicit SchemeLetters(const SchemeSpec& spec) {
        // The first kind listed wins: "a" is a vowel before it is a consonant.
        auto addLetters = [this](const char* list, LetterKind kind) {
            forEachLetter(list, [&](const char* text, int length) {
                const uint32_t key = packLetter(text, length);
                for (int i = 0; i < letterCount; ++i)
                    if (letters[i].key == key) return;
                if (letterCount < kMaxSchemeLetters) letters[letterCount++] = {key, kind};
            });
        };
        addLetters(spec.vowels, LetterKind::Vowel);
        addLetters(spec.consonants, LetterKind::Consonant);
        addLetters(spec.sanskritLetters, LetterKind::SanskritLetter);
        addLetters(spec.sanskritVowels, LetterKind::SanskritVowel);
        addLetters("+", LetterKind::Plus);
        std::sort(letters, letters + letterCount,
                  [](const LetterEntry& a, const LetterEntry& b) { return a.key < b.key; });
        // A zero middle byte marks a one-character letter, and a zero last byte a two-character
        // one. Example: "ts" then "tsh" leave the cell of "ts" holding Consonant | kLongerLetter.
        // The mask keeps that bit whichever of the two is seen first.
        for (int i = 0; i < letterCount; ++i) {
            const uint32_t key = letters[i].key;
            const unsigned c0 = (key >> 16) & 0xFF, c1 = (key >> 8) & 0xFF, c2 = key & 0xFF;
            const auto kind = static_cast<uint8_t>(letters[i].kind);
            if (c1 == 0) kind1[c0] = kind;
            else if (c2 == 0) kind2[(c0 << 8) | c1] = static_cast<uint8_t>((kind2[(c0 << 8) | c1] & kLongerLetter) | kind);
            else kind2[(c0 << 8) | c1] |= kLongerLetter;
        }

        auto addPair = [](Pair* pairs, int& count, unsigned char first, uint32_t second) {
            if (count < kMaxPairs) pairs[count++] = {first, second};
        };
        // A prefix pair stores the prefix's first byte with the whole root, so Wylie's 'd' with
        // "m" becomes {'d', packed "m"}.
        for (const PairSpec& p : spec.prefixes)
            forEachLetter(p.list, [&](const char* text, int length) {
                addPair(prefixRoot, prefixRootCount, static_cast<unsigned char>(p.first[0]), packLetter(text, length));
            });
        // Subscript pairs are stored root first: the root's first byte with the whole subscript.
        // Roots "k" and "kh" therefore share the key 'k'.
        for (const PairSpec& p : spec.subscripts) {
            const uint32_t subscript = packLetter(p.first, static_cast<int>(std::strlen(p.first)));
            forEachLetter(p.list, [&](const char* text, int) {
                addPair(rootSubscript, rootSubscriptCount, static_cast<unsigned char>(text[0]), subscript);
            });
        }
        // Superscript pairs are stored as the superscript's first byte with the whole root.
        for (const PairSpec& p : spec.superscripts)
            forEachLetter(p.list, [&](const char* text, int length) {
                addPair(superscriptRoot, superscriptRootCount, static_cast<unsigned char>(p.first[0]),
                        packLetter(text, length));
            });
        // These sets are unsorted and searched linearly by inSet.
        auto addSet = [](const char* list, uint32_t* set, int& count) {
            forEachLetter(list, [&](const char* text, int length) {
                if (count < kMaxSuffixes) set[count++] = packLetter(text, length);
            });
        };
        addSet(spec.suffixes, suffixes, suffixCount);
        addSet(spec.secondSuffixes, secondSuffixes, secondSuffixCount);
        addSet(spec.particleVowels, particleVowels, particleVowelCount);
        inherentVowel = spec.inherentVowel;
    }
};

namespace {

// The pair lists are searched linearly and are at most kMaxPairs long, and the first match
// answers.
bool hasPair(const Pair* pairs, int count, const Letter& first, const Letter& second) {
    const unsigned char f = static_cast<unsigned char>(first.text[0]);
    const uint32_t s = packLetter(second.text, second.length);
    for (int i = 0; i < count; ++i)
        if (pairs[i].first == f && pairs[i].second == s) return true;
    return false;
}

bool inSet(const uint32_t* set, int count, const Letter& letter) {
    const uint32_t key = packLetter(letter.text, letter.length);
    for (int i = 0; i < count; ++i)
        if (set[i] == key) return true;
    return false;
}

}  // namespace

// Each static is built once, on the first call, under C++'s guarantee for local statics. After
// that it is only read. Any encoding other than ACIP and LCWylie gets the Wylie letters.
const SchemeLetters& schemeLetters(EncodingId scheme) {
    static const SchemeLetters acip(kAcipSpec);
    static const SchemeLetters wylie(kWylieSpec);
    static const SchemeLetters lcWylie(kLcWylieSpec);
    switch (scheme) {
        case EncodingId::ACIP: return acip;
        case EncodingId::LCWylie: return lcWylie;
        default: return wylie;  // Wylie and THDL Wylie share their letters
    }
}

// One- and two-character candidates come straight from the direct tables. A three-character
// candidate is looked up in the sorted array only when its first two characters carry
// kLongerLetter. For example, "tsh" passes through "ts" and then lower_bound finds its packed key.
LetterKind letterKind(const SchemeLetters& s, const char* text, int length) {
    if (length < 1 || length > kMaxLetterLength) return LetterKind::None;
    const unsigned c0 = static_cast<unsigned char>(text[0]);
    if (length == 1) return static_cast<LetterKind>(s.kind1[c0]);
    const uint8_t two = s.kind2[(c0 << 8) | static_cast<unsigned char>(text[1])];
    if (length == 2) return static_cast<LetterKind>(two & ~SchemeLetters::kLongerLetter);
    if (!(two & SchemeLetters::kLongerLetter)) return LetterKind::None;
    const uint32_t key = packLetter(text, length);
    const LetterEntry* end = s.letters + s.letterCount;
    const LetterEntry* it =
        std::lower_bound(s.letters, end, key, [](const LetterEntry& e, uint32_t k) { return e.key < k; });
    return (it != end && it->key == key) ? it->kind : LetterKind::None;
}

int schemeLetterCount(const SchemeLetters& s) { return s.letterCount; }

// Letters come back in sorted key order. An index out of range gives a value-initialised Letter of
// length 0.
Letter schemeLetterAt(const SchemeLetters& s, int i) {
    Letter l{};
    if (i < 0 || i >= s.letterCount) return l;
    const uint32_t key = s.letters[i].key;
    for (int k = 0; k < kMaxLetterLength; ++k) {
        // The first byte sits highest, so with three bytes k = 0 shifts by 16. A zero byte ends
        // the letter.
        const char ch = static_cast<char>((key >> (8 * (kMaxLetterLength - 1 - k))) & 0xFF);
        if (ch == '\0') break;
        l.text[l.length++] = ch;
    }
    return l;
}

bool isPrefixRoot(const SchemeLetters& s, const Letter& first, const Letter& second) {
    return hasPair(s.prefixRoot, s.prefixRootCount, first, second);
}

bool isRootSubscript(const SchemeLetters& s, const Letter& root, const Letter& subscript) {
    return hasPair(s.rootSubscript, s.rootSubscriptCount, root, subscript);
}

bool isSuperscriptRoot(const SchemeLetters& s, const Letter& superscript, const Letter& root) {
    return hasPair(s.superscriptRoot, s.superscriptRootCount, superscript, root);
}

bool isSuffix(const SchemeLetters& s, const Letter& letter) { return inSet(s.suffixes, s.suffixCount, letter); }

bool isSecondSuffix(const SchemeLetters& s, const Letter& letter) {
    return inSet(s.secondSuffixes, s.secondSuffixCount, letter);
}

// A letter matches only when it is the single inherent vowel character, 'a' for Wylie and 'A' for
// ACIP.
bool isInherentVowel(const SchemeLetters& s, const Letter& letter) {
    return letter.length == 1 && letter.text[0] == s.inherentVowel;
}

bool isParticleVowel(const SchemeLetters& s, const Letter& letter) {
    return inSet(s.particleVowels, s.particleVowelCount, letter);
}

}  // namespace brellin
