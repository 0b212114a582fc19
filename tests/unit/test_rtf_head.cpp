// SPDX-License-Identifier: Apache-2.0
// The head of an RTF source: opening, default font, font table and the
// target family's entries.
#include <gtest/gtest.h>

#include "RtfRig.h"
#include "engine/rtf/RtfHead.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Runs the three head steps; returns the status of the first that failed, or 13.
StatusCode readHead(RtfRig& rig) {
    Conversion& c = *rig.c;
    StatusCode s = checkRtfOpening(c);
    if (s != kThisIsRtfFile) return s;
    s = findDefaultFont(c);
    // findDefaultFont reports kFontTablePresent when the table comes before any \deff (see the
    // last FailureStatuses row), and the table is read in that case too.
    if (s != kGotTheDeff && s != kFontTablePresent) return s;
    return readRtfFontTable(c);
}

// Latin f0, then the TMW family's first two fonts as f1 and f2. The colour table after the font
// table must stay unread by the head steps.
const std::string kTmwHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fnil TibetanMachineWeb;}"
    "{\\f2\\fnil TibetanMachineWeb1;}}{\\colortbl;\\red255\\green0\\blue0;}";

}  // namespace

// f1 and f2 fill source slots 0 and 1, and unused slots hold -1. f0 is the only Latin font. In the
// output both family entries are gone, and one Microsoft Himalaya entry takes the family's first
// number, 1, which is also targetFontNumbers[0]. Reading stops right after the table's closing
// brace.
TEST(RtfHead, TmwSourceToUnicodeRtf) {
    RtfRig rig(kTmwHead, EncodingId::TMW, EncodingId::Unicode, FileFormat::Rtf);
    ASSERT_EQ(readHead(rig), kFontTableProcessed);
    Conversion& c = *rig.c;
    EXPECT_EQ(c.sourceFontNumbers[0], 1);
    EXPECT_EQ(c.sourceFontNumbers[1], 2);
    EXPECT_EQ(c.sourceFontNumbers[2], -1);
    ASSERT_EQ(c.matchedSourceFontCount, 2);
    EXPECT_EQ(c.matchedSourceFonts[0], 1);
    EXPECT_EQ(c.matchedSourceFonts[1], 2);
    ASSERT_EQ(c.latinFontCount, 1);
    EXPECT_EQ(c.latinFontNumbers[0], 0);
    EXPECT_EQ(c.targetFontNumbers[0], 1);
    EXPECT_EQ(c.defaultFontNumber, 0);
    EXPECT_EQ(c.defaultFontSize, 16);
    EXPECT_EQ(isSourceFontNumber(c, 1), 1);
    EXPECT_EQ(isSourceFontNumber(c, 2), 1);
    EXPECT_EQ(isSourceFontNumber(c, 0), 0);
    EXPECT_EQ(isLatinFontNumber(c, 0), 1);
    EXPECT_EQ(isLatinFontNumber(c, 1), 0);
    EXPECT_EQ(rig.rest(), "{\\colortbl;\\red255\\green0\\blue0;}");
    EXPECT_EQ(rig.output(),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
              "{\\f1 Microsoft Himalaya;}}");
}

// A WebPage target fills the same font tables but writes none of the head.
TEST(RtfHead, TextTargetWritesNothing) {
    RtfRig rig(kTmwHead, EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage);
    ASSERT_EQ(readHead(rig), kFontTableProcessed);
    EXPECT_EQ(rig.c->sourceFontNumbers[1], 2);
    EXPECT_EQ(rig.output(), "");
}

