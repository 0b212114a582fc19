// SPDX-License-Identifier: Apache-2.0
// The output writers: wide characters through code page 936, Unicode runs,
// queued RTF control text, the saved web-page tag, font switches, glyph bytes
// and the vowel and TCRC glyph adjustments.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/clusters/Flush.h"
#include "engine/output/Writers.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

namespace {

using std::string_literals::operator""s;

// One row of the flushWide table: the encodings and file formats that build the context, the
// single code point queued in the wide buffer, and the exact bytes the target must receive;
// codePage stays 0 unless a row gives it, and such a web-page row gets references.
struct WideCase {
    EncodingId source;
    EncodingId target;
    FileFormat sourceFormat;
    FileFormat targetFormat;
    int character;
    std::string expected;
    int codePage = 0;  // the target's declared code page
};

// Each row builds a fresh context, queues one character and flushes it, so the expected bytes show
// how each target is chosen: code page 936 bytes lead byte first, 16-bit text low byte first
// (0x4E2D becomes 2D 4E), or a numeric reference (0x4E2D is 20013 in decimal).
TEST(FlushWide, CodePointsAreEncodedForEachTarget) {
    const WideCase cases[] = {
        // Legacy targets of the Chinese systems keep Chinese in code page 936, lead byte first;
        // Unicode text keeps Unicode.
        {EncodingId::Unicode, EncodingId::Bzd, FileFormat::UnicodeText, FileFormat::Text, 0x4E2D, "\xD6\xD0"},
        {EncodingId::Unicode, EncodingId::Bzd, FileFormat::UnicodeText, FileFormat::UnicodeText, 0x4E2D, "\x2D\x4E"},
        {EncodingId::Unicode, EncodingId::Bzd, FileFormat::UnicodeText, FileFormat::WebPage, 0x4E2D,
         "<font face=\"\xCB\xCE\xCC\xE5\" size=5>\xD6\xD0</font>", 936},
        {EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf, 0x4E2D, "\\f31\xD6\xD0"},
        // NS holds Unicode: references, not code page 936.
        {EncodingId::Unicode, EncodingId::NS, FileFormat::UnicodeText, FileFormat::Rtf, 0x4E2D, "\\f31\\u20013 "},
        {EncodingId::Unicode, EncodingId::NS, FileFormat::WebPage, FileFormat::WebPage, 0x4E2D, "&#20013;"},
        // A page that declares no charset gets references; a UTF-8 page the character itself.
        {EncodingId::Bzd, EncodingId::Unicode, FileFormat::Text, FileFormat::WebPage, 0x4E2D,
         "<font face=\"&#23435;&#20307;\" size=5>&#20013;</font>"},
        {EncodingId::Bzd, EncodingId::Unicode, FileFormat::Text, FileFormat::WebPage, 0x4E2D,
         "<font face=\"\xE5\xAE\x8B\xE4\xBD\x93\" size=5>\xE4\xB8\xAD</font>", 65001},
        // Every RTF body Brellin writes declares \uc0, a copied head's too: no fallback.
        {EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf, 0x4E2D, "\\u20013 "},
        {EncodingId::Bzd, EncodingId::Unicode, FileFormat::Rtf, FileFormat::Rtf, 0x4E2D, "\\u20013 "},
        {EncodingId::Fz, EncodingId::Unicode, FileFormat::Text, FileFormat::UnicodeText, 0x4E2D, "\x2D\x4E"},
        {EncodingId::NS, EncodingId::Unicode, FileFormat::UnicodeText, FileFormat::UnicodeText, 0xD6D0, "\xD0\xD6"},
        // Characters without a code page 936 form: a reference in RTF and pages, "?" in 8-bit text.
        {EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf, 0x0915, "\\f31\\u2325 "},
        {EncodingId::Unicode, EncodingId::Bzd, FileFormat::UnicodeText, FileFormat::Text, 0x0915, "?"},
        {EncodingId::Unicode, EncodingId::Wylie, FileFormat::WebPage, FileFormat::WebPage, 0x2713, "&#10003;"},
        // Beyond the 16-bit range: a surrogate pair in RTF and UTF-16.
        {EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf, 0x1F600, "\\u55357 \\u56832 "},
        {EncodingId::Wylie, EncodingId::Unicode, FileFormat::Text, FileFormat::UnicodeText, 0x1F600,
         "\x3D\xD8\x00\xDE"s},
    };
    for (const WideCase& k : cases) {
        ConversionContext c(k.source, k.target, k.sourceFormat, k.targetFormat);
        // The 936 table is installed for every row, so the rows that still give a reference or "?"
        // show a choice made by target, format and character, not a missing table.
        c.useCp936();
        // Set after construction so the declared page is exactly the row's value; in the
        // Bzd-to-Unicode web-page rows, 0 gives references and 65001 gives UTF-8 bytes for the
        // same character.
        c->targetCodePage = k.codePage;
        c->wideBuffer[c->wideLength++] = k.character;
        EXPECT_EQ(flushWide(*c), kTranslationDone);
        // A flush empties the wide buffer whatever form it wrote, so the next character starts at
        // index 0.
        EXPECT_EQ(c->wideLength, 0);
        EXPECT_EQ(c.output(), k.expected) << k.character << " to format " << static_cast<int>(k.targetFormat);
        EXPECT_EQ(c->replacedCharacters, k.expected == "?" ? 1 : 0);
    }
}

// A cluster held back with holdCluster = 1 is written before the queued wide character, so output
// keeps input order: the held glyph's size and font words and its byte come first, then \f31 and
// the 936 bytes.
TEST(FlushWide, ReleasesAHeldRunFirst) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    c.useCp936();
    // The Unicode-to-legacy table turns the held cluster into a glyph; without it the expected
    // output could not be produced, so the test stops here if loading fails.
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c.cluster({0x0F42});
    c->holdCluster = 1;
    c->wideBuffer[c->wideLength++] = 0x4E2D;
    flushWide(*c);
    EXPECT_EQ(c.output(), "\\fs28 \\f33 $\\f31\xD6\xD0");
    ConversionContext empty(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    // With nothing held and nothing queued, flushWide reports kTextBufferEmpty rather than
    // kTranslationDone.
    EXPECT_EQ(flushWide(*empty), kTextBufferEmpty);
}

TEST(FlushUnicodeRun, WritesOnlyTibetanInEachFormat) {
    const struct {
        FileFormat sourceFormat;
        FileFormat targetFormat;
        std::string expected;
    } cases[] = {
        {FileFormat::Text, FileFormat::Rtf, "\\f30\\fs16\\u3904 \\u4017 "},
        {FileFormat::Rtf, FileFormat::Rtf, "\\u3904 \\u4017 "},
        {FileFormat::Text, FileFormat::WebPage, "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;&#4017;</font>"},
        {FileFormat::UnicodeText, FileFormat::UnicodeText, "\x40\x0F\xB1\x0F"},
        // 8-bit text cannot hold Tibetan code points: "?" each, counted (never a control byte).
        {FileFormat::Text, FileFormat::Text, "??"},
    };
    for (const auto& k : cases) {
        ConversionContext c(EncodingId::Wylie, EncodingId::Unicode, k.sourceFormat, k.targetFormat);
        for (int ch : {0x0F40, 0x0041, 0x0FB1, 0x1000}) c->unicodeRunBuffer[c->unicodeRunLength++] = ch;
        EXPECT_EQ(flushUnicodeRun(*c), kTranslationDone);
        EXPECT_EQ(c.output(), k.expected);
    }
    // An empty run buffer gives kTextBufferEmpty and writes nothing.
    ConversionContext empty(EncodingId::Wylie, EncodingId::Unicode, FileFormat::Text, FileFormat::Rtf);
    EXPECT_EQ(flushUnicodeRun(*empty), kTextBufferEmpty);
}

// The queue holds "{\b x}" twice in a row and then a different group; only the immediate repeat is
// dropped, and the queue length returns to 0 after writing.
TEST(FlushPendingRtfText, AGroupRepeatedAtOnceIsWrittenOnce) {
    const std::string queued = "{\\b x}{\\b x}{\\i y}z";
    ConversionContext same(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
    for (char ch : queued) same->pendingRtfText[same->pendingRtfLength++] = ch;
    EXPECT_EQ(flushPendingRtfText(*same), kTranslationDone);
    EXPECT_EQ(same->pendingRtfLength, 0);
    EXPECT_EQ(same.output(), "{\\b x}{\\i y}z");

    // An RTF source with a web-page target cannot take RTF control text, so the flush still
    // returns kTranslationDone but writes nothing and keeps every queued byte.
    ConversionContext other(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::WebPage);
    for (char ch : queued) other->pendingRtfText[other->pendingRtfLength++] = ch;
    EXPECT_EQ(flushPendingRtfText(*other), kTranslationDone);
    EXPECT_EQ(other->pendingRtfLength, static_cast<int>(queued.size())) << "kept while the formats differ";
    EXPECT_EQ(other.output(), "");
}

// Closing braces queued behind a held syllable end groups the document opened
// earlier; each one reaches the target, so its braces stay balanced.
TEST(FlushPendingRtfText, RepeatedGroupEndsAreAllWritten) {
    // Pairs of queued RTF text and the bytes written: only a complete group repeated at once
    // collapses, as in the second row, while bare closing braces, "\b0}" runs and groups with
    // unbalanced braces such as "{{x}" pass through unchanged.
    struct Case {
        const char* queued;
        const char* expected;
    } cases[] = {
        {"}}", "}}"},
        {"}}}{\\b x}{\\b x}", "}}}{\\b x}"},
        {"\\b0}\\b0}", "\\b0}\\b0}"},
        {"{{x}{{x}", "{{x}{{x}"},
    };
    for (const Case& k : cases) {
        ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
        for (const char* p = k.queued; *p != '\0'; ++p) c->pendingRtfText[c->pendingRtfLength++] = *p;
        flushPendingRtfText(*c);
        EXPECT_EQ(c.output(), k.expected) << k.queued;
    }
}

// The two "{g}" groups are separated by 450 characters and a "}", so they are not an immediate
// repeat and the chunk comes out byte for byte.
TEST(FlushPendingRtfText, AChunkLongerThanAGroupIsWrittenAsItStands) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
    const std::string longText(450, 'a');
    const std::string queued = "{g}" + longText + "}{g}";
    for (char ch : queued) c->pendingRtfText[c->pendingRtfLength++] = ch;
    flushPendingRtfText(*c);
    EXPECT_EQ(c.output(), queued);
}

// Fills the conversion's saved styled tag: name and attributes are copied, attributeCount is kept
// equal to the vector size, and the current size is set to "20.0pt", which the style-kind 2
// expectations repeat as font-size; snprintf with sizeof truncates an oversized name and always
// terminates it.
void saveTag(Conversion& c, const char* name, std::initializer_list<SavedAttribute> attributes) {
    std::snprintf(c.savedStyledTag.name, sizeof c.savedStyledTag.name, "%s", name);
    c.savedStyledTag.attributes.assign(attributes.begin(), attributes.end());
    c.savedStyledTag.attributeCount = static_cast<int>(c.savedStyledTag.attributes.size());
    std::snprintf(c.currentStyle.sizeText, sizeof c.currentStyle.sizeText, "%s", "20.0pt");
}

// styleKind chooses the form: 1 writes a font tag with the target face, size 5 and lang, and 2
// writes the saved tag name with a style attribute carrying size and family; after a write
// styleKind is 0, so a second call writes nothing and returns 0.
TEST(WriteSavedStyledTag, RewritesTheTagWithTheTargetFont) {
    {
        ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
        saveTag(*c, "font", {});
        c->styleKind = 1;
        EXPECT_EQ(writeSavedStyledTag(*c), 1);
        EXPECT_EQ(c->styleKind, 0);
        EXPECT_EQ(writeSavedStyledTag(*c), 0) << "written once";
        EXPECT_EQ(c.output(), "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">");
    }
    {
        ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
        saveTag(*c, "span", {});
        c->styleKind = 2;
        writeSavedStyledTag(*c);
        EXPECT_EQ(c.output(), "<span style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">");
    }
    {
        ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, FileFormat::WebPage);
        // class is dropped in favour of the style attribute; the others keep their quote
        // character, id in single quotes and lang, saved with quote 0, unquoted.
        saveTag(*c, "p", {{"class", "tib", '"'}, {"id", "x1", '\''}, {"lang", "bo", 0}});
        c->styleKind = 2;
        writeSavedStyledTag(*c);
        EXPECT_EQ(c.output(),
                  "<p style='font-size:20.0pt;font-family:\"TibetanMachineWeb\"' id='x1' lang=bo>");
    }
    {
        // Class and style in capitals, both: one style attribute; a tag
        // styled by a rule for its name alone gets one too.
        ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, FileFormat::WebPage);
        // Upper-case CLASS and STYLE match too and give way to one lower-case style attribute; the
        // td tag, with neither, gets the style appended after its own attributes.
        saveTag(*c, "P", {{"CLASS", "tib", '"'}, {"STYLE", "x", '"'}, {"lang", "bo", 0}});
        c->styleKind = 2;
        writeSavedStyledTag(*c);
        saveTag(*c, "td", {{"align", "left", 0}});
        c->styleKind = 2;
        writeSavedStyledTag(*c);
        EXPECT_EQ(c.output(),
                  "<P style='font-size:20.0pt;font-family:\"TibetanMachineWeb\"' lang=bo>"
                  "<td align=left style='font-size:20.0pt;font-family:\"TibetanMachineWeb\"'>");
    }
    {
        // An RTF target takes no saved web tag: even with styleKind set the call returns 0 and
        // writes nothing.
        ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::Rtf);
        c->styleKind = 1;
        EXPECT_EQ(writeSavedStyledTag(*c), 0);
        EXPECT_EQ(c.output(), "");
    }
}

