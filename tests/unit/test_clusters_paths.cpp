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

}  // namespace
