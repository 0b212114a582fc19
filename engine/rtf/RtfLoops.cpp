// SPDX-License-Identifier: Apache-2.0
// The RTF conversion loops for Unicode, glyph-font and code-number sources:
// the choice of loop, the cluster append, the control-word queue and the
// text routing both loops share.
//
// Text routing sorts every character of the document's text by kind: source
// text in a source font to the cluster buffer, other characters below 256 to
// the Latin buffer, other codes to the wide buffer. In a Unicode document
// only Tibetan code points are source text, whatever their font: bytes and
// escapes there are Latin or wide characters.
#include "engine/rtf/RtfLoops.h"

#include <array>
#include <cstring>

#include "engine/io/CodePages.h"
#include "engine/rtf/RtfLoopCommon.h"
#include "engine/tables/Tables.h"

namespace brellin {

using namespace rtfloop;

StatusCode runRtfLoop(Conversion& c) {
    return c.targetFormat == FileFormat::Rtf ? rtfToRtfLoop(c) : rtfToTextLoop(c);
}

void appendClusterUnit(Conversion& c, int code) {
    flushLatinBeforeTibetan(c, code);
    flushWideIfAny(c);
    flushUnicodeRunIfAny(c);
    if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, flushCluster);
    c.clusterBuffer[c.clusterLength++] = ClusterUnit{code, c.currentRtfGroup.fontNumber};
    if (c.pendingRtfLength > 0 && c.holdCluster == 0 && c.clusterLength > 0) flushCluster(c);
    if (isTransliteration(c.sourceEncoding) && isTransliterationBreak(c, code)) flushClusterIfAny(c);
}

namespace rtfloop {

namespace {

// Writes the held syllable, then everything queued after it.
void releaseQueue(Conversion& c) {
    c.holdCluster = 0;
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
    flushUnicodeRunIfAny(c);
    if (c.pendingRtfLength > 0) flushPendingRtfText(c);
}

}  // namespace

void appendPendingRtf(Conversion& c, int ch) {
    if (c.pendingRtfLength >= kPendingRtfCapacity) releaseQueue(c);
    if (c.pendingRtfLength >= kPendingRtfCapacity) return;  // the writer kept it: never past the array
    c.pendingRtfText[c.pendingRtfLength++] = ch;
}

void writeCurrentControlWord(Conversion& c) {
    c.targetWordOpen = false;
    c.targetFile.put('\\');
    c.targetFile.write(c.rtfControl.word);
    if (c.rtfControl.hasParameter) c.targetFile.write(c.rtfControl.parameterText);
}

void dropWordDelimiterAfter(Conversion& c, int next) {
    if (next == ' ') next = c.sourceFile.get();  // the word's own blank
    else
        while (next == '\r' || next == '\n') next = c.sourceFile.get();  // line breaks are no text of RTF
    if (next == ByteReader::kEndOfFile) return;
    c.sourceFile.unget(next);
    // Text that a word written before would take for its parameter, its
    // letters or its delimiter.
    const bool joins = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || (next >= '0' && next <= '9') ||
                       next == '-' || next == ' ';
    if (!joins || !c.targetWordOpen) return;
    c.targetWordOpen = false;
    if (c.holdCluster != 0) {
        appendPendingRtf(c, '{');
        appendPendingRtf(c, '}');
    } else {
        c.targetFile.write("{}");
    }
}

void writeDelimiter(Conversion& c) {
    const int next = c.sourceFile.get();
    if (next == ByteReader::kEndOfFile) return;
    if (next == ' ') {
        c.targetFile.put(' ');
        return;
    }
    c.sourceFile.unget(next);
    if (next == '\r' || next == '\n') c.targetFile.put(' ');
    else if (next == '\\') c.targetWordOpen = true;  // the next word delimits it, unless that word is dropped
}

void returnToDefaultFont(Conversion& c) {
    RtfGroupState& g = c.currentRtfGroup;
    g.fontNumber = c.defaultFontNumber;
    g.fontSize = c.defaultFontSize;
    g.inSourceFont = c.defaultInSourceFont;
    g.hidden = 0;
}

void startLoop(Conversion& c, LoopState& s, int inDestination) {
    c.targetWordOpen = false;
    // Text in the default font is source text when that font is one of the
    // source family's (a transliteration document's default font is read as
    // transliteration).
    c.defaultInSourceFont = isTransliteration(c.sourceEncoding) ? 1 : isSourceFontNumber(c, c.defaultFontNumber);
    c.currentRtfGroup =
        RtfGroupState{c.defaultFontSize, c.defaultFontNumber, c.defaultInSourceFont, c.documentUnicodeSkip};
    c.inDestination = inDestination;
    s.destinationDepth = 1;
    c.rtfGroupTop = 0;
    c.emptyBuffers();
    c.pendingRtfLength = 0;
    c.holdCluster = 0;
}

}  // namespace rtfloop

