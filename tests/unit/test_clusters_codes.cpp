// SPDX-License-Identifier: Apache-2.0
// The Chinese-system emitters on the fixture tables: the members of the
// codes-to-Unicode emitter by source and target format, codes passed through,
// the bounds of Founder and Huaguang, and runs from Unicode.
#include <gtest/gtest.h>

#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

namespace {

using std::string_literals::operator""s;

// Which emitter path runs is picked by the source and target formats. status is what
// emitCodesToUnicode is expected to return: kEndOfFile for the text source, kTranslationDone for
// RTF and web-page sources.
struct MemberCase {
    FileFormat sourceFormat;
    FileFormat targetFormat;
    std::string expected;
    StatusCode status;
};

// The run puts a digit between two codes the fixture table maps. The digit has no record, so it is
// passed through, and in RTF or web-page output it is wrapped in a Latin font selection.
// targetFontNumbers[0] is the font an RTF source selects, which shows as "\f4".
TEST(EmitCodesToUnicode, EachMemberOpensOnceAndPassesUnknownCodesThrough) {
    const MemberCase cases[] = {
        {FileFormat::Text, FileFormat::Rtf, "\\fs28\\f30 \\u3904 \\f0 1\\u3904 ", kEndOfFile},
        {FileFormat::Text, FileFormat::WebPage,
         "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;<font face=\"Times New Roman\" size=5>1</font>&#3904;</font>",
         kEndOfFile},
        {FileFormat::Text, FileFormat::UnicodeText, "\x40\x0F\x31\x00\x40\x0F"s, kEndOfFile},
        // The RTF font selection ends with a blank: a digit passed through after it stays a digit.
        {FileFormat::Rtf, FileFormat::Rtf, "\\f4 \\u3904 1\\u3904 ", kTranslationDone},
        {FileFormat::Rtf, FileFormat::WebPage,
         "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;<font face=\"Times New Roman\" size=5>1</font>&#3904;</font>",
         kTranslationDone},
        {FileFormat::Rtf, FileFormat::UnicodeText, "\x40\x0F\x31\x00\x40\x0F"s, kTranslationDone},
        {FileFormat::WebPage, FileFormat::Rtf, "\\fs28\\f30 \\u3904 \\f0 1\\u3904 ", kTranslationDone},
        {FileFormat::WebPage, FileFormat::WebPage, "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;1&#3904;",
         kTranslationDone},
    };
    for (const MemberCase& k : cases) {
        ConversionContext c(EncodingId::Bzd, EncodingId::Unicode, k.sourceFormat, k.targetFormat);
        ASSERT_EQ(loadLegacyToUniTable(*c), kMappingTableLoaded);
        c->targetFontNumbers[0] = 4;
        c->styleKind = 1;
        std::snprintf(c->savedStyledTag.name, sizeof c->savedStyledTag.name, "font");
        const int run[] = {0xB1A1, '1', 0xB1A1};
        // Web-page sources are read from htmlClusterBuffer and all others from clusterBuffer, so
        // the run must be put where that source's emitter reads.
        for (int i = 0; i < 3; ++i) {
            if (k.sourceFormat == FileFormat::WebPage) c->htmlClusterBuffer[i].code = run[i];
            else c->clusterBuffer[i].code = run[i];
        }
        c->clusterLength = 3;
        EXPECT_EQ(emitCodesToUnicode(*c), k.status);
        // Whatever the format pair, the emitter consumes the whole run and leaves the buffer
        // empty.
        EXPECT_EQ(c->clusterLength, 0);
        EXPECT_EQ(c.output(), k.expected) << static_cast<int>(k.sourceFormat) << " to "
                                          << static_cast<int>(k.targetFormat);
    }
}

TEST(EmitCodesToUnicode, NationalStandardInUnicodeTextKeepsItsUnicodeTibetan) {
    ConversionContext c(EncodingId::NS, EncodingId::Unicode, FileFormat::UnicodeText, FileFormat::Rtf);
    ASSERT_EQ(loadLegacyToUniTable(*c), kMappingTableLoaded);
    c.cluster({0x0F42, 0xF300, 0xF3FF});
    EXPECT_EQ(emitCodesToUnicode(*c), kEndOfFile);
    // A code without a record goes through the wide buffer, as Unicode.
    EXPECT_EQ(c.output(), "\\fs28\\f30 \\u3906 \\u3904 \\u4017 \\f31\\u62463 ");
}

// Each case puts a code above the encoding's bound between two codes the fixture table maps.
// Founder and Huaguang must give the same UTF-16LE bytes, with the code above the bound
// contributing nothing.
TEST(EmitFounderToUnicode, DropsCodesAboveTheEncodingsBound) {
    const struct {
        EncodingId source;
        int mapped, beyond;
    } cases[] = {{EncodingId::Fz, 0xC021, 0xEF6C}, {EncodingId::Hg, 0xB021, 0xEE26}};
    for (const auto& k : cases) {
        ConversionContext c(k.source, EncodingId::Unicode, FileFormat::Text, FileFormat::UnicodeText);
        ASSERT_EQ(loadLegacyToUniTable(*c), kMappingTableLoaded);
        c.cluster({k.mapped, k.beyond, k.mapped + 2});
        EXPECT_EQ(emitFounderToUnicode(*c), kEndOfFile);
        EXPECT_EQ(c.output(), "\x40\x0F\xB1\x0F\x40\x0F");
    }
}

// The context is Unicode to Bzd even for the emitters that read codes. This does not matter,
// because an empty buffer returns kTextBufferEmpty before any table or direction is used.
TEST(ChineseSystemEmitters, EmptyRunsWriteNothing) {
    for (FlushFn emit : {emitFounderToUnicode, emitCodesToUnicode, emitUnicodeToCodes, emitUnicodeToFounder}) {
        ConversionContext c(EncodingId::Unicode, EncodingId::Bzd, FileFormat::Rtf, FileFormat::Rtf);
        EXPECT_EQ(emit(*c), kTextBufferEmpty);
        EXPECT_EQ(c.output(), "");
    }
}

// flushCluster chooses the Founder emitter here. Because the source is a web page, it reads the
// run from htmlClusterBuffer. Five Unicode code points must yield exactly three two-byte codes.
TEST(EmitUnicodeToFounder, WritesTheCodesOfARunFromADocument) {
    ConversionContext c(EncodingId::Unicode, EncodingId::Fz, FileFormat::WebPage, FileFormat::Text);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    const int run[] = {0x0F40, 0x0FB1, 0x0F0C, 0x0F48, 0x0F40};
    for (int i = 0; i < 5; ++i) c->htmlClusterBuffer[i].code = run[i];
    c->clusterLength = 5;
    EXPECT_EQ(flushCluster(*c), kTranslationDone);
    EXPECT_EQ(c.output(), "\xC0\x22\xC0\x23\xC0\x21");
}

// firstTargetFontNumber is written first, as "\f12", followed by the size. Each code byte is
// written as an RTF hex escape.
TEST(EmitUnicodeToCodes, RtfSourcesSelectTheFirstTargetFont) {
    ConversionContext c(EncodingId::Unicode, EncodingId::Ty, FileFormat::Rtf, FileFormat::Rtf);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c->firstTargetFontNumber = 12;
    c.cluster({0x0F40, 0x0FB1, 0x0F40, 0x0F0B});  // the tsheg has no Tongyuan code: a blank
    EXPECT_EQ(flushCluster(*c), kTranslationDone);
    EXPECT_EQ(c.output(), "\\f12 \\fs28 \\'81\\'40\\'f1\\'40 ");
}

// 2500 two-byte codes run past the cluster buffer. The output must hold exactly one UTF-16LE unit
// for each input code, after the byte-order mark, so no code is lost or repeated where the buffer
// was cut.
TEST(ChineseSystemReaders, RunsLongerThanTheBufferLoseNoCode) {
    ScratchDir dir;
    std::string codes;
    for (int i = 0; i < 2500; ++i) codes += "\xB1\xA1";
    writeFile(dir.file("source.txt"), codes);
    ASSERT_EQ(runConversion(dir.file("source.txt"), dir.file("target.txt"), "Bzd", "Unicode", "UnicodeTXT",
                            fixtureTables("clusters")),
              kConversionDone);
    std::string expected = "\xFF\xFE";
    for (int i = 0; i < 2500; ++i) expected += "\x40\x0F";
    EXPECT_EQ(readFile(dir.file("target.txt")), expected);
}

}  // namespace
