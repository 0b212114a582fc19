// SPDX-License-Identifier: Apache-2.0
// The flushes of the cluster and Latin buffers: the cluster flush chooses the
// emitter by direction, formats and encoding class; the Latin flush writes
// the text with the target format's escaping.
#include "engine/clusters/Flush.h"

#include <cstring>

#include "engine/clusters/Emitters.h"
#include "engine/output/CarriedText.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

bool isDocument(FileFormat f) { return f == FileFormat::Rtf || f == FileFormat::WebPage; }

// Emitter of a run in the direction from Unicode, by the class of the target
// encoding and the formats. Code-number targets go to their own emitter in
// every target format, Unicode text included (so do Bandrida and Tongyuan
// text in UTF-16, which the transliteration writer could not write).
FlushFn emitterFromUnicode(const Conversion& c) {
    switch (encodingClass(c.targetEncoding)) {
        case EncodingClass::Transliteration: return emitTransliteration;
        case EncodingClass::CodeNumber: return emitUnicodeToCodes;
        default: break;
    }
    if (c.targetFormat == FileFormat::UnicodeText) return emitTransliteration;
    if (isDocument(c.targetFormat)) return emitGlyphRuns;
    // A Founder or Huaguang text target.
    if (isDocument(c.sourceFormat)) return emitUnicodeToFounder;
    return convertUnicodeTextToFounder;
}

// Emitter of a run in the direction to Unicode, by the class of the source
// encoding and the source format. The emitters choose their member by the
// formats themselves.
FlushFn emitterToUnicode(const Conversion& c) {
    switch (encodingClass(c.sourceEncoding)) {
        case EncodingClass::Transliteration: return emitTransliterationToUnicode;
        case EncodingClass::CodeNumber: return emitCodesToUnicode;
        default: break;
    }
    if (c.sourceFormat == FileFormat::UnicodeText) return emitTransliterationToUnicode;
    if (c.sourceFormat == FileFormat::Text) return emitFounderToUnicode;
    return emitGlyphsToUnicode;
}

int unitCode(const Conversion& c, int i) {
    return c.sourceFormat == FileFormat::WebPage ? c.htmlClusterBuffer[i].code : c.clusterBuffer[i].code;
}

// A unit that may end a syllable of a Unicode source: anything but a letter,
// subjoined letter or vowel sign (tsheg, shad, marks, digits, blanks).
bool isUnicodeBoundary(int code) { return code < 0x0F40 || code > 0x0FBC; }

bool isTransliterationLetter(int code) {
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')) return true;
    if (code == '\'' || code == '+') return true;
    switch (code) {  // the single-byte diacritics of ALA-LC Wylie
        case 0xA7: case 0xE2: case 0xE4: case 0xE5: case 0xE7: case 0xEF: case 0xF2: case 0xF4: case 0xF6:
            return true;
        default: return false;
    }
}

// A unit that ends a transliterated word. A "." or "-" between g and y
// (g.yag) belongs to the word, as the word reader of the transliteration
// emitter takes it.
bool isTransliterationBoundary(const Conversion& c, int i, int length) {
    const int code = unitCode(c, i);
    if (isTransliterationLetter(code)) return false;
    if ((code == '.' || code == '-') && i > 0 && i + 1 < length) {
        const int previous = unitCode(c, i - 1);
        const int next = unitCode(c, i + 1);
        if ((previous == 'g' || previous == 'G') && (next == 'y' || next == 'Y')) return false;
    }
    return true;
}

}  // namespace

StatusCode flushCluster(Conversion& c) {
    if (c.direction == Direction::UnicodeToLegacy) {
        if (c.holdCluster == 1) {
            if (c.clusterLength < kBufferCapacity) return kTranslationDone;
            c.holdCluster = 0;
        }
        c.convertedUnits += c.clusterLength;
        const StatusCode s = emitterFromUnicode(c)(c);
        if (c.pendingRtfLength > 0) flushPendingRtfText(c);
        c.clusterLength = 0;
        return s;
    }
    c.convertedUnits += c.clusterLength;
    const StatusCode s = emitterToUnicode(c)(c);
    c.clusterLength = 0;
    return s;
}

