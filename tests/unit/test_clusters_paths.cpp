// SPDX-License-Identifier: Apache-2.0
// Whole conversions of the Unicode-text and plain-text paths through the
// entry point: outcomes that golden files cannot show.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

TEST(TextPaths, ATargetThatCannotBeWrittenFails) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ScratchDir dir;
    const std::string source = dir.file("source.txt");
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "\xE0\xBD\x80\xE0\xBD\x8B";  // ka tsheg
    writeFile(source, unicodeTextOf(text));
    EXPECT_EQ(runConversion(source, "/dev/full", "Unicode", "TMW", "rtf", fixtureTables("clusters")),
              kExceptionHappened);
    // A small target fails too: the error comes when the buffered bytes are written at the close.
    writeFile(source, unicodeTextOf("\xE0\xBD\x80\xE0\xBD\x8B"));
    EXPECT_EQ(runConversion(source, "/dev/full", "Unicode", "TMW", "webpage", fixtureTables("clusters")),
              kExceptionHappened);
}

// The body of a converted document: what follows the frame's opening.
std::string bodyOf(const std::string& document, const std::string& afterThis) {
    const std::size_t at = document.find(afterThis);
    return at == std::string::npos ? document : document.substr(at + afterThis.size());
}

TEST(TextPaths, UnicodeTextReadersTakeTheNonBreakingTshegAsATsheg) {
    ScratchDir dir;
    // ka, non-breaking tsheg, ka, U+0FD0 (not in the glyph tables: carried over as a wide character)
    writeFile(dir.file("source.txt"), "\xFF\xFE" + utf16le({0x0F40, 0x0F0C, 0x0F40, 0x0FD0, 'a'}));
    ASSERT_EQ(runConversion(dir.file("source.txt"), dir.file("target.rtf"), "Unicode", "TMW", "rtf",
                            fixtureTables("clusters")),
              kConversionDone);
    EXPECT_EQ(bodyOf(readFile(dir.file("target.rtf")), "\\plain"), "\\fs28 \\f33 !(!\\f31\\u4048 \\f0 a}");
}

TEST(TextPaths, LineBreaksOfUnicodeTextBecomeTheTargetsLineBreaks) {
    ScratchDir dir;
    writeFile(dir.file("source.txt"), "\xFF\xFE" + utf16le({'a', '\r', '\n', 'b', '\n', 0x0F40}));
    const struct {
        const char* to;
        const char* format;
        const char* afterOpening;
        std::string body;
    } cases[] = {
        // RTF and web pages also get the line break bytes as white space where they occur.
        {"TMW", "rtf", "\\plain", "\r\n\n\\f0 a\\par b\\par \\fs28 \\f33 !}"},
        {"TMW", "webpage", "<body>",
         "\r\n\n<font face=\"Times New Roman\" size=5>a<br>b<br></font><font size=4><font "
         "face=\"TibetanMachineWeb\">!</font></font></body></html>"},
        {"Bzd", "txt", "", "a\r\nb\n\xB1\xA1"},
    };
    for (const auto& k : cases) {
        ASSERT_EQ(runConversion(dir.file("source.txt"), dir.file("target"), "Unicode", k.to, k.format,
                                fixtureTables("clusters")),
                  kConversionDone);
        EXPECT_EQ(bodyOf(readFile(dir.file("target")), k.afterOpening), k.body) << k.to << " " << k.format;
    }
}

// The readers take runs of Tibetan straight from their buffer: a run that
// crosses the end of a buffered block (a UTF-8 character cut in two there
// too), the non-breaking tsheg and code points outside the glyph tables
// inside a run give what the same text gives as UTF-16.
TEST(TextPaths, UnicodeTextGivesTheSameTargetAsUtf8AndUtf16AcrossTheReadersBlocks) {
    const std::string syllable = "\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66\u0F0C\u0F40\u0F0B";
    for (int pad = 0; pad < 3; ++pad) {
        std::string text(static_cast<std::size_t>(pad), 'a');
        while (text.size() < 70000) text += syllable + (text.size() % 7 == 0 ? "\u0FD0 x " : "");
        text += "\u0F0D\n";
        ScratchDir dir;
        writeFile(dir.file("utf8.txt"), text);
        writeFile(dir.file("utf16.txt"), unicodeTextOf(text));
        ASSERT_EQ(runConversion(dir.file("utf8.txt"), dir.file("from8.rtf"), "Unicode", "TMW", "rtf", shippedTables()),
                  kConversionDone);
        ASSERT_EQ(runConversion(dir.file("utf16.txt"), dir.file("from16.rtf"), "Unicode", "TMW", "rtf", shippedTables()),
                  kConversionDone);
        const std::string from8 = readFile(dir.file("from8.rtf"));
        EXPECT_GT(from8.size(), 20000u);
        EXPECT_EQ(from8, readFile(dir.file("from16.rtf"))) << "padding " << pad;
    }
}

}  // namespace