// switchOutputFont(c, from, to) writes only when the two differ: -1 to 0 opens a font, 0 to 0
// writes nothing, and 0 to 9 closes the open font before opening the new one.
TEST(SwitchOutputFont, WritesAChangeOnlyBetweenDifferentFonts) {
    {
        ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::WebPage);
        switchOutputFont(*c, -1, 0);
        switchOutputFont(*c, 0, 0);
        switchOutputFont(*c, 0, 9);
        EXPECT_EQ(c.output(), "<font face=\"TibetanMachineWeb\"></font><font face=\"TibetanMachineWeb9\">");
    }
    {
        ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
        switchOutputFont(*c, 2, 3);
        switchOutputFont(*c, 3, 10);  // not a font of the family: nothing
        EXPECT_EQ(c.output(), "\\f36 ");
    }
    {
        // With an RTF source the number comes from targetFontNumbers, set here to 12 for font 3,
        // instead of the \f36 that font 3 got with a text source.
        ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
        c->targetFontNumbers[3] = 12;
        switchOutputFont(*c, -1, 3);
        EXPECT_EQ(c.output(), "\\f12 ");
    }
}

TEST(WriteGlyphByte, EscapesByTargetFormat) {
    ConversionContext rtf(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    for (int g : {123, 125, 92, 200, 65}) writeGlyphByte(*rtf, g);
    EXPECT_EQ(rtf.output(), "\\{\\}\\\\\xC8" "A");
    ConversionContext page(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::WebPage);
    for (int g : {123, 200, 34, 38, 39, 60, 62, 65}) writeGlyphByte(*page, g);
    EXPECT_EQ(page.output(), "{&#200;&#34;&#38;&#39;&#60;&#62;A");
}

// Inputs for adjustVowelGlyph: the vowel code point, the code point before it, the stack's base,
// the held font and glyph, and the previous length; fontOut and glyphOut are the results from a
// starting font 0 and glyph 100.
struct VowelCase {
    EncodingId target;
    int last, before, base, font, held, previousLength;
    int fontOut, glyphOut;  // expected, starting from font 0, glyph 100
};

// The same vowel gets different glyphs as previousLength and the preceding code point change, e.g.
// LTibetan u gives 36 after one character and 37 after two; a result of 100 means no rule applied.
TEST(AdjustVowelGlyph, ChoosesTheShapeThatFitsThePrecedingGlyph) {
    const VowelCase cases[] = {
        // The vowel u by the height of the stack before it.
        {EncodingId::LTibetan, 0x0F74, 0x0F40, 0x0F40, 0, 33, 1, 0, 36},
        {EncodingId::LTibetan, 0x0F74, 0x0FB1, 0x0F40, 0, 33, 2, 0, 37},
        {EncodingId::Jamyang, 0x0F74, 0x0FB1, 0x0F40, 0, 33, 2, 0, 117},
        {EncodingId::Jamyang, 0x0F74, 0x0FB1, 0x0F66, 0, 96, 3, 0, 0x81},
        // Jamyang's rkya (0x40) takes the two-level hook.
        {EncodingId::Jamyang, 0x0F74, 0x0FB1, 0x0F62, 0, 0x40, 3, 0, 0x75},
        // TCRC Bod-Yig: the level-2 u under taller stacks, not the lowest u 0x8D.
        {EncodingId::TCRCBodYig, 0x0F74, 0x0FB1, 0x0F40, 0, 33, 3, 0, 0xE5},
        {EncodingId::TCRCBodYig, 0x0F74, 0x0F40, 0x0F40, 0, 33, 1, 0, 222},
        {EncodingId::LTibetan, 0x0F72, 0x0F59, 0x0F59, 0, 33, 1, 0, 100},
        // Vowels over tsa, tsha, dza, wa sit one glyph further.
        {EncodingId::TMW, 0x0F72, 0x0F59, 0x0F59, 0, 38, 1, 0, 101},
        {EncodingId::TMW, 0x0F72, 0x0F40, 0x0F40, 0, 33, 1, 0, 100},
        {EncodingId::OldSambhota, 0x0F72, 0x0F5B, 0x0F5B, 0, 38, 1, 0, 102},
        {EncodingId::NewSambhota, 0x0F7C, 0x0F5C, 0x0F5C, 0, 38, 1, 0, 101},
        {EncodingId::TM, 0x0F7E, 0x0F5A, 0x0F5A, 0, 38, 1, 0, 101},
        // The vowel table: u, a-chung, u after a-chung under ka (font 0, glyph 33).
        {EncodingId::TMW, 0x0F74, 0x0F40, 0x0F40, 0, 33, 1, 1, 60},
        {EncodingId::TMW, 0x0F71, 0x0F40, 0x0F40, 0, 33, 1, 1, 61},
        {EncodingId::TMW, 0x0F74, 0x0F71, 0x0F40, 0, 33, 1, 1, 62},
        {EncodingId::TMW, 0x0F74, 0x0FB0, 0x0F40, 0, 33, 1, 1, 62},
        // No record for ga: unchanged.
        {EncodingId::TMW, 0x0F74, 0x0F42, 0x0F42, 0, 36, 1, 0, 100},
    };
    for (const VowelCase& k : cases) {
        ConversionContext c(EncodingId::Unicode, k.target, FileFormat::UnicodeText, FileFormat::Rtf);
        // Only TMW rows load the vowel table, and the TMW rows ending in font 1 take their glyphs
        // from it; the other targets are adjusted without it.
        if (k.target == EncodingId::TMW) {
            ASSERT_EQ(loadVowelTable(*c), kVowelTableLoaded);
        }
        // Reset for every row so each expectation reflects only that row's adjustment.
        int font = 0, glyph = 100;
        EXPECT_EQ(adjustVowelGlyph(*c, k.last, k.before, k.base, k.font, k.held, font, glyph, k.previousLength),
                  kTranslationDone);
        EXPECT_EQ(font, k.fontOut) << std::hex << k.last << " target " << static_cast<int>(k.target);
        EXPECT_EQ(glyph, k.glyphOut) << std::hex << k.last << " target " << static_cast<int>(k.target);
    }
}

// Charts are filled by hand: a consonant cell indexed by base minus 0x0F40 and subjoined minus
// 0x0F90, holding a held-glyph value and a glyph, and vowel cells indexed by held glyph, column 1
// for u and 2 for a-chung.
TEST(AdjustByTcrcChart, CombinesConsonantsAndVowelsFromTheCharts) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TCRCBodYig, FileFormat::UnicodeText, FileFormat::Rtf);
    c->tcrc.consonantChart[0x0F40 - 0x0F40][0x0FB1 - 0x0F90][0] = 0x150;  // low byte 0x50
    c->tcrc.consonantChart[0x0F40 - 0x0F40][0x0FB1 - 0x0F90][1] = 81;
    c->tcrc.vowelChart[33][1] = 90;  // u under glyph 33
    c->tcrc.vowelChart[33][2] = 91;  // a-chung under glyph 33

    int held = 33, glyph = 70;
    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F40, 0x0FB1, held, glyph), 1);
    // Only the low byte of the stored 0x150 reaches the held glyph.
    EXPECT_EQ(held, 0x50);
    EXPECT_EQ(glyph, 81);

    held = 33, glyph = 70;
    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F42, 0x0FB1, held, glyph), 1) << "empty cell: unchanged";
    EXPECT_EQ(held, 33);
    EXPECT_EQ(glyph, 70);

    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F40, 0x0F74, held, glyph), 1);
    EXPECT_EQ(glyph, 90);
    glyph = 70;
    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F40, 0x0F71, held, glyph), 1);
    EXPECT_EQ(glyph, 91);

    // a-chung then u replaces held glyph 40 with one glyph, 40 + 18 = 58, and clears held to 0.
    held = 40, glyph = 70;
    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F71, 0x0F74, held, glyph), 1);
    EXPECT_EQ(glyph, 40 + 18) << "a-chung and u: one glyph in place of the held one";
    EXPECT_EQ(held, 0);

    c->tcrc.vowelChart[140][1] = 243;  // the lowest a-chung takes its own a-chung + u glyph
    held = 140, glyph = 70;
    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F71, 0x0F74, held, glyph), 1);
    EXPECT_EQ(glyph, 243);
    EXPECT_EQ(held, 0);

    // Held glyph 20 has no filled vowel cells: the call returns 0 and changes neither value.
    held = 20, glyph = 70;
    EXPECT_EQ(adjustByTcrcChart(*c, 0x0F40, 0x0F74, held, glyph), 0);
    EXPECT_EQ(held, 20);
    EXPECT_EQ(glyph, 70);
}

}  // namespace
