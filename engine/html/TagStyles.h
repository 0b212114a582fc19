// SPDX-License-Identifier: Apache-2.0
// Tag styles: which font face (and size) the tags of a page put the text in,
// whether that face makes the text source text to convert, and the stack of
// styles that closing tags restore.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// The style in force where a page's body begins: "Times New Roman", "20.0pt".
// Also empties the stack and makes face and size pending for the first tag
// that applies a style.
void resetTagStyles(Conversion& c);

// Examines the tag just read; stores what it names in pendingFace,
// pendingSize, currentClassName and styleKind. 1 when it names a style.
int resolveTagStyle(Conversion& c);

// The family of a font-family value or face attribute that decides the
// style: the first family of the list that names a known font (in that
// font's spelling), else the first family. Quotes ('...', "...", &quot;)
// are not part of a name.
void chooseFontFamily(char* to, int size, const char* list);

// At most size - 1 characters of `from` and a NUL: one length scan and one
// copy (faces and sizes are copied for every font tag and glyph of a page).
void copyText(char* to, int size, const char* from);

// Makes the pending face and size the current style, pushing the old one.
void applyPendingStyle(Conversion& c);

// Restores the style in force before the closing tag just read.
void popStyle(Conversion& c);

// Holds the tag just read back (heldStyledTags) until the first content of
// its run decides how it is written, unless a syllable is held.
void saveStyledTag(Conversion& c);

// 1 when the face is a font of the source encoding's family.
int isSourceFontFace(const Conversion& c, const char* face);
// 1 when the face is one of the Tibetan fonts of all families.
int isTibetanFontFace(const char* face);

}  // namespace brellin
