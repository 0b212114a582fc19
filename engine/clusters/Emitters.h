// SPDX-License-Identifier: Apache-2.0
// Emitters: each converts the pending run of the cluster buffer (or, for the
// whole-file converter, the rest of the source) and writes it through the
// output writers. Each returns 7 for an empty run and leaves clusterLength at 0.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// Unicode Tibetan to the glyphs and fonts of a glyph-font target.
StatusCode emitGlyphRuns(Conversion& c);
// Glyphs of a glyph-font source to Unicode (member chosen by the formats).
StatusCode emitGlyphsToUnicode(Conversion& c);

// Chinese-system encodings.
StatusCode readFounderText(Conversion& c);
StatusCode readCodeText(Conversion& c);
StatusCode readNsUnicodeText(Conversion& c);
StatusCode emitFounderToUnicode(Conversion& c);
StatusCode emitCodesToUnicode(Conversion& c);
StatusCode emitUnicodeToCodes(Conversion& c);
StatusCode emitUnicodeToFounder(Conversion& c);
StatusCode convertUnicodeTextToFounder(Conversion& c);

// Transliteration.
StatusCode emitTransliteration(Conversion& c);           // Unicode to a scheme
StatusCode emitTransliterationToUnicode(Conversion& c);  // a scheme to Unicode

}  // namespace brellin
