// SPDX-License-Identifier: Apache-2.0
// The Unicode-text paths on the shipped tables: the Kangyur sample goes to an
// encoding and back to Unicode text unchanged where the tables carry every
// syllable of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::string kCorpus = std::string(BRELLIN_SOURCE_DIR) + "/../shared/corpus/kangyur-dev-sample.clean.utf8.txt";

struct RoundTrip {
    const char* encoding;
    const char* format;  // of the intermediate document
};

TEST(ShippedTables, TheKangyurSampleComesBackUnchanged) {
    if (!fileExists(kCorpus) || !fileExists(shippedTables() + "Uni2TMW.tbl")) GTEST_SKIP() << "no corpus or tables";
    ScratchDir dir;
    const std::string source = dir.file("source.txt");
    writeFile(source, unicodeTextOf(readFile(kCorpus)));
    const std::string original = readFile(source);
    for (const RoundTrip& k : {RoundTrip{"TMW", "rtf"}, RoundTrip{"NS", "UnicodeTXT"}}) {
        const std::string middle = dir.file(std::string("middle.") + k.format);
        const std::string back = dir.file("back.txt");
        ASSERT_EQ(runConversion(source, middle, "Unicode", k.encoding, k.format, shippedTables()), kConversionDone)
            << k.encoding << " " << k.format;
        ASSERT_EQ(runConversion(middle, back, k.encoding, "Unicode", "UnicodeTXT", shippedTables()), kConversionDone)
            << k.encoding << " " << k.format;
        EXPECT_TRUE(readFile(back) == original) << k.encoding << " " << k.format << ": the text changed";
    }
}

// National Standard keeps much Tibetan as Unicode beside its own codes; in
// its RTF those letters stand as \u words inside the NS font. Converted back
// to a Unicode RTF, every Tibetan letter of the sample is there, in order
// (they were dropped once, leaving a letter or two of each syllable).
TEST(ShippedTables, NationalStandardRtfBackToUnicodeRtfKeepsEveryLetter) {
    if (!fileExists(kCorpus) || !fileExists(shippedTables() + "Uni2NS.tbl")) GTEST_SKIP() << "no corpus or tables";
    ScratchDir dir;
    const std::string source = dir.file("source.txt");
    const std::string corpus = readFile(kCorpus);
    writeFile(source, unicodeTextOf(corpus));
    ASSERT_EQ(runConversion(source, dir.file("ns.rtf"), "Unicode", "NS", "rtf", shippedTables()), kConversionDone);
    ASSERT_EQ(runConversion(dir.file("ns.rtf"), dir.file("back.rtf"), "NS", "Unicode", "rtf", shippedTables()),
              kConversionDone);
    // The Tibetan of the sample (UTF-8 E0 BC..BF lead bytes) and the \u
    // words of the RTF, as code point lists.
    std::vector<long> expected;
    for (std::size_t i = 0; i + 2 < corpus.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(corpus[k]); };
        if (b(i) == 0xE0 && b(i + 1) >= 0xBC && b(i + 1) <= 0xBF) {
            expected.push_back(((b(i) & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F));
            i += 2;
        }
    }
    const std::string back = readFile(dir.file("back.rtf"));
    std::vector<long> got;
    for (std::size_t at = back.find("\\u"); at != std::string::npos; at = back.find("\\u", at + 2)) {
        char* end = nullptr;
        const long n = std::strtol(back.c_str() + at + 2, &end, 10);
        if (end != back.c_str() + at + 2 && n >= 0x0F00 && n <= 0x0FFF) got.push_back(n);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected) << "the Tibetan letters changed";
}

// A TCRC document goes to Unicode through the records of its own font (TCRC
// Bod-Yig and TCRC Youtso differ at 0x8C, 0x8D, 0x9B and 0xF3), and the Unicode
// text goes back to TCRC Bod-Yig and to Unicode again unchanged.
TEST(ShippedTables, TcrcDocumentsReadByTheirOwnFontAndComeBack) {
    if (!fileExists(shippedTables() + "Uni2TCRCBodYig.tbl")) GTEST_SKIP() << "no tables";
    struct Case {
        const char* golden;  // a case folder whose input is a TCRC RTF document
        const char* text;    // what it reads as
    };
    const Case cases[] = {
        {"tcrc-bodyig-rtf-to-unicode-text", "སྒྲུ་རྒྱུད་ཀཱུ་ཀྷུ་ end"},
        {"tcrc-youtso-rtf-to-unicode-text", "སྒྲུ་རྒྱུད་ཀོ་ end"},
    };
    ScratchDir dir;
    for (const Case& k : cases) {
        const std::string input = std::string(BRELLIN_TEST_DIR) + "/golden/" + k.golden + "/input.rtf";
        const std::string unicode = dir.file("unicode.txt");
        ASSERT_EQ(runConversion(input, unicode, "TCRCBodYig", "Unicode", "UnicodeTXT", shippedTables()), kConversionDone);
        const std::string read = readFile(unicode);
        EXPECT_TRUE(read == unicodeTextOf(std::string(k.text) + "\n")) << k.golden;
        for (const char* format : {"rtf", "webpage"}) {
            const std::string middle = dir.file(std::string("middle.") + format);
            const std::string back = dir.file("back.txt");
            ASSERT_EQ(runConversion(unicode, middle, "Unicode", "TCRCBodYig", format, shippedTables()), kConversionDone);
            ASSERT_EQ(runConversion(middle, back, "TCRCBodYig", "Unicode", "UnicodeTXT", shippedTables()),
                      kConversionDone);
            EXPECT_TRUE(readFile(back) == read) << k.golden << " through " << format;
        }
    }
}

// The vowel u under tall stacks (སྒྲུ, རྒྱུ) survives TCRC Bod-Yig and Jamyang,
// as RTF and as a web page.
TEST(ShippedTables, TheVowelUUnderTallStacksComesBack) {
    if (!fileExists(shippedTables() + "Uni2TCRCBodYig.tbl")) GTEST_SKIP() << "no tables";
    ScratchDir dir;
    const std::string source = dir.file("source.txt");
    writeFile(source, unicodeTextOf("སྒྲུ་རྒྱུད་སྐྱུ་བྱུ་ཉུ་ཀུ་"));
    const std::string original = readFile(source);
    for (const char* encoding : {"TCRCBodYig", "Jamyang"}) {
        for (const char* format : {"rtf", "webpage"}) {
            const std::string middle = dir.file(std::string("middle.") + format);
            const std::string back = dir.file("back.txt");
            ASSERT_EQ(runConversion(source, middle, "Unicode", encoding, format, shippedTables()), kConversionDone);
            ASSERT_EQ(runConversion(middle, back, encoding, "Unicode", "UnicodeTXT", shippedTables()), kConversionDone);
            EXPECT_TRUE(readFile(back) == original) << encoding << " " << format;
        }
    }
}

}  // namespace
