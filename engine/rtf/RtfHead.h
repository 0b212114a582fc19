// SPDX-License-Identifier: Apache-2.0
// Reading the head of an RTF source: its opening, its default font and its
// font table, matched against the font families. With an RTF target the head
// is copied to the target as it is read, the source family's fonts replaced
// by the target family's.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

inline constexpr int kFontEntryBytes = 300;  // one font-table entry and NUL
inline constexpr int kFontNameBytes = 100;   // a font name and NUL
inline constexpr int kKeptFontSlots = 200;   // entries copied to an RTF target

StatusCode checkRtfOpening(Conversion& c);   // 11; 10, 32, 28
StatusCode findDefaultFont(Conversion& c);   // 29 or 34; 12, 28
StatusCode readRtfFontTable(Conversion& c);  // 13; 28

// The scans of the font lists behind isSourceFontNumber and sourceFontIndex.
int scanSourceFontNumber(const Conversion& c, int n);
int scanSourceFontIndex(const Conversion& c, int fontNumber);
inline bool inSourceFontLookup(const Conversion& c, int n) {
    return c.sourceFontLookupBuilt && n >= 0 && n < kFontLookupNumbers;
}

// 1 when RTF font number n names a font of the source family, else 0.
inline int isSourceFontNumber(const Conversion& c, int n) {
    if (inSourceFontLookup(c, n)) return c.sourceFontOfNumber[n] >= 0 ? 1 : 0;
    return scanSourceFontNumber(c, n);
}
// 1 when RTF font number n names a Latin font of the font table, else 0.
int isLatinFontNumber(const Conversion& c, int n);
// Family font index of a source font number: the first family position whose
// number it is, else the position of a further table entry of the same font,
// else 0 (the family's first font).
inline int sourceFontIndex(const Conversion& c, int fontNumber) {
    if (inSourceFontLookup(c, fontNumber)) {
        const int k = c.sourceFontOfNumber[fontNumber];
        return k >= 0 ? k : 0;
    }
    return scanSourceFontIndex(c, fontNumber);
}
// The direct lookup of the two answers above for font numbers
// 0..kFontLookupNumbers-1, built from the font table once it is read; both
// functions use it while it is built. Dropped when the table could change.
void buildSourceFontLookup(Conversion& c);
void dropSourceFontLookup(Conversion& c);

// What the analysis of one font-table entry finds.
struct FontEntryInfo {
    int number = 0;
    bool latin = false;
    int charset = -1;  // \fcharsetN; -1 when the entry names none
    char name[kFontNameBytes] = {};
};
// Analyses one entry text ("{\f1\fnil Name;}"); exposed for tests.
FontEntryInfo analyseFontEntry(Conversion& c, const char* entry);

}  // namespace brellin
