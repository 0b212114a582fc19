// SPDX-License-Identifier: Apache-2.0
#include "engine/output/CarriedText.h"

#include "engine/io/CodePages.h"
#include "engine/io/Utf8.h"

namespace brellin {

namespace {

bool isSurrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

void replaceWithQuestionMark(Conversion& c, ByteWriter& out) {
    out.put('?');
    ++c.replacedCharacters;
}

void writeToText(Conversion& c, uint32_t cp) {
    ByteWriter& out = c.targetFile;
    if (cp < 0x80) {
        out.put(static_cast<int>(cp));
        return;
    }
    if (c.cp936 != nullptr && cp <= 0xFFFF) {
        const int code = c.cp936->unicodeToCp936[cp];
        if (code >= 0x100) {
            out.put(code >> 8);
            out.put(code & 0xFF);
            return;
        }
        if (code >= 0x80) {
            out.put(code);
            return;
        }
    }
    if (cp == 0x20AC) {  // the euro sign: code page 936's one single byte above ASCII
        out.put(0x80);
        return;
    }
    replaceWithQuestionMark(c, out);
}

void writeToRtf(Conversion& c, uint32_t cp, bool underChineseFont) {
    ByteWriter& out = c.targetFile;
    if (cp < 0x80) {
        if (cp == '\\' || cp == '{' || cp == '}') out.put('\\');
        out.put(static_cast<int>(cp));
        return;
    }
    // Chinese under the code page 936 font of a legacy target's frame stays in
    // code page 936, as the Chinese-system documents hold it.
    if (underChineseFont && c.direction == Direction::UnicodeToLegacy && c.targetEncoding != EncodingId::NS &&
        c.cp936 != nullptr && cp <= 0xFFFF) {
        const int code = c.cp936->unicodeToCp936[cp];
        if (code >= 0x100) {
            out.put(code >> 8);
            out.put(code & 0xFF);
            return;
        }
    }
    if (!underChineseFont) {
        const CodePage* page = c.codePage(c.targetCodePage);
        unsigned char bytes[2];
        if (page != nullptr && !page->doubleByte() && page->encode(cp, bytes) == 1) {
            static const char kHex[] = "0123456789abcdef";
            out.put('\\');
            out.put('\'');
            out.put(kHex[bytes[0] >> 4]);
            out.put(kHex[bytes[0] & 0xF]);
            return;
        }
    }
    // No fallback: every RTF body Brellin writes declares \uc0 (its frames in
    // their head, a copied head's body at its start).
    writeRtfUnicodeEscape(out, cp);
}

void writeToPage(Conversion& c, uint32_t cp) {
    ByteWriter& out = c.targetFile;
    if (cp < 0x80) {
        if (cp == '"' || cp == '&' || cp == '\'' || cp == '<' || cp == '>') writeCharacterReference(out, cp);
        else out.put(static_cast<int>(cp));
        return;
    }
    if (cp >= 0xA0 && !isSurrogate(cp)) {
        if (c.targetCodePage == kCodePageUtf8) {
            writeUtf8(out, cp);
            return;
        }
        const CodePage* page = c.codePage(c.targetCodePage);
        unsigned char bytes[2];
        const int n = page != nullptr ? page->encode(cp, bytes) : 0;
        if (n > 0) {
            for (int i = 0; i < n; ++i) out.put(bytes[i]);
            return;
        }
    }
    writeCharacterReference(out, cp);
}

}  // namespace

void writePageFontName(Conversion& c, const char* name) {
    // Only the Chinese systems' fonts have names beyond ASCII; the others are
    // written as they stand, in one piece (this runs at every font change).
    const EncodingClass family = encodingClass(c.targetEncoding);
    if (family != EncodingClass::CodeNumber && family != EncodingClass::FounderHuaguang) {
        c.targetFile.write(name);
        return;
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
        if (*p < 0x80 || p[1] == 0 || c.cp936 == nullptr) {
            c.targetFile.put(*p);
            continue;
        }
        const int cp = c.cp936->cp936ToUnicode[(p[0] << 8) | p[1]];
        if (cp == 0) {
            c.targetFile.put(*p);
            continue;
        }
        writeToPage(c, static_cast<uint32_t>(cp));
        ++p;
    }
}

void writeRtfUnicodeEscape(ByteWriter& out, uint32_t cp) {
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        const uint32_t v = cp - 0x10000;
        writeRtfUnicodeEscape(out, 0xD800 + (v >> 10));
        writeRtfUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
        return;
    }
    out.write("\\u");
    out.writeDecimal(static_cast<long>(cp));
    out.put(' ');
}

void writeCharacterReference(ByteWriter& out, uint32_t cp) {
    out.write("&#");
    out.writeDecimal(static_cast<long>(cp));
    out.put(';');
}

void writeUnicodeTextChar(Conversion& c, uint32_t cp) {
    ByteWriter& out = c.targetFile;
    if (!c.targetUtf8) {
        writeUtf16Le(out, cp);
        return;
    }
    // UTF-8 targets end lines with LF: a CR becomes LF, and the LF of a CR LF
    // is then dropped.
    if (cp == '\n' && c.targetHeldCr) {
        c.targetHeldCr = false;
        return;
    }
    c.targetHeldCr = cp == '\r';
    if (cp == '\r') {
        out.put('\n');
        return;
    }
    if (isSurrogate(cp) || cp > 0x10FFFF) {
        writeUtf8(out, kReplacementCharacter);
        ++c.replacedCharacters;
        return;
    }
    writeUtf8(out, cp);
}

void writeCarriedCharacter(Conversion& c, uint32_t cp, bool underChineseFont) {
    switch (c.targetFormat) {
        case FileFormat::Utf8Text:  // set-up makes it UnicodeText
        case FileFormat::UnicodeText: writeUnicodeTextChar(c, cp); return;
        case FileFormat::Rtf: writeToRtf(c, cp, underChineseFont); return;
        case FileFormat::WebPage: writeToPage(c, cp); return;
        case FileFormat::Text:
        case FileFormat::Docx:  // packages carry their text themselves
        case FileFormat::Odt:
        case FileFormat::Doc:
        case FileFormat::None: writeToText(c, cp); return;
    }
}

}  // namespace brellin