StatusCode flushClusterAtBoundary(Conversion& c, FlushFn flush) {
    const int length = c.clusterLength < kBufferCapacity ? c.clusterLength : kBufferCapacity;
    if (length <= 0) return kTextBufferEmpty;
    // A full buffer releases a held syllable, as the cluster flush does.
    c.holdCluster = 0;

    // Units of glyph-byte and two-byte-code sources convert one by one: any cut is a good one.
    int cut = length;
    const bool unicodeSource = c.direction == Direction::UnicodeToLegacy;
    const bool transliterationSource = c.direction != Direction::UnicodeToLegacy && isTransliteration(c.sourceEncoding);
    if (unicodeSource || transliterationSource) {
        int boundary = -1;
        for (int i = length - 1; i >= 0 && boundary < 0; --i) {
            const bool ends = unicodeSource ? isUnicodeBoundary(unitCode(c, i)) : isTransliterationBoundary(c, i, length);
            if (ends) boundary = i;
        }
        if (boundary >= 0) cut = boundary + 1;  // the boundary unit goes with the run before it
    }

    const int rest = length - cut;
    c.clusterLength = cut;
    if (flush != flushCluster) c.convertedUnits += cut;  // flushCluster counts what it emits
    const StatusCode s = flush(c);
    // Keep the unconverted end of the run at the start of the buffer.
    if (rest > 0) {
        if (c.sourceFormat == FileFormat::WebPage)
            std::memmove(c.htmlClusterBuffer, c.htmlClusterBuffer + cut, sizeof(HtmlClusterUnit) * rest);
        else
            std::memmove(c.clusterBuffer, c.clusterBuffer + cut, sizeof(ClusterUnit) * rest);
    }
    c.clusterLength = rest;
    return s;
}

StatusCode flushLatin(Conversion& c) {
    if (c.holdCluster == 1) {
        c.holdCluster = 0;
        flushClusterIfAny(c);
    }
    if (c.pendingRtfLength > 0) flushPendingRtfText(c);
    if (c.latinLength < 1) return kTextBufferEmpty;
    c.lastTibetanWritten = 0;

    ByteWriter& out = c.targetFile;
    const FileFormat target = c.targetFormat;
    const bool pageFromOtherSource = target == FileFormat::WebPage && c.sourceFormat != FileFormat::WebPage;
    if (target == FileFormat::Rtf &&
        (c.sourceFormat != FileFormat::Rtf || isTransliteration(c.sourceEncoding))) {
        out.write("\\f");
        out.writeDecimal(c.latinFontNumbers[0]);
        out.put(' ');
    }
    if (pageFromOtherSource) out.write("<font face=\"Times New Roman\" size=5>");

    // The buffer holds code points below 256; each is encoded for the target.
    const int count = c.latinLength < kBufferCapacity ? c.latinLength : kBufferCapacity;
    for (int i = 0; i < count; ++i) {
        const int ch = c.latinBuffer[i];
        if (ch <= 0) continue;  // a zero never reaches the target
        const bool lineBreak = ch == '\r' || ch == '\n';
        if (lineBreak && (target == FileFormat::Rtf || target == FileFormat::WebPage)) {
            // CR LF is one line break. The blank ends the RTF control word, so a
            // letter after the break stays text instead of lengthening the word.
            if (ch == '\r' && i + 1 < count && c.latinBuffer[i + 1] == '\n') ++i;
            out.write(target == FileFormat::Rtf ? "\\par " : "<br>");
            continue;
        }
        // Line breaks of text targets stay as the source wrote them (a UTF-8
        // target makes them LF).
        writeCarriedCharacter(c, static_cast<uint32_t>(ch));
    }
    if (pageFromOtherSource) out.write("</font>");
    c.latinLength = 0;
    return kTranslationDone;
}

void settleBlankBetweenTibetan(Conversion& c, int code) {
    const int before = c.lastTibetanWritten;
    if (c.direction != Direction::UnicodeToLegacy) {
        if (before == kTibetanTsheg && c.droppingTshegBlanks) {
            c.latinLength = 0;
            ++c.droppedTshegBlanks;
        }
        return;
    }
    // EWTS spells a tsheg as a blank, so a blank of the text itself between
    // two shads (ro/_/de) or two letters (ba_la) is written "_", which reads
    // back as a blank. After a shad before a letter a blank stays a blank.
    auto isShad = [](int u) { return u == 0x0F0D || u == 0x0F0E; };
    auto isLetter = [](int u) { return u >= 0x0F40 && u <= 0x0FBC; };
    if ((isShad(before) && isShad(code)) || (isLetter(before) && isLetter(code))) c.latinBuffer[0] = '_';
}

int isTransliterationBreak(const Conversion& c, int character) {
    switch (character) {
        case ',': case ';': case '?': case '!': case ':': case ')': case ']': case '}': case '/':
            return 1;
        case ' ':
            return c.clusterLength > 1 && unitCode(c, c.clusterLength - 2) == '.' ? 1 : 0;
        default: return 0;
    }
}

}  // namespace brellin
