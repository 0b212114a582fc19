// SPDX-License-Identifier: Apache-2.0
// The pending-buffer flushes: the Latin text in each target format, the hold
// of a syllable, the cut of a full cluster buffer at a syllable boundary and
// the transliteration break characters.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clusters/Emitters.h"
#include "engine/clusters/Flush.h"
#include "engine/output/Writers.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

namespace {

using std::string_literals::operator""s;

struct LatinCase {
    FileFormat targetFormat;
    std::string expected;
};

// The same Latin text, a CR LF line break and the characters RTF treats as special, goes to each
// target format. A zero byte and byte 255 are appended directly to the buffer after it. Each
// format writes the text its own way, and the flush empties the buffer.
TEST(FlushLatin, WritesLineBreaksAndEscapesInEachTargetFormat) {
    const LatinCase cases[] = {
        // RTF: the Latin font first; "\par " ends with the blank that closes the control word.
        // A zero never reaches the target; ÿ is a character like any other.
        {FileFormat::Rtf, "\\f0 a\\par b\\{\\}\\\\<\\u255 "},
        {FileFormat::WebPage, "<font face=\"Times New Roman\" size=5>a<br>b{}\\&#60;&#255;</font>"},
        // Text targets keep the line break as the source wrote it; 8-bit text has no ÿ.
        {FileFormat::Text, "a\r\nb{}\\<?"},
        {FileFormat::UnicodeText, "a\0\r\0\n\0b\0{\0}\0\\\0<\0\xFF\0"s},
    };
    for (const LatinCase& k : cases) {
        ConversionContext c(EncodingId::Wylie, EncodingId::Unicode, FileFormat::Text, k.targetFormat);
        c.latin("a\r\nb{}\\<");
        c->latinBuffer[c->latinLength++] = 0;
        c->latinBuffer[c->latinLength++] = 255;
        EXPECT_EQ(flushLatin(*c), kTranslationDone);
        EXPECT_EQ(c->latinLength, 0);
        EXPECT_EQ(c.output(), k.expected) << static_cast<int>(k.targetFormat);
    }
}

// A bare LF and a bare CR each become "<br>". The double quote, ampersand, apostrophe and '>' are
// written as numeric references, and so are bytes 0xA0 and 0x9F.
TEST(FlushLatin, LoneLineBreaksAndBytesAbove159InAWebPage) {
    ConversionContext c(EncodingId::Unicode, EncodingId::Wylie, FileFormat::WebPage, FileFormat::WebPage);
    c.latin("x\ny\rz\"&'>\xA0\x9F");
    flushLatin(*c);
    // A web-page source writes no font tag of its own around the Latin text.
    EXPECT_EQ(c.output(), "x<br>y<br>z&#34;&#38;&#39;&#62;&#160;&#159;");
}

// A glyph encoding as source writes the Latin text with no font selection. A transliteration
// source selects latinFontNumbers[0], here "\f7", before the text.
TEST(FlushLatin, RtfSourcesSelectTheLatinFontOnlyForTransliteration) {
    ConversionContext glyphs(EncodingId::TMW, EncodingId::Unicode, FileFormat::Rtf, FileFormat::Rtf);
    glyphs.latin("ab");
    flushLatin(*glyphs);
    EXPECT_EQ(glyphs.output(), "ab");

    ConversionContext wylie(EncodingId::Wylie, EncodingId::Unicode, FileFormat::Rtf, FileFormat::Rtf);
    wylie->latinFontNumbers[0] = 7;
    wylie.latin("ab");
    flushLatin(*wylie);
    EXPECT_EQ(wylie.output(), "\\f7 ab");
}

// With nothing pending, the flush returns kTextBufferEmpty and writes nothing.
TEST(FlushLatin, EmptyBufferWritesNothing) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    EXPECT_EQ(flushLatin(*c), kTextBufferEmpty);
    EXPECT_EQ(c.output(), "");
}

// With holdCluster set, flushCluster reports done but leaves the run pending. The next flushLatin
// writes the held run first, clears the hold and then writes the Latin text. The output therefore
// keeps source order: glyph, then "\f0 x".
TEST(FlushCluster, AHeldRunWaitsAndStillPrecedesTheLatinText) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c.cluster({0x0F40});
    c->holdCluster = 1;
    EXPECT_EQ(flushCluster(*c), kTranslationDone);
    EXPECT_EQ(c->clusterLength, 1) << "the held run stays pending";
    c.latin("x");
    EXPECT_EQ(flushLatin(*c), kTranslationDone);
    EXPECT_EQ(c->holdCluster, 0);
    EXPECT_EQ(c->clusterLength, 0);
    EXPECT_EQ(c.output(), "\\fs28 \\f33 !\\f0 x");
}

