// SPDX-License-Identifier: Apache-2.0
// The one canonical form of Unicode Tibetan inside the engine: the canonical
// decomposition (NFD). Precomposed letters (U+0F43 gha, U+0F69 kssa, the
// subjoined U+0F93 ...) and the composite vowels U+0F73, U+0F75, U+0F76,
// U+0F78, U+0F81 are taken apart, and the vowel signs and marks after a letter
// are put in canonical order (a-chung U+0F71 before the vowel i). Every table
// of the engine holds this form, so a run meets a table only after it has been
// brought to it, and Unicode Tibetan is written in it.
//
// The decompositions and combining classes are ICU's (docs/canonical-form.md).
#pragma once

#include <cstddef>

namespace brellin {

// Room a decomposed run may need: no code point decomposes canonically into
// more than four.
inline constexpr int kCanonicalExpansion = 4;

// Canonical combining class of a code point (0 for a letter, subjoined
// letters included; 129 for U+0F71, 130 for the vowel signs i e ee o oo ...).
int combiningClass(int codePoint);

// True when codes[0..n) is in canonical form (one table look-up per code
// point for Tibetan).
bool isCanonicalForm(const int* codes, int n);

// Copies n codes stored `stride` bytes apart from `first` on (a field of an
// array of structures) into out, and tells whether the copy is in canonical
// form (isCanonicalForm of it), in one pass.
bool copyCodesCheckingCanonical(const unsigned char* first, std::size_t stride, int n, int* out);
// Writes the canonical decomposition of codes[0..n) into out (room entries,
// kCanonicalExpansion * n is always enough) and returns the count. A run
// already in canonical form (the common case) is copied.
int toCanonicalForm(const int* codes, int n, int* out, int room);

// The decomposition of a run of 16-bit code points in place; `room` is the
// capacity of codes. Returns the new count, or -1 when it would not fit.
int toCanonicalFormInPlace(unsigned short* codes, int n, int room);

// A writer's tail of combining marks: the code points of nonzero combining
// class written last are held here, so that a mark of a lower class that
// arrives next (from the next glyph or code of a legacy source) is put before
// them, as canonical order wants. `flush` hands the held marks out in order.
struct CombiningTail {
    static constexpr int kRoom = 16;
    int codes[kRoom];
    int classes[kRoom];
    int count = 0;
    // Adds a mark of class cls (nonzero) in canonical order; false when full.
    bool add(int codePoint, int cls);
};

}  // namespace brellin
