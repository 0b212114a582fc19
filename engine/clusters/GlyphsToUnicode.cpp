// Glyphs of a font-based encoding to Unicode Tibetan.
//
// A legacy font draws stacks and vowel signs in visual order, and each record
// of the to-Unicode table already holds the Unicode sequence of one glyph in
// logical order, so the conversion is a pure look-up per glyph: nothing is
// reordered, combined or inserted between glyphs. The glyph's record is found
// by its font's position in the source family and its code.
#include "engine/clusters/Emitters.h"
#include "engine/output/Writers.h"
#include "engine/rtf/RtfHead.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

enum class CodeForm { RtfEscape, Utf16, CharacterReference };

CodeForm codeFormFor(FileFormat target) {
    switch (target) {
        case FileFormat::Rtf: return CodeForm::RtfEscape;
        case FileFormat::WebPage: return CodeForm::CharacterReference;
        default: return CodeForm::Utf16;
    }
}

// One code point given as four decimal digits. Written byte by byte: this is
// the innermost step of the conversion, and put() is inline.
void writeCodeDigits(Conversion& c, CodeForm form, const char* digits) {
    ByteWriter& out = c.targetFile;
    switch (form) {
        case CodeForm::RtfEscape:
            out.put('\\');
            out.put('u');
            for (int i = 0; i < 4; ++i) out.put(digits[i]);
            out.put(' ');
            break;
        case CodeForm::CharacterReference:
            out.put('&');
            out.put('#');
            for (int i = 0; i < 4; ++i) out.put(digits[i]);
            out.put(';');
            break;
        case CodeForm::Utf16: {
            int value = 0;
            for (int i = 0; i < 4; ++i) value = value * 10 + (digits[i] - '0');
            out.put(value & 0xFF);
            out.put((value >> 8) & 0xFF);
            break;
        }
    }
}

// Writes every code point of a record: groups of four decimal digits.
// Anything else in the record (a line break the table file carried into it)
// is passed over.
void writeRecord(Conversion& c, CodeForm form, const char* record) {
    char digits[4];
    int have = 0;
    for (const char* p = record; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') continue;
        digits[have++] = *p;
        if (have == 4) {
            writeCodeDigits(c, form, digits);
            have = 0;
        }
    }
}

// A unit that already is Unicode Tibetan (a \uN character of the source set
// outside the family's fonts) goes through as itself.
void writeTibetanCodePoint(Conversion& c, CodeForm form, int code) {
    char digits[4];
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + code % 10);
        code /= 10;
    }
    writeCodeDigits(c, form, digits);
}

int slotOf(EncodingId source, int fontIndex, int code) {
    const GlyphSlotRule rule = encodingInfo(source).glyphSlots;
    int f = fontIndex;
    if (rule.twinOffset > 0 && f >= rule.twinOffset) f -= rule.twinOffset;
    return rule.glyphsPerFont * f + code - 33;
}

void convertUnit(Conversion& c, CodeForm form, int code, int fontIndex) {
    if (code >= 0x0F00 && code <= 0x0FFF) {
        writeTibetanCodePoint(c, form, code);
        return;
    }
    if (code < 33 || code > 255) return;
    const char* record = c.legacyToUni.record(slotOf(c.sourceEncoding, fontIndex, code));
    if (record != nullptr) writeRecord(c, form, record);
}

}  // namespace

StatusCode emitGlyphsToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) {
        c.clusterLength = 0;
        return kTextBufferEmpty;
    }
    const CodeForm form = codeFormFor(c.targetFormat);
    const int length = c.clusterLength > kBufferCapacity ? kBufferCapacity : c.clusterLength;

    if (c.sourceFormat == FileFormat::WebPage) {
        if (c.targetFormat == FileFormat::Rtf) c.targetFile.write("\\fs28\\f30");
        else if (c.targetFormat == FileFormat::WebPage) writeSavedStyledTag(c);
        for (int i = 0; i < length; ++i) {
            const HtmlClusterUnit& unit = c.htmlClusterBuffer[i];
            int fontIndex = matchFamilyFont(c.sourceEncoding, unit.fontFace);
            if (fontIndex < 0) fontIndex = 0;
            convertUnit(c, form, unit.code, fontIndex);
        }
    } else {
        if (c.targetFormat == FileFormat::Rtf) {
            c.targetFile.write("\\f");
            c.targetFile.writeDecimal(c.targetFontNumbers[0]);
        } else if (c.targetFormat == FileFormat::WebPage) {
            c.targetFile.write("<font face=\"");
            c.targetFile.write(firstFontName(c.targetEncoding));
            c.targetFile.write("\" size=5>");
        }
        // Units of one run mostly share their font: look its index up once per change.
        int fontKey = 0;
        int fontIndex = -1;
        for (int i = 0; i < length; ++i) {
            const ClusterUnit& unit = c.clusterBuffer[i];
            if (fontIndex < 0 || unit.fontKey != fontKey) {
                fontKey = unit.fontKey;
                fontIndex = sourceFontIndex(c, fontKey);
            }
            convertUnit(c, form, unit.code, fontIndex);
        }
        if (c.targetFormat == FileFormat::WebPage) c.targetFile.write("</font>");
    }
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
