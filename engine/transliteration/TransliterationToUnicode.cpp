// Placeholder until transliterated text can be read: the run is dropped.
#include "engine/clusters/Emitters.h"

namespace brellin {

StatusCode emitTransliterationToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
