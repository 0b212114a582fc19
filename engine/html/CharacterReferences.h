// SPDX-License-Identifier: Apache-2.0
// Character references of web pages: numeric ("&#3904;", "&#x0F40;") and
// named ("&nbsp;") from a fixed table of 129 names.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// The code point of an entity name (exact, case-sensitive), or -1.
int entityCodePoint(const char* name);

enum class ReferenceRead {
    Character,    // `character` holds the character the reference stands for
    CarriedOver,  // the reference went to the target as the text it was
    EndOfSource,
};

// Reads a reference after its "&" has been consumed from the source.
//
// A numeric reference yields its character; its ";" is consumed, any other
// byte that ends it is read again as text. "&" followed by anything else
// than a letter or "#" and digits yields "&" itself. A name, in a web-page
// target where the current style does not convert, is copied to the target
// as it stands; otherwise a known name yields its character. A name the
// table does not hold, or a number that is no character, is carried over as
// the text it was ("&", the name or number, and its ";") in every target:
// straight into a web-page target, through the Latin buffer into any other.
ReferenceRead readCharacterReference(Conversion& c, int& character);

}  // namespace brellin