// Read off the rows, with the ten-font TMW family: kept 0, 1, 20 leave room at 2..11, so the
// family starts at 2. Kept 0, 1, 5 leave no such room, and the family starts ten past the last
// kept number, 5+10 = 15. A lone kept 3 gives 13, none kept gives 1, and the three-font Bzd family
// after kept 0 starts at 3.
TEST(RtfHead, TargetFamilyNumbersFollowTheGaps) {
    struct Case {
        const char* name;
        std::string fonts;  // kept entries of a Unicode source
        EncodingId target;
        std::string family;  // the entries expected after the kept ones
        int first;
    };
    auto tmwFamily = [](int first) {
        std::string s;
        const char* names[] = {"",  "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int j = 0; j < 10; ++j)
            s += "{\\f" + std::to_string(first + j) + " TibetanMachineWeb" + names[j] + ";}";
        return s;
    };
    const Case cases[] = {
        {"no gap", "{\\f0 Arial;}{\\f1 Courier;}{\\f5 Symbol;}", EncodingId::TMW, tmwFamily(15), 15},
        {"gap after the second", "{\\f0 Arial;}{\\f1 Courier;}{\\f20 Symbol;}", EncodingId::TMW, tmwFamily(2), 2},
        {"one kept", "{\\f3 Arial;}", EncodingId::TMW, tmwFamily(13), 13},
        {"none kept", "", EncodingId::TMW, tmwFamily(1), 1},
        // Out of order: the block 11..20 would meet font 20, so it moves past it.
        {"unsorted", "{\\f0 Arial;}{\\f20 Courier;}{\\f1 Symbol;}", EncodingId::TMW, tmwFamily(21), 21},
        {"chinese charset", "{\\f0 Arial;}", EncodingId::Bzd,
         "{\\f3\\fcharset134 BZDBT;}{\\f4\\fcharset134 BZDHT;}{\\f5\\fcharset134 BZDMT;}", 3},
        // A font number too high to leave room above it: the family takes the
        // lowest free block instead of numbers past the largest int.
        {"kept number at the top of the range", "{\\f0 Arial;}{\\f99999999999 Courier;}", EncodingId::TMW,
         tmwFamily(1), 1},
        {"kept numbers near the top, out of order", "{\\f1 Arial;}{\\f2147483640 Courier;}{\\f5 Symbol;}",
         EncodingId::TMW, tmwFamily(15), 15},
        {"kept numbers near the top, in order", "{\\f1 Arial;}{\\f2147483640 Courier;}", EncodingId::TMW,
         tmwFamily(2), 2},
        // The NS font's name is Chinese too: without the charset a word
        // processor reads it as code page 1252.
        {"chinese charset for NS", "{\\f0 Arial;}", EncodingId::NS,
         "{\\f1\\fcharset134 \xB2\xD8\xCE\xC4\xCE\xE1\xBC\xE1\xC7\xED\xCC\xE5;}", 1},
    };
    // Every row ends the table with f7 Microsoft Himalaya, the Unicode source's font. It is
    // expected in source slot 0 and is not written to the output, where the kept entries are
    // followed directly by the target family and the table's closing brace.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string head = "{\\rtf1\\deff0{\\fonttbl" + k.fonts + "{\\f7 Microsoft Himalaya;}}";
        RtfRig rig(head, EncodingId::Unicode, k.target, FileFormat::Rtf);
        ASSERT_EQ(readHead(rig), kFontTableProcessed);
        EXPECT_EQ(rig.c->firstTargetFontNumber, k.first);
        EXPECT_EQ(rig.c->targetFontNumbers[0], k.first);
        EXPECT_EQ(rig.c->sourceFontNumbers[0], 7);
        EXPECT_EQ(rig.output(), "{\\rtf1\\deff0{\\fonttbl" + k.fonts + k.family + "}");
    }
}

