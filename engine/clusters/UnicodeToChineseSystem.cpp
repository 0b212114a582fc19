// SPDX-License-Identifier: Apache-2.0
// Unicode Tibetan to the two-byte codes of the Chinese-system encodings:
// greedy longest stacks through the from-Unicode trie, one code per stack and
// one per mark; National Standard Extended keeps what it cannot code as
// Unicode, since the encoding contains Unicode Tibetan.
#include "engine/clusters/Emitters.h"
#include "engine/clusters/StackMatch.h"
#include "engine/io/Utf8.h"
#include "engine/output/CarriedText.h"
#include "engine/output/Writers.h"
#include "engine/transliteration/TransliterationToUnicode.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

bool codeNodeHasValue(const StackNode& node) { return !codeTextUnset(node.codeText); }

// writeTibetanCodePoint for a run's target form (renderedFormat): a UTF-16
// text target's two bytes inline, as that writes them.
inline void putTibetanCodePoint(Conversion& c, FileFormat form, int codePoint) {
    if (form == FileFormat::UnicodeText) {
        c.targetFile.put(codePoint & 0xFF);
        c.targetFile.put((codePoint >> 8) & 0xFF);
        return;
    }
    writeTibetanCodePoint(c, codePoint);
}

void writeHexByte(ByteWriter& out, int byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.put(kHex[(byte >> 4) & 0xF]);
    out.put(kHex[byte & 0xF]);
}

// A code (lead byte, trail byte) in the target format. A code the table
// leaves unset is one blank in every format.
void writeCode(Conversion& c, const char* codeText) {
    ByteWriter& out = c.targetFile;
    if (codeTextUnset(codeText)) {
        if (c.targetFormat == FileFormat::UnicodeText) writeUnicodeTextChar(c, ' ');
        else out.put(' ');
        return;
    }
    const int lead = static_cast<unsigned char>(codeText[0]);
    const int trail = static_cast<unsigned char>(codeText[1]);
    switch (c.targetFormat) {
        case FileFormat::Utf8Text:  // set-up makes it UnicodeText
        case FileFormat::UnicodeText:
            // Unicode text holds a code as one 16-bit unit (NS: its private-use code point).
            writeUnicodeTextChar(c, static_cast<uint32_t>(lead * 256 + trail));
            break;
        case FileFormat::Rtf:
            if (lead == ' ') {
                out.put(' ');
                break;
            }
            // National Standard Extended codes are Unicode's private-use code
            // points, which word processors read only as \u words (RTF's
            // signed 16-bit form); two escaped bytes would be read as a
            // character of the font's code page.
            if (c.targetEncoding == EncodingId::NS) {
                const long code = lead * 256 + trail;
                // Most codes (U+F300..U+F900) are "\\u-NNNN ": stored through the cursor.
                const long magnitude = 65536 - code;
                if (code > 32767 && magnitude >= 1000 && magnitude <= 9999 && out.room() >= 8) {
                    const unsigned m = static_cast<unsigned>(magnitude);
                    uint8_t* p = out.cursor();
                    p[0] = '\\';
                    p[1] = 'u';
                    p[2] = '-';
                    p[3] = static_cast<uint8_t>('0' + m / 1000);
                    p[4] = static_cast<uint8_t>('0' + m / 100 % 10);
                    p[5] = static_cast<uint8_t>('0' + m / 10 % 10);
                    p[6] = static_cast<uint8_t>('0' + m % 10);
                    p[7] = ' ';
                    out.setCursor(p + 8);
                    break;
                }
                out.write("\\u");
                out.writeDecimal(code > 32767 ? code - 65536 : code);
                out.put(' ');  // the delimiter: a digit after it would join the number
                break;
            }
            out.write("\\'");
            writeHexByte(out, lead);
            out.write("\\'");
            writeHexByte(out, trail);
            break;
        case FileFormat::WebPage:
            // National Standard Extended codes are Unicode's private-use code
            // points: a page holds them as references, whatever its charset.
            if (c.targetEncoding == EncodingId::NS) {
                writeCharacterReference(out, static_cast<uint32_t>(lead * 256 + trail));
                break;
            }
            // Bandrida and Tongyuan codes are characters of code page 936
            // that their fonts draw as Tibetan: a page in another charset
            // (a UTF-8 page) holds the character the code stands for, not
            // its two bytes, which would be no text of that charset.
            if (c.targetCodePage != 936 && c.cp936 != nullptr) {
                const uint32_t character = c.cp936->cp936ToUnicode[(lead << 8) | trail];
                if (character != 0) {
                    writeCarriedCharacter(c, character);
                    break;
                }
            }
            out.put(lead);
            out.put(trail);
            break;
        case FileFormat::Text:
        case FileFormat::Docx:  // packages carry their text themselves
        case FileFormat::Odt:
        case FileFormat::Doc:
        case FileFormat::None:
            out.put(lead);
            out.put(trail);
            break;
    }
}

// The founder-style raw code: lead byte, trail byte (a blank when unset).
void writeRawCode(ByteWriter& out, const char* codeText) {
    if (codeTextUnset(codeText)) {
        out.put(' ');
        return;
    }
    out.put(static_cast<unsigned char>(codeText[0]));
    out.put(static_cast<unsigned char>(codeText[1]));
}

