// SPDX-License-Identifier: Apache-2.0
// The records of a to-Unicode glyph table as the bytes they are written as.
//
// A record holds a glyph's code points as decimal text; the glyph emitter
// turns it into "\uNNNN " escapes, "&#NNNN;" references or UTF-16 units for
// every glyph of the source. A document uses a few hundred glyphs many times,
// so each record is rendered once, the first time a glyph needs it, and then
// copied. The renderings live with the loaded table (LegacyToUniTable::rendered)
// and are freed with it.
#pragma once

#include <cstdint>

namespace brellin {

// A record of at most 29 characters gives at most seven code points of at
// most seven bytes each.
inline constexpr int kRenderedRecordBytes = 56;
inline constexpr uint8_t kNotRendered = 0xFF;
// A record whose decomposition does not fit the rendering: it is written
// code point by code point.
inline constexpr uint8_t kLongRecord = 0xFE;
// Added to the byte count of a record that ends with a combining mark (its
// bytes wait for the next glyph); byte counts stay below it.
inline constexpr uint8_t kEndsWithMark = 0x80;

struct RenderedRecords {
    int form = -1;                  // the notation the bytes are in
    int count = 0;                  // records of the table
    // Per record: byte count (plus kEndsWithMark), kNotRendered or kLongRecord.
    uint8_t* lengths = nullptr;
    // Per record: the combining classes of its first and last code point
    // (2 * record, 2 * record + 1); a record that ends with a mark waits for
    // the next glyph, whose marks may belong before its own.
    uint8_t* edgeClasses = nullptr;
    char (*bytes)[kRenderedRecordBytes] = nullptr;
    // Per record: its last code point in canonical form, -1 when it gives
    // none, kLastCodeUnknown until asked (it does not depend on the notation).
    int32_t* lastCodes = nullptr;
};
inline constexpr int32_t kLastCodeUnknown = -2;

// Frees the renderings (nullptr is allowed).
void freeRenderedRecords(RenderedRecords* rendered);

// The code-number emitter's memo of what each code of the source gives (its
// record's code points in canonical form, with their combining classes),
// made as codes are met; it lives with the loaded table. Freed with it
// (nullptr is allowed).
void freeCodeRecordMemo(CodeRecordMemo* memo);

}  // namespace brellin
