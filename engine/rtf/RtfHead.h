// Reading the head of an RTF source: its opening, its default font and its
// font table, matched against the font families. With an RTF target the head
// is copied to the target as it is read.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

StatusCode checkRtfOpening(Conversion& c);   // 11; 10, 32, 28
StatusCode findDefaultFont(Conversion& c);   // 29 or 34; 12, 28
StatusCode readRtfFontTable(Conversion& c);  // 13; 28

}  // namespace brellin