int queueControlWord(Conversion& c, int backslash) {
    using enum RtfWord;
    if (isAnyOf(c.rtfControl.kind, {U, F, Hich, Loch, Dbch, Af})) return 0;
    appendPendingRtf(c, backslash);
    for (const char* p = c.rtfControl.word; *p != '\0'; ++p) appendPendingRtf(c, static_cast<unsigned char>(*p));
    if (c.rtfControl.hasParameter)
        for (const char* p = c.rtfControl.parameterText; *p != '\0'; ++p)
            appendPendingRtf(c, static_cast<unsigned char>(*p));
    // The word's delimiter goes with it, so that the blank after it does not
    // reach the Latin buffer and end the syllable being collected.
    const int next = c.sourceFile.get();
    if (next == ' ' || next == '\r' || next == '\n') appendPendingRtf(c, ' ');
    if (next != ' ' && next != ByteReader::kEndOfFile) c.sourceFile.unget(next);
    c.targetWordOpen = next == '\\';
    if (c.pendingRtfLength > kPendingRtfFlushMark) {
        flushClusterIfAny(c);
        flushLatinIfAny(c);
        flushWideIfAny(c);
        flushUnicodeRunIfAny(c);
        flushPendingRtfText(c);
    }
    return 0;
}

namespace rtfloop {

namespace {

inline bool inSourceFont(const Conversion& c) { return c.currentRtfGroup.inSourceFont == 1; }
inline bool unicodeSource(const Conversion& c) { return c.sourceEncoding == EncodingId::Unicode; }
// Source text in the font in force: glyph bytes and codes of a legacy source.
inline bool legacySourceText(const Conversion& c) { return inSourceFont(c) && !unicodeSource(c); }
inline bool singleByteGlyphSource(const Conversion& c) {
    return inSourceFont(c) && encodingInfo(c.sourceEncoding).singleByteGlyphs;
}
inline bool isTibetan(int n) { return n >= 0x0F00 && n <= 0x0FFF; }

// Latin text after converted text in the same group: the converted run left
// the target in a font of the target family, so the group's own font is
// written again before text other than blanks (which look the same in any
// font). A source font was dropped from the target's font table and has no
// number to return to.
//
// Latin text inside a run of a Unicode source font (a note in brackets in a
// Microsoft Himalaya run) has no font of its own in the target, where that
// font was dropped: it goes in the document's default font, or its first
// Latin font, never in the target family's Tibetan font.
void restoreGroupFont(Conversion& c, const LoopState& s, int code) {
    RtfGroupState& g = c.currentRtfGroup;
    if (!s.rtfTarget || g.targetFontChanged == 0 || code == ' ') return;
    int font = g.fontNumber;
    if (g.inSourceFont == 1) {
        if (!unicodeSource(c)) return;
        if (isSourceFontNumber(c, c.defaultFontNumber) == 0) font = c.defaultFontNumber;
        else if (c.latinFontCount > 0 && isSourceFontNumber(c, c.latinFontNumbers[0]) == 0) font = c.latinFontNumbers[0];
        else return;
    }
    c.holdCluster = 0;
    flushClusterIfAny(c);
    flushWideIfAny(c);
    c.targetFile.write("\\f");
    c.targetFile.writeDecimal(font);
    c.targetFile.put(' ');
    g.targetFontChanged = 0;
}

void appendLatinInOrder(Conversion& c, const LoopState& s, int code) {
    restoreGroupFont(c, s, code);
    flushClusterIfAny(c);
    flushWideIfAny(c);
    appendLatin(c, code);
}

// The code page in force when it has one byte per character (1252 and the
// other Western, Greek, Cyrillic ... pages): the font's \fcharset, else the
// document's \ansicpg, else 1252. nullptr for a double-byte page, whose bytes
// pair into characters.
const CodePage* singleBytePage(const Conversion& c) {
    const int font = c.currentRtfGroup.fontNumber;
    int number = font >= 0 && font < kFontLookupNumbers ? c.fontCodePageOfNumber[font] : 0;
    if (number == 0) number = c.documentCodePage;
    const CodePage* page = c.codePage(number);
    if (page == nullptr) page = findCodePage(1252);  // a code page Brellin does not know: RTF's default
    return page != nullptr && !page->doubleByte() ? page : nullptr;
}

// A text byte above ASCII outside the source's fonts, decoded by a
// single-byte code page ("Grüße" stays itself; \'93 is “).
void appendDecodedByte(Conversion& c, LoopState& s, const CodePage& page, int b) {
    const int cp = static_cast<int>(page.decodeByte(b));
    if (cp <= 255) {
        appendLatinInOrder(c, s, cp);
        return;
    }
    restoreGroupFont(c, s, cp);
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    appendWide(c, cp);
}

}  // namespace

void releaseLeadByte(Conversion& c, LoopState& s) {
    const int lead = s.leadByte;
    s.leadByte = 0;
    appendLatinInOrder(c, s, lead);
}

void sendPendingHexByte(Conversion& c, LoopState& s) {
    s.hexPending = false;
    const int v = s.pendingHexByte;
    s.pendingHexByte = 0;
    if (legacySourceText(c)) appendClusterUnit(c, v);
    else appendLatinInOrder(c, s, v);
}

void routeTextByte(Conversion& c, LoopState& s, int b) {
    if (s.leadByte == 0 && b >= 0x80 && !legacySourceText(c)) {
        if (const CodePage* page = singleBytePage(c)) {
            appendDecodedByte(c, s, *page, b);
            return;
        }
    }
    if (s.leadByte == 0 && b <= 0x80) {
        if (legacySourceText(c) && b >= 0x21) appendClusterUnit(c, b);
        else appendLatinInOrder(c, s, b);
        return;
    }
    c.holdCluster = 0;
    if (s.leadByte == 0) {
        if (singleByteGlyphSource(c)) appendClusterUnit(c, b);
        else s.leadByte = b;
        return;
    }
    const int code = s.leadByte * 256 + b;
    s.leadByte = 0;
    if (legacySourceText(c)) {
        appendClusterUnit(c, code);
    } else {
        flushClusterIfAny(c);
        flushLatinIfAny(c);
        appendDecodedPair(c, code);
    }
}

namespace {

// Text bytes that are glyphs of a source font wherever they stand: 0x21..0x80
// but the markup characters (kLowGlyph), and the bytes above 0x80, glyphs of
// their own in a single-byte glyph source (kHighGlyph).
enum : unsigned char { kNotGlyph = 0, kLowGlyph = 1, kHighGlyph = 2 };
constexpr auto kGlyphByteKind = [] {
    std::array<unsigned char, 256> kind{};
    for (int b = 0x21; b <= 0x80; ++b) kind[b] = kLowGlyph;
    for (int b = 0x81; b <= 0xFF; ++b) kind[b] = kHighGlyph;
    kind['\\'] = kind['{'] = kind['}'] = kNotGlyph;
    return kind;
}();

}  // namespace

void routeTextRun(Conversion& c, LoopState& s, int b) {
    // A run starts at a glyph of a legacy source stored as it stands, with no
    // queued markup that appendClusterUnit would write out after a unit.
    const unsigned char lastKind = encodingInfo(c.sourceEncoding).singleByteGlyphs ? kHighGlyph : kLowGlyph;
    const unsigned char firstKind = kGlyphByteKind[b];
    if (s.leadByte != 0 || firstKind == kNotGlyph || firstKind > lastKind || !legacySourceText(c) ||
        c.pendingRtfLength > 0 || isTransliteration(c.sourceEncoding)) {
        routeTextByte(c, s, b);
        return;
    }
    // What routeTextByte and appendClusterUnit do before the first glyph;
    // the buffers they write out stay empty for the rest of the run.
    if (firstKind == kHighGlyph) c.holdCluster = 0;
    flushLatinBeforeTibetan(c, b);
    flushWideIfAny(c);
    flushUnicodeRunIfAny(c);

    const int fontKey = c.currentRtfGroup.fontNumber;
    ByteReader& in = c.sourceFile;
    int glyph = b;
    for (;;) {
        if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, flushCluster);
        c.clusterBuffer[c.clusterLength++] = ClusterUnit{glyph, fontKey};
        if (c.pendingRtfLength > 0) {  // a flush queued markup: as appendClusterUnit, then back to the loop
            if (c.holdCluster == 0) flushCluster(c);
            return;
        }
        glyph = in.get();
        if (glyph == ByteReader::kEndOfFile) return;
        const unsigned char kind = kGlyphByteKind[glyph];
        if (kind == kNotGlyph || kind > lastKind) {
            in.unget(glyph);  // markup, a blank, a line break or a lead byte: the loop reads it
            return;
        }
        ++s.bytesSinceBreak;
        if (kind == kHighGlyph) c.holdCluster = 0;
    }
}

