// SPDX-License-Identifier: Apache-2.0
#include "engine/transliteration/AlaLcLetters.h"

namespace brellin {

namespace {

// These are the engine's byte values for the diacritics, and both tables below are matched against
// them by value. kCandrabindu has a combining mark but no letter in kLetters, so it never composes
// or splits.
constexpr int kAcute = 0xE2, kTilde = 0xE4, kMacron = 0xE5, kDotAbove = 0xE7, kCandrabindu = 0xEF,
              kDotBelow = 0xF2, kRingBelow = 0xF4;

// One precomposed Unicode letter, taken as an ASCII base letter plus exactly one diacritic byte.
struct Precomposed {
    uint32_t codePoint;
    int diacritic;
    char base;
};

// Each look-up scans this table in order and takes the first match. Entries with kRingBelow are
// skipped by both splitAlaLcLetter and composeAlaLcLetter, so U+1E01 is neither split nor
// produced.
constexpr Precomposed kLetters[] = {
    {0x015B, kAcute, 's'},    {0x015A, kAcute, 'S'},    {0x017A, kAcute, 'z'},    {0x0179, kAcute, 'Z'},
    {0x00F1, kTilde, 'n'},    {0x00D1, kTilde, 'N'},    {0x0101, kMacron, 'a'},   {0x0100, kMacron, 'A'},
    {0x012B, kMacron, 'i'},   {0x012A, kMacron, 'I'},   {0x016B, kMacron, 'u'},   {0x016A, kMacron, 'U'},
    {0x0113, kMacron, 'e'},   {0x0112, kMacron, 'E'},   {0x014D, kMacron, 'o'},   {0x014C, kMacron, 'O'},
    {0x1E45, kDotAbove, 'n'}, {0x1E44, kDotAbove, 'N'}, {0x1E41, kDotAbove, 'm'}, {0x1E40, kDotAbove, 'M'},
    {0x1E43, kDotBelow, 'm'}, {0x1E42, kDotBelow, 'M'}, {0x1E5B, kDotBelow, 'r'}, {0x1E5A, kDotBelow, 'R'},
    {0x1E37, kDotBelow, 'l'}, {0x1E36, kDotBelow, 'L'}, {0x1E25, kDotBelow, 'h'}, {0x1E24, kDotBelow, 'H'},
    {0x1E6D, kDotBelow, 't'}, {0x1E6C, kDotBelow, 'T'}, {0x1E0D, kDotBelow, 'd'}, {0x1E0C, kDotBelow, 'D'},
    {0x1E47, kDotBelow, 'n'}, {0x1E46, kDotBelow, 'N'}, {0x1E63, kDotBelow, 's'}, {0x1E62, kDotBelow, 'S'},
    {0x1E01, kRingBelow, 'a'},
};

struct Mark {
    uint32_t mark;
    int diacritic;
};

// There is one combining mark per diacritic byte, so alaLcDiacriticOfMark and alaLcMarkOfDiacritic
// undo each other over these seven pairs. The prime byte has no mark here.
constexpr Mark kMarks[] = {
    {0x0301, kAcute}, {0x0303, kTilde}, {0x0304, kMacron}, {0x0307, kDotAbove},
    {0x0310, kCandrabindu}, {0x0323, kDotBelow}, {0x0325, kRingBelow},
};

}  // namespace

// Example: U+1E43 sets diacritic 0xF2 and base 'm'. On false, diacritic and base keep whatever
// they held.
bool splitAlaLcLetter(uint32_t codePoint, int& diacritic, int& base) {
    for (const Precomposed& p : kLetters) {
        if (p.codePoint != codePoint || p.diacritic == kRingBelow) continue;
        diacritic = p.diacritic;
        base = p.base;
        return true;
    }
    return false;
}

// The 0 for an unknown mark is none of the diacritic bytes, so callers can test the result
// directly.
int alaLcDiacriticOfMark(uint32_t mark) {
    for (const Mark& m : kMarks)
        if (m.mark == mark) return m.diacritic;
    return 0;
}

// Ring below still maps to U+0325 here, even though composeAlaLcLetter never uses it.
uint32_t alaLcMarkOfDiacritic(int diacritic) {
    for (const Mark& m : kMarks)
        if (m.diacritic == diacritic) return m.mark;
    return 0;
}

// Example: base 'n' with 0xE7 gives U+1E45. Candrabindu, and ring below even on 'a', give 0, so
// the caller must fall back to the base letter followed by the combining mark.
uint32_t composeAlaLcLetter(int base, int diacritic) {
    for (const Precomposed& p : kLetters)
        if (p.base == base && p.diacritic == diacritic && p.diacritic != kRingBelow) return p.codePoint;
    return 0;
}

int alaLcLetterOfModifier(uint32_t codePoint) {
    if (codePoint == 0x02BC) return '\'';
    // The prime comes back as the engine's byte 0xA7, held in an int.
    if (codePoint == 0x02B9) return 0xA7;
    return 0;
}

}  // namespace brellin
