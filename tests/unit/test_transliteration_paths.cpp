// SPDX-License-Identifier: Apache-2.0
// Unicode text to the four transliteration schemes, whole documents through
// the entry point with the shipped tables: the Kangyur sample of the shared
// corpus in every target format, and the frame each format gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::string kCorpus = std::string(BRELLIN_SOURCE_DIR) + "/../shared/corpus/kangyur-dev-sample.clean.utf8.txt";

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

TEST(TransliterationPaths, KangyurSampleConvertsToEverySchemeAndFormat) {
    if (!fileExists(kCorpus)) GTEST_SKIP() << "shared corpus not present: " << kCorpus;
    const std::string utf8 = readFile(kCorpus);
    ScratchDir dir;
    const std::string source = dir.file("kangyur.txt");
    writeFile(source, unicodeTextOf(utf8));
    const long shads = [&] {
        long n = 0;
        for (std::size_t i = 0; (i = utf8.find("\xE0\xBC\x8D", i)) != std::string::npos; i += 3) ++n;  // U+0F0D
        return n;
    }();
    ASSERT_GT(shads, 0);

    for (const char* scheme : {"ACIP", "Wylie", "THDLWylie", "LCWylie"}) {
        for (const char* format : {"txt", "UnicodeTXT", "rtf", "webpage"}) {
            SCOPED_TRACE(std::string(scheme) + " " + format);
            const std::string target = dir.file(std::string(scheme) + "." + format);
            ASSERT_EQ(runConversion(source, target, "Unicode", scheme, format, shippedTables()), kConversionDone);
            const std::string out = readFile(target);
            const std::string f(format);
            if (f == "txt") {
                // Every shad is one "," (THDL Wylie "/"), none lost or doubled.
                const char shad = std::string(scheme) == "THDLWylie" ? '/' : ',';
                EXPECT_EQ(std::count(out.begin(), out.end(), shad), shads);
            } else if (f == "UnicodeTXT") {
                EXPECT_TRUE(startsWith(out, "\xFF\xFE"));
                EXPECT_EQ(out.size() % 2, 0u);
            } else if (f == "rtf") {
                EXPECT_TRUE(startsWith(out, "{\\rtf1\\ansi"));
                EXPECT_NE(out.find("{\\f33 Arial;}{\\f34 Times New Roman;}"), std::string::npos);
                EXPECT_NE(out.find("\\f33 "), std::string::npos);
                EXPECT_TRUE(endsWith(out, "}"));
            } else {
                EXPECT_TRUE(startsWith(out, "<html><head><meta charset=\"utf-8\"></head><body><font face=\"Arial\" size=5>"));
                EXPECT_TRUE(endsWith(out, "</body></html>"));
            }
        }
    }
    // The opening of the sample, in Wylie: head marks, shads and the title.
    const std::string wylie = readFile(dir.file("Wylie.txt"));
    EXPECT_TRUE(startsWith(wylie, "@#, ,'dul ba kha bzhugs so, ,"));
    EXPECT_NE(wylie.find("'dul ba gzhi, bam po nyi shu lnga pa, de nas bcom ldan 'das"), std::string::npos);
    EXPECT_TRUE(startsWith(readFile(dir.file("ACIP.txt")), "@#, ,'DUL BA KHA BZHUGS SO, ,"));
}
