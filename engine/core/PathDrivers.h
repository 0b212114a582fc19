// SPDX-License-Identifier: Apache-2.0
// Path drivers: each carries out one family of conversion paths chosen by the
// router. They prepare the source (RTF head, web-page head or byte order
// mark), load the path's tables, write the target's document frame, run the
// reading loop, close the frame, free the tables and turn the loop's end
// status into the run's outcome (28 becomes 18, anything else 17).
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

using PathDriverFn = StatusCode (*)(Conversion&);

StatusCode unicodeTextToGlyphFont(Conversion& c);
StatusCode unicodeTextToFounderHuaguang(Conversion& c);
StatusCode unicodeTextToCodeNumber(Conversion& c);
StatusCode unicodeTextToTransliteration(Conversion& c);
StatusCode rtfToGlyphFont(Conversion& c);
StatusCode rtfToCodeNumber(Conversion& c);
StatusCode rtfToTransliteration(Conversion& c);
StatusCode webPageToGlyphFont(Conversion& c);
StatusCode webPageToCodeNumber(Conversion& c);
StatusCode webPageToTransliteration(Conversion& c);
StatusCode founderHuaguangTextToUnicode(Conversion& c);
StatusCode codeNumberTextToUnicode(Conversion& c);
StatusCode codeNumberUnicodeTextToUnicode(Conversion& c);
StatusCode rtfToUnicode(Conversion& c);
StatusCode webPageToUnicode(Conversion& c);
StatusCode transliterationRtfToUnicode(Conversion& c);
StatusCode transliterationWebPageToUnicode(Conversion& c);

// The driver (or transliteration-text reader) for the run's direction, classes
// and formats, as set up; nullptr for a combination the format rules refuse.
PathDriverFn routePathDriver(const Conversion& c);
// Name of a routed driver, for diagnostics and tests ("" when unknown).
const char* pathDriverName(PathDriverFn fn);

// Document frames written around a converted body.
void writeLegacyRtfOpening(Conversion& c, bool chineseCharset);
void writeUnicodeRtfOpening(Conversion& c);
void writeWebPageOpening(Conversion& c);
void writeWebPageClosing(Conversion& c);

}  // namespace brellin
