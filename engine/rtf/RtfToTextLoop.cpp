// SPDX-License-Identifier: Apache-2.0
// The RTF-to-text loop: extracts the text of the document for a Unicode
// text, 8-bit text or web-page target. Header tables, fields' instructions,
// footnotes, annotations, hidden text, shapes, pictures and other parts that
// are not document text are dropped. The body starts where the head's font
// table ends: text in groups and before any \pard is document text; the
// header tables that follow the font table are groups dropped as a whole.
#include <cstring>

#include "engine/rtf/RtfControl.h"
#include "engine/rtf/RtfHead.h"
#include "engine/rtf/RtfLoopCommon.h"
#include "engine/rtf/RtfLoops.h"

namespace brellin::rtfloop {

namespace {

// Control words this loop knows; after "\*" any other word opens a
// destination that a reader which does not know it skips whole.
bool isKnownWord(RtfWord k) {
    using enum RtfWord;
    // Any word not in this list, such as Uc, Tab, Cell, Fldinst or Pict, counts as unknown, so
    // after "\*" it opens a dropped destination unless holdsText says its group carries text.
    return isAnyOf(k, {U, Fs, F, Par, Line, Filetbl, Stylesheet, Colortbl, Info, Revtbl,
                       Field, Footnote, V, Annotation, Fldrslt, Atrfstart, Atrfend, Atnid,
                       Atnauthor, Atnref, Atntime, Lsdlocked, Lsdlockedexcept, Themedata,
                       Colorschememapping, Datastore, Atnicn, Hich, Loch, Dbch, Af, Plain,
                       Pard, Shp, Shppict, Nonshppict, Bullet, Endash, Emdash, Ldblquote,
                       Rdblquote, Lquote, Rquote, Xmlopen, Shpinst});
}

// The recorded depth marks where the dropped part began; the '}' branch ends it once the group
// depth falls below this value or reaches 0.
void startDestination(Conversion& c, LoopState& s) {
    c.inDestination = 1;
    s.destinationDepth = s.groupDepth;
}

void handleControlWord(Conversion& c, LoopState& s, bool afterStar) {
    RtfControlState& r = c.rtfControl;
    const RtfWord k = r.kind;
    using enum RtfWord;

    // Text pending from before the "\*" is flushed first so it is not lost with the destination;
    // the unknown word itself gets no further handling.
    if (afterStar && c.inDestination == 0 && !isKnownWord(k) && !holdsText(k)) {
        flushAll(c);
        startDestination(c, s);
        return;
    }
    if (k == U) {
        if (!textIgnored(c, s)) routeUnicodeCharacter(c, s, r.parameter);
        s.fallbackToSkip = c.currentRtfGroup.unicodeSkip;
    } else if (k == Fs) {
        c.currentRtfGroup.fontSize = r.parameter;
        flushAllAtHiddenFontChange(c);
    } else if (k == F) {
        c.currentRtfGroup.fontNumber = r.parameter;
        flushAllAtHiddenFontChange(c);
        // The flush comes before inSourceFont changes, so pending text is written under the font
        // it was collected in.
        c.currentRtfGroup.inSourceFont = isSourceFontNumber(c, r.parameter);
    } else if (isAnyOf(k, {Par, Line, Row, Nestrow, Sect, Page})) {
        if (!textIgnored(c, s)) appendLayoutCharacter(c, '\n');
    } else if (isAnyOf(k, {Tab, Cell, Nestcell})) {
        if (!textIgnored(c, s)) appendLayoutCharacter(c, '\t');
    } else if (k == V) {
        // \v starts hidden text, \v0 ends it.
        flushAll(c);
        // Only an explicit \v0 clears hidden; \v and, for example, \v2 both set it to 1.
        c.currentRtfGroup.hidden = r.hasParameter && r.parameter == 0 ? 0 : 1;
    } else if (isCopiedDestination(k) || isAnyOf(k, {Field, Footnote, Annotation})) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        flushLatinIfAny(c);
        // A field nested in another dropped part keeps the outer destinationDepth, so the part
        // ends only when the outer group closes.
        if (c.inDestination == 0) startDestination(c, s);
    } else if (k == Fldrslt) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        // Clearing inDestination here keeps a field's result as document text while its
        // instruction was dropped.
        c.inDestination = 0;
    } else if (isAnyOf(k, {Atrfstart, Atrfend, Atnid, Atnauthor, Atnref, Atntime, Lsdlocked,
                           Lsdlockedexcept, Themedata, Colorschememapping, Datastore, Atnicn})) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        // annotationSkip lasts until the next '}', which clears it.
        s.annotationSkip = 1;
    } else if (isAnyOf(k, {Hich, Loch, Dbch, Af})) {
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
    } else if (k == Plain) {
        flushAll(c);
        returnToDefaultFont(c);
    } else if (k == Pard) {
    } else if (isAnyOf(k, {Shp, Shppict, Nonshppict})) {
        flushAll(c);
        // shapeDepth then counts braces: in "{\shp{x}}" it is 1 after \shp, 2 after '{', 1 after
        // the first '}' and 0 after the second, so the shape group's own closing brace ends the
        // dropping.
        s.shapeDepth = 1;
    } else if (routeTypographicWord(c, k)) {
    } else {
        flushAll(c);
        if (k == Uc) c.currentRtfGroup.unicodeSkip = clampUnicodeSkip(r.parameter);
        if (k == Xmlopen) s.xmlDepth = 1;
    }
}

