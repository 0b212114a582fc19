// SPDX-License-Identifier: Apache-2.0
#include "engine/core/Conversion.h"

namespace brellin {

Conversion::~Conversion() { freeAllTables(*this); }

}  // namespace brellin
