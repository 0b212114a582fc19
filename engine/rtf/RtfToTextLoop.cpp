// The RTF-to-text loop: extracts the text of the document for a Unicode
// text, 8-bit text or web-page target. Header tables, fields' instructions,
// footnotes, annotations, hidden text, shapes and other parts that are not
// document text are dropped; the body starts at the first \pard or \plain
// outside every group.
#include <cstring>

#include "engine/rtf/RtfControl.h"
#include "engine/rtf/RtfHead.h"
#include "engine/rtf/RtfLoopCommon.h"
#include "engine/rtf/RtfLoops.h"

namespace brellin::rtfloop {

namespace {

bool is(const char* word, const char* name) { return std::strcmp(word, name) == 0; }

bool isAnyOf(const char* word, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (std::strcmp(word, n) == 0) return true;
    return false;
}

// Control words this loop knows; after "\*" any other word opens a
// destination that a reader which does not know it skips whole.
bool isKnownWord(const char* w) {
    return isAnyOf(w, {"u", "fs", "f", "par", "line", "filetbl", "stylesheet", "colortbl", "info", "revtbl",
                       "field", "footnote", "v", "annotation", "fldrslt", "atrfstart", "atrfend", "atnid",
                       "atnauthor", "atnref", "atntime", "lsdlocked", "lsdlockedexcept", "themedata",
                       "colorschememapping", "datastore", "atnicn", "hich", "loch", "dbch", "af", "plain",
                       "pard", "shp", "shppict", "nonshppict", "bullet", "endash", "emdash", "ldblquote",
                       "rdblquote", "lquote", "rquote", "xmlopen"});
}

bool textIgnored(const Conversion& c, const LoopState& s) {
    return s.bodyStarted == 0 || c.inDestination == 1 || s.annotationSkip == 1;
}

void startDestination(Conversion& c, LoopState& s) {
    c.inDestination = 1;
    s.destinationDepth = s.groupDepth;
}

void handleControlWord(Conversion& c, LoopState& s, bool afterStar) {
    RtfControlState& r = c.rtfControl;
    const char* w = r.word;

    if (afterStar && c.inDestination == 0 && !isKnownWord(w)) {
        flushAll(c);
        startDestination(c, s);
        return;
    }
    if (is(w, "u")) {
        if (!textIgnored(c, s)) routeUnicodeCharacter(c, s, r.parameter);
        s.fallbackToSkip = c.currentRtfGroup.unicodeSkip;
    } else if (is(w, "fs")) {
        c.currentRtfGroup.fontSize = r.parameter;
        flushAll(c);
    } else if (is(w, "f")) {
        c.currentRtfGroup.fontNumber = r.parameter;
        flushAll(c);
        c.currentRtfGroup.inSourceFont = isSourceFontNumber(c, r.parameter);
    } else if (is(w, "par") || is(w, "line")) {
        if (s.bodyStarted == 1 && c.inDestination == 0 && s.annotationSkip == 0) {
            flushClusterIfAny(c);
            flushUnicodeRunIfAny(c);
            flushWideIfAny(c);
            appendLatin(c, '\n');
        }
    } else if (isAnyOf(w, {"filetbl", "stylesheet", "colortbl", "info", "revtbl", "field", "footnote", "v",
                           "annotation"})) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        flushLatinIfAny(c);
        if (c.inDestination == 0) startDestination(c, s);
    } else if (is(w, "fldrslt")) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        c.inDestination = 0;
    } else if (isAnyOf(w, {"atrfstart", "atrfend", "atnid", "atnauthor", "atnref", "atntime", "lsdlocked",
                           "lsdlockedexcept", "themedata", "colorschememapping", "datastore", "atnicn"})) {
        flushClusterIfAny(c);
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        s.annotationSkip = 1;
    } else if (isAnyOf(w, {"hich", "loch", "dbch", "af"})) {
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
    } else if (is(w, "plain") || is(w, "pard")) {
        if (s.groupDepth == 0) {
            s.bodyStarted = 1;
            c.inDestination = 0;
        }
    } else if (isAnyOf(w, {"shp", "shppict", "nonshppict"})) {
        flushAll(c);
        s.shapeDepth = 1;
    } else if (routeTypographicWord(c, w)) {
    } else {
        flushAll(c);
        if (is(w, "uc")) c.currentRtfGroup.unicodeSkip = clampUnicodeSkip(r.parameter);
        if (is(w, "xmlopen")) s.xmlDepth = 1;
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
    c.currentRtfGroup = RtfGroupState{c.defaultFontSize, c.defaultFontNumber, c.defaultInSourceFont,
                                      c.documentUnicodeSkip};
    c.inDestination = 1;
    s.destinationDepth = 1;
    c.rtfGroupTop = 0;
    c.clusterLength = 0;
    c.latinLength = 0;
    c.wideLength = 0;
    c.unicodeRunLength = 0;
    c.pendingRtfLength = 0;
    c.holdCluster = 0;
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    bool afterStar = false;

    for (;;) {
        if (webPage && s.uCount > 50) {
            c.targetFile.put('\n');
            s.uCount = 0;
        }
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return endOfSource(c);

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
            if (token != kNonLatinCharacterCode) sendLoneHexByte(c, s);
            const bool starred = afterStar;
            afterStar = false;
            switch (token) {
                case kControlWord:
                    if (webPage && is(c.rtfControl.word, "u")) ++s.uCount;
                    if (!is(c.rtfControl.word, "u")) s.fallbackToSkip = 0;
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
                default:  // "\*"
                    s.fallbackToSkip = 0;
                    flushAll(c);
                    afterStar = true;
                    break;
            }
            continue;
        }
        afterStar = false;

        if (b == '{') {
            if (s.xmlDepth > 0) ++s.xmlDepth;
            if (s.shapeDepth > 0) ++s.shapeDepth;
            sendLoneHexByte(c, s);
            s.fallbackToSkip = 0;
            flushAll(c);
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
            flushAll(c);
            if (s.groupDepth > 0) {
                popRtfGroup(c);
                --s.groupDepth;
                if (c.inDestination == 1 && (s.groupDepth < s.destinationDepth || s.groupDepth == 0))
                    c.inDestination = 0;
            }
            continue;
        }

        sendLoneHexByte(c, s);
        if (c.inDestination == 1 || s.bodyStarted == 0 || s.annotationSkip == 1 || s.xmlDepth > 0 ||
            s.shapeDepth > 0)
            continue;
        if (skipFallback(s)) continue;
        routeTextRun(c, s, b);
    }
}

}  // namespace brellin::rtfloop
