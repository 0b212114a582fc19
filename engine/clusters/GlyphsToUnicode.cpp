// SPDX-License-Identifier: Apache-2.0
// Glyphs of a font-based encoding to Unicode Tibetan.
//
// A legacy font draws stacks and vowel signs in visual order, and each record
// of the to-Unicode table already holds the Unicode sequence of one glyph in
// logical order, so the conversion is a look-up per glyph. The glyph's record
// is found by its font's position in the source family and its code. The
// output is Unicode Tibetan in canonical form: a record is written as its
// canonical decomposition, and the combining marks that end one glyph and
// begin the next (a vowel sign i, then an a-chung below) are put in canonical
// order across the glyph boundary.
#include <cstring>
#include <new>

#include "engine/clusters/Emitters.h"
#include "engine/clusters/RenderedRecords.h"
#include "engine/output/CanonicalTibetan.h"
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

// Most code points one record gives after its decomposition.
constexpr int kMaxRecordCodes = 32;
// Most bytes one code point is rendered as ("\\u3953 ").
constexpr int kMaxRenderedCode = 8;

// The code points of a record, in canonical form: groups of four decimal
// digits. Anything else in the record (a line break the table file carried
// into it) is passed over.
int recordCodes(const char* record, int* codes) {
    int raw[kMaxRecordCodes / kCanonicalExpansion] = {};
    int n = 0;
    int value = 0;
    int have = 0;
    for (const char* p = record; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') continue;
        value = value * 10 + (*p - '0');
        if (++have == 4) {
            if (n < static_cast<int>(sizeof raw / sizeof raw[0])) raw[n++] = value;
            value = 0;
            have = 0;
        }
    }
    return toCanonicalForm(raw, n, codes, kMaxRecordCodes);
}

template <typename Out>
void writeCode(Out& out, CodeForm form, int code) {
    char digits[4];
    for (int i = 3; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + code % 10);
        code /= 10;
    }
    writeCodeDigits(out, form, digits);
}

// The emitter's output of code points: a letter is written at once (after
// the marks held before it); a combining mark is held until the next letter
// or the end of the run, so that the marks between two letters come out in
// canonical order however the glyphs gave them.
struct MarkOrder {
    CombiningTail tail;

    void flush(ByteWriter& out, CodeForm form) {
        for (int i = 0; i < tail.count; ++i) writeCode(out, form, tail.codes[i]);
        tail.count = 0;
    }
    void put(ByteWriter& out, CodeForm form, int code) {
        const int cls = combiningClass(code);
        if (cls == 0) {
            flush(out, form);
            writeCode(out, form, code);
            return;
        }
        if (!tail.add(code, cls)) {
            flush(out, form);
            tail.add(code, cls);
        }
    }
};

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
        delete[] r->edgeClasses;
        delete[] r->lastCodes;
        r->lengths = new (std::nothrow) uint8_t[static_cast<std::size_t>(t.recordCount)];
        r->edgeClasses = new (std::nothrow) uint8_t[2 * static_cast<std::size_t>(t.recordCount)];
        r->bytes = new (std::nothrow) char[static_cast<std::size_t>(t.recordCount)][kRenderedRecordBytes];
        r->lastCodes = new (std::nothrow) int32_t[static_cast<std::size_t>(t.recordCount)];
        if (r->lengths == nullptr || r->bytes == nullptr || r->edgeClasses == nullptr || r->lastCodes == nullptr)
            return nullptr;
        for (int i = 0; i < t.recordCount; ++i) r->lastCodes[i] = kLastCodeUnknown;
        r->count = t.recordCount;
    }
    r->form = static_cast<int>(form);
    for (int i = 0; i < r->count; ++i) r->lengths[i] = kNotRendered;
    return r;
}


// The slot of glyph code 33 of a font: the font's glyph `code` is at this
// slot + code - 33.
int firstSlotOf(const GlyphSlotRule& rule, int fontIndex) {
    int f = fontIndex;
    if (rule.twinOffset > 0 && f >= rule.twinOffset) f -= rule.twinOffset;
    return rule.glyphsPerFont * f;
}

// The highest glyph code with a slot of its own in each font: a code past the
// font's slots has no record (the slot after its last one belongs to the next
// font of the family).
int lastGlyphCode(const GlyphSlotRule& rule) {
    const int last = 32 + rule.glyphsPerFont;
    return last < 255 ? last : 255;
}