// Walks a run of Unicode Tibetan through the trie and writes its codes as raw
// bytes (Beida Founder and Huaguang text).
void writeFounderCodes(Conversion& c, const int* codes, int n) {
    const UniToLegacyTable& t = c.uniToLegacy;
    if (!t.loaded()) return;
    for (int pos = 0; pos < n;) {
        int e = codes[pos];
        if (e == 0x0F0C) e = 0x0F0B;
        if (!isMappableTibetan(e)) {
            ++pos;
            continue;
        }
        if (isTrieCode(e)) {
            const StackMatch m = longestStack(t, codes, pos, n, [](const StackNode& node) { return codeNodeHasValue(node); });
            if (m.node < 0) {
                ++pos;  // starts no stack: dropped
                continue;
            }
            writeRawCode(c.targetFile, t.nodes[m.node].codeText);
            pos = m.end;
            continue;
        }
        writeRawCode(c.targetFile, t.single(e)->codeText);
        ++pos;
    }
}

}  // namespace

StatusCode emitUnicodeToCodes(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    int codes[kCanonicalRunRoom];
    const int n = loadCanonicalRunCodes(c, codes);
    ByteWriter& out = c.targetFile;
    const bool ns = c.targetEncoding == EncodingId::NS;

    if (c.targetFormat == FileFormat::Rtf) {
        out.write("\\f");
        out.writeDecimal(c.sourceFormat == FileFormat::Rtf ? c.firstTargetFontNumber : 33);
        out.write(" \\fs28 ");
    } else if (c.targetFormat == FileFormat::WebPage) {
        // The page's own styled tag first, as the other web-page runs do.
        if (c.sourceFormat == FileFormat::WebPage) writeSavedStyledTag(c);
        out.write("<font face=\"");
        writePageFontName(c, firstFontName(c.targetEncoding));
        out.write("\"><font size=4>");
    }

    const UniToLegacyTable& t = c.uniToLegacy;
    const FileFormat form = renderedFormat(c);
    for (int i = 0; i < n; ++i)
        if (codes[i] == 0x0F0C) codes[i] = 0x0F0B;
    for (int pos = 0; pos < n && t.loaded();) {
        const int e = codes[pos];
        if (!isMappableTibetan(e)) {
            ++pos;
            continue;
        }
        if (!isTrieCode(e)) {
            if (ns) putTibetanCodePoint(c, form, e);
            else writeCode(c, t.single(e)->codeText);
            ++pos;
            continue;
        }
        const StackMatch m = longestStack(t, codes, pos, n, [](const StackNode& node) { return codeNodeHasValue(node); });
        if (m.node < 0) {
            if (ns) putTibetanCodePoint(c, form, e);  // starts no stack: kept as Unicode, or dropped
            ++pos;
            continue;
        }
        const char* code = t.nodes[m.node].codeText;
        if (ns && (m.length == 1 || codeTextUnset(code))) {
            for (int j = pos; j < m.end; ++j)
                if (isMappableTibetan(codes[j])) putTibetanCodePoint(c, form, codes[j]);
        } else {
            writeCode(c, code);
        }
        pos = m.end;
    }

    if (c.targetFormat == FileFormat::WebPage) out.write("</font></font>");
    c.clusterLength = 0;
    return kTranslationDone;
}

StatusCode emitUnicodeToFounder(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    int codes[kCanonicalRunRoom];
    const int n = loadCanonicalRunCodes(c, codes);
    writeFounderCodes(c, codes, n);
    c.clusterLength = 0;
    return kTranslationDone;
}

StatusCode convertUnicodeTextToFounder(Conversion& c) {
    ByteReader& in = c.sourceFile;
    // Tibetan is collected into runs; any other character ends the run in
    // progress and is written itself. A full run is cut after its last
    // character outside the stacks (a mark or tsheg ends every stack anyway).
    int run[kBufferCapacity];
    int length = 0;
    int canonical[kCanonicalRunRoom];
    auto writeRun = [&](int count) {
        c.convertedUnits += count;
        writeFounderCodes(c, canonical, toCanonicalForm(run, count, canonical, kCanonicalRunRoom));
        for (int i = count; i < length; ++i) run[i - count] = run[i];
        length -= count;
    };
    for (int code = readUnicodeTextCodePoint(in, c.sourceUtf8, c.invalidSourceSequences); code >= 0;
         code = readUnicodeTextCodePoint(in, c.sourceUtf8, c.invalidSourceSequences)) {
        if (isMappableTibetan(code)) {
            if (length >= kBufferCapacity) {
                int cut = length;
                for (int i = length - 1; i >= 0; --i) {
                    if (!isTrieCode(run[i])) {
                        cut = i + 1;
                        break;
                    }
                }
                writeRun(cut);
            }
            run[length++] = code;
            continue;
        }
        writeRun(length);
        writeCarriedCharacter(c, static_cast<uint32_t>(code));  // code page 936, or "?"
    }
    writeRun(length);
    c.clusterLength = 0;
    return kEndOfFile;
}

}  // namespace brellin