// A buffer filled to kBufferCapacity is written even while held, and the hold is cleared, because
// a full buffer cannot wait for more units.
TEST(FlushCluster, AFullHeldRunIsReleased) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    for (int i = 0; i < kBufferCapacity; ++i) c.cluster({0x0F0B});
    c->holdCluster = 1;
    EXPECT_EQ(flushCluster(*c), kTranslationDone);
    EXPECT_EQ(c->holdCluster, 0);
    EXPECT_EQ(c->clusterLength, 0);
    EXPECT_EQ(c.output(), "\\fs28 \\f33 " + std::string(kBufferCapacity, '('));
}

// Control text queued in pendingRtfText is written after the run's glyphs, and the queue is
// emptied. The RTF source selects "\f5" with no size control.
TEST(FlushCluster, WritesQueuedRtfControlTextAfterTheRun) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf, FileFormat::Rtf);
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c->targetFontNumbers[0] = 5;
    c.cluster({0x0F40});
    for (char ch : std::string("\\b ")) c->pendingRtfText[c->pendingRtfLength++] = ch;
    flushCluster(*c);
    EXPECT_EQ(c->pendingRtfLength, 0);
    EXPECT_EQ(c.output(), "\\f5 !\\b ");
}

// Records the runs a flush receives.
std::vector<std::vector<int>> g_runs;
// A flush handed to flushClusterAtBoundary that copies each run it receives into g_runs, then
// empties the buffer so the caller sees the run as consumed.
StatusCode recordRun(Conversion& c) {
    std::vector<int> run;
    for (int i = 0; i < c.clusterLength; ++i) run.push_back(c.clusterBuffer[i].code);
    g_runs.push_back(run);
    c.clusterLength = 0;
    return kTranslationDone;
}

// Returns the codes still pending, which after a cut are the part moved to the front of the
// buffer.
std::vector<int> bufferCodes(const Conversion& c) {
    std::vector<int> codes;
    for (int i = 0; i < c.clusterLength; ++i) codes.push_back(c.clusterBuffer[i].code);
    return codes;
}

// Pairs of ka and tsheg fill the buffer to two short of capacity, and ka with subjoined ya fills
// it to the end. The cut falls after the last tsheg, so kBufferCapacity - 2 units are flushed and
// the final stack moves to the front, not split.
TEST(FlushClusterAtBoundary, CutsAUnicodeRunAfterItsLastTsheg) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::UnicodeText, FileFormat::Rtf);
    while (c->clusterLength < kBufferCapacity - 2) c.cluster({0x0F40, 0x0F0B});
    c.cluster({0x0F40, 0x0FB1});  // a stack whose vowel sign comes after the cut
    ASSERT_EQ(c->clusterLength, kBufferCapacity);
    c->holdCluster = 1;
    g_runs.clear();
    EXPECT_EQ(flushClusterAtBoundary(*c, recordRun), kTranslationDone);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].size(), static_cast<size_t>(kBufferCapacity - 2));
    EXPECT_EQ(g_runs[0].back(), 0x0F0B);
    EXPECT_EQ(bufferCodes(*c), (std::vector<int>{0x0F40, 0x0FB1}));
    EXPECT_EQ(c->holdCluster, 0) << "a full buffer releases the hold";
}

