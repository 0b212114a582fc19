// SPDX-License-Identifier: Apache-2.0
// State of the RTF readers: the record filled by the control reader, the
// group stack with the character properties the loops follow, and whether
// the loop is inside a part of the document it does not convert.
#pragma once

#include <cstdint>

namespace brellin {

inline constexpr int kRtfWordBytes = 32;       // control word letters (31) and NUL
inline constexpr int kRtfParameterBytes = 20;  // sign and digits (19) and NUL
inline constexpr int kRtfHexBytes = 3;         // two escape characters and NUL
inline constexpr int kRtfGroupCapacity = 100;
inline constexpr int kMatchedFontSlots = 200;  // as ConversionState::matchedSourceFonts
inline constexpr int kFontLookupNumbers = 1024;  // font numbers looked up directly while a loop runs

// The control words the readers act on, told apart once when the word is
// read (classifyRtfWord); any other word is Other, a symbol or escape None.
enum class RtfWord : unsigned char {
    None,
    Other,
    U, Fs, F, Par, Line, Filetbl, Stylesheet, Colortbl, Listtable, Info, Revtbl, Field, Footnote, V, Annotation,
    Fldrslt, Atrfstart, Atrfend, Atnid, Atnauthor, Atnref, Atntime, Lsdlocked, Lsdlockedexcept, Themedata,
    Colorschememapping, Datastore, Atnicn, Hich, Loch, Dbch, Af, Up, Dn, Uc, Plain, Pard, Shp, Shppict, Nonshppict,
    Bullet, Endash, Emdash, Ldblquote, Rdblquote, Lquote, Rquote, Xmlopen,
    Fldinst, Pict, Objdata, Datafield, Listoverridetable, Shpinst, Tab, Cell, Nestcell, Row, Nestrow, Sect, Page,
};

struct RtfControlState {
    char word[kRtfWordBytes] = {};
    RtfWord kind = RtfWord::None;
    int hasParameter = 0;
    int parameter = 0;
    char parameterText[kRtfParameterBytes] = {};
    char hexText[kRtfHexBytes] = {};
    int hexLength = 0;
    int lastChar = 0;
};

struct RtfGroupState {
    int fontSize = 0;
    int fontNumber = 0;
    int inSourceFont = 0;
    // Fallback characters that follow each \uN, as the last \ucN of the group
    // says (RTF's default is 1). Saved and restored with the group like the
    // character properties.
    int unicodeSkip = 1;
    // RTF-to-RTF from Unicode: converted text was written in this group, so
    // the target's font in force is the target family's, not fontNumber.
    int targetFontChanged = 0;
    // Hidden text (\v) is in force: not part of the text of the document.
    int hidden = 0;
};

struct RtfState {
    RtfControlState rtfControl;
    RtfGroupState currentRtfGroup;
    RtfGroupState rtfGroupStack[kRtfGroupCapacity];
    int rtfGroupTop = 0;
    int inDestination = 0;
    // RTF targets: the last control word written went without a delimiter
    // (a backslash followed it in the source), so text written straight after
    // it would join it.
    bool targetWordOpen = false;
    // The \ucN in force where the body starts (read with the head; 1 when none).
    int documentUnicodeSkip = 1;
    // The document's \ansicpg (1252 when the head names none): text bytes
    // outside the source's fonts are characters of this code page.
    int documentCodePage = 1252;
    // The code page of each font number below kFontLookupNumbers whose
    // \fcharset names one (0: the document's code page applies).
    int16_t fontCodePageOfNumber[kFontLookupNumbers] = {};
    // Family font index of each entry of matchedSourceFonts, so that a font
    // the table declares twice under two numbers still finds its glyphs.
    int matchedSourceFontIndex[kMatchedFontSlots] = {};
    // While an RTF loop runs, and the font table it read stays as it is: the
    // family font index of each font number below kFontLookupNumbers, or -1
    // for a number that is not a source font (see SourceFontLookup).
    bool sourceFontLookupBuilt = false;
    int16_t sourceFontOfNumber[kFontLookupNumbers] = {};
};

}  // namespace brellin
