#include "engine/core/Conversion.h"

namespace brellin {

Conversion::~Conversion() { freeAllTables(*this); }

}  // namespace brellin