// The Unicode output of one run. Records rendered as bytes are copied; the
// bytes of a record that ends with a mark are held until the next glyph shows
// that no mark of a lower class follows (the common case: a letter follows),
// and only where marks of two glyphs must be merged are code points ordered
// one by one.
struct GlyphOutput {
    Conversion& c;
    CodeForm form;
    RenderedRecords* rendered;
    MarkOrder order;
    int held = -1;  // slot whose rendered bytes wait for the next glyph
    int lastCode;   // lastGlyphCode of the source

    // Leaves the mark arrays unset: runs are often a few glyphs long.
    GlyphOutput(Conversion& conversion, CodeForm f, RenderedRecords* r, int last)
        : c(conversion), form(f), rendered(r), lastCode(last) {}

    void writeSlot(int slot) { c.targetFile.write(rendered->bytes[slot], rendered->lengths[slot] & ~kEndsWithMark); }

    void putCodes(const int* codes, int n) {
        for (int i = 0; i < n; ++i) order.put(c.targetFile, form, codes[i]);
    }
    void putSlotCodes(int slot) {
        int codes[kMaxRecordCodes];
        putCodes(codes, recordCodes(c.legacyToUni.record(slot), codes));
    }
    // The held record goes into the ordered output as code points.
    void mergeHeld() {
        if (held < 0) return;
        putSlotCodes(held);
        held = -1;
    }
    void finish() {
        if (held >= 0) writeSlot(held);
        held = -1;
        order.flush(c.targetFile, form);
    }

    // Renders a record on its first use; false when it does not fit.
    bool render(int slot) {
        uint8_t& length = rendered->lengths[slot];
        if (length == kNotRendered) {
            int codes[kMaxRecordCodes];
            const int n = recordCodes(c.legacyToUni.record(slot), codes);
            RenderSink sink{rendered->bytes[slot]};
            bool fits = true;
            for (int i = 0; i < n && fits; ++i) {
                if (sink.length + kMaxRenderedCode > kRenderedRecordBytes) fits = false;
                else writeCode(sink, form, codes[i]);
            }
            rendered->edgeClasses[2 * slot] = static_cast<uint8_t>(n > 0 ? combiningClass(codes[0]) : 0);
            rendered->edgeClasses[2 * slot + 1] = static_cast<uint8_t>(n > 0 ? combiningClass(codes[n - 1]) : 0);
            const bool endsWithMark = rendered->edgeClasses[2 * slot + 1] != 0;
            length = fits ? static_cast<uint8_t>(sink.length | (endsWithMark ? kEndsWithMark : 0)) : kLongRecord;
        }
        return length != kLongRecord;
    }

    void putSlot(int slot) {
        if (rendered == nullptr || !render(slot)) {
            mergeHeld();
            putSlotCodes(slot);
            return;
        }
        const int first = rendered->edgeClasses[2 * slot];
        const int last = rendered->edgeClasses[2 * slot + 1];
        if (order.tail.count > 0) {
            putSlotCodes(slot);
            return;
        }
        if (held >= 0) {
            if (first != 0 && first < rendered->edgeClasses[2 * held + 1]) {
                // A mark of this glyph belongs before the held glyph's last mark.
                mergeHeld();
                putSlotCodes(slot);
                return;
            }
            writeSlot(held);
            held = -1;
        }
        if (last != 0) held = slot;
        else writeSlot(slot);
    }

