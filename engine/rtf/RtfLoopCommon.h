// SPDX-License-Identifier: Apache-2.0
// Machinery shared by the two RTF conversion loops: the loop's own state,
// the conditional flushes, and the routing of document text into the
// pending buffers. Internal to engine/rtf.
#pragma once

#include "engine/io/CodePages.h"

#include <initializer_list>

#include "engine/clusters/Flush.h"
#include "engine/core/Conversion.h"
#include "engine/output/Writers.h"
#include "engine/rtf/RtfHead.h"

namespace brellin::rtfloop {

inline constexpr int kTsheg = 0x0F0B;
inline constexpr int kShad = 0x0F0D;
// Queued control text is written out once it passes this length.
inline constexpr int kPendingRtfFlushMark = 980;

struct LoopState {
    bool rtfTarget = false;  // rtfToRtfLoop (true) or rtfToTextLoop
    int groupDepth = 0;
    int xmlDepth = 0;
    bool hexPending = false;  // a hexadecimal escape waits for a second one
    int pendingHexByte = 0;
    int leadByte = 0;  // a byte above 0x80 waiting for its second byte; 0 = none
    int64_t bytesSinceBreak = 0;  // grows with the source: 64 bits
    // Depth of the group whose control word started the part not converted;
    // the part ends when that group closes.
    int destinationDepth = 1;
    // Copying a part not converted: the last byte was a backslash that is not
    // itself escaped, and whether a control word is still open (its letters
    // and digits being copied).
    bool escapePending = false;
    bool controlWordOpen = false;
    int fallbackToSkip = 0;  // fallback characters of the last \uN still to skip
    int highSurrogate = 0;   // a \uN high surrogate waiting for its low half
    // The \uN before was no glyph of the source font that its code page
    // tells (a character the word processor made up for a byte its code
    // page leaves undefined): its first fallback character is the glyph.
    bool fallbackIsGlyph = false;
    // rtfToTextLoop only.
    int bodyStarted = 0;
    int annotationSkip = 0;
    int shapeDepth = 0;
    int uCount = 0;
};

// The direct font-number lookup for the time a loop runs: the font table
// was read before the loop and nothing in it changes the table.
class SourceFontLookup {
public:
    explicit SourceFontLookup(Conversion& c) : c_(c) { buildSourceFontLookup(c_); }
    ~SourceFontLookup() { dropSourceFontLookup(c_); }
    SourceFontLookup(const SourceFontLookup&) = delete;
    SourceFontLookup& operator=(const SourceFontLookup&) = delete;

private:
    Conversion& c_;
};

// One of the kinds listed.
inline bool isAnyOf(RtfWord k, std::initializer_list<RtfWord> kinds) {
    for (RtfWord kind : kinds)
        if (k == kind) return true;
    return false;
}

// Groups that are never text of the document, whatever font is in force: the
// header tables, field instructions, pictures and embedded objects, and the
// data parts Word writes. An RTF target receives them unchanged, a text
// target nothing of them. (Every "\*" destination is one too, but a few that
// hold text; see holdsText.)
inline bool isCopiedDestination(RtfWord k) {
    using enum RtfWord;
    return isAnyOf(k, {Filetbl, Stylesheet, Colortbl, Listtable, Listoverridetable, Info, Revtbl, Fldinst, Pict,
                       Objdata, Datafield, Themedata, Colorschememapping, Datastore});
}
// "\*" destinations whose groups hold text of the document (a shape's text
// box, a comment): they are read as text, not copied unchanged.
inline bool holdsText(RtfWord k) {
    using enum RtfWord;
    return isAnyOf(k, {Shpinst, Annotation, Footnote});
}

// \plain: the character properties of the document's default font (\deff,
// font 0 when the head names none); hidden text ends.
void returnToDefaultFont(Conversion& c);

// Cluster, Latin and wide buffers, in this order.
inline void flushAll(Conversion& c) {
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
}

// flushAll at a font change the target does not see (a text target, or a
// change into a source font, which an RTF target drops): a blank typed after
// a tsheg waits across it for the Tibetan that follows, which drops it
// (flushLatinBeforeTibetan), or for anything else, which writes it.
inline void flushAllAtHiddenFontChange(Conversion& c) {
    flushClusterIfAny(c);
    if (!(c.lastTibetanWritten == kTibetanTsheg && c.latinLength == 1 && c.latinBuffer[0] == ' ')) flushLatinIfAny(c);
    flushWideIfAny(c);
}

inline void appendLatin(Conversion& c, int code) {
    if (c.latinLength >= kBufferCapacity) flushLatin(c);
    c.latinBuffer[c.latinLength++] = code;
}
inline void appendWide(Conversion& c, int code) {
    if (c.wideLength >= kBufferCapacity) flushWide(c);
    c.wideBuffer[c.wideLength++] = code;
}
// A two-byte character of the document's text (lead * 256 + trail), decoded
// by the double-byte code page in force (the font's \fcharset or the
// document's \ansicpg; code page 936 when neither names one): the buffers
// carry code points. A pair the code page does not hold is kept as its two
// bytes' characters.
inline void appendDecodedPair(Conversion& c, int code) {
    const int font = c.currentRtfGroup.fontNumber;
    int number = font >= 0 && font < kFontLookupNumbers ? c.fontCodePageOfNumber[font] : 0;
    if (number == 0) number = c.documentCodePage;
    const CodePage* page = number != 936 ? findCodePage(number) : nullptr;
    int cp = 0;
    if (page != nullptr && page->doubleByte()) cp = static_cast<int>(page->decodePair((code >> 8) & 0xFF, code & 0xFF));
    else if (c.cp936 != nullptr) cp = c.cp936->cp936ToUnicode[code & 0xFFFF];
    if (cp != 0) {
        appendWide(c, cp);
        return;
    }
    appendLatin(c, (code >> 8) & 0xFF);
    appendLatin(c, code & 0xFF);
}

// Text the text loops leave out: before the body, in a part not converted,
// in an annotation being skipped, hidden text.
inline bool textIgnored(const Conversion& c, const LoopState& s) {
    return s.bodyStarted == 0 || c.inDestination == 1 || s.annotationSkip == 1 || c.currentRtfGroup.hidden == 1;
}

// Layout words as the characters a text reader sees: a tab for \tab and a
// table cell's end, a line end for a row's, a section's or a page's end. The
// tab of a row's last cell gives way to the line end.
inline void appendLayoutCharacter(Conversion& c, int ch) {
    flushClusterIfAny(c);
    flushUnicodeRunIfAny(c);
    flushWideIfAny(c);
    if (ch == '\n' && c.latinLength > 0 && c.latinBuffer[c.latinLength - 1] == '\t') {
        c.latinBuffer[c.latinLength - 1] = '\n';
        return;
    }
    appendLatin(c, ch);
}

// Starts a body loop: the document's default group state, no open group,
// empty buffers and queue, nothing held. `inDestination` is 1 for a loop that
// copies what stands before the body, 0 for one that converts from the first
// byte.
void startLoop(Conversion& c, LoopState& s, int inDestination);

// Appends one character to the queued control text, writing the queue out
// (after the held syllable) when it is full.
void appendPendingRtf(Conversion& c, int ch);
// The control word just read: backslash, word, parameter text.
void writeCurrentControlWord(Conversion& c);
// A control word the target does not receive: its blank delimiter goes too,
// so that it does not turn into a visible blank of the text. When text that
// starts with a letter, a digit, a hyphen or a blank follows, a word the
// target got just before would take it as its own ("\\ltrch\\loch" + line
// break + "English", "\\f6\\loch" + line break + " and"): an empty group
// stands between them.
void dropWordDelimiterAfter(Conversion& c, int next);
inline void dropWordDelimiter(Conversion& c) {
    const int next = c.sourceFile.get();
    if (next == '\\' || next == '{' || next == '}') {  // markup follows: nothing to keep apart
        c.sourceFile.unget(next);
        return;
    }
    dropWordDelimiterAfter(c, next);
}
// Writes the delimiter of the control word just written: its blank goes with
// it (read as text, it would land in the Latin buffer and could reach the
// target after later markup as a visible blank); a line break, which the
// loop drops, is replaced by a blank so that the word does not run into the
// text after it.
void writeDelimiter(Conversion& c);

// A byte that can follow a lead byte as the second byte of a two-byte code:
// 0x40..0xFE except 0x7F, and never a backslash or brace, which in an RTF
// document are markup (a writer escapes them inside text).
inline bool isTrailByte(int b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F && b != '\\' && b != '{' && b != '}';
}
// A lead byte whose next byte cannot be its second byte is a character of its
// own (a Latin letter of the document's code page).
void releaseLeadByte(Conversion& c, LoopState& s);

// Text routing of document text.
void sendPendingHexByte(Conversion& c, LoopState& s);
// A hexadecimal escape left waiting for a second one goes as a character of
// its own once something else follows it.
inline void sendLoneHexByte(Conversion& c, LoopState& s) {
    if (s.hexPending) sendPendingHexByte(c, s);
}
void routeTextByte(Conversion& c, LoopState& s, int b);
// routeTextByte for a byte read by the loop, and, when it was a glyph of the
// font in force, for the glyph bytes straight after it, which are read here
// and stored in the cluster buffer without the per-byte checks: in a run of
// glyphs nothing changes their route (the byte that ends the run is pushed
// back for the loop).
void routeTextRun(Conversion& c, LoopState& s, int b);
void routeHexEscape(Conversion& c, LoopState& s);
void routeControlSymbol(Conversion& c, LoopState& s, int symbol);
void routeUnicodeCharacter(Conversion& c, LoopState& s, int n);

// Fallback characters of a \uN: a text byte, a hexadecimal escape or a
// control symbol is one character. Returns true when the token was skipped.
inline bool skipFallback(LoopState& s) {
    if (s.fallbackToSkip <= 0) return false;
    --s.fallbackToSkip;
    if (s.fallbackIsGlyph) {
        s.fallbackIsGlyph = false;
        return false;
    }
    return true;
}

// The typographic control words (\bullet, \endash, \emdash, \ldblquote,
// \rdblquote, \lquote, \rquote): the code page 1252 byte each stands for,
// or 0 for any other word. Returns true when the character was routed; in a
// conversion to Unicode it goes as its Unicode character, otherwise the byte
// is pushed back into the source and read next as text.
bool routeTypographicWord(Conversion& c, RtfWord word);

StatusCode rtfToRtfLoop(Conversion& c);
StatusCode rtfToTextLoop(Conversion& c);

}  // namespace brellin::rtfloop
