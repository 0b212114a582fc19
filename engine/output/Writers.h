// SPDX-License-Identifier: Apache-2.0
// Output writers: how each target format represents a character, a glyph of a
// legacy font, a change of font, and text carried over unconverted. Flushes
// return 7 when they had nothing to write and 8 otherwise.
#pragma once

#include <array>

#include "engine/core/Conversion.h"

namespace brellin {

StatusCode flushPendingRtfText(Conversion& c);  // 8
int writeSavedStyledTag(Conversion& c);         // 1 if it wrote, 0 if not
// The name of font k of the target encoding's family; a Unicode target's
// font is the one the request chose (c.unicodeFont).
const char* targetFontName(const Conversion& c, int k = 0);
// Opens a run of Unicode Tibetan in a page Brellin writes:
// <font face="UNICODE FONT" size=5 lang="bo">.
void writeUnicodeRunFontTag(Conversion& c);
StatusCode flushWide(Conversion& c);            // 7 or 8
StatusCode flushUnicodeRun(Conversion& c);      // 7 or 8

// Font change between glyph runs (-1 = no font yet). An RTF target's
// "\\fN " for N below 100 is stored inline (a glyph target changes font
// every few glyphs); switchOutputFontOutOfLine is the whole rule.
void switchOutputFontOutOfLine(Conversion& c, int previousFont, int newFont);
inline void switchOutputFont(Conversion& c, int previousFont, int newFont) {
    if (newFont == previousFont) return;
    if (c.targetFormat == FileFormat::Rtf && newFont >= 0 && newFont < encodingInfo(c.targetEncoding).familySize &&
        c.targetFile.room() >= 5) {
        int number = newFont + 33;
        if (c.sourceFormat == FileFormat::Rtf) number = newFont < kFontNumberSlots ? c.targetFontNumbers[newFont] : -1;
        if (number >= 0 && number < 100) {
            uint8_t* p = c.targetFile.cursor();
            *p++ = '\\';
            *p++ = 'f';
            if (number >= 10) *p++ = static_cast<uint8_t>('0' + number / 10);
            *p++ = static_cast<uint8_t>('0' + number % 10);
            *p++ = ' ';
            c.targetFile.setCursor(p);
            return;
        }
    }
    switchOutputFontOutOfLine(c, previousFont, newFont);
}
// One glyph byte with the target format's escaping; writeEscapedGlyphByte
// is the whole rule, writeGlyphByte writes the bytes that stand for
// themselves inline (most glyphs) and leaves the others to it.
void writeEscapedGlyphByte(Conversion& c, int glyph);
inline constexpr auto kPlainGlyphByte = [] {
    // Bit 1: written as itself in RTF (not \ { }); bit 2: in a web page (ASCII but " & ' < >).
    std::array<unsigned char, 256> plain{};
    for (int b = 0; b < 256; ++b) {
        plain[b] = static_cast<unsigned char>((b == '\\' || b == '{' || b == '}') ? 0 : 1);
        if (b <= 127 && b != '"' && b != '&' && b != '\'' && b != '<' && b != '>') plain[b] |= 2;
    }
    return plain;
}();
inline void writeGlyphByte(Conversion& c, int glyph) {
    glyph &= 0xFF;
    const int format = c.targetFormat == FileFormat::Rtf ? 1 : c.targetFormat == FileFormat::WebPage ? 2 : 0;
    if ((kPlainGlyphByte[glyph] & format) != 0) c.targetFile.put(glyph);
    else writeEscapedGlyphByte(c, glyph);
}

// TCRC Bod-Yig combinations: 1, or 0 when the held glyph is below 32.
int adjustByTcrcChart(Conversion& c, int before, int last, int& held, int& glyph);
// Vowel-sign and a-chung glyph variants chosen by the preceding consonant glyph. Always 8.
// Only a stack that ends in a vowel sign, the anusvara or an a-chung
// (vowelGlyphMayChange) can have its glyph changed.
inline bool vowelGlyphMayChange(int last) { return (last >= 0x0F71 && last <= 0x0F7E) || last == 0x0FB0; }
StatusCode adjustVowelGlyph(Conversion& c, int last, int before, int base, int font, int held, int& fontOut,
                            int& glyphOut, int previousLength);

}  // namespace brellin