    // Glyphs whose records are rendered already, written as putSlot would
    // write them, one copy each and no call (this runs for every glyph of the
    // document): units[i], units[i + 1] ... while they are in the font of the
    // first (`sameFont(unit)`), with the renderings, the held slot and the
    // target's position in locals (the byte stores of the copies may alias
    // any member, which would be read again for every glyph).
    // Returns the index of the first unit it did not write.
    template <typename Unit, typename SameFont>
    int putRenderedRun(const Unit* units, int i, int length, SameFont sameFont, int firstSlot, int lastCode) {
        if (rendered == nullptr || order.tail.count != 0 || lastCode < 33) return i;
        const uint8_t* lengths = rendered->lengths;
        const uint8_t* edges = rendered->edgeClasses;
        const char(*bytes)[kRenderedRecordBytes] = rendered->bytes;
        const unsigned count = static_cast<unsigned>(rendered->count);
        const unsigned codes = static_cast<unsigned>(lastCode - 33);
        ByteWriter& w = c.targetFile;
        uint8_t* p = w.cursor();
        uint8_t* const end = p + w.room();
        int h = held;
        for (; i < length; ++i) {
            const Unit& unit = units[i];
            const unsigned k = static_cast<unsigned>(unit.code) - 33u;
            if (k > codes || !sameFont(unit)) break;
            const unsigned slot = static_cast<unsigned>(firstSlot) + k;
            if (slot >= count) break;
            const unsigned rendering = lengths[slot];
            if (rendering >= kLongRecord) break;
            const unsigned first = edges[2 * slot];
            if (h >= 0 && first != 0 && first < edges[2 * h + 1]) break;
            if (end - p < 2 * kRenderedRecordBytes) break;
            if (h >= 0) {
                p = copyRendering(p, bytes[h], lengths[h] & ~kEndsWithMark);
                h = -1;
            }
            if (rendering & kEndsWithMark) h = static_cast<int>(slot);
            else p = copyRendering(p, bytes[slot], rendering);
        }
        w.setCursor(p);
        held = h;
        return i;
    }
    // Copies a rendering of `size` bytes in fixed moves (a slot has
    // kRenderedRecordBytes readable bytes); the position after it.
    static uint8_t* copyRendering(uint8_t* p, const char* from, unsigned size) {
        std::memcpy(p, from, 32);
        if (size > 32) std::memcpy(p + 32, from + 32, kRenderedRecordBytes - 32);
        return p + size;
    }

    // A unit that already is Unicode Tibetan (a \uN character of the
    // source set outside the family's fonts) goes through as itself.
    void putTibetan(int code) {
        int codes[kCanonicalExpansion];
        if (held >= 0 && combiningClass(code) == 0) finish();
        mergeHeld();
        putCodes(codes, toCanonicalForm(&code, 1, codes, kCanonicalExpansion));
    }

    void putUnit(int code, int firstSlot) {
        if (code >= 0x0F00 && code <= 0x0FFF) {
            putTibetan(code);
            return;
        }
        if (code < 33 || code > lastCode) return;
        const int slot = firstSlot + code - 33;
        if (c.legacyToUni.record(slot) == nullptr) return;
        putSlot(slot);
    }
};

// The last code point a unit writes, or -1 when it writes nothing (a code
// without a record).
int lastCodeOfUnit(const Conversion& c, int code, int firstSlot, int lastCode) {
    if (code >= 0x0F00 && code <= 0x0FFF) return code;
    if (code < 33 || code > lastCode) return -1;
    const int slot = firstSlot + code - 33;
    const char* record = c.legacyToUni.record(slot);
    if (record == nullptr) return -1;
    // Asked for the last unit of every run: kept per record once found.
    const RenderedRecords* rendered = c.legacyToUni.rendered;
    int32_t* kept = rendered != nullptr && rendered->lastCodes != nullptr && slot < rendered->count
                        ? &rendered->lastCodes[slot]
                        : nullptr;
    if (kept != nullptr && *kept != kLastCodeUnknown) return *kept;
    int codes[kMaxRecordCodes];
    const int n = recordCodes(record, codes);
    const int last = n > 0 ? codes[n - 1] : -1;
    if (kept != nullptr) *kept = last;
    return last;
}

// Whether the run written last ends with a tsheg, for the rule on blanks
// typed after tshegs (see flushLatinBeforeTibetan); `slotOf(i)` is the
// first slot of unit i's font.
template <typename Code, typename SlotOf>
void noteTshegAtEnd(Conversion& c, int length, int lastCode, Code codeOf, SlotOf slotOf) {
    c.lastTibetanWritten = 0;
    for (int i = length - 1; i >= 0; --i) {
        const int last = lastCodeOfUnit(c, codeOf(i), slotOf(i), lastCode);
        if (last >= 0) {
            c.lastTibetanWritten = last;
            return;
        }
    }
}

}  // namespace

