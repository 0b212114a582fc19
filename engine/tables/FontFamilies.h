// SPDX-License-Identifier: Apache-2.0
// The fonts that belong to each encoding, compiled in.
//
// In a legacy Tibetan document a byte means a glyph only together with its
// font, and one encoding spreads its glyphs over several fonts. A font's
// position in its family (from 0) is its font index; tables, emitters and
// writers address fonts by it. The six Chinese names are stored as code page
// 936 bytes, as documents declare them.
#pragma once

#include "engine/core/Encodings.h"

namespace brellin {

inline constexpr int kFontFamilyNameCount = 114;
inline constexpr int kTibetanFontNameCount = 106;

extern const char* const fontFamilyNames[kFontFamilyNameCount];
extern const char* const tibetanFontNames[kTibetanFontNameCount];

// "宋体" in code page 936: the font of carried-over Chinese text.
inline constexpr const char* kSongtiCp936 = "\xCB\xCE\xCC\xE5";

int familyFirst(EncodingId e);
int familySize(EncodingId e);
// First font of a family, or "" for a family without fonts.
const char* firstFontName(EncodingId e);
// Font index k of a family (0 <= k < familySize), or "" when out of range.
const char* familyFontName(EncodingId e, int k);

// Font index of the first family member equal to `name` byte for byte over its
// whole length, or -1. No case folding, no trimming, no prefix match.
int matchFamilyFont(EncodingId e, const char* name);
// Whether `name` is one of the Tibetan fonts of all families (transliteration
// families, which hold only Latin fonts, are not among them).
bool isTibetanFontName(const char* name);

}  // namespace brellin
