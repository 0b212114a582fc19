// SPDX-License-Identifier: Apache-2.0
// Whole transliterated documents in 8-bit text and Unicode text converted to
// Unicode text, RTF and web pages: Tibetan words are converted, English words
// and everything else stay as they were.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const char* const kList = "'dul\nba\ngzhi\nbam\npo\ndang\nbkra\nshis\n";
const std::string kParagraph = "The vinaya opens: 'dul ba gzhi/ bam po dang po/\nEnglish notes follow here.\n";
const std::string kTibetan = "འདུལ་བ་གཞི། བམ་པོ་དང་པོ།";

// Converts a document and returns the target's bytes; the status must be 18.
std::string convert(const std::string& source, const char* from, const char* format, const char* list = kList) {
    ScratchDir dir;
    writeSchemeTables(dir.path(), findEncoding(from), list);
    writeFile(dir.file("source"), source);
    EXPECT_EQ(runConversion(dir.file("source"), dir.file("target"), from, "Unicode", format, dir.path() + "/"),
              kConversionDone);
    return readFile(dir.file("target"));
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST(TransliterationReaders, MixedParagraphInEightBitText) {
    EXPECT_EQ(convert(kParagraph, "Wylie", "UnicodeTXT"),
              unicodeTextOf("The vinaya opens: " + kTibetan + "\nEnglish notes follow here.\n"));

    const std::string rtf = convert(kParagraph, "Wylie", "rtf");
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc0\\deff0", 0), 0u);
    EXPECT_TRUE(contains(rtf, "\\f0 The vinaya opens:\\f0  \\fs28\\f30 \\u3936 \\u3921 \\u3956 \\u3939 \\u3851 "))
        << rtf;
    EXPECT_TRUE(contains(rtf, "\\u3853 \\f0 \\par \n\\f0 English notes follow here.\\f0 \\par }")) << rtf;

    std::string page = convert(kParagraph, "Wylie", "webpage");
    // A line feed is written every 51 source bytes to keep the lines short.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), static_cast<long>(kParagraph.size() / 51));
    page.erase(std::remove(page.begin(), page.end(), '\n'), page.end());
    EXPECT_EQ(page.rfind("<html><head><meta charset=\"utf-8\"></head><body><font face=\"Times New Roman\" size=5>The vinaya opens:</font>", 0), 0u)
        << page;
    EXPECT_TRUE(contains(page, "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3936;&#3921;&#3956;&#3939;&#3851;")) << page;
    EXPECT_TRUE(contains(page, "English notes follow here.</font><font face=\"Times New Roman\" size=5><br></font></body></html>"))
        << page;
}

TEST(TransliterationReaders, MixedParagraphInUnicodeText) {
    // Units that are no transliteration reach a Unicode-text target unchanged.
    EXPECT_EQ(convert(unicodeTextOf(kParagraph), "Wylie", "UnicodeTXT"),
              unicodeTextOf("The vinaya opens: " + kTibetan + "\nEnglish notes follow here.\n"));

    // Unicode Tibetan already in the source passes through; line breaks become \par or <br>.
    const std::string source = unicodeTextOf("ཀ bkra shis\r\n\r\nend");
    const std::string rtf = convert(source, "Wylie", "rtf");
    EXPECT_TRUE(contains(rtf, "\\f30\\fs16\\u3904 \\f0  \\fs28\\f30 \\u3926 \\u3904 \\u4018 \\u3851 \\u3940 \\u3954 \\u3942 "))
        << rtf;
    EXPECT_TRUE(contains(rtf, "\\par \\par \\f0 end}")) << "a blank line stays a blank line: " << rtf;
    std::string page = convert(source, "Wylie", "webpage");
    EXPECT_TRUE(contains(page, "<br>\r\n<br>\r\n")) << page;
}

TEST(TransliterationReaders, LineEndsAndSchemeBytes) {
    // The last syllable of a line is closed with a tsheg.
    EXPECT_EQ(convert("bkra shis\nbkra shis", "Wylie", "UnicodeTXT"), unicodeTextOf("བཀྲ་ཤིས་\nབཀྲ་ཤིས"));
    // ALA-LC's diacritic bytes are letters of the scheme in 8-bit text; Unicode text
    // holds the Unicode letters, precomposed or as a letter and a combining mark,
    // and a Latin-1 letter there (ç) is only itself.
    const std::string lc = "s\xE7nags \xE2sis";
    EXPECT_EQ(convert(lc, "LCWylie", "UnicodeTXT", "s\xE7nags\n\xE2sis\n"), unicodeTextOf("སྔགས་ཤིས"));
    EXPECT_EQ(convert(unicodeTextOf("sṅags śis"), "LCWylie", "UnicodeTXT", "s\xE7nags\n\xE2sis\n"),
              unicodeTextOf("སྔགས་ཤིས"));
    EXPECT_EQ(convert(unicodeTextOf("sn\u0307ags s\u0301is"), "LCWylie", "UnicodeTXT", "s\xE7nags\n\xE2sis\n"),
              unicodeTextOf("སྔགས་ཤིས"));
    EXPECT_EQ(convert(unicodeTextOf("ça"), "LCWylie", "UnicodeTXT", "s\xE7nags\n\xE2sis\n"), unicodeTextOf("ça"));
}

TEST(TransliterationReaders, MissingTablesEndTheRunWithTheLoadersStatus) {
    ScratchDir dir;
    writeFile(dir.file("source"), kParagraph);
    writeFile(dir.file("CP936toUnicodeTable.TXT"), readFile(shippedTables() + "CP936toUnicodeTable.TXT"));
    EXPECT_EQ(runConversion(dir.file("source"), dir.file("target"), "Wylie", "Unicode", "UnicodeTXT", dir.path() + "/"),
              kNoAwToUnicodeTable);
    writeFile(dir.file("Wylie2Uni.tbl"), "k\t0f40\n");
    EXPECT_EQ(runConversion(dir.file("source"), dir.file("target"), "Wylie", "Unicode", "rtf", dir.path() + "/"),
              kNoSyllableTable);
}

TEST(TransliterationReaders, AlaLcAsLibrariansKeepIt) {
    // UTF-8 with ALA-LC's Unicode letters, a capital at the start of a title,
    // ʼ for the a-chung and a full stop for the shad, with the shipped tables.
    ScratchDir dir;
    writeFile(dir.file("lc.txt"), "Śes rab sñiṅ po. bkaʼ ʼgyur.\n");
    ASSERT_TRUE(isConversionDone(
        runConversion(dir.file("lc.txt"), dir.file("u.txt"), "LCWylie", "Unicode", "utf8", shippedTables())));
    EXPECT_EQ(readFile(dir.file("u.txt")), "ཤེས་རབ་སྙིང་པོ། བཀའ་འགྱུར།\n");
    // And back: the Unicode letters in UTF-8 and UTF-16 targets.
    ASSERT_TRUE(isConversionDone(
        runConversion(dir.file("u.txt"), dir.file("lc8.txt"), "Unicode", "LCWylie", "utf8", shippedTables())));
    const std::string back = readFile(dir.file("lc8.txt"));
    EXPECT_NE(back.find("śes rab sñiṅ po"), std::string::npos) << back;
    EXPECT_NE(back.find("bkaʼ ʼgyur"), std::string::npos) << back;
}
