// SPDX-License-Identifier: Apache-2.0
// The RTF conversion loops for transliteration sources (ACIP, Wylie, THDL
// Wylie, ALA-LC Wylie). In such a document the source text is ordinary Latin
// text, so the loops decide by font: text in a Latin font of the font table
// is transliteration and goes letter by letter to the cluster buffer, whose
// flush classifies the words and converts the Tibetan ones; text in any other
// font is carried over unchanged. Every group starts from the document's
// default font, whatever font the text around it was in.
#include <cstring>

#include "engine/rtf/RtfControl.h"
#include "engine/rtf/RtfHead.h"
#include "engine/rtf/RtfLoopCommon.h"
#include "engine/rtf/RtfLoops.h"
#include "engine/tables/Tables.h"

namespace brellin {

namespace rtfloop {

namespace {

// Line length of the target after which a group starts on a new line.
constexpr int kRtfLineBytes = 50;
// Text characters of a web-page target after which a group starts on a new line.
constexpr int kPageLineCharacters = 100;

inline bool inLatinFont(const Conversion& c) { return c.currentRtfGroup.inSourceFont == 1; }

// The single-byte diacritics of ALA-LC: letters of that scheme.
bool isDiacriticByte(int b) {
    switch (b) {
        case 0xA7: case 0xE2: case 0xE4: case 0xE5: case 0xE7: case 0xEF: case 0xF2: case 0xF4: case 0xF6: return true;
        default: return false;
    }
}

// Code page 1252 characters 0x80..0x9F as Unicode (0 where 1252 has none).
int cp1252Special(int b) {
    static const int kTable[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    return (b >= 0x80 && b <= 0x9F) ? kTable[b - 0x80] : 0;
}

void flushAllPending(Conversion& c) {
    flushClusterIfAny(c);
    flushUnicodeRunIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
}

// A group starts from the document's default font; the \uc in force carries on.
void startGroup(Conversion& c, LoopState& s) {
    pushRtfGroup(c);
    const int unicodeSkip = c.currentRtfGroup.unicodeSkip;
    c.currentRtfGroup = RtfGroupState{c.defaultFontSize, c.defaultFontNumber, c.defaultInSourceFont, unicodeSkip};
    ++s.groupDepth;
}

// "\u" with parameter n: Latin characters join the transliteration, Unicode
// Tibetan goes through unchanged, other characters are carried over. A Latin
// character continues the run before it, so that a word whose letters are
// written as \u (the diacritics of ALA-LC among them) is not cut apart.
void routeUnicodeParameter(Conversion& c, int n) {
    if (n < 0) n += 65536;
    if (n < 0) return;
    if (n > 255) flushClusterIfAny(c);
    if (n <= 255) {
        flushWideIfAny(c);
        flushUnicodeRunIfAny(c);
        if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, flushCluster);
        c.clusterBuffer[c.clusterLength++] = ClusterUnit{n, c.currentRtfGroup.fontNumber};
    } else if (n >= 0x0F00 && n <= 0x0FFF) {
        flushWideIfAny(c);
        flushLatinIfAny(c);
        if (c.unicodeRunLength >= kBufferCapacity) flushUnicodeRun(c);
        c.unicodeRunBuffer[c.unicodeRunLength++] = n;
    } else {
        flushUnicodeRunIfAny(c);
        flushLatinIfAny(c);
        appendWide(c, n);
    }
}

void switchFont(Conversion& c, int number) {
    c.currentRtfGroup.fontNumber = number;
    flushClusterIfAny(c);
    flushWideIfAny(c);
    flushUnicodeRunIfAny(c);
    c.currentRtfGroup.inSourceFont = isLatinFontNumber(c, number);
}

// ---- RTF target

struct RtfOut {
    LoopState s;
    // Font the target is in for text carried over unchanged (-1: unknown,
    // after converted or Latin text, which set fonts of their own).
    int directFont = -1;
};


void writeWord(Conversion& c) {
    writeCurrentControlWord(c);
    writeDelimiter(c);
}

// Flushes before markup is written; the fonts of the target are then unknown.
void flushForMarkup(Conversion& c, RtfOut& o) {
    flushAllPending(c);
    o.directFont = -1;
}

// A text byte outside a Latin font is carried over in its own font: the
// converted text before it may have left the target in another one.
void writeCarriedByte(Conversion& c, RtfOut& o, int b) {
    flushAllPending(c);
    if (o.directFont != c.currentRtfGroup.fontNumber) {
        c.targetFile.write("\\f");
        c.targetFile.writeDecimal(c.currentRtfGroup.fontNumber);
        c.targetFile.put(' ');
        o.directFont = c.currentRtfGroup.fontNumber;
    }
    c.targetFile.put(b);
}

enum class Step { Go, End };

Step rtfControlWord(Conversion& c, RtfOut& o) {
    LoopState& s = o.s;
    RtfControlState& r = c.rtfControl;
    const RtfWord k = r.kind;
    using enum RtfWord;
    if (k != U) s.fallbackToSkip = 0;

    if (k == U) {
        dropWordDelimiter(c);
        routeUnicodeParameter(c, r.parameter);
        s.fallbackToSkip = c.currentRtfGroup.unicodeSkip;
    } else if (k == Fs) {
        if (c.targetEncoding == EncodingId::Unicode) {
            r.parameter = 36;
            std::strcpy(r.parameterText, "36");
            r.hasParameter = 1;
        }
        c.currentRtfGroup.fontSize = r.parameter;
        flushForMarkup(c, o);
        writeWord(c);
    } else if (k == F) {
        dropWordDelimiter(c);
        switchFont(c, r.parameter);
    } else if (k == Par) {
        flushForMarkup(c, o);
        c.targetFile.write("\\par");
        writeDelimiter(c);
    } else if (isCopiedDestination(k)) {
        flushForMarkup(c, o);
        c.inDestination = 1;
        s.destinationDepth = s.groupDepth;
        writeWord(c);
    } else if (isAnyOf(k, {Hich, Loch, Dbch, Up, Af, Dn, Uc})) {
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        // Never written: a \uc reaching the target would make its readers
        // skip characters after the converted text, which carries no fallback.
        if (k == Uc) c.currentRtfGroup.unicodeSkip = clampUnicodeSkip(r.parameter);
        dropWordDelimiter(c);
    } else if (isAnyOf(k, {Plain, Pard})) {
        flushForMarkup(c, o);
        if (s.groupDepth == 0) c.inDestination = 0;
        if (k == Plain) returnToDefaultFont(c);
        writeWord(c);
    } else if (isAnyOf(k, {Bullet, Endash, Emdash, Ldblquote, Rdblquote, Lquote, Rquote})) {
        dropWordDelimiter(c);
        routeTypographicWord(c, k);
    } else {
        flushForMarkup(c, o);
        writeWord(c);
        if (k == Xmlopen) s.xmlDepth = 1;
    }
    return Step::Go;
}

// "\*": the destination after it is copied unchanged (a field's
// instruction, an XML namespace table, a bookmark), unless its group holds
// text of the document.
Step rtfStarredWord(Conversion& c, RtfOut& o) {
    LoopState& s = o.s;
    s.fallbackToSkip = 0;
    flushForMarkup(c, o);
    c.targetFile.write("\\*");
    const int next = c.sourceFile.get();
    if (next == ByteReader::kEndOfFile) return Step::End;
    if (next != '\\') {
        c.sourceFile.unget(next);
        return Step::Go;
    }
    const StatusCode token = readRtfControl(c);
    if (token == kEndOfFile) return Step::End;
    if (token == kControlWord && holdsText(c.rtfControl.kind)) return rtfControlWord(c, o);
    if (c.inDestination == 0) {
        c.inDestination = 1;
        s.destinationDepth = s.groupDepth;
    }
    c.targetFile.put('\\');
    c.targetFile.write(c.rtfControl.word);
    if (c.rtfControl.hasParameter) c.targetFile.write(c.rtfControl.parameterText);
    if (token == kNonLatinCharacterCode) c.targetFile.write(c.rtfControl.hexText);
    return Step::Go;
}

// Control symbols: escaped markup characters in a Latin font are letters of
// the transliteration; the others (no-break space, hyphens) are characters
// of their own in any font.
bool symbolJoinsTransliteration(const Conversion& c, int symbol) {
    return inLatinFont(c) && (symbol == '{' || symbol == '}' || symbol == '\\');
}

// A hexadecimal escape is carried over as it stood; in an ALA-LC source a
// diacritic in a Latin font is a letter of the word it stands in.
void rtfHexEscape(Conversion& c, RtfOut& o) {
    const RtfControlState& r = c.rtfControl;
    const int v = hexTextToInt(r.hexText);
    if (inLatinFont(c) && c.sourceEncoding == EncodingId::LCWylie && r.hexLength == 2 && isDiacriticByte(v)) {
        appendClusterUnit(c, v);
        return;
    }
    flushForMarkup(c, o);
    c.targetFile.write("\\'");
    c.targetFile.write(r.hexText);
}

}  // namespace

}  // namespace rtfloop

using namespace rtfloop;

StatusCode transliterationRtfToRtfLoop(Conversion& c) {
    RtfOut o;
    LoopState& s = o.s;
    s.rtfTarget = true;
    startLoop(c, s, 0);  // the body is converted from its first byte
    // The converted text carries no fallback characters after its \uN.
    if (c.targetEncoding == EncodingId::Unicode) c.targetFile.write("\\uc0 ");

    for (;;) {
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) break;
        ++s.bytesSinceBreak;

        if (b == '\r' || b == '\n') {
            // Line breaks of the source are not copied, except one that ends a
            // control word being copied (it is that word's delimiter).
            if (c.inDestination == 1 && s.controlWordOpen) {
                c.targetFile.put('\n');
                s.controlWordOpen = false;
                s.escapePending = false;
            }
            continue;
        }
        if (b == '\\') {
            if (c.inDestination == 1) {
                c.targetFile.put('\\');
                s.escapePending = !s.escapePending;
                s.controlWordOpen = s.escapePending;
                continue;
            }
            const StatusCode token = readRtfControl(c);
            if (token == kEndOfFile) break;
            if (token == kControlWord) {
                rtfControlWord(c, o);
            } else if (token == kControlSymbol) {
                if (skipFallback(s)) continue;
                const int symbol = static_cast<unsigned char>(c.rtfControl.word[0]);
                if (symbolJoinsTransliteration(c, symbol)) {
                    appendClusterUnit(c, symbol);
                } else {
                    routeControlSymbol(c, s, symbol);
                    o.directFont = -1;
                }
            } else if (token == kNonLatinCharacterCode) {
                if (skipFallback(s)) continue;
                rtfHexEscape(c, o);
            } else if (token == kSpecialControlWord) {
                if (rtfStarredWord(c, o) == Step::End) break;
            }
            continue;
        }
        if (b == '{' || b == '}') {
            if (s.xmlDepth > 0) s.xmlDepth += b == '{' ? 1 : -1;
            s.fallbackToSkip = 0;
            if (s.escapePending && c.inDestination == 1) {  // an escaped brace in a header table
                c.targetFile.put(b);
                s.escapePending = false;
                s.controlWordOpen = false;
                continue;
            }
            s.escapePending = false;
            s.controlWordOpen = false;
            c.targetWordOpen = false;
            flushForMarkup(c, o);
            if (b == '{') {
                startGroup(c, s);
                if (s.bytesSinceBreak > kRtfLineBytes) {
                    c.targetFile.put('\n');
                    s.bytesSinceBreak = 0;
                }
                c.targetFile.put('{');
            } else {
                if (s.groupDepth > 0) {
                    popRtfGroup(c);
                    --s.groupDepth;
                    if (c.inDestination == 1 && (s.groupDepth < s.destinationDepth || s.groupDepth == 0))
                        c.inDestination = 0;
                }
                c.targetFile.put('}');
            }
            continue;
        }
        if (c.inDestination == 1 || s.xmlDepth > 0) {
            c.targetFile.put(b);
            const bool wordChar = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-';
            s.controlWordOpen = s.controlWordOpen && wordChar;
            s.escapePending = false;
            continue;
        }
        if (skipFallback(s)) continue;
        if (inLatinFont(c)) appendClusterUnit(c, b);
        else writeCarriedByte(c, o, b);
    }
    flushClusterIfAny(c);
    flushUnicodeRunIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
    return kEndOfFile;
}

