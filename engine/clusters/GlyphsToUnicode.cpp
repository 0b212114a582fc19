// Glyphs of a font-based encoding to Unicode Tibetan.
//
// A legacy font draws stacks and vowel signs in visual order, and each record
// of the to-Unicode table already holds the Unicode sequence of one glyph in
// logical order, so the conversion is a pure look-up per glyph: nothing is
// reordered, combined or inserted between glyphs. The glyph's record is found
// by its font's position in the source family and its code.
#include <new>

#include "engine/clusters/Emitters.h"
#include "engine/clusters/RenderedRecords.h"
#include "engine/output/CarriedText.h"
#include "engine/output/Writers.h"
#include "engine/rtf/RtfHead.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

enum class CodeForm { RtfEscape, Utf16, CharacterReference, Utf8 };

CodeForm codeFormFor(const Conversion& c) {
    const FileFormat target = c.targetFormat;
    if (target == FileFormat::UnicodeText && c.targetUtf8) return CodeForm::Utf8;
    switch (target) {
        case FileFormat::Rtf: return CodeForm::RtfEscape;
        case FileFormat::WebPage: return CodeForm::CharacterReference;
        default: return CodeForm::Utf16;
    }
}

// A byte sink over a fixed buffer, for rendering a record once.
struct RenderSink {
    char* bytes;
    int length = 0;
    void put(int byte) {
        if (length < kRenderedRecordBytes) bytes[length++] = static_cast<char>(byte);
    }
};

// One code point given as four decimal digits. Written byte by byte: this is
// the innermost step of the conversion, and put() is inline.
template <typename Out>
void writeCodeDigits(Out& out, CodeForm form, const char* digits) {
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
        case CodeForm::Utf8: {  // code points of four decimal digits: at most three bytes
            int value = 0;
            for (int i = 0; i < 4; ++i) value = value * 10 + (digits[i] - '0');
            if (value < 0x80) {
                out.put(value);
            } else if (value < 0x800) {
                out.put(0xC0 | (value >> 6));
                out.put(0x80 | (value & 0x3F));
            } else {
                out.put(0xE0 | (value >> 12));
                out.put(0x80 | ((value >> 6) & 0x3F));
                out.put(0x80 | (value & 0x3F));
            }
            break;
        }
    }
}

// Writes every code point of a record: groups of four decimal digits.
// Anything else in the record (a line break the table file carried into it)
// is passed over.
template <typename Out>
void writeRecord(Out& out, CodeForm form, const char* record) {
    char digits[4];
    int have = 0;
    for (const char* p = record; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') continue;
        digits[have++] = *p;
        if (have == 4) {
            writeCodeDigits(out, form, digits);
            have = 0;
        }
    }
}

// The renderings of the loaded table in this run's notation: made on first
// use, started again when the notation differs; nullptr when there is no
// memory for them (the records are then written directly).
RenderedRecords* renderedRecords(Conversion& c, CodeForm form) {
    LegacyToUniTable& t = c.legacyToUni;
    RenderedRecords* r = t.rendered;
    if (r != nullptr && r->form == static_cast<int>(form) && r->count == t.recordCount) return r;
    if (r == nullptr) {
        r = new (std::nothrow) RenderedRecords();
        if (r == nullptr) return nullptr;
        t.rendered = r;
    }
    if (r->count != t.recordCount) {
        delete[] r->lengths;
        delete[] r->bytes;
        r->count = 0;
        r->lengths = new (std::nothrow) uint8_t[static_cast<std::size_t>(t.recordCount)];
        r->bytes = new (std::nothrow) char[static_cast<std::size_t>(t.recordCount)][kRenderedRecordBytes];
        if (r->lengths == nullptr || r->bytes == nullptr) return nullptr;
        r->count = t.recordCount;
    }
    r->form = static_cast<int>(form);
    for (int i = 0; i < r->count; ++i) r->lengths[i] = kNotRendered;
    return r;
}

// A unit that already is Unicode Tibetan (a \uN character of the source set
// outside the family's fonts) goes through as itself.
void writeTibetanCodePoint(Conversion& c, CodeForm form, int code) {
    char digits[4];
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + code % 10);
        code /= 10;
    }
    writeCodeDigits(c.targetFile, form, digits);
}

