// SPDX-License-Identifier: Apache-2.0
// Style rules of a web page: the style blocks of its head and the external
// stylesheet the user names. Only "font-family" is kept, per selector tag and
// class, so that the body loop can tell which text is set in a source font.
#pragma once

#include "engine/core/Conversion.h"

namespace brellin {

// Empties the style table (every cell, both counts).
void clearStyleTable(Conversion& c);

// Reads a style block of the source right after a bare style tag, copying it
// to a web-page target. 50 after the closing style tag, 1 after a ">" that is
// not part of a tag, 28 at the end of the source.
StatusCode parseStyleBlock(Conversion& c);

// Reads the stylesheet file named by stylesheetPath: 60 when it cannot be
// opened, otherwise 1. A missing stylesheet only means no external rules.
StatusCode loadExternalStylesheet(Conversion& c);

// The rules of an open stylesheet file; nothing is copied.
StatusCode parseStylesheetFile(Conversion& c, ByteReader& file);

// 1 when `tag` is one of the selector tags the rules name.
int isStyleSelector(const Conversion& c, const char* tag);

// 1 and the font family of the rule for (tag, class) copied into
// pendingFace, or 0 when no rule applies. An empty class looks up the rule
// for the tag alone; a tag without rules of its own finds the rules without
// a tag part.
int lookupStyleFace(Conversion& c, const char* tag, const char* className);
// The same for an element's id: 1 and c.pendingFace set when an id rule
// (#name, tag#name) names a family for it. An id rule outweighs class rules.
int lookupIdStyleFace(Conversion& c, const char* tag, const char* id);

}  // namespace brellin
