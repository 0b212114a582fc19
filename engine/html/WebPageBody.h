// SPDX-License-Identifier: Apache-2.0
// The body loop of web-page sources.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// Reads the body of a web page after its body tag: tags are re-written (or
// change the style in force), and every text character is sorted into the
// pending buffers by the current style and its code. Always 28.
StatusCode convertWebPageBody(Conversion& c);

}  // namespace brellin