// The slot of glyph code 33 of a font: the font's glyph `code` is at this
// slot + code - 33.
int firstSlotOf(EncodingId source, int fontIndex) {
    const GlyphSlotRule rule = encodingInfo(source).glyphSlots;
    int f = fontIndex;
    if (rule.twinOffset > 0 && f >= rule.twinOffset) f -= rule.twinOffset;
    return rule.glyphsPerFont * f;
}

// The highest glyph code with a slot of its own in each font: a code past the
// font's slots has no record (the slot after its last one belongs to the next
// font of the family).
int lastGlyphCode(EncodingId source) {
    const int last = 32 + encodingInfo(source).glyphSlots.glyphsPerFont;
    return last < 255 ? last : 255;
}

void convertUnit(Conversion& c, CodeForm form, RenderedRecords* rendered, int code, int firstSlot) {
    if (code >= 0x0F00 && code <= 0x0FFF) {
        writeTibetanCodePoint(c, form, code);
        return;
    }
    if (code < 33 || code > lastGlyphCode(c.sourceEncoding)) return;
    const int slot = firstSlot + code - 33;
    const char* record = c.legacyToUni.record(slot);
    if (record == nullptr) return;
    if (rendered == nullptr) {
        writeRecord(c.targetFile, form, record);
        return;
    }
    uint8_t& length = rendered->lengths[slot];
    if (length == kNotRendered) {
        RenderSink sink{rendered->bytes[slot]};
        writeRecord(sink, form, record);
        length = static_cast<uint8_t>(sink.length);
    }
    c.targetFile.write(rendered->bytes[slot], length);
}

}  // namespace

void freeRenderedRecords(RenderedRecords* rendered) {
    if (rendered == nullptr) return;
    delete[] rendered->lengths;
    delete[] rendered->bytes;
    delete rendered;
}

StatusCode emitGlyphsToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) {
        c.clusterLength = 0;
        return kTextBufferEmpty;
    }
    const CodeForm form = codeFormFor(c);
    RenderedRecords* rendered = renderedRecords(c, form);
    const int length = c.clusterLength > kBufferCapacity ? kBufferCapacity : c.clusterLength;

    if (c.sourceFormat == FileFormat::WebPage) {
        if (c.targetFormat == FileFormat::Rtf) c.targetFile.write("\\fs28\\f30");
        else if (c.targetFormat == FileFormat::WebPage) writeSavedStyledTag(c);
        for (int i = 0; i < length; ++i) {
            const HtmlClusterUnit& unit = c.htmlClusterBuffer[i];
            int fontIndex = matchFamilyFont(c.sourceEncoding, unit.fontFace);
            if (fontIndex < 0) fontIndex = 0;
            convertUnit(c, form, rendered, unit.code, firstSlotOf(c.sourceEncoding, fontIndex));
        }
    } else {
        if (c.targetFormat == FileFormat::Rtf) {
            c.targetFile.write("\\f");
            c.targetFile.writeDecimal(c.targetFontNumbers[0]);
        } else if (c.targetFormat == FileFormat::WebPage) {
            c.targetFile.write("<font face=\"");
            writePageFontName(c, firstFontName(c.targetEncoding));
            c.targetFile.write("\" size=5>");
        }
        // Units of one run mostly share their font: look its index up once per change.
        int fontKey = 0;
        int firstSlot = 0;
        bool fontKnown = false;
        const int lastCode = lastGlyphCode(c.sourceEncoding);
        for (int i = 0; i < length; ++i) {
            const ClusterUnit& unit = c.clusterBuffer[i];
            if (!fontKnown || unit.fontKey != fontKey) {
                fontKey = unit.fontKey;
                firstSlot = firstSlotOf(c.sourceEncoding, sourceFontIndex(c, fontKey));
                fontKnown = true;
            }
            // A glyph whose record is rendered already: one copy, no call.
            const int code = unit.code;
            if (rendered != nullptr && code >= 33 && code <= lastCode) {
                const int slot = firstSlot + code - 33;
                if (slot >= 0 && slot < rendered->count && rendered->lengths[slot] != kNotRendered) {
                    c.targetFile.write(rendered->bytes[slot], rendered->lengths[slot]);
                    continue;
                }
            }
            convertUnit(c, form, rendered, code, firstSlot);
        }
        if (c.targetFormat == FileFormat::WebPage) c.targetFile.write("</font>");
    }
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
