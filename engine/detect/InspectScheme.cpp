// The transliteration test of inspection.
#include "engine/detect/InspectScan.h"

namespace brellin::detect {

void guessScheme(const std::string& latinSample, Inspection& out) {
    (void)latinSample;
    (void)out;
}

}  // namespace brellin::detect