void routeHexEscape(Conversion& c, LoopState& s) {
    const RtfControlState& r = c.rtfControl;
    if (singleByteGlyphSource(c)) {
        appendClusterUnit(c, hexTextToInt(r.hexText));
        return;
    }
    if (r.hexLength != 2) return;
    // An escaped question mark on its own is the fallback RTF writers put
    // after a "\u" character; as the second byte of a two-byte code it is
    // part of the code (National Standard Extended codes end in 0x3F).
    if (!s.hexPending && (std::strcmp(r.hexText, "3f") == 0 || std::strcmp(r.hexText, "3F") == 0)) return;
    const int v = hexTextToInt(r.hexText);
    if (!s.hexPending && !legacySourceText(c)) {
        if (const CodePage* page = singleBytePage(c)) {
            appendDecodedByte(c, s, *page, v);
            return;
        }
    }
    if (!s.rtfTarget) {
        if (legacySourceText(c)) flushLatinBeforeTibetan(c, v);
        else flushLatinIfAny(c);
        flushClusterIfAny(c);
    }
    if (!s.hexPending) {
        s.hexPending = true;
        s.pendingHexByte = v;
        return;
    }
    const int code = s.pendingHexByte * 256 + v;
    s.hexPending = false;
    s.pendingHexByte = 0;
    if (legacySourceText(c)) {
        appendClusterUnit(c, code);
    } else {
        flushLatinIfAny(c);
        flushClusterIfAny(c);
        appendDecodedPair(c, code);
    }
}

