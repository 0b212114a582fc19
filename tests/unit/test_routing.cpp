// SPDX-License-Identifier: Apache-2.0
#include <cerrno>
// The entry point: format rules, refusals, the code page 936 build, routing
// and the two-pass sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/PathDrivers.h"
#include "engine/core/Setup.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;
namespace fs = std::filesystem;

namespace {

// Four source documents whose kind, not only the names given, picks the route: Unicode text, a
// minimal RTF declaring one font, a minimal web page and plain 8-bit text.
const std::string kUnicodeText = unicodeTextOf("ཀ་ཁ་");
const std::string kRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 TibetanMachineWeb;}}\\f0 abc}";
const std::string kPage = "<html><body>abc</body></html>";
const std::string kPlain = "bsgrubs and some text";

}  // namespace

// Rows run twice, once with no target and once over a target holding "precious"; a refusal must
// neither create the target nor change its bytes. The first row fails both source and target rules
// and reports kWrongSourceFile, so the source check comes first.
TEST(Routing, FormatRulesRefuseInTheirOrder) {
    struct Case {
        const std::string& source;
        const char* from;
        const char* to;
        const char* format;
        StatusCode expected;
    } cases[] = {
        {kPlain, "TMW", "Unicode", "txt", kWrongSourceFile},   // glyph font in plain text, target wrong too
        {kUnicodeText, "TMW", "Unicode", "rtf", kWrongSourceFile},
        {kUnicodeText, "Unicode", "TMW", "txt", kWrongTargetFileFormat},
        {kUnicodeText, "Unicode", "TM", "UnicodeTXT", kWrongTargetFileFormat},
        {kRtf, "Fz", "Unicode", "rtf", kWrongSourceFile},
        {kUnicodeText, "Unicode", "Hg", "rtf", kWrongTargetFileFormat},
        // Unicode and NS text without a byte order mark is UTF-8: it passes the
        // rules and stops at the fixture's missing table.
        {kPlain, "Unicode", "TMW", "rtf", kNoTableFile},
        {kPlain, "NS", "Unicode", "rtf", kNoTableFile},
        {kUnicodeText, "Unicode", "NS", "txt", kWrongTargetFileFormat},
        {kUnicodeText, "Unicode", "Unicode", "rtf", kUseOfficeForThis},
        {kUnicodeText, "Unicode", "Unicode", "UnicodeTXT", kSameEncoding},
        {kUnicodeText, "Unicode", "Unicode", "txt", kSameEncoding},
        {kPlain, "Fz", "Fz", "txt", kSameEncoding},
        {kPlain, "Wylie", "Wylie", "txt", kSameEncoding},
        {kRtf, "TMW", "TMW", "rtf", kSameEncoding},
    };
    for (const Case& k : cases) {
        ScratchDir dir;
        writeFile(dir.file("s"), k.source);
        // fixtureTables("mini") lacks the tables some conversions need, so rows that pass every
        // rule end at kNoTableFile instead of converting.
        StatusCode s = runConversion(dir.file("s"), dir.file("t"), k.from, k.to, k.format, fixtureTables("mini"));
        EXPECT_EQ(s, k.expected) << k.from << " -> " << k.to << " " << k.format;
        // A refusal creates no target.
        EXPECT_FALSE(fileExists(dir.file("t")));
        // and leaves an existing one exactly as it was.
        writeFile(dir.file("t"), "precious");
        EXPECT_EQ(runConversion(dir.file("s"), dir.file("t"), k.from, k.to, k.format, fixtureTables("mini")),
                  k.expected);
        EXPECT_EQ(readFile(dir.file("t")), "precious");
    }
}

// An empty tables directory makes every run that passes the rules fail with
// kCp936TableUnavailable, while a rule refusal still reports the rule; after a one-line table is
// written the next run gets past that check, so a failed build is not kept between runs.
TEST(Routing, MissingCodePage936TableFailsEveryRunThatPassesTheRules) {
    ScratchDir dir;
    ScratchDir emptyTables;
    writeFile(dir.file("s"), kUnicodeText);
    EXPECT_EQ(runConversion(dir.file("s"), dir.file("t"), "Unicode", "Wylie", "txt", emptyTables.path()),
              kCp936TableUnavailable);
    // Refused by a format rule before the tables are needed.
    EXPECT_EQ(runConversion(dir.file("s"), dir.file("t"), "Unicode", "TMW", "txt", emptyTables.path()),
              kWrongTargetFileFormat);
    // The build is retried once the file is there.
    writeFile(emptyTables.file("CP936toUnicodeTable.TXT"), "D6D0\t4E2D\tx\n");
    EXPECT_NE(runConversion(dir.file("s"), dir.file("t"), "Unicode", "Wylie", "txt", emptyTables.path()),
              kCp936TableUnavailable);
}

