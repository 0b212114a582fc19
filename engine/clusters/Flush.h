// SPDX-License-Identifier: Apache-2.0
// Flushing the pending buffers, and the readers of Unicode text.
//
// Appending is done inline by each reader, always by the same rule: flush the
// two other buffers that are non-empty; if the buffer to append to is full,
// flush it (the cluster buffer through flushClusterAtBoundary); store the unit.
#pragma once

#include "engine/core/Conversion.h"
#include "engine/output/Writers.h"

namespace brellin {

using FlushFn = StatusCode (*)(Conversion&);

// Converts and writes the pending run through the emitter chosen by direction,
// formats and encoding class, and empties the cluster buffer. Returns the
// emitter's status, or 8 when a held run is kept back.
StatusCode flushCluster(Conversion& c);

// The flush of a full cluster buffer: converts the run only up to its last
// syllable boundary and keeps the rest at the start of the buffer for the next
// run, so a stack or word is never cut in two; cuts at the capacity only when
// the run holds no boundary. `flush` is the reader's flush (flushCluster or an
// emitter called directly).
StatusCode flushClusterAtBoundary(Conversion& c, FlushFn flush);

// Writes the Latin buffer with the target format's escaping and empties it: 7 or 8.
StatusCode flushLatin(Conversion& c);

// 1 for a character after which a reader of a transliteration source ends the
// pending run: , ; ? ! : ) ] } / and a blank after a "." unit.
int isTransliterationBreak(const Conversion& c, int character);

// Each buffer's flush, called only when the buffer holds something.
inline void flushClusterIfAny(Conversion& c) {
    if (c.clusterLength > 0) flushCluster(c);
}
inline void flushLatinIfAny(Conversion& c) {
    if (c.latinLength > 0) flushLatin(c);
}
inline constexpr int kTibetanTsheg = 0x0F0B;

// What a single blank between the Tibetan written last and the Tibetan unit
// `code` becomes (see lastTibetanWritten).
void settleBlankBetweenTibetan(Conversion& c, int code);

// The Latin flush of a reader about to store a unit of Tibetan (a glyph, a
// code, a code point) in the cluster buffer. A single blank that stands
// between Tibetan the emitters wrote and this unit, with nothing else
// written between, is settled first: in a run to Unicode a blank after a
// tsheg was typed for line breaking and is dropped (and counted); the EWTS
// writer writes a blank between shads or between letters as "_". A run of
// blanks, a tab or a line end stays as it is.
inline void flushLatinBeforeTibetan(Conversion& c, int code) {
    if (c.latinLength == 0) return;
    if (c.latinLength == 1 && c.lastTibetanWritten != 0 && c.latinBuffer[0] == ' ' && c.clusterLength == 0) {
        settleBlankBetweenTibetan(c, code);
        if (c.latinLength == 0) return;
    }
    flushLatin(c);
}
inline void flushWideIfAny(Conversion& c) {
    if (c.wideLength > 0) flushWide(c);
}
inline void flushUnicodeRunIfAny(Conversion& c) {
    if (c.unicodeRunLength > 0) flushUnicodeRun(c);
}

// Unicode-text readers, called after the byte order mark is taken off; 28 at the end.
StatusCode readUnicodeTextForTransliteration(Conversion& c);
StatusCode readUnicodeTextForGlyphs(Conversion& c);
StatusCode readUnicodeTextForCodes(Conversion& c);

}  // namespace brellin
