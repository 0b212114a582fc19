// SPDX-License-Identifier: Apache-2.0
// Blanks typed after tshegs for line breaking: in a run to Unicode a single
// blank between a tsheg and the next Tibetan is dropped and counted, unless
// the request keeps them; a blank between shads, a run of blanks, a tab, a
// line end and a blank before other text stay.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct UnicodeRun {
    StatusCode status;
    std::string text;  // the Unicode target, UTF-16LE with its byte order mark
    int64_t dropped;
};

UnicodeRun convertToUnicode(const std::string& source, const std::string& from, const std::string& target, bool keep) {
    ConversionRequest request;
    request.sourcePath = source;
    request.targetPath = target;
    request.sourceEncoding = from;
    request.targetEncoding = "Unicode";
    request.targetFormat = "UnicodeTXT";
    request.tableDirectory = shippedTables();
    request.keepTshegBlanks = keep;
    ConversionReport report;
    const StatusCode status = convert(request, &report);
    return {status, readFile(target), report.droppedTshegBlanks};
}

TEST(TshegBlanks, ADedrisDocumentWithABlankAfterEveryTsheg) {
    if (!fileExists(shippedTables() + "NewSambhota2Uni.tbl")) GTEST_SKIP() << "no tables";
    const std::string source = std::string(BRELLIN_TEST_DIR) + "/fixtures/tsheg-blanks/dedris-blank-after-every-tsheg.rtf";
    ScratchDir dir;
    const UnicodeRun dropped = convertToUnicode(source, "NewSambhota", dir.file("u.txt"), false);
    ASSERT_EQ(dropped.status, kConversionDone);
    EXPECT_TRUE(dropped.text == unicodeTextOf("སྐྱབས་འགྲོ་ཡན་ལག་བཞི་བཤད་པ། །དེ་ནས་སྐྱབས་སུ་འགྲོ་བ་ནི་ཐེག་པ་ཆེན་པོའི་ལམ་གྱི་"
                                              "གཞི་ཡིན་ཏེ།\nIn English: the refuge.\n"));
    EXPECT_EQ(dropped.dropped, 21);
    const UnicodeRun kept = convertToUnicode(source, "NewSambhota", dir.file("k.txt"), true);
    ASSERT_EQ(kept.status, kConversionDone);
    EXPECT_TRUE(kept.text == unicodeTextOf("སྐྱབས་ འགྲོ་ ཡན་ ལག་ བཞི་ བཤད་ པ། །དེ་ ནས་ སྐྱབས་ སུ་ འགྲོ་ བ་ ནི་ ཐེག་ པ་ ཆེན་ པོའི་ ལམ་ "
                                           "གྱི་ གཞི་ ཡིན་ ཏེ།\nIn English: the refuge.\n"));
    EXPECT_EQ(kept.dropped, 0);
}

// Each case goes from Unicode text to a legacy encoding (which keeps every
// blank) and back to Unicode, through the readers of RTF and code-number text.
TEST(TshegBlanks, WhichBlanksAreDropped) {
    if (!fileExists(shippedTables() + "Uni2TMW.tbl")) GTEST_SKIP() << "no tables";
    struct Case {
        const char* text;
        const char* expected;
        int dropped;
    };
    const Case cases[] = {
        {"ཀ་ ཁ་ ག", "ཀ་ཁ་ག", 2},
        {"ཀ། །ཁ", "ཀ། །ཁ", 0},           // between shads
        {"ཀ་  ཁ", "ཀ་  ཁ", 0},           // a run of blanks
        {"ཀ་\tཁ", "ཀ་\tཁ", 0},           // a tab
        {"ཀ་\nཁ", "ཀ་\nཁ", 0},           // a line end
        {"ཀ་ end ཁ་ ", "ཀ་ end ཁ་ ", 0},  // before other text, and at the end
        {"ཀ ཁ་ ༡༢", "ཀ ཁ་༡༢", 1},        // no tsheg before the first; a digit is Tibetan
    };
    struct Path {
        const char* encoding;
        const char* format;  // of the legacy document
    };
    const Path paths[] = {{"TMW", "rtf"}, {"NS", "UnicodeTXT"}, {"Ty", "rtf"}};
    ScratchDir dir;
    for (const Path& p : paths) {
        for (const Case& k : cases) {
            writeFile(dir.file("u.txt"), unicodeTextOf(k.text));
            ASSERT_EQ(runConversion(dir.file("u.txt"), dir.file("legacy"), "Unicode", p.encoding, p.format,
                                    shippedTables()),
                      kConversionDone)
                << p.encoding << " " << p.format << " " << k.text;
            const UnicodeRun run = convertToUnicode(dir.file("legacy"), p.encoding, dir.file("back.txt"), false);
            ASSERT_EQ(run.status, kConversionDone) << p.encoding << " " << p.format << " " << k.text;
            EXPECT_TRUE(run.text == unicodeTextOf(k.expected)) << p.encoding << " " << p.format << " " << k.text;
            EXPECT_EQ(run.dropped, k.dropped) << p.encoding << " " << p.format << " " << k.text;
        }
    }
}