void routeControlSymbol(Conversion& c, LoopState& s, int symbol) {
    switch (symbol) {
        case '{':
        case '}':
        case '\\':
            if (legacySourceText(c)) {
                appendClusterUnit(c, symbol);
                return;
            }
            if (s.rtfTarget) c.holdCluster = 0;
            appendLatinInOrder(c, s, symbol);
            return;
        case '\r':
        case '\n':
            // A backslash before a line break is a paragraph end, also in a
            // glyph font (no glyph is a line break).
            if (s.rtfTarget) c.holdCluster = 0;
            appendLatinInOrder(c, s, '\n');
            return;
        default: break;
    }
    // The other symbols (non-breaking blank, optional and non-breaking
    // hyphens, index and formula marks) are characters of their own, not the
    // byte after the backslash: an RTF target receives them as they stood, a
    // text target their plain form.
    if (s.rtfTarget) {
        c.holdCluster = 0;
        flushAll(c);
        c.targetFile.put('\\');
        c.targetFile.put(symbol);
        return;
    }
    // The no-break space; code page 936 text has none, a blank stands for it.
    if (symbol == '~') appendLatinInOrder(c, s, c.targetFormat == FileFormat::Text ? ' ' : 0xA0);
    else if (symbol == '_') appendLatinInOrder(c, s, '-');
}

