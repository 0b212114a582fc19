// SPDX-License-Identifier: Apache-2.0
// The tag reader of web pages and the operations that put tags, declarations
// and comments back into a web-page target.
#pragma once

#include <cstddef>

#include "engine/core/Conversion.h"

namespace brellin {

// What the copiers and the style-sheet parser return when they reached the
// ">" that ends what they copy.
inline constexpr StatusCode kTagCopied = static_cast<StatusCode>(1);

// Reads the rest of a tag after its "<" from `in` (the source, or the
// external stylesheet file). Fills tagName, the attributes and
// attributeCount. Returns 58 (start tag without "="), 59 (a tag with at least
// one "=" after its name), 50 (closing tag), 56 ("<!--": positioned after
// "<!" for copyComment), 66 (other "<!": positioned after "<!" for
// copyDeclaration) or 28 (the stream ended inside the tag). Line feeds read
// from the source inside a tag are kept in lineBreaks for writeTag.
StatusCode readTag(Conversion& c, ByteReader& in);

// Writes the tag just read back to a web-page target, after releasing a held
// syllable (and the closing tag held with it). 1 when written, 0 when the
// target is not a web page.
int writeTag(Conversion& c);

// Writes the styled tags held back since the last content, in their order:
// with the target's font (the run holds text to convert) or as they stood.
void writeHeldStyledTags(Conversion& c, bool withTargetFont);

// After 66: copies the declaration through its ">". 1, or 28 at the end of the source.
StatusCode copyDeclaration(Conversion& c);
// After 56: copies the comment through "-->". 1, or 28 at the end of the source.
StatusCode copyComment(Conversion& c);

// Whether a tag or attribute name is this lower-case name, in any case
// (HTML names are case-insensitive: older pages write <BR> and FACE=).
inline bool isNamed(const char* name, const char* lowerCaseName) {
    std::size_t i = 0;
    for (; lowerCaseName[i] != '\0'; ++i) {
        const int ch = static_cast<unsigned char>(name[i]);
        if (ch != lowerCaseName[i] && (ch < 'A' || ch > 'Z' || (ch | 0x20) != lowerCaseName[i])) return false;
    }
    return name[i] == '\0';
}

// 1 when tagName is "br", "p", "/p" or "/div", in any case.
int isLineBreakTag(const Conversion& c);

// The tag just read: name, value, quote byte and bareness of attribute i.
const char* attributeName(const Conversion& c, int i);
const char* attributeValue(const Conversion& c, int i);
// The first attribute with this (lower-case) name, in any case, that has a value, or -1.
int findValuedAttribute(const Conversion& c, const char* name);

// Releases a held syllable: clears holdCluster and writes the pending run.
void releaseHeldCluster(Conversion& c);

}  // namespace brellin
