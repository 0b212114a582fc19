// Placeholder until the transliteration readers land.
#include "engine/transliteration/TransliterationReaders.h"

namespace brellin {

StatusCode transliterationTextToUnicodeText(Conversion&) { return kExceptionHappened; }
StatusCode transliterationTextToWebPage(Conversion&) { return kExceptionHappened; }
StatusCode transliterationTextToRtf(Conversion&) { return kExceptionHappened; }
StatusCode transliterationUnicodeTextToUnicodeText(Conversion&) { return kExceptionHappened; }
StatusCode transliterationUnicodeTextToWebPage(Conversion&) { return kExceptionHappened; }
StatusCode transliterationUnicodeTextToRtf(Conversion&) { return kExceptionHappened; }

}  // namespace brellin
