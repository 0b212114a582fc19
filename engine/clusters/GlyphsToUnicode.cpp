// Placeholder until glyph-font sources can be read: the run is dropped.
#include "engine/clusters/Emitters.h"

namespace brellin {

StatusCode emitGlyphsToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