// When no boundary exists, the entire full buffer goes out as one run and nothing stays behind.
// The blank at index 500 checks that glyph and code sources do not treat a blank as a boundary.
TEST(FlushClusterAtBoundary, CutsAtTheCapacityWhenTheRunHasNoBoundary) {
    const struct {
        EncodingId source;
        EncodingId target;
        int unit;
    } cases[] = {
        {EncodingId::Unicode, EncodingId::TMW, 0x0F40},  // one endless stack
        {EncodingId::TMW, EncodingId::Unicode, 0x21},    // glyph bytes convert one by one
        {EncodingId::Bzd, EncodingId::Unicode, 0xB1A1},  // so do two-byte codes
    };
    for (const auto& k : cases) {
        ConversionContext c(k.source, k.target, FileFormat::Rtf, FileFormat::Rtf);
        for (int i = 0; i < kBufferCapacity; ++i) c.cluster({k.unit});
        // A blank would be a boundary in Unicode or transliteration, not between glyphs or codes.
        if (k.source != EncodingId::Unicode) c->clusterBuffer[500].code = ' ';
        g_runs.clear();
        flushClusterAtBoundary(*c, recordRun);
        ASSERT_EQ(g_runs.size(), 1u);
        EXPECT_EQ(g_runs[0].size(), static_cast<size_t>(kBufferCapacity));
        EXPECT_EQ(c->clusterLength, 0);
    }
}

// The "bla " text is cut to kBufferCapacity - 8, and the eight characters of " g.yag'i" fill the
// buffer exactly. The cut falls at the last blank, leaving the seven characters of the word
// pending. Any word broken by the truncation lies before that blank and does not matter.
TEST(FlushClusterAtBoundary, KeepsATransliteratedWordWhole) {
    ConversionContext c(EncodingId::Wylie, EncodingId::Unicode, FileFormat::Text, FileFormat::UnicodeText);
    std::string text;
    while (text.size() < kBufferCapacity) text += "bla ";
    text.resize(kBufferCapacity - 8);
    text += " g.yag'i";  // "." between g and y belongs to the word, like the apostrophe
    ASSERT_EQ(text.size(), static_cast<size_t>(kBufferCapacity));
    for (unsigned char ch : text) c.cluster({ch});
    g_runs.clear();
    flushClusterAtBoundary(*c, recordRun);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].back(), ' ');
    std::string rest;
    for (int code : bufferCodes(*c)) rest.push_back(static_cast<char>(code));
    EXPECT_EQ(rest, "g.yag'i");
}

// Each unit carries its index as its font size and face. The shad at 997 is the last boundary, so
// units 998 and 999 must move to positions 0 and 1 with their own style. This expects a capacity
// of 1000.
TEST(FlushClusterAtBoundary, MovesTheRestOfAWebPageRunWithItsStyle) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, FileFormat::WebPage);
    for (int i = 0; i < kBufferCapacity; ++i) {
        HtmlClusterUnit& u = c->htmlClusterBuffer[i];
        u.code = i == 997 ? 0x0F0D : 0x0F40;
        std::snprintf(u.fontSize, sizeof u.fontSize, "%d", i);
        std::snprintf(u.fontFace, sizeof u.fontFace, "face%d", i);
    }
    c->clusterLength = kBufferCapacity;
    flushClusterAtBoundary(*c, [](Conversion& conv) {
        conv.clusterLength = 0;
        return kTranslationDone;
    });
    ASSERT_EQ(c->clusterLength, 2);
    EXPECT_STREQ(c->htmlClusterBuffer[0].fontSize, "998");
    EXPECT_STREQ(c->htmlClusterBuffer[1].fontFace, "face999");
}

// Listed punctuation always breaks. A full stop, an opening bracket, a hyphen, an apostrophe and
// '+' never do. A blank breaks only when the unit before the buffer's last one is a full stop.
// With 'a', '.', ' ' it breaks, with '.', 'a', ' ' it does not, and a single unit has no such
// neighbour.
TEST(IsTransliterationBreak, PunctuationAndABlankAfterAFullStop) {
    ConversionContext c(EncodingId::Wylie, EncodingId::Unicode, FileFormat::Text, FileFormat::UnicodeText);
    for (int ch : {',', ';', '?', '!', ':', ')', ']', '}', '/'}) EXPECT_EQ(isTransliterationBreak(*c, ch), 1) << ch;
    for (int ch : {'a', '.', '(', '-', '\'', '+'}) EXPECT_EQ(isTransliterationBreak(*c, ch), 0) << ch;
    c.cluster({'a', '.', ' '});
    EXPECT_EQ(isTransliterationBreak(*c, ' '), 1);
    c->clusterLength = 0;
    c.cluster({'.', 'a', ' '});
    EXPECT_EQ(isTransliterationBreak(*c, ' '), 0);
    c->clusterLength = 0;
    c.cluster({'.'});
    EXPECT_EQ(isTransliterationBreak(*c, ' '), 0) << "one unit only";
}

}  // namespace