// Only an entry whose name is exactly the family font's name is matched. A blank before the
// semicolon, or a name spelt as hex escapes, leaves slot 0 at -1, and the entry is copied. A
// panose group before the name, or a falt group after it, still matches. Unbraced entries come out
// braced. Only the start of the output is compared, because the Unicode entry follows it.
TEST(RtfHead, EntryForms) {
    struct Case {
        const char* name;
        std::string table;     // between "{\fonttbl" and its closing brace
        std::string written;   // the table as written
        int sourceNumber;      // sourceFontNumbers[0] after the pass
    };
    const Case cases[] = {
        {"unbraced", "\\f0\\fswiss Arial;\\f1\\fnil TibetanMachineWeb;", "{\\f0\\fswiss Arial;}", 1},
        {"name after a panose group",
         "{\\f1\\fnil{\\*\\panose 02020603050405020304}TibetanMachineWeb;}{\\f2\\froman{\\*\\panose 0}Times;}",
         "{\\f2\\froman{\\*\\panose 0}Times;}", 1},
        {"blank before the semicolon", "{\\f1\\fnil TibetanMachineWeb ;}", "{\\f1\\fnil TibetanMachineWeb ;}", -1},
        {"hexadecimal name", "{\\f1\\fnil \\'b2\\'d8;}", "{\\f1\\fnil \\'b2\\'d8;}", -1},
        {"empty table", "", "", -1},
        {"nested alternative name", "{\\f4\\fnil TibetanMachineWeb{\\*\\falt TMW};}", "", 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RtfRig rig("{\\rtf1\\deff0{\\fonttbl" + k.table + "}", EncodingId::TMW, EncodingId::Unicode,
                   FileFormat::Rtf);
        ASSERT_EQ(readHead(rig), kFontTableProcessed);
        EXPECT_EQ(rig.c->sourceFontNumbers[0], k.sourceNumber);
        const std::string out = rig.output();
        const std::string start = "{\\rtf1\\deff0{\\fonttbl" + k.written;
        EXPECT_EQ(out.substr(0, start.size()), start);
    }
}

// Slot 0 stays -1 because the family's first font is absent. Even so, the Unicode entry reuses 4,
// the dropped second font's number.
TEST(RtfHead, UnicodeFontNumberWhenTheFirstFontIsMissing) {
    // Only the family's second font is declared: the Unicode font takes its
    // (dropped) number, which no kept entry uses.
    RtfRig rig("{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f4 TibetanMachineWeb1;}}", EncodingId::TMW,
               EncodingId::Unicode, FileFormat::Rtf);
    ASSERT_EQ(readHead(rig), kFontTableProcessed);
    EXPECT_EQ(rig.c->sourceFontNumbers[0], -1);
    EXPECT_EQ(rig.c->targetFontNumbers[0], 4);
    EXPECT_EQ(rig.output(), "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}{\\f4 Microsoft Himalaya;}}");
}

// A Wylie source declares no glyph family, so nothing is dropped. Every table is copied whole and
// gains one Microsoft Himalaya entry, whose number is expected as targetFontNumbers[0]: 5, 3 and 3
// for the three rows. defaultInSourceFont is 1 in each row.
TEST(RtfHead, TransliterationSourceUnicodeFont) {
    struct Case {
        std::string fonts;
        int number;
    };
    const Case cases[] = {
        {"{\\f0\\froman Times;}{\\f1\\fswiss Arial;}{\\f2 Arial;}", 5},
        {"{\\f0\\froman Times;}{\\f9\\fswiss Arial;}", 3},
        {"{\\f0\\fnil Foo;}", 3},
    };
    for (const Case& k : cases) {
        RtfRig rig("{\\rtf1\\deff0{\\fonttbl" + k.fonts + "}", EncodingId::Wylie, EncodingId::Unicode,
                   FileFormat::Rtf);
        ASSERT_EQ(readHead(rig), kFontTableProcessed);
        EXPECT_EQ(rig.c->targetFontNumbers[0], k.number) << k.fonts;
        EXPECT_EQ(rig.c->defaultInSourceFont, 1);
        EXPECT_EQ(rig.output(), "{\\rtf1\\deff0{\\fonttbl" + k.fonts + "{\\f" + std::to_string(k.number) +
                                    " Microsoft Himalaya;}}");
    }
}

// Entry length does not limit the reader. The kept 400-letter entry, with its falt group, is
// copied byte for byte, and the matched entry with a 400-letter falt is dropped whole. The Unicode
// entry then takes its number, 1, after f2. Only "x" follows the table.
TEST(RtfHead, OverlongEntriesStayWhole) {
    const std::string longName(400, 'x');
    const std::string kept = "{\\f0\\fnil{\\*\\falt a}" + longName + ";}";
    const std::string dropped = "{\\f1\\fnil TibetanMachineWeb{\\*\\falt " + longName + "};}";
    RtfRig rig("{\\rtf1\\deff0{\\fonttbl" + kept + dropped + "{\\f2 Arial;}}x", EncodingId::TMW,
               EncodingId::Unicode, FileFormat::Rtf);
    ASSERT_EQ(readHead(rig), kFontTableProcessed);
    EXPECT_EQ(rig.c->sourceFontNumbers[0], 1);
    EXPECT_EQ(rig.rest(), "x");
    EXPECT_EQ(rig.output(), "{\\rtf1\\deff0{\\fonttbl" + kept + "{\\f2 Arial;}{\\f1 Microsoft Himalaya;}}");
}

// The bare "{" and the inputs that end before or inside the table give kEndOfFile. "{\RTF1" is
// refused because case matters, and \deff with no number gives kNoDeff.
TEST(RtfHead, FailureStatuses) {
    struct Case {
        std::string source;
        StatusCode status;
    };
    const Case cases[] = {
        {"", kEmptySourceFile},
        {"hello", kNotRtfFile},
        {"{x", kNotRtfFile},
        {"{", kEndOfFile},
        {"{\\RTF1", kNotRtfFile},
        {"{\\rtf1\\ansi\\deff{\\fonttbl}", kNoDeff},
        {"{\\rtf1\\ansi", kEndOfFile},
        {"{\\rtf1\\deff0{\\fonttbl{\\f0 Ari", kEndOfFile},
        {"{\\rtf1\\fonttbl{\\f0 Arial;}}", kFontTableProcessed},  // the table before any \deff
    };
    for (const Case& k : cases) {
        RtfRig rig(k.source, EncodingId::TMW, EncodingId::Unicode, FileFormat::Rtf);
        EXPECT_EQ(readHead(rig), k.status) << k.source;
    }
}

// The head tokens between "{\rtf1" and the table, including a hex escape, a \* group and the blank
// after \deff0, are written unchanged. The empty table still gains the Unicode entry.
TEST(RtfHead, HeadTokensBeforeTheTableAreCopiedWhole) {
    RtfRig rig("{\\rtf1\\ansi\\'e9{\\*\\gen x}\\deff0 {\\fonttbl}", EncodingId::TMW, EncodingId::Unicode,
               FileFormat::Rtf);
    ASSERT_EQ(readHead(rig), kFontTableProcessed);
    EXPECT_EQ(rig.output(), "{\\rtf1\\ansi\\'e9{\\*\\gen x}\\deff0 {\\fonttbl{\\f1 Microsoft Himalaya;}}");
}
