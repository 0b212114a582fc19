// SPDX-License-Identifier: Apache-2.0
// Readers of transliterated 8-bit text and Unicode text: each does a whole
// path's work (tables, frame, reading, freeing) and returns the run's outcome.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

StatusCode transliterationTextToUnicodeText(Conversion& c);
StatusCode transliterationTextToWebPage(Conversion& c);
StatusCode transliterationTextToRtf(Conversion& c);
StatusCode transliterationUnicodeTextToUnicodeText(Conversion& c);
StatusCode transliterationUnicodeTextToWebPage(Conversion& c);
StatusCode transliterationUnicodeTextToRtf(Conversion& c);

}  // namespace brellin
