// Placeholder until the web-page reader lands: no body tag is ever found.
#include "engine/html/WebPageHead.h"

namespace brellin {

StatusCode readWebPageHead(Conversion&) { return kEndOfFile; }

}  // namespace brellin
