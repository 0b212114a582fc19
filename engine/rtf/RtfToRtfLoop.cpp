// SPDX-License-Identifier: Apache-2.0
// The RTF-to-RTF loop: copies the document after its font table with its
// control words, groups and header tables, and converts its source text.
// Parts that are never text (header tables, field instructions, pictures,
// "\*" destinations) are copied unchanged whatever font is in force.
//
// While a Unicode syllable is being collected (holdCluster), markup met
// between its letters is queued and written after the converted syllable, so
// that formatting inside a syllable does not cut it in two.
#include <cstring>

#include "engine/rtf/RtfControl.h"
#include "engine/rtf/RtfHead.h"
#include "engine/rtf/RtfLoopCommon.h"
#include "engine/rtf/RtfLoops.h"

namespace brellin::rtfloop {

namespace {


// Writes the control word now, or leaves it to the queue while a syllable is held.
void writeWord(Conversion& c) {
    if (c.holdCluster != 0) return;
    writeCurrentControlWord(c);
    writeDelimiter(c);
}

void startDestination(Conversion& c, LoopState& s) {
    c.inDestination = 1;
    s.destinationDepth = s.groupDepth;
}

void flushForStructure(Conversion& c) {
    flushUnicodeRunIfAny(c);
    flushWideIfAny(c);
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    c.lastTibetanWritten = 0;  // a blank after a paragraph mark begins the next line
}

enum class WordResult { Done, EndOfSource };

WordResult handleControlWord(Conversion& c, LoopState& s) {
    RtfControlState& r = c.rtfControl;
    const RtfWord k = r.kind;
    using enum RtfWord;
    bool queue = true;

    if (k == U) {
        dropWordDelimiter(c);
        routeUnicodeCharacter(c, s, r.parameter);
        s.fallbackToSkip = c.currentRtfGroup.unicodeSkip;
    } else if (k == Fs) {
        if (isTransliteration(c.targetEncoding)) {
            r.parameter = 20;
            std::strcpy(r.parameterText, "20");
            r.hasParameter = 1;
        }
        c.currentRtfGroup.fontSize = r.parameter;
        flushAll(c);
        writeWord(c);
    } else if (k == F) {
        c.currentRtfGroup.fontNumber = r.parameter;
        // The flushes do not change the font table: asked once.
        const bool sourceFont = isSourceFontNumber(c, r.parameter) != 0;
        if (sourceFont) flushAllAtHiddenFontChange(c);
        else flushAll(c);
        if (sourceFont) {
            c.currentRtfGroup.inSourceFont = 1;
            if (skipRtfDelimiter(c) == kEndOfFile) return WordResult::EndOfSource;
        } else {
            c.currentRtfGroup.inSourceFont = 0;
            c.currentRtfGroup.targetFontChanged = 0;
            if (c.holdCluster == 0) {
                writeWord(c);
            } else {
                appendPendingRtf(c, '\\');
                for (const char* p = r.word; *p; ++p) appendPendingRtf(c, static_cast<unsigned char>(*p));
                if (r.hasParameter)
                    for (const char* p = r.parameterText; *p; ++p) appendPendingRtf(c, static_cast<unsigned char>(*p));
                const int next = c.sourceFile.get();
                if (next == ' ' || next == '\r' || next == '\n') appendPendingRtf(c, ' ');
                if (next != ' ' && next != ByteReader::kEndOfFile) c.sourceFile.unget(next);
            }
        }
    } else if (k == Par) {
        flushForStructure(c);
        if (c.holdCluster == 0) {
            c.targetFile.write("\\par");
            writeDelimiter(c);
        }
        r.hasParameter = 0;  // queued, too, without a parameter
    } else if (isCopiedDestination(k)) {
        flushForStructure(c);
        startDestination(c, s);
        writeWord(c);
    } else if (isAnyOf(k, {Hich, Loch, Dbch, Af, Up, Uc})) {
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        flushLatinIfAny(c);
        if (k == Uc) c.currentRtfGroup.unicodeSkip = clampUnicodeSkip(r.parameter);
        dropWordDelimiter(c);
        // Never written, so never queued either: a \uc reaching the target
        // would make its readers skip characters after the converted text.
        queue = false;
    } else if (k == Dn) {
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        flushLatinIfAny(c);
        if (c.direction == Direction::UnicodeToLegacy && !isTransliteration(c.targetEncoding)) writeWord(c);
        else dropWordDelimiter(c);
    } else if (isAnyOf(k, {Plain, Pard})) {
        flushUnicodeRunIfAny(c);
        flushWideIfAny(c);
        flushClusterIfAny(c);
        writeWord(c);
        c.inDestination = 0;
        if (k == Plain) {  // \plain returns to the default font
            returnToDefaultFont(c);
            c.currentRtfGroup.targetFontChanged = 0;
        }
    } else if (isAnyOf(k, {Bullet, Endash, Emdash, Ldblquote, Rdblquote, Lquote, Rquote})) {
        // A character of the text; a queued copy of the word would repeat it.
        dropWordDelimiter(c);
        routeTypographicWord(c, k);
        queue = false;
    } else {
        flushAll(c);
        writeWord(c);
        if (k == Xmlopen) s.xmlDepth = 1;
    }

    if (queue && c.holdCluster == 1) queueControlWord(c, '\\');
    return WordResult::Done;
}

void openGroup(Conversion& c, LoopState& s) {
    flushAll(c);
    pushRtfGroup(c);
    ++s.groupDepth;
    if (c.holdCluster == 0) {
        if (s.bytesSinceBreak > 70) {
            c.targetFile.put('\n');
            s.bytesSinceBreak = 0;
        }
        c.targetFile.put('{');
    } else {
        appendPendingRtf(c, '{');
    }
}

void closeGroup(Conversion& c, LoopState& s) {
    flushAll(c);
    auto writeBrace = [&] {
        if (c.holdCluster == 0) c.targetFile.put('}');
        else appendPendingRtf(c, '}');
    };
    if (s.groupDepth == 0) {
        writeBrace();
        return;
    }
    popRtfGroup(c);
    --s.groupDepth;
    writeBrace();
    if (c.inDestination == 1 && (s.groupDepth < s.destinationDepth || s.groupDepth == 0)) c.inDestination = 0;
}

// A byte of a part that is copied unchanged.
void copyDestinationByte(Conversion& c, LoopState& s, int b) {
    c.targetFile.put(b);
    const bool wordChar = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-';
    s.controlWordOpen = s.controlWordOpen && wordChar;
    s.escapePending = false;
}

// "\*": the destination after it is copied unchanged (a field's
// instruction, a bookmark, Word's data parts), unless its group holds text
// of the document. What is held and queued is written first: the copied part
// goes after it.
WordResult handleStarredWord(Conversion& c, LoopState& s) {
    s.fallbackToSkip = 0;
    c.holdCluster = 0;
    flushAll(c);
    flushUnicodeRunIfAny(c);
    if (c.pendingRtfLength > 0) flushPendingRtfText(c);
    c.targetFile.write("\\*");
    const int next = c.sourceFile.get();
    if (next == ByteReader::kEndOfFile) return WordResult::EndOfSource;
    if (next != '\\') {
        c.sourceFile.unget(next);
        return WordResult::Done;
    }
    const StatusCode token = readRtfControl(c);
    if (token == kEndOfFile) return WordResult::EndOfSource;
    if (token == kControlWord && holdsText(c.rtfControl.kind)) return handleControlWord(c, s);
    // The word as it stood; the copy goes on from its delimiter.
    if (c.inDestination == 0) startDestination(c, s);
    c.targetFile.put('\\');
    c.targetFile.write(c.rtfControl.word);
    if (c.rtfControl.hasParameter) c.targetFile.write(c.rtfControl.parameterText);
    if (token == kNonLatinCharacterCode) c.targetFile.write(c.rtfControl.hexText);
    return WordResult::Done;
}

StatusCode endOfSource(Conversion& c) {
    c.holdCluster = 0;
    flushAll(c);
    if (c.pendingRtfLength > 0) flushPendingRtfText(c);
    return kEndOfFile;
}

}  // namespace

StatusCode rtfToRtfLoop(Conversion& c) {
    LoopState s;
    const SourceFontLookup fonts(c);
    s.rtfTarget = true;
    startLoop(c, s, 0);
    // Nothing Brellin writes after a \uN is a fallback (the emitters' codes
    // and glyphs follow their \uN directly), and the source's own \uc words
    // are not copied: the body declares \uc0 for every reader.
    c.targetFile.write("\\uc0 ");

    for (;;) {
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return endOfSource(c);
        ++s.bytesSinceBreak;

        if (s.leadByte != 0) {
            if (isTrailByte(b)) {  // the second byte of a two-byte code
                routeTextByte(c, s, b);
                continue;
            }
            releaseLeadByte(c, s);
        }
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

        // A part not converted that a word outside every group started (no
        // group to close it) ends at the next control word or text there.
        if (c.inDestination == 1 && s.groupDepth == 0 && b != '{' && b != '}' && b != ' ' && b != '\t')
            c.inDestination = 0;

        if (b == '\\') {
            if (c.inDestination == 1) {
                c.targetFile.put('\\');
                s.escapePending = !s.escapePending;
                s.controlWordOpen = s.escapePending;
                continue;
            }
            const StatusCode token = readRtfControl(c);
            if (token == kEndOfFile) return endOfSource(c);
            if (token != kNonLatinCharacterCode) sendLoneHexByte(c, s);
            if (token == kControlWord) {
                if (c.rtfControl.kind != RtfWord::U) s.fallbackToSkip = 0;
                if (handleControlWord(c, s) == WordResult::EndOfSource) return endOfSource(c);
            } else if (token == kControlSymbol) {
                if (!skipFallback(s)) routeControlSymbol(c, s, static_cast<unsigned char>(c.rtfControl.word[0]));
            } else if (token == kNonLatinCharacterCode) {
                if (!skipFallback(s)) routeHexEscape(c, s);
            } else if (token == kSpecialControlWord) {
                if (handleStarredWord(c, s) == WordResult::EndOfSource) return endOfSource(c);
            }
            continue;
        }

        if (b == '{' || b == '}') {
            if (s.xmlDepth > 0) s.xmlDepth += b == '{' ? 1 : -1;
            sendLoneHexByte(c, s);
            s.fallbackToSkip = 0;
            if (s.escapePending && c.inDestination == 1) {
                copyDestinationByte(c, s, b);
                continue;
            }
            s.escapePending = false;
            s.controlWordOpen = false;
            c.targetWordOpen = false;
            if (b == '{') openGroup(c, s);
            else closeGroup(c, s);
            continue;
        }

        sendLoneHexByte(c, s);
        if (c.inDestination == 1 || s.xmlDepth > 0) {
            copyDestinationByte(c, s, b);
            continue;
        }
        if (skipFallback(s)) continue;
        routeTextRun(c, s, b);
    }
}

}  // namespace brellin::rtfloop
