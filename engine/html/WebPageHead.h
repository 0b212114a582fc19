// SPDX-License-Identifier: Apache-2.0
// Reading the head of a web-page source up to its body tag.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

StatusCode readWebPageHead(Conversion& c);  // 40 at the body tag; 28 at the end of the source

}  // namespace brellin
