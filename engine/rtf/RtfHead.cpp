// Placeholder until the RTF head reader lands: every RTF source is refused.
#include "engine/rtf/RtfHead.h"

namespace brellin {

StatusCode checkRtfOpening(Conversion&) { return kNotRtfFile; }
StatusCode findDefaultFont(Conversion&) { return kNoDeff; }
StatusCode readRtfFontTable(Conversion&) { return kEndOfFile; }

}  // namespace brellin