// Setting up, without converting, is enough to choose a driver; the choice depends on source
// encoding, target encoding and the kind of source document, and each row's files are closed
// before the next.
TEST(Routing, EachRequestReachesItsDriver) {
    struct Case {
        const std::string& source;
        const char* from;
        const char* to;
        const char* format;
        const char* driver;
    } cases[] = {
        {kUnicodeText, "Unicode", "TMW", "rtf", "unicodeTextToGlyphFont"},
        {kUnicodeText, "Unicode", "Jamyang", "webpage", "unicodeTextToGlyphFont"},
        {kRtf, "Unicode", "TMW", "webpage", "rtfToGlyphFont"},
        {kPage, "Unicode", "LTibetan", "rtf", "webPageToGlyphFont"},
        {kUnicodeText, "Unicode", "Fz", "txt", "unicodeTextToFounderHuaguang"},
        {kRtf, "Unicode", "Hg", "txt", "rtfToCodeNumber"},
        {kPage, "Unicode", "Fz", "txt", "webPageToCodeNumber"},
        {kUnicodeText, "Unicode", "Bzd", "txt", "unicodeTextToCodeNumber"},
        {kRtf, "Unicode", "Ty", "UnicodeTXT", "rtfToCodeNumber"},
        {kPage, "Unicode", "NS", "webpage", "webPageToCodeNumber"},
        {kUnicodeText, "Unicode", "Wylie", "txt", "unicodeTextToTransliteration"},
        {kRtf, "Unicode", "ACIP", "rtf", "rtfToTransliteration"},
        {kPage, "Unicode", "LCWylie", "UnicodeTXT", "webPageToTransliteration"},
        {kRtf, "TMW", "Unicode", "rtf", "rtfToUnicode"},
        {kPage, "NewSambhota", "Unicode", "webpage", "webPageToUnicode"},
        {kPlain, "Fz", "Unicode", "txt", "founderHuaguangTextToUnicode"},
        {kPlain, "Bzd", "Unicode", "rtf", "codeNumberTextToUnicode"},
        {kUnicodeText, "NS", "Unicode", "webpage", "codeNumberUnicodeTextToUnicode"},
        {kRtf, "Ty", "Unicode", "UnicodeTXT", "rtfToUnicode"},
        {kPage, "Bzd", "Unicode", "rtf", "webPageToUnicode"},
        {kPlain, "Wylie", "Unicode", "txt", "transliterationTextToUnicodeText"},
        {kPlain, "ACIP", "Unicode", "rtf", "transliterationTextToRtf"},
        {kPlain, "THDLWylie", "Unicode", "webpage", "transliterationTextToWebPage"},
        {kUnicodeText, "LCWylie", "Unicode", "UnicodeTXT", "transliterationUnicodeTextToUnicodeText"},
        {kUnicodeText, "Wylie", "Unicode", "rtf", "transliterationUnicodeTextToRtf"},
        {kUnicodeText, "Wylie", "Unicode", "webpage", "transliterationUnicodeTextToWebPage"},
        {kRtf, "Wylie", "Unicode", "rtf", "transliterationRtfToUnicode"},
        {kPage, "ACIP", "Unicode", "txt", "transliterationWebPageToUnicode"},
    };
    for (const Case& k : cases) {
        ScratchDir dir;
        writeFile(dir.file("s"), k.source);
        auto c = std::make_unique<Conversion>();
        ASSERT_EQ(setUpConversion(*c, dir.file("s").c_str(), dir.file("t").c_str(), k.from, k.to, k.format),
                  kInitialized);
        EXPECT_STREQ(pathDriverName(routePathDriver(*c)), k.driver) << k.from << " -> " << k.to << " " << k.format;
        closeConversionFiles(*c);
    }
}

// TMPDIR points at a scratch directory and the working directory is changed, so the test can see
// that the intermediate file goes under TMPDIR and that a user's "tempFile" in the working
// directory is left alone; both settings are restored at the end.
TEST(Routing, TwoPassesUseAPrivateIntermediateFileAndLeaveNothingBehind) {
    ScratchDir work;
    ScratchDir temp;
    const std::string cwd = fs::current_path();
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    fs::current_path(work.path());
    writeFile("tempFile", "a user's own file");
    writeFile("s.txt", "\xC0\x21\xC0\x22 text");

    // Pass 1 cannot load the Founder tables, so the run fails; the target exists but is empty and
    // the intermediate file is already gone.
    const StatusCode status = runConversion("s.txt", "t.txt", "Fz", "Hg", "txt", fixtureTables("mini"));
    EXPECT_NE(status, kConversionDone);  // pass 1 fails: Founder tables are not in the fixture set
    EXPECT_EQ(readFile("tempFile"), "a user's own file");
    EXPECT_EQ(readFile("t.txt"), "") << "the target stays empty when pass 1 fails";
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the intermediate file is removed";

    fs::current_path(cwd);
    if (oldTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else ::unsetenv("TMPDIR");
}

// /dev/full opens but fails writes with ENOSPC; 100000 bytes make a buffered writer flush, and
// closeConversionFiles records the failure in targetWriteFailed with the errno kept by the file.
TEST(Routing, TargetThatCannotBeWrittenIsReported) {
    ScratchDir dir;
    writeFile(dir.file("s"), kUnicodeText);
    auto c = std::make_unique<Conversion>();
    ASSERT_EQ(setUpConversion(*c, dir.file("s").c_str(), "/dev/full", "Unicode", "Wylie", "txt"), kInitialized);
    ASSERT_TRUE(c->targetFile.open("/dev/full"));
    for (int i = 0; i < 100000; ++i) c->targetFile.put('x');
    closeConversionFiles(*c);
    EXPECT_TRUE(c->targetWriteFailed);
    EXPECT_EQ(c->targetFile.errorNumber(), ENOSPC);
}
