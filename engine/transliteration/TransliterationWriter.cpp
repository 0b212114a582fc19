// Placeholder until Unicode can be written in the transliteration schemes: the run is dropped.
#include "engine/clusters/Emitters.h"

namespace brellin {

StatusCode emitTransliteration(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
