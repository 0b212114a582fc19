// SPDX-License-Identifier: Apache-2.0
// Characters carried over unconverted: everything in a document that is not
// converted Tibetan. Readers decode their source into Unicode code points;
// these writers encode a code point in the target's notation:
//   8-bit text   code page 936 (the Chinese-system documents' code page), "?"
//                for a character it cannot hold (counted for the warning);
//   Unicode text UTF-16LE, or UTF-8 with LF line ends;
//   RTF          ASCII as it is, a character of the target's code page as
//                \'hh, anything else as \uN;
//   web page     ASCII as it is (markup characters as &#N;), a character of
//                the page's declared charset as its bytes, anything else as &#N;.
#pragma once

#include <cstdint>

#include "engine/core/Conversion.h"

namespace brellin {

// One character of a Unicode-text target (UTF-16LE or UTF-8).
void writeUnicodeTextChar(Conversion& c, uint32_t codePoint);

// One carried-over character in the target format. `underChineseFont`: the
// run is written under the frame's code page 936 font (RTF font 31), where a
// legacy target keeps Chinese as code page 936 bytes.
void writeCarriedCharacter(Conversion& c, uint32_t codePoint, bool underChineseFont = false);

// A font's face name inside a web-page target. Face names are held as code
// page 936 bytes (the Chinese-system families' names are Chinese, and RTF
// font tables take them so); a page gets them in its own charset.
void writePageFontName(Conversion& c, const char* cp936Name);

// "\uN " for a code point (two escapes, a surrogate pair, above U+FFFF).
void writeRtfUnicodeEscape(ByteWriter& out, uint32_t codePoint);

// "&#N;".
void writeCharacterReference(ByteWriter& out, uint32_t codePoint);

}  // namespace brellin
