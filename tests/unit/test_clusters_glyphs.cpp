// SPDX-License-Identifier: Apache-2.0
// The glyph emitter on the fixture tables: longest stacks, the held glyph,
// font changes, LTibetan shape variants and TCRC Bod-Yig combinations.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/clusters/Emitters.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct GlyphCase {
    const char* what;
    std::initializer_list<int> run;
    std::string expected;  // after "\fs28 "
};

std::string emitToRtf(EncodingId target, std::initializer_list<int> run) {
    ConversionContext c(EncodingId::Unicode, target, FileFormat::UnicodeText, FileFormat::Rtf);
    EXPECT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    EXPECT_EQ(loadVowelTable(*c), kVowelTableLoaded);
    if (target == EncodingId::TCRCBodYig) {
        EXPECT_EQ(loadTcrcCharts(*c), kVowelTableLoaded);
    }
    c.cluster(run);
    EXPECT_EQ(emitGlyphRuns(*c), kTranslationDone);
    EXPECT_EQ(c->clusterLength, 0);
    std::string out = c.output();
    EXPECT_EQ(out.rfind("\\fs28 ", 0), 0u) << out;
    return out.substr(6);
}

TEST(EmitGlyphRuns, FindsTheLongestStacksAndNeverLosesTheHeldGlyph) {
    const GlyphCase cases[] = {
        {"ka ya u is one stack", {0x0F40, 0x0FB1, 0x0F74}, "\\f34 #"},
        {"ka ya i: the longest prefix, then the vowel", {0x0F40, 0x0FB1, 0x0F72}, "\\f34 \"\\f33 '"},
        {"a font change between stacks, never inside one", {0x0F42, 0x0F40, 0x0FB1, 0x0F42},
         "\\f33 $\\f34 \"\\f33 $"},
        {"held glyph before a mark", {0x0F40, 0x0F0B}, "\\f33 !("},
        {"held glyph when the unit after it is dropped", {0x0F40, 0x0F48}, "\\f33 !"},
        {"a code point that starts no stack is dropped", {0x0F48, 0x0F40}, "\\f33 !"},
        {"code points outside the table's range are skipped", {0x0F40, 0x0FD5, 0x0FB1, 0x1000}, "\\f34 \""},
        {"ra ka has no glyph: ra, then subjoined ka", {0x0F62, 0x0F90, 0x0F0D}, "\\f33 *\\f34 +\\f33 )"},
        {"ra ka ya has one", {0x0F62, 0x0F90, 0x0FB1}, "\\f34 -"},
        {"the vowel u under ka takes the shape the vowel table gives", {0x0F40, 0x0F74}, "\\f33 !\\f34 <"},
        {"the vowel i over tsa moves to the next glyph", {0x0F59, 0x0F72}, "\\f33 &("},
        {"the vowel i over ka does not", {0x0F40, 0x0F72}, "\\f33 !'"},
        {"a glyph byte that RTF escapes", {0x0F44, 0x0F45}, "\\f35 \\{\\f33 \xC8"},
    };
    for (const GlyphCase& k : cases) EXPECT_EQ(emitToRtf(EncodingId::TMW, k.run), k.expected) << k.what;
}

TEST(EmitGlyphRuns, LTibetanTakesTheShapeOfEachPlaceInTheStack) {
    const GlyphCase cases[] = {
        // ra, subjoined ga, subjoined ya (two segments) before a base consonant: 1, 1, 3.
        {"ra ga ya ka", {0x0F62, 0x0F92, 0x0FB1, 0x0F40}, "\\f33 eS!"},
        // The same stack at the end of the run stays open: variant 0 throughout.
        {"ra ga ya", {0x0F62, 0x0F92, 0x0FB1}, "\\f33 dP"},
        // A lone ka is one segment (variant 1); the vowel u after it variant 2, in that variant's
        // font, with the u glyph of a one-letter stack.
        {"ka u", {0x0F40, 0x0F74}, "\\f33 \"\\f34 $"},
        // ga sets only variant 0: the nearest set variant stands in.
        {"ga tsheg", {0x0F42, 0x0F0B}, "\\f33 Z("},
    };
    for (const GlyphCase& k : cases) EXPECT_EQ(emitToRtf(EncodingId::LTibetan, k.run), k.expected) << k.what;
}

TEST(EmitGlyphRuns, TcrcBodYigCombinesFromItsCharts) {
    const GlyphCase cases[] = {
        // ka, then subjoined ya: the consonant chart replaces both glyphs.
        {"ka ya", {0x0F40, 0x0FB1}, "\\f33 \x90\x91"},
        // The vowel u: the glyph by stack height, then the vowel chart under the held ka.
        {"ka u", {0x0F40, 0x0F74}, "\\f33 !\x96"},
        {"ka ya u", {0x0F40, 0x0FB1, 0x0F74}, "\\f33 \x90\x91\xDE"},
    };
    for (const GlyphCase& k : cases) EXPECT_EQ(emitToRtf(EncodingId::TCRCBodYig, k.run), k.expected) << k.what;
}

TEST(EmitGlyphRuns, WebPageRunsCloseEveryTagTheyOpen) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::WebPage);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c.cluster({0x0F48});  // nothing converts: no face tag is opened
    emitGlyphRuns(*c);
    c.cluster({0x0F40, 0x0FB1});
    emitGlyphRuns(*c);
    EXPECT_EQ(c.output(), "<font size=4></font><font size=4><font face=\"TibetanMachineWeb1\">&#34;</font></font>");
}

TEST(EmitGlyphRuns, RtfSourcesUseTheDocumentsFontNumbersAndNoSize) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c->targetFontNumbers[0] = 8;
    c->targetFontNumbers[1] = 9;
    c.cluster({0x0F40, 0x0F40, 0x0FB1});
    emitGlyphRuns(*c);
    EXPECT_EQ(c.output(), "\\f8 !\\f9 \"");
    ConversionContext empty(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
    EXPECT_EQ(emitGlyphRuns(*empty), kTextBufferEmpty);
}

TEST(EmitGlyphRuns, WebPageSourcesAreReadFromTheirOwnUnits) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, FileFormat::Rtf);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c->htmlClusterBuffer[0].code = 0x0F42;
    c->clusterLength = 1;
    emitGlyphRuns(*c);
    EXPECT_EQ(c.output(), "\\fs28 \\f33 $");
}

TEST(UnicodeTextToGlyphs, ARunLongerThanTheBufferConvertsStackByStack) {
    // 1200 code points of ka+ya, tsheg: the buffer's edge falls inside a stack.
    std::string text;
    for (int i = 0; i < 400; ++i) text += "\xE0\xBD\x80\xE0\xBE\xB1\xE0\xBC\x8B";
    ScratchDir dir;
    writeFile(dir.file("source.txt"), unicodeTextOf(text));
    for (const char* format : {"rtf", "webpage"}) {
        ASSERT_EQ(runConversion(dir.file("source.txt"), dir.file("target"), "Unicode", "TMW", format,
                                fixtureTables("clusters")),
                  kConversionDone);
        const std::string out = readFile(dir.file("target"));
        EXPECT_EQ(std::count(out.begin(), out.end(), '!'), 0) << format << ": a ka cut off its subjoined ya";
        if (std::string(format) == "rtf") {
            EXPECT_EQ(std::count(out.begin(), out.end(), '"'), 400);
        }
    }
}

}  // namespace
