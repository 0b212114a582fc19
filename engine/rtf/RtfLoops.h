// SPDX-License-Identifier: Apache-2.0
// The RTF conversion loops: after the head has been read, they convert the
// rest of the document, sorting its text into the pending buffers.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// Unicode, glyph-font and code-number sources: RTF-to-RTF or RTF-to-other by target format.
StatusCode runRtfLoop(Conversion& c);
// Transliteration sources: RTF-to-RTF or RTF-to-other by target format.
StatusCode runTransliterationRtfLoop(Conversion& c);
StatusCode transliterationRtfToRtfLoop(Conversion& c);
StatusCode transliterationRtfToTextLoop(Conversion& c);

// Appends one unit with the font in force to the cluster buffer.
void appendClusterUnit(Conversion& c, int code);
// Queues the control word just read to be written after the held syllable. Always 0.
int queueControlWord(Conversion& c, int backslash);

}  // namespace brellin
