// SPDX-License-Identifier: Apache-2.0
// The syllable-list test: whether a Latin word is a syllable of the scheme.
//
// The list is indexed by its first one, two and three characters; syllables
// that share their first three characters stand together in the list, so a
// word is looked up by walking only the group of its beginning.
#include <cstring>

#include "engine/transliteration/TransliterationToUnicode.h"

namespace brellin {

int isTibetanSyllable(const Conversion& c, const char* text, int length) {
    const AwTables& t = c.aw;
    if (t.syllableIndex == nullptr || text == nullptr || length < 1) return 0;
    int n = length;
    // A word with the particle 'i attached counts as the syllable before it.
    const char particle = c.sourceEncoding == EncodingId::ACIP ? 'I' : 'i';
    if (n > 3 && text[n - 2] == '\'' && text[n - 1] == particle) n -= 2;

    const int i1 = letterIndex(static_cast<unsigned char>(text[0]));
    if (n == 1) return t.syllableIndex[awKeyCell(i1, 0, 0)] != 0 ? 1 : 0;
    const int i2 = letterIndex(static_cast<unsigned char>(text[1]));
    if (n == 2) return t.syllableIndex[awKeyCell(i1, i2, 0)] != 0 ? 1 : 0;
    const int i3 = letterIndex(static_cast<unsigned char>(text[2]));
    const int first = t.syllableIndex[awKeyCell(i1, i2, i3)];
    if (first == 0) return 0;
    for (int k = first - 1; k < t.syllableCount; ++k) {
        const char* syllable = t.syllables[k];
        const std::size_t size = std::strlen(syllable);
        if (size < 3 || letterIndex(static_cast<unsigned char>(syllable[0])) != i1 ||
            letterIndex(static_cast<unsigned char>(syllable[1])) != i2 ||
            letterIndex(static_cast<unsigned char>(syllable[2])) != i3)
            break;  // past the group of this beginning
        if (size == static_cast<std::size_t>(n) && std::memcmp(syllable, text, size) == 0) return 1;
    }
    return 0;
}

}  // namespace brellin
