// SPDX-License-Identifier: Apache-2.0
// Glyphs of a font-based encoding to Unicode: record slots by font index and
// code, and the form of each target format.
#include <gtest/gtest.h>

#include "RtfRig.h"
#include "engine/clusters/Emitters.h"
#include "engine/rtf/RtfHead.h"
#include "engine/tables/Tables.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct GlyphRig : RtfRig {
    GlyphRig(EncodingId source, FileFormat target) : RtfRig("", source, EncodingId::Unicode, target) {
        c->TableDirectory = fixtureTables("rtf-glyphs");
        EXPECT_EQ(loadLegacyToUniTable(*c), kMappingTableLoaded);
    }
    void add(int code, int fontKey) { c->clusterBuffer[c->clusterLength++] = ClusterUnit{code, fontKey}; }
};

}  // namespace

TEST(GlyphsToUnicode, SlotsAndTargetForms) {
    struct Case {
        FileFormat target;
        std::string expected;
    };
    const Case cases[] = {
        {FileFormat::Rtf, "\\f7\\u3904 \\u3904 \\u3953 \\u3942 \\u3904 \\u3851 "},
        {FileFormat::WebPage,
         "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;&#3904;&#3953;&#3942;&#3904;&#3851;</font>"},
        {FileFormat::UnicodeText, std::string("\x40\x0F\x40\x0F\x71\x0F\x66\x0F\x40\x0F\x0B\x0F", 12)},
    };
    for (const Case& k : cases) {
        GlyphRig rig(EncodingId::TMW, k.target);
        Conversion& c = *rig.c;
        c.sourceFontNumbers[0] = 5;
        c.sourceFontNumbers[2] = 8;
        c.sourceFontNumbers[3] = 9;
        c.targetFontNumbers[0] = 7;
        rig.add(33, 5);      // record 0
        rig.add(34, 5);      // record 1: two code points, in order
        rig.add(35, 5);      // empty record: nothing
        rig.add(33, 9);      // fourth font: record 282
        rig.add(33, 77);     // a font the family does not list reads as the first font
        rig.add(32, 5);      // below 33: skipped
        rig.add(300, 5);     // above 255: skipped
        rig.add(127, 8);     // past the third font's 94 codes: nothing, not the fourth font's record 282
        rig.add(0x0F0B, 5);  // already Unicode Tibetan: goes through
        EXPECT_EQ(emitGlyphsToUnicode(c), kTranslationDone);
        EXPECT_EQ(c.clusterLength, 0);
        EXPECT_EQ(rig.output(), k.expected);
    }
}

TEST(GlyphsToUnicode, EmptyRunAndUnmappedRun) {
    GlyphRig rig(EncodingId::TMW, FileFormat::WebPage);
    Conversion& c = *rig.c;
    EXPECT_EQ(emitGlyphsToUnicode(c), kTextBufferEmpty);
    rig.add(40, 0);
    EXPECT_EQ(emitGlyphsToUnicode(c), kTranslationDone);
    EXPECT_EQ(rig.output(), "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\"></font>");
}

TEST(GlyphsToUnicode, TwinFontsShareSlots) {
    GlyphRig rig(EncodingId::OldSambhota, FileFormat::Rtf);
    Conversion& c = *rig.c;
    c.sourceFontNumbers[0] = 1;  // Sama
    c.sourceFontNumbers[3] = 4;  // Esama, its twin
    c.targetFontNumbers[0] = 2;
    rig.add(33, 1);
    rig.add(33, 4);
    emitGlyphsToUnicode(c);
    EXPECT_EQ(rig.output(), "\\f2\\u3905 \\u3905 ");
}

TEST(GlyphsToUnicode, FontDeclaredTwiceFindsItsGlyphs) {
    // The fourth font is declared under two numbers: text in either is read
    // with that font's records.
    RtfRig rig("{\\rtf1\\deff0{\\fonttbl{\\f1 TibetanMachineWeb3;}{\\f2 TibetanMachineWeb3;}}", EncodingId::TMW,
               EncodingId::Unicode, FileFormat::UnicodeText);
    Conversion& c = *rig.c;
    c.TableDirectory = fixtureTables("rtf-glyphs");
    ASSERT_EQ(loadLegacyToUniTable(c), kMappingTableLoaded);
    ASSERT_EQ(checkRtfOpening(c), kThisIsRtfFile);
    ASSERT_EQ(findDefaultFont(c), kGotTheDeff);
    ASSERT_EQ(readRtfFontTable(c), kFontTableProcessed);
    c.clusterBuffer[0] = ClusterUnit{33, 1};
    c.clusterBuffer[1] = ClusterUnit{33, 2};
    c.clusterLength = 2;
    emitGlyphsToUnicode(c);
    EXPECT_EQ(rig.output(), std::string("\x66\x0F\x66\x0F", 4));
}