StatusCode endOfSource(Conversion& c) {
    c.holdCluster = 0;
    flushAll(c);
    return kEndOfFile;
}

}  // namespace

StatusCode rtfToTextLoop(Conversion& c) {
    LoopState s;
    const SourceFontLookup fonts(c);
    s.rtfTarget = false;
    startLoop(c, s, 0);
    s.bodyStarted = 1;
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    bool afterStar = false;

    for (;;) {
        if (webPage && s.uCount > 50) {
            c.targetFile.put('\n');
            s.uCount = 0;
        }
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return endOfSource(c);

        // A waiting lead byte is paired only with a trail byte; otherwise it is released alone and
        // b is handled as a fresh byte.
        if (s.leadByte != 0) {
            if (isTrailByte(b)) {  // the second byte of a two-byte code
                routeTextByte(c, s, b);
                continue;
            }
            releaseLeadByte(c, s);
        }
        if (b == '\r' || b == '\n') continue;

        if (b == '\\') {
            const StatusCode token = readRtfControl(c);
            if (token == kEndOfFile) return endOfSource(c);
            // A hex escape leaves a lone waiting hex byte pending, so routeHexEscape can still
            // pair it; every other token sends that byte first.
            if (token != kNonLatinCharacterCode) sendLoneHexByte(c, s);
            // The starred flag covers exactly one token: it is copied and cleared before the token
            // is handled.
            const bool starred = afterStar;
            afterStar = false;
            switch (token) {
                case kControlWord:
                    if (webPage && c.rtfControl.kind == RtfWord::U) ++s.uCount;
                    if (c.rtfControl.kind != RtfWord::U) s.fallbackToSkip = 0;
                    handleControlWord(c, s, starred);
                    break;
                case kControlSymbol:
                    if (skipFallback(s) || textIgnored(c, s)) break;
                    routeControlSymbol(c, s, static_cast<unsigned char>(c.rtfControl.word[0]));
                    break;
                case kNonLatinCharacterCode:
                    if (skipFallback(s) || textIgnored(c, s)) break;
                    routeHexEscape(c, s);
                    break;
                // Pending text is flushed here so a destination opened by the next word cannot
                // swallow it.
                default:  // "\*"
                    s.fallbackToSkip = 0;
                    flushAll(c);
                    afterStar = true;
                    break;
            }
            continue;
        }
        // A brace or a text byte between "\*" and its word cancels the star.
        afterStar = false;

        if (b == '{') {
            if (s.xmlDepth > 0) ++s.xmlDepth;
            if (s.shapeDepth > 0) ++s.shapeDepth;
            sendLoneHexByte(c, s);
            s.fallbackToSkip = 0;
            flushAllAtHiddenFontChange(c);  // a text target has no groups
            pushRtfGroup(c);
            ++s.groupDepth;
            continue;
        }
        if (b == '}') {
            if (s.xmlDepth > 0) --s.xmlDepth;
            if (s.shapeDepth > 0) --s.shapeDepth;
            sendLoneHexByte(c, s);
            s.fallbackToSkip = 0;
            s.annotationSkip = 0;
            flushAllAtHiddenFontChange(c);
            // A '}' at depth 0 leaves the group stack untouched, so it never pops past its bottom.
            if (s.groupDepth > 0) {
                popRtfGroup(c);
                --s.groupDepth;
                // For "{\*\foo x}" read at depth 0, the destination starts at depth 1, and the '}'
                // brings depth to 0, below 1, ending it.
                if (c.inDestination == 1 && (s.groupDepth < s.destinationDepth || s.groupDepth == 0))
                    c.inDestination = 0;
            }
            continue;
        }

        sendLoneHexByte(c, s);
        // Fallback characters are consumed only after the ignored, XML and shape checks; a byte
        // dropped for those reasons does not use up the fallback count.
        if (textIgnored(c, s) || s.xmlDepth > 0 || s.shapeDepth > 0) continue;
        if (skipFallback(s)) continue;
        routeTextRun(c, s, b);
    }
}

}  // namespace brellin::rtfloop