namespace rtfloop {

namespace {

// ---- Unicode-text and web-page targets

void startDestination(Conversion& c, LoopState& s) {
    c.inDestination = 1;
    s.destinationDepth = s.groupDepth;
}

// Text carried over from outside a Latin font is decoded by the code page in
// force (the font's \fcharset, else the document's \ansicpg) and goes
// through the Latin or wide buffer, which the writer encodes for the target.
void appendCarried(Conversion& c, LoopState& s, int b) {
    flushClusterIfAny(c);
    flushUnicodeRunIfAny(c);
    routeTextByte(c, s, b);
}

// A hexadecimal escape is the document's character of that code: in a Latin
// font it joins the run (an ALA-LC diacritic is a letter; any other character
// comes out as it stood), outside one it is carried over.
void textHexEscape(Conversion& c, LoopState& s) {
    const RtfControlState& r = c.rtfControl;
    if (r.hexLength != 2) return;
    const int v = hexTextToInt(r.hexText);
    if (inLatinFont(c) && cp1252Special(v) == 0) {
        appendClusterUnit(c, v);
        return;
    }
    flushClusterIfAny(c);
    flushUnicodeRunIfAny(c);
    // Routed as text outside the source's fonts: a punctuation character of
    // the code page (\'93 “) is no letter of the transliteration.
    const int inSource = c.currentRtfGroup.inSourceFont;
    c.currentRtfGroup.inSourceFont = 0;
    routeHexEscape(c, s);
    c.currentRtfGroup.inSourceFont = inSource;
}

void textControlWord(Conversion& c, LoopState& s, bool webPage) {
    RtfControlState& r = c.rtfControl;
    const RtfWord k = r.kind;
    using enum RtfWord;
    if (k != U) s.fallbackToSkip = 0;

    if (k == U) {
        if (webPage) ++s.uCount;
        if (!textIgnored(c, s)) routeUnicodeParameter(c, r.parameter);
        s.fallbackToSkip = c.currentRtfGroup.unicodeSkip;
    } else if (k == Fs) {
        c.currentRtfGroup.fontSize = r.parameter;
        flushClusterIfAny(c);
        flushWideIfAny(c);
        flushUnicodeRunIfAny(c);
    } else if (k == F) {
        switchFont(c, r.parameter);
    } else if (isAnyOf(k, {Par, Line, Row, Nestrow, Sect, Page})) {
        if (!textIgnored(c, s)) appendLayoutCharacter(c, '\n');
    } else if (isAnyOf(k, {Tab, Cell, Nestcell})) {
        if (!textIgnored(c, s)) appendLayoutCharacter(c, '\t');
    } else if (k == V) {
        // \v starts hidden text, \v0 ends it.
        flushAllPending(c);
        c.currentRtfGroup.hidden = r.hasParameter && r.parameter == 0 ? 0 : 1;
    } else if (isCopiedDestination(k) || isAnyOf(k, {Field, Footnote, Annotation})) {
        flushAllPending(c);
        if (c.inDestination == 0) startDestination(c, s);
    } else if (k == Fldrslt) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        c.inDestination = 0;
    } else if (isAnyOf(k, {Atrfstart, Atrfend, Atnid, Atnauthor, Atnref, Atntime, Lsdlocked,
                           Lsdlockedexcept, Themedata, Colorschememapping, Datastore, Atnicn})) {
        flushAllPending(c);
        s.annotationSkip = 1;
    } else if (k == Plain) {
        flushAllPending(c);
        returnToDefaultFont(c);
    } else if (k == Pard) {
    } else if (isAnyOf(k, {Shp, Shppict, Nonshppict})) {
        flushAllPending(c);
        s.shapeDepth = 1;
    } else if (isAnyOf(k, {Bullet, Endash, Emdash, Ldblquote, Rdblquote, Lquote, Rquote})) {
        if (!textIgnored(c, s)) routeTypographicWord(c, k);
    } else {
        flushClusterIfAny(c);
        flushWideIfAny(c);
        flushUnicodeRunIfAny(c);
        if (k == Uc) c.currentRtfGroup.unicodeSkip = clampUnicodeSkip(r.parameter);
        if (k == Xmlopen) s.xmlDepth = 1;
    }
}

}  // namespace

}  // namespace rtfloop