void freeRenderedRecords(RenderedRecords* rendered) {
    if (rendered == nullptr) return;
    delete[] rendered->lengths;
    delete[] rendered->edgeClasses;
    delete[] rendered->bytes;
    delete[] rendered->lastCodes;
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
    const GlyphSlotRule rule = encodingInfo(c.sourceEncoding).glyphSlots;
    const int lastCode = lastGlyphCode(rule);
    GlyphOutput out(c, form, rendered, lastCode);

    if (c.sourceFormat == FileFormat::WebPage) {
        if (c.targetFormat == FileFormat::Rtf) c.targetFile.write("\\fs28\\f30");
        else if (c.targetFormat == FileFormat::WebPage) writeSavedStyledTag(c);
        // Units of one run mostly share their face: match it against the
        // family's names once per change.
        const char* lastFace = nullptr;
        int firstSlot = 0;
        for (int i = 0; i < length; ++i) {
            const HtmlClusterUnit& unit = c.htmlClusterBuffer[i];
            if (lastFace == nullptr || std::strcmp(unit.fontFace, lastFace) != 0) {
                int fontIndex = matchFamilyFont(c.sourceEncoding, unit.fontFace);
                if (fontIndex < 0) fontIndex = 0;
                firstSlot = firstSlotOf(rule, fontIndex);
                lastFace = unit.fontFace;
            }
            const char* face = lastFace;
            const int next = out.putRenderedRun(
                c.htmlClusterBuffer, i, length,
                [face](const HtmlClusterUnit& u) { return std::strcmp(u.fontFace, face) == 0; }, firstSlot, lastCode);
            if (next > i) {
                i = next - 1;  // the loop steps on to unit `next`
                continue;
            }
            out.putUnit(unit.code, firstSlot);
        }
        out.finish();
        if (c.droppingTshegBlanks)
            noteTshegAtEnd(
                c, length, lastCode, [&](int i) { return c.htmlClusterBuffer[i].code; },
                [&](int i) {
                    const int f = matchFamilyFont(c.sourceEncoding, c.htmlClusterBuffer[i].fontFace);
                    return firstSlotOf(rule, f < 0 ? 0 : f);
                });
    } else {
        if (c.targetFormat == FileFormat::Rtf) {
            // "\\fN" before every run (a glyph source changes font every few
            // glyphs): stored through the cursor when N is below 100.
            const int number = c.targetFontNumbers[0];
            ByteWriter& w = c.targetFile;
            if (number >= 0 && number < 100 && w.room() >= 4) {
                uint8_t* p = w.cursor();
                *p++ = '\\';
                *p++ = 'f';
                if (number >= 10) *p++ = static_cast<uint8_t>('0' + number / 10);
                *p++ = static_cast<uint8_t>('0' + number % 10);
                w.setCursor(p);
            } else {
                w.write("\\f", 2);
                w.writeDecimal(number);
            }
        } else if (c.targetFormat == FileFormat::WebPage) {
            writeUnicodeRunFontTag(c);
        }
        // Units of one run mostly share their font: look its index up once per change.
        int fontKey = 0;
        int firstSlot = 0;
        bool fontKnown = false;
        for (int i = 0; i < length;) {
            const ClusterUnit& unit = c.clusterBuffer[i];
            if (!fontKnown || unit.fontKey != fontKey) {
                fontKey = unit.fontKey;
                firstSlot = firstSlotOf(rule, sourceFontIndex(c, fontKey));
                fontKnown = true;
            }
            // Glyphs whose records are rendered already: one copy each, no call.
            const int next = out.putRenderedRun(
                c.clusterBuffer, i, length, [fontKey](const ClusterUnit& u) { return u.fontKey == fontKey; },
                firstSlot, lastCode);
            if (next > i) {
                i = next;
                continue;
            }
            out.putUnit(unit.code, firstSlot);
            ++i;
        }
        out.finish();
        if (c.droppingTshegBlanks) {
            // The last unit is in the font the loop ended in. Its record's
            // last code point is mostly known already (kept per slot).
            const int lastUnitCode = c.clusterBuffer[length - 1].code;
            const unsigned slot = static_cast<unsigned>(firstSlot) + static_cast<unsigned>(lastUnitCode - 33);
            int last = kLastCodeUnknown;
            if (lastUnitCode >= 33 && lastUnitCode <= lastCode && rendered != nullptr && rendered->lastCodes != nullptr &&
                slot < static_cast<unsigned>(rendered->count) && c.legacyToUni.record(static_cast<int>(slot)) != nullptr)
                last = rendered->lastCodes[slot];
            if (last == kLastCodeUnknown) last = lastCodeOfUnit(c, lastUnitCode, firstSlot, lastCode);
            if (last >= 0) c.lastTibetanWritten = last;
            else
                noteTshegAtEnd(
                    c, length - 1, lastCode, [&](int i) { return c.clusterBuffer[i].code; },
                    [&](int i) { return firstSlotOf(rule, sourceFontIndex(c, c.clusterBuffer[i].fontKey)); });
        }
        if (c.targetFormat == FileFormat::WebPage) c.targetFile.write("</font>");
    }
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