// A page: the blanks typed inside a run of the font go; a blank in an element
// of its own is markup's business and stays.
TEST(TshegBlanks, InAWebPage) {
    if (!fileExists(shippedTables() + "TMW2Uni.tbl")) GTEST_SKIP() << "no tables";
    ScratchDir dir;
    writeFile(dir.file("p.html"),
              "<html><body><p><font face=\"TibetanMachineWeb\">!- \"- #</font> x <font face=\"TibetanMachineWeb\">!-</font>"
              "<font face=\"Times\"> </font><font face=\"TibetanMachineWeb\">\"</font></p></body></html>");
    ConversionRequest request;
    request.sourcePath = dir.file("p.html");
    request.targetPath = dir.file("u.html");
    request.sourceEncoding = "TMW";
    request.targetEncoding = "Unicode";
    request.targetFormat = "webpage";
    request.tableDirectory = shippedTables();
    ConversionReport report;
    ASSERT_EQ(convert(request, &report), kConversionDone);
    EXPECT_EQ(report.droppedTshegBlanks, 2);
    const std::string page = readFile(dir.file("u.html"));
    EXPECT_NE(page.find("&#3904;&#3851;&#3905;&#3851;&#3906;</font> x "), std::string::npos) << page;
    EXPECT_NE(page.find("<font face=\"Times\"> </font>"), std::string::npos) << page;
}

// Between two legacy encodings the blanks stay: the target may still need
// them for its line breaking.
TEST(TshegBlanks, KeptBetweenTwoLegacyEncodings) {
    if (!fileExists(shippedTables() + "Uni2TMW.tbl")) GTEST_SKIP() << "no tables";
    ScratchDir dir;
    writeFile(dir.file("u.txt"), unicodeTextOf("ཀ་ ཁ་ ག"));
    ASSERT_EQ(runConversion(dir.file("u.txt"), dir.file("a.rtf"), "Unicode", "TMW", "rtf", shippedTables()),
              kConversionDone);
    ASSERT_EQ(runConversion(dir.file("a.rtf"), dir.file("b.rtf"), "TMW", "NewSambhota", "rtf", shippedTables()),
              kConversionDone);
    const UnicodeRun run = convertToUnicode(dir.file("b.rtf"), "NewSambhota", dir.file("c.txt"), true);
    EXPECT_TRUE(run.text == unicodeTextOf("ཀ་ ཁ་ ག"));
}

}  // namespace

// The same hook in the other direction: EWTS spells the tsheg as a blank, so
// a blank of the text between shads or letters is written "_" (ro/_/de,
// ba_la) in every source format, and reads back as the blank (a tsheg
// before a blank is a blank of its own: "de  ba").
TEST(TshegBlanks, EwtsWritesABlankBetweenShadsOrLettersAsUnderscore) {
    if (!fileExists(shippedTables() + "Unicode2AW.tbl")) GTEST_SKIP() << "no tables";
    ScratchDir dir;
    const std::string text = "རོ། །དེ་ བ ལ། ཏེ། དེ";
    struct Source {
        const char* name;
        std::string bytes;
    };
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}{\\f1 Microsoft Himalaya;}}\\f1 ";
    std::string page = "<html><body><p>";
    for (std::size_t i = 0; i < text.size();) {
        // UTF-8 to code points, for the RTF \uN words
        const auto b = static_cast<unsigned char>(text[i]);
        int cp = b, extra = 0;
        if (b >= 0xE0) cp = b & 0x0F, extra = 2;
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        rtf += cp == ' ' ? std::string(" ") : "\\u" + std::to_string(cp) + "?";
    }
    rtf += "\\par}";
    page += text + "</p></body></html>";
    const Source sources[] = {{"u.txt", unicodeTextOf(text)}, {"u.rtf", rtf}, {"u.html", page}};
    for (const Source& s : sources) {
        writeFile(dir.file(s.name), s.bytes);
        ASSERT_EQ(runConversion(dir.file(s.name), dir.file("w.txt"), "Unicode", "THDLWylie", "txt", shippedTables()),
                  kConversionDone)
            << s.name;
        const std::string ewts = readFile(dir.file("w.txt"));
        EXPECT_NE(ewts.find("ro/_/de  ba_la/ te/ de"), std::string::npos) << s.name << ": " << ewts;
    }
    writeFile(dir.file("w.txt"), "ro/_/de  ba_la/ te/ de");
    ASSERT_EQ(runConversion(dir.file("w.txt"), dir.file("back.txt"), "THDLWylie", "Unicode", "UnicodeTXT",
                            shippedTables()),
              kConversionDone);
    EXPECT_TRUE(readFile(dir.file("back.txt")) == unicodeTextOf(text));
}