StatusCode transliterationRtfToTextLoop(Conversion& c) {
    LoopState s;
    s.rtfTarget = false;
    startLoop(c, s, 0);  // the body is converted from its first byte
    s.bodyStarted = 1;
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    bool afterStar = false;
    bool textSeen = false;
    int& textCount = s.uCount;  // text bytes and \u words since the last line break (web page)

    for (;;) {
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) break;

        if (s.leadByte != 0) {
            if (isTrailByte(b)) {  // the second byte of a two-byte character
                routeTextByte(c, s, b);
                continue;
            }
            releaseLeadByte(c, s);
        }
        if (b == '\r' || b == '\n') {
            // The page keeps the source's line breaks from its first text on.
            if (webPage && textSeen) c.targetFile.put('\n');
            continue;
        }
        if (b == '\\') {
            const StatusCode token = readRtfControl(c);
            if (token == kEndOfFile) break;
            if (token != kNonLatinCharacterCode) sendLoneHexByte(c, s);
            const bool starred = afterStar;
            afterStar = false;
            if (token == kControlWord) {
                // After "\*" a word opens a destination that holds no text
                // (a field's instruction, an XML namespace table), unless it
                // is one of the few that do.
                if (starred && c.inDestination == 0 && !holdsText(c.rtfControl.kind)) {
                    flushAllPending(c);
                    startDestination(c, s);
                    continue;
                }
                textControlWord(c, s, webPage);
            } else if (token == kControlSymbol) {
                if (skipFallback(s) || textIgnored(c, s)) continue;
                const int symbol = static_cast<unsigned char>(c.rtfControl.word[0]);
                if (symbolJoinsTransliteration(c, symbol)) appendClusterUnit(c, symbol);
                else routeControlSymbol(c, s, symbol);
            } else if (token == kNonLatinCharacterCode) {
                if (skipFallback(s) || textIgnored(c, s) || s.xmlDepth > 0 || s.shapeDepth > 0) continue;
                textHexEscape(c, s);
            } else {  // "\*"
                s.fallbackToSkip = 0;
                flushClusterIfAny(c);
                flushWideIfAny(c);
                flushUnicodeRunIfAny(c);
                afterStar = true;
            }
            continue;
        }
        afterStar = false;
        sendLoneHexByte(c, s);
        if (b == '{') {
            if (s.xmlDepth > 0) ++s.xmlDepth;
            if (s.shapeDepth > 0) ++s.shapeDepth;
            s.fallbackToSkip = 0;
            flushClusterIfAny(c);
            flushWideIfAny(c);
            flushUnicodeRunIfAny(c);
            startGroup(c, s);
            if (webPage && textCount > kPageLineCharacters) {
                c.targetFile.put('\n');
                textCount = 0;
            }
            continue;
        }
        if (b == '}') {
            if (s.xmlDepth > 0) --s.xmlDepth;
            if (s.shapeDepth > 0) --s.shapeDepth;
            s.fallbackToSkip = 0;
            s.annotationSkip = 0;
            flushClusterIfAny(c);
            flushWideIfAny(c);
            flushUnicodeRunIfAny(c);
            if (s.groupDepth > 0) {
                popRtfGroup(c);
                --s.groupDepth;
                if (c.inDestination == 1 && (s.groupDepth < s.destinationDepth || s.groupDepth == 0))
                    c.inDestination = 0;
            }
            continue;
        }
        if (webPage) ++textCount;
        if (textIgnored(c, s) || s.xmlDepth > 0 || s.shapeDepth > 0) continue;
        if (skipFallback(s)) continue;
        textSeen = true;
        if (inLatinFont(c)) appendClusterUnit(c, b);
        else appendCarried(c, s, b);
    }
    sendLoneHexByte(c, s);
    if (s.leadByte != 0) releaseLeadByte(c, s);
    flushClusterIfAny(c);
    flushUnicodeRunIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
    return kEndOfFile;
}

StatusCode runTransliterationRtfLoop(Conversion& c) {
    return c.targetFormat == FileFormat::Rtf ? transliterationRtfToRtfLoop(c) : transliterationRtfToTextLoop(c);
}

}  // namespace brellin