void routeUnicodeCharacter(Conversion& c, LoopState& s, int n) {
    s.fallbackIsGlyph = false;
    if (n < 0) n += 65536;
    if (n < 0) return;
    // A character beyond 16 bits comes as two \uN, a surrogate pair.
    if (n >= 0xD800 && n <= 0xDBFF) {
        if (s.highSurrogate != 0) routeUnicodeCharacter(c, s, 0xFFFD);  // a high half without its low one
        s.highSurrogate = n;
        return;
    }
    if (s.highSurrogate != 0) {
        const int high = s.highSurrogate;
        s.highSurrogate = 0;
        if (n >= 0xDC00 && n <= 0xDFFF) {
            n = 0x10000 + ((high - 0xD800) << 10) + (n - 0xDC00);
        } else {
            routeUnicodeCharacter(c, s, 0xFFFD);
        }
    }
    const bool tibetan = isTibetan(n);
    const bool breakMark = n == kTsheg || n == kShad;

    if (unicodeSource(c) && tibetan) {
        // Unicode Tibetan is source text in any font. Consecutive Tibetan
        // characters form one run: markup between them waits in the queue
        // while the syllable is held.
        if (s.rtfTarget) {
            if (breakMark) {
                c.holdCluster = 0;
            } else {
                if (c.pendingRtfLength > 0 && c.holdCluster == 0) {
                    flushAll(c);
                    flushPendingRtfText(c);
                }
                c.holdCluster = 1;
            }
        } else {
            c.holdCluster = breakMark ? 0 : 1;
        }
        appendClusterUnit(c, n);
        if (s.rtfTarget) c.currentRtfGroup.targetFontChanged = 1;
        return;
    }

    const bool legacy = legacySourceText(c);
    const bool glyphFont = legacy && encodingClass(c.sourceEncoding) == EncodingClass::GlyphFont;
    if (glyphFont) {
        // A glyph byte however the word processor spelt it: U+F000 + byte (a
        // symbol font), the byte itself, or the character the byte stands
        // for in the font's code page (\u338 for byte 0x8C under 1252).
        int glyph = 0;
        if (n >= 0xF000 && n <= 0xF0FF) glyph = n - 0xF000;
        else if (n < 256) glyph = n;
        else if (const CodePage* page = singleBytePage(c)) {
            unsigned char bytes[2];
            if (page->encode(static_cast<char32_t>(n), bytes) == 1) glyph = bytes[0];
        }
        if (glyph >= 0x21) {
            if (glyph >= 0x80) c.holdCluster = 0;
            appendClusterUnit(c, glyph);
            return;
        }
        if (n >= 0xE000 && n <= 0xF8FF && c.currentRtfGroup.unicodeSkip > 0) {
            // A private-use character the code page does not hold (LibreOffice
            // writes byte 0x8D of a 1252 font as \u61837\'8d): the fallback
            // after it is the glyph byte.
            s.fallbackIsGlyph = true;
            return;
        }
    }
    // (A character that is no glyph byte of the font is text of its own, below.)
    if (legacy && !glyphFont) {
        const EncodingId source = c.sourceEncoding;
        if (!s.rtfTarget) c.holdCluster = breakMark ? 0 : 1;
        if (source == EncodingId::Ty || source == EncodingId::Bzd) return;
        if (!s.rtfTarget) {
            appendClusterUnit(c, n);
            return;
        }
        if (source == EncodingId::NS) {
            // National Standard keeps Unicode Tibetan beside its own codes:
            // a \u character in its font is text of the run, as in a text
            // target (dropping it lost every letter the encoding keeps as
            // Unicode).
            appendClusterUnit(c, n);
            return;
        }
        if (c.cp936 == nullptr || n > 0xFFFF) return;
        const int code = c.cp936->unicodeToCp936[n];
        if (code != 0) appendClusterUnit(c, code);
        return;
    }

    if (tibetan) {
        // Unicode Tibetan inside a legacy document goes through unchanged;
        // it joins the run before it.
        c.holdCluster = 0;
        appendClusterUnit(c, n);
        return;
    }
    c.holdCluster = 0;
    flushClusterIfAny(c);
    if (n <= 255) {
        appendLatinInOrder(c, s, n);
    } else {
        flushLatinIfAny(c);
        appendWide(c, n);
    }
}

bool routeTypographicWord(Conversion& c, RtfWord word) {
    static constexpr struct {
        RtfWord word;
        int byte;
        int unicode;
    } kCharacters[] = {{RtfWord::Bullet, 0x95, 0x2022},    {RtfWord::Endash, 0x96, 0x2013},
                       {RtfWord::Emdash, 0x97, 0x2014},    {RtfWord::Ldblquote, 0x93, 0x201C},
                       {RtfWord::Rdblquote, 0x94, 0x201D}, {RtfWord::Lquote, 0x91, 0x2018},
                       {RtfWord::Rquote, 0x92, 0x2019}};
    for (const auto& k : kCharacters) {
        if (word != k.word) continue;
        // The character itself: the writer spells it for the target.
        (void)k.byte;
        c.holdCluster = 0;
        flushClusterIfAny(c);
        flushLatinIfAny(c);
        appendWide(c, k.unicode);
        return true;
    }
    return false;
}

}  // namespace rtfloop

}  // namespace brellin
