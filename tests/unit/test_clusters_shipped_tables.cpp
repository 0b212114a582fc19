// The Unicode-text paths on the shipped tables: the Kangyur sample goes to an
// encoding and back to Unicode text unchanged where the tables carry every
// syllable of it.
#include <gtest/gtest.h>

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

}  // namespace
