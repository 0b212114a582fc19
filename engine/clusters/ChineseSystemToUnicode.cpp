// SPDX-License-Identifier: Apache-2.0
// Chinese-system codes to Unicode: every code of the run is replaced by the
// code points of its record in the source's to-Unicode table; codes without a
// record pass through as Chinese or Latin text.
#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/clusters/RenderedRecords.h"
#include "engine/clusters/StackMatch.h"
#include "engine/io/Utf8.h"
#include "engine/output/CanonicalTibetan.h"
#include "engine/output/CarriedText.h"
#include "engine/output/Writers.h"

#include <cstdint>
#include <new>

namespace brellin {

namespace {


void carryLatin(Conversion& c, int code) {
    if (c.latinLength >= kBufferCapacity) flushLatin(c);
    c.latinBuffer[c.latinLength++] = code;
    flushLatin(c);
}

// Writes one code point in the target format: RTF "\uN ", web page "&#N;",
// text UTF-16LE. `digits` is its decimal text as the table holds it (leading
// zeros kept in RTF and web pages), or nullptr to write `codePoint` in decimal.
void writeCodePoint(Conversion& c, int codePoint, const char* digits, int digitCount) {
    ByteWriter& out = c.targetFile;
    switch (c.targetFormat) {
        case FileFormat::Rtf:
            out.write("\\u");
            if (digits != nullptr) out.write(digits, static_cast<std::size_t>(digitCount));
            else out.writeDecimal(codePoint);
            out.put(' ');
            break;
        case FileFormat::WebPage:
            out.write("&#");
            if (digits != nullptr) out.write(digits, static_cast<std::size_t>(digitCount));
            else out.writeDecimal(codePoint);
            out.put(';');
            break;
        case FileFormat::Text:
        case FileFormat::Utf8Text:  // set-up makes it UnicodeText
        case FileFormat::UnicodeText:
        case FileFormat::Docx:  // packages convert runs through Unicode text
        case FileFormat::Odt:
        case FileFormat::Doc:
        case FileFormat::None: writeUnicodeTextChar(c, static_cast<uint32_t>(codePoint)); break;
    }
}

// A code point as the four digits the tables write it with. A UTF-16 text
// target (every code point of the run) takes it as it is, without digits.
[[gnu::noinline]] void writeCodePointAsDigits(Conversion& c, int codePoint) {
    char digits[4];
    int value = codePoint;
    for (int k = 3; k >= 0; --k) {
        digits[k] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    writeCodePoint(c, codePoint, codePoint <= 9999 ? digits : nullptr, 4);
}

// Inline: this runs for every code point of the run.
inline void writeCodePoint(Conversion& c, int codePoint) {
    const FileFormat target = c.targetFormat;
    if (target != FileFormat::Rtf && target != FileFormat::WebPage) {
        if (!c.targetUtf8 && codePoint >= 0) writeUtf16Le(c.targetFile, static_cast<uint32_t>(codePoint));
        else writeUnicodeTextChar(c, static_cast<uint32_t>(codePoint));
        return;
    }
    writeCodePointAsDigits(c, codePoint);
}

// The run's output of Unicode Tibetan in canonical form: a record is written
// as its decomposition, and the marks that end one code's record and begin
// the next one's are held and put in canonical order before the next letter.
struct MarkOrder {
    CombiningTail tail;
    int last = -1;  // the code point written last; -1 after carried text

    void flush(Conversion& c) {
        for (int i = 0; i < tail.count; ++i) writeCodePoint(c, tail.codes[i]);
        if (tail.count > 0) last = tail.codes[tail.count - 1];
        tail.count = 0;
    }
    void put(Conversion& c, int code) { put(c, code, combiningClass(code)); }
    void put(Conversion& c, int code, int cls) {
        if (cls == 0) {
            if (tail.count > 0) flush(c);
            writeCodePoint(c, code);
            last = code;
        } else if (!tail.add(code, cls)) {
            flush(c);
            tail.add(code, cls);
        }
    }
};

// The four-digit groups of a record (at most 16) as numbers; returns the count.
int recordValues(const char* record, int* raw) {
    int n = 0;
    for (const char* p = record; p[0] && p[1] && p[2] && p[3] && n < 16; p += 4) {
        int value = 0;
        for (int k = 0; k < 4; ++k) value = value * 10 + (p[k] >= '0' && p[k] <= '9' ? p[k] - '0' : 0);
        raw[n++] = value;
    }
    return n;
}

// Writes the four-digit groups of a record; false when the record is empty.
bool writeRecord(Conversion& c, MarkOrder& order, const char* record) {
    if (record == nullptr || record[0] == '\0') return false;
    int raw[16];
    const int n = recordValues(record, raw);
    int codes[16 * kCanonicalExpansion];
    const int count = toCanonicalForm(raw, n, codes, 16 * kCanonicalExpansion);
    for (int i = 0; i < count; ++i) order.put(c, codes[i]);
    return true;
}

const char* recordOf(const Conversion& c, int code) {
    if (!c.legacyToUni.loaded()) return nullptr;
    return c.legacyToUni.record(codeSlot(encodingInfo(c.sourceEncoding).codeSlots, code));
}

// Takes the run out of the buffer before it is written: a pass-through flush
// met on the way (which may release a held run) then finds the buffer empty.
int takeRun(Conversion& c, int* codes) {
    const int n = loadRunCodes(c, codes);
    c.clusterLength = 0;
    return n;
}

}  // namespace

// What a code gives, for codes met again: a document repeats a few hundred
// codes, and each record would otherwise be read from its decimal text,
// brought to canonical form and its code points' classes looked up every
// time. Direct-mapped on the code's low bits (the NS and Unicode Tibetan
// codes all have slots of their own), with the code as its tag.
struct CodeRecordMemo {
    static constexpr int kSlots = 4096;
    static constexpr int kMostCodes = 7;
    // `count` of an entry whose code is carried as text or whose record gives
    // more code points than an entry holds: such codes take the full path.
    static constexpr uint8_t kFullPath = 0xFF;
    struct Entry {
        int32_t code = -1;
        uint8_t count = 0;
        uint8_t classes[kMostCodes];
        uint16_t codes[kMostCodes];
    };
    EncodingId source = EncodingId::None;
    Entry entries[kSlots];
};

void freeCodeRecordMemo(CodeRecordMemo* memo) { delete memo; }

namespace {

// The memo of the loaded table, made on first use; nullptr when there is no
// memory for it (every code then takes the full path).
CodeRecordMemo* codeRecordMemo(Conversion& c) {
    CodeRecordMemo* memo = c.legacyToUni.codeMemo;
    if (memo != nullptr && memo->source == c.sourceEncoding) return memo;
    if (memo == nullptr) {
        memo = new (std::nothrow) CodeRecordMemo();
        if (memo == nullptr) return nullptr;
        c.legacyToUni.codeMemo = memo;
    } else {
        for (CodeRecordMemo::Entry& e : memo->entries) e.code = -1;
    }
    memo->source = c.sourceEncoding;
    return memo;
}

// What `code` gives, as emitCodesToUnicode's loop below finds it: Unicode
// Tibetan without a record stays itself in canonical form; a code with a
// non-empty record gives the record's code points in canonical form.
const CodeRecordMemo::Entry& codeEntry(Conversion& c, CodeRecordMemo& memo, int code) {
    CodeRecordMemo::Entry& e = memo.entries[code & (CodeRecordMemo::kSlots - 1)];
    if (e.code == code) return e;
    e.code = code;
    e.count = CodeRecordMemo::kFullPath;
    int codes[16 * kCanonicalExpansion];
    int count = -1;
    const char* record = recordOf(c, code);
    if (code >= 0x0F00 && code <= 0x0FFF && record == nullptr) {
        count = toCanonicalForm(&code, 1, codes, kCanonicalExpansion);
    } else if (record != nullptr && record[0] != '\0') {
        int raw[16];
        count = toCanonicalForm(raw, recordValues(record, raw), codes, 16 * kCanonicalExpansion);
    }
    if (count < 0 || count > CodeRecordMemo::kMostCodes) return e;
    for (int i = 0; i < count; ++i) {
        if (codes[i] < 0 || codes[i] > 0xFFFF) return e;
        e.codes[i] = static_cast<uint16_t>(codes[i]);
        e.classes[i] = static_cast<uint8_t>(combiningClass(codes[i]));
    }
    e.count = static_cast<uint8_t>(count);
    return e;
}

}  // namespace

StatusCode emitFounderToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    int codes[kBufferCapacity];
    const int n = takeRun(c, codes);
    ByteWriter& out = c.targetFile;
    if (c.targetFormat == FileFormat::Rtf) out.write("\\fs28\\f30 ");
    if (c.targetFormat == FileFormat::WebPage) writeUnicodeRunFontTag(c);
    const int bound = c.sourceEncoding == EncodingId::Fz ? 0xEF6B : 0xEE25;
    MarkOrder order;
    for (int i = 0; i < n; ++i) {
        if (codes[i] > bound) continue;
        writeRecord(c, order, recordOf(c, codes[i]));
    }
    order.flush(c);
    // For the rule on blanks typed after tshegs (flushLatinBeforeTibetan).
    if (c.droppingTshegBlanks) c.lastTibetanWritten = order.last > 0 ? order.last : 0;
    if (c.targetFormat == FileFormat::WebPage) out.write("</font>");
    return kEndOfFile;
}

StatusCode emitCodesToUnicode(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    int codes[kBufferCapacity];
    const int n = takeRun(c, codes);
    ByteWriter& out = c.targetFile;
    const FileFormat source = c.sourceFormat;
    const FileFormat target = c.targetFormat;

    // The opening selects the Unicode font once per run. The RTF ones end with
    // a blank so that a digit passed through next is not read as part of the
    // font number.
    bool closeFontTag = false;
    if (target == FileFormat::Rtf) {
        if (source == FileFormat::Rtf) {
            out.write("\\f");
            out.writeDecimal(c.targetFontNumbers[0]);
            out.put(' ');
        } else {
            out.write("\\fs28\\f30 ");
        }
    } else if (target == FileFormat::WebPage) {
        if (source == FileFormat::WebPage) {
            writeSavedStyledTag(c);
        } else {
            writeUnicodeRunFontTag(c);
            closeFontTag = true;
        }
    }

    MarkOrder order;
    CodeRecordMemo* memo = codeRecordMemo(c);
    for (int i = 0; i < n; ++i) {
        const int code = codes[i];
        if (memo != nullptr && code >= 0 && code <= 0xFFFF) {
            const CodeRecordMemo::Entry& e = codeEntry(c, *memo, code);
            if (e.count != CodeRecordMemo::kFullPath) {
                for (int k = 0; k < e.count; ++k) order.put(c, e.codes[k], e.classes[k]);
                continue;
            }
        }
        if (code >= 0x0F00 && code <= 0x0FFF && recordOf(c, code) == nullptr) {
            // Unicode Tibetan in the source stays as it is, in canonical form.
            int canonical[kCanonicalExpansion];
            const int count = toCanonicalForm(&code, 1, canonical, kCanonicalExpansion);
            for (int k = 0; k < count; ++k) order.put(c, canonical[k]);
            continue;
        }
        if (writeRecord(c, order, recordOf(c, code))) continue;
        order.flush(c);
        order.last = -1;
        // Not Tibetan to this table: carried over as Chinese or Latin text. A
        // two-byte code of an 8-bit, RTF or web-page source is a code page 936
        // character; a Unicode-text source holds code points already.
        int codePoint = code;
        if (code > 255 && source != FileFormat::UnicodeText && (code >> 8) >= 0x81 && (code >> 8) <= 0xFE)
            codePoint = c.cp936 != nullptr ? c.cp936->cp936ToUnicode[code & 0xFFFF] : 0;
        if (code > 255 && codePoint == 0) {
            carryLatin(c, (code >> 8) & 0xFF);  // not a character of the code page: its two bytes
            carryLatin(c, code & 0xFF);
        } else if (codePoint > 255) {
            if (c.wideLength >= kBufferCapacity) flushWide(c);
            c.wideBuffer[c.wideLength++] = codePoint;
            flushWide(c);
        } else {
            carryLatin(c, codePoint);
        }
    }
    order.flush(c);
    if (c.droppingTshegBlanks) c.lastTibetanWritten = order.last > 0 ? order.last : 0;
    if (closeFontTag) out.write("</font>");
    return source == FileFormat::Text || source == FileFormat::UnicodeText ? kEndOfFile : kTranslationDone;
}

}  // namespace brellin
