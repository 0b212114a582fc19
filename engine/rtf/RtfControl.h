// SPDX-License-Identifier: Apache-2.0
// The RTF control reader and the group stack.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// After a backslash was read from the source: reads the control word, symbol
// or hexadecimal escape into c.rtfControl. 5, 4, 6, 51 or 28.
StatusCode readRtfControl(Conversion& c);
// The same over a text (the character after a backslash): 5, 4, 6 or 14.
StatusCode parseRtfControl(Conversion& c, const char* text);
// The kind of a control word of `length` letters, stored with its NUL (at most 31 letters).
RtfWord classifyRtfWord(const char* word, int length);
// Drops one blank after a control word: 28 at the end of the source, else 1.
int skipRtfDelimiter(Conversion& c);
StatusCode pushRtfGroup(Conversion& c);  // 0 or 1
StatusCode popRtfGroup(Conversion& c);   // 3 or 2

}  // namespace brellin

namespace brellin {

// Fallback characters after each \uN for a \ucN parameter (kept within 0..255).
inline int clampUnicodeSkip(int parameter) { return parameter < 0 ? 0 : (parameter > 255 ? 255 : parameter); }

}  // namespace brellin
