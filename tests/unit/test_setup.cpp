// SPDX-License-Identifier: Apache-2.0
// Set-up of a run: files, names, direction, and sniffing the source format.
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include "engine/core/Setup.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Tests setUpConversion, which opens the source, turns the encoding and format names into a
// direction and a target format, and sniffs the source's format from its first bytes. The setUp
// helper reports the status, the sniffed format and the next byte the source reader returns, which
// shows how far sniffing moved the reader. Other tests check which files stay open for each status
// and that set-up never creates the target. They also check that convert reports an uncreatable
// target with the system's reason, and that any path that reaches the source itself is refused as
// a target.
struct SetUpResult {
    StatusCode status;
    FileFormat sourceFormat;
    int firstByteAfterSniff;
};

// Writes the bytes to a file "s" in a fresh ScratchDir and runs set-up with "t" as the target. It
// reads one byte from the source, then closes the files.
SetUpResult setUp(const std::string& bytes, const char* from = "Wylie", const char* to = "Unicode",
                  const char* format = "rtf") {
    ScratchDir dir;
    writeFile(dir.file("s"), bytes);
    auto c = std::make_unique<Conversion>();
    StatusCode s = setUpConversion(*c, dir.file("s").c_str(), dir.file("t").c_str(), from, to, format);
    // -2 marks a source that was never opened. This keeps it apart from -1, which the cases expect
    // when the reader stands at the end of the file.
    int first = c->sourceFile.isOpen() ? c->sourceFile.get() : -2;
    closeConversionFiles(*c);
    // The files are closed before sourceFormat is read, but the Conversion lives until the
    // function returns, so the field is still valid.
    return {s, c->sourceFormat, first};
}

}  // namespace

// RTF and web-page marks match in any letter case. The RTF mark counts only at the very first
// byte: after leading blanks, the same bytes give Text. A UTF-8 byte order mark is consumed, so
// the next byte is 'h'. A UTF-16 little-endian mark is left for the reader (next byte 0xFF). A
// big-endian mark gets its own refusing status. An incomplete UTF-8 mark is plain Text with the
// reader still on 0xEF. A source of nothing, or only blanks and control bytes, is reported empty.
TEST(SetUp, SniffsTheSourceFormatFromItsFirstBytes) {
    struct Case {
        std::string bytes;
        StatusCode status;
        FileFormat format;
        int firstByte;  // the byte the reader returns next
    } cases[] = {
        {"{\\rtf1 x", kInitialized, FileFormat::Rtf, '{'},
        {"{\\RtF1 x", kInitialized, FileFormat::Rtf, '{'},
        {"{\\r1tf x", kInitialized, FileFormat::Text, '{'},
        {std::string("\xFF\xFE<\0h\0", 6), kInitialized, FileFormat::UnicodeText, 0xFF},
        {std::string("\xFE\xFF\0a\0b", 6), kUnicodeBigEndianSource, FileFormat::None, 0xFE},
        {"\xEF\xBB\xBFhello", kInitialized, FileFormat::UnicodeText, 'h'},  // UTF-8: the mark is taken off
        {"\xEF\xBBxhello", kInitialized, FileFormat::Text, 0xEF},
        {"<html><body>", kInitialized, FileFormat::WebPage, '<'},
        {"<HTML><body>", kInitialized, FileFormat::WebPage, '<'},
        {"<!DOCTYPE html>", kInitialized, FileFormat::WebPage, '<'},
        {"<body>text", kInitialized, FileFormat::Text, '<'},
        {"<?xml version", kInitialized, FileFormat::WebPage, '<'},  // an XHTML page
        {"<?xmx version", kInitialized, FileFormat::Text, '<'},
        {"  \r\n\tbla bla", kInitialized, FileFormat::Text, 'b'},
        {"  {\\rtf1 x", kInitialized, FileFormat::Text, '{'},
        {"bsgrubs", kInitialized, FileFormat::Text, 'b'},
        {"abcd", kEmptySourceFile, FileFormat::None, 'a'},
        {"", kEmptySourceFile, FileFormat::None, -1},
        {" \t\r\n \x01\x1f   \n\n", kEmptySourceFile, FileFormat::None, -1},
    };
    for (const Case& c : cases) {
        SetUpResult r = setUp(c.bytes);
        EXPECT_EQ(r.status, c.status) << c.bytes;
        // The format and next byte are compared only for kInitialized. For refusing statuses,
        // those columns of the table are not checked.
        if (c.status == kInitialized) {
            EXPECT_EQ(r.sourceFormat, c.format) << c.bytes;
            EXPECT_EQ(r.firstByteAfterSniff, c.firstByte) << c.bytes;
        }
    }
}

// Encoding names match exactly, with case, so "unicode" and "tmw" are refused. The source name is
// checked first, so two bad names give the source status. The format name is also case-sensitive
// and not trimmed. When only the format is wrong, the direction has already been set from the two
// encodings, as the UnicodeToLegacy rows show.
TEST(SetUp, ResolvesNamesDirectionAndTargetFormat) {
    struct Case {
        const char* from;
        const char* to;
        const char* format;
        StatusCode status;
        Direction direction;
        FileFormat targetFormat;
    } cases[] = {
        {"TMW", "TMW", "rtf", kInitialized, Direction::SameEncoding, FileFormat::Rtf},
        {"Unicode", "Unicode", "rtf", kInitialized, Direction::SameEncoding, FileFormat::Rtf},
        {"TM", "TMW", "rtf", kInitialized, Direction::LegacyToLegacy, FileFormat::Rtf},
        {"Unicode", "Wylie", "txt", kInitialized, Direction::UnicodeToLegacy, FileFormat::Text},
        {"Wylie", "Unicode", "txt", kInitialized, Direction::LegacyToUnicode, FileFormat::UnicodeText},
        {"unicode", "TMW", "rtf", kWrongSourceEncodingName, Direction::Unset, FileFormat::None},
        {"Unicode", "tmw", "rtf", kWrongTargetEncodingName, Direction::Unset, FileFormat::None},
        {"nonsense", "nonsense", "rtf", kWrongSourceEncodingName, Direction::Unset, FileFormat::None},
        {"Unicode", "TMW", "RTF", kWrongTargetFormatName, Direction::UnicodeToLegacy, FileFormat::None},
        {"Unicode", "TMW", "rtf ", kWrongTargetFormatName, Direction::UnicodeToLegacy, FileFormat::None},
    };
    for (const Case& k : cases) {
        ScratchDir dir;
        writeFile(dir.file("s"), "bsgrubs text");
        auto c = std::make_unique<Conversion>();
        EXPECT_EQ(setUpConversion(*c, dir.file("s").c_str(), dir.file("t").c_str(), k.from, k.to, k.format), k.status)
            << k.from << " " << k.to << " " << k.format;
        // Direction is compared for failures too, where it shows how far set-up got before
        // stopping.
        EXPECT_EQ(c->direction, k.direction) << k.from << " " << k.to;
        if (k.status == kInitialized) {
            EXPECT_EQ(c->targetFormat, k.targetFormat) << k.from << " " << k.to;
        }
        // Every status after the source opened leaves the source open; the
        // target is not created by set-up.
        EXPECT_TRUE(c->sourceFile.isOpen());
        EXPECT_FALSE(c->targetFile.isOpen());
        closeConversionFiles(*c);
        EXPECT_FALSE(fileExists(dir.file("t")));
    }
}

// A missing source and a directory given as the source both give kNoSourceFile. The source is
// closed and no target file is created.
TEST(SetUp, FileStatusesLeaveTheRightFilesOpen) {
    ScratchDir dir;
    writeFile(dir.file("s"), "bsgrubs text");
    auto c = std::make_unique<Conversion>();

    EXPECT_EQ(setUpConversion(*c, dir.file("missing").c_str(), dir.file("t").c_str(), "Wylie", "Unicode", "rtf"),
              kNoSourceFile);
    EXPECT_FALSE(c->sourceFile.isOpen());
    EXPECT_FALSE(fileExists(dir.file("t")));

    // The same Conversion is reused after the first refusal.
    EXPECT_EQ(setUpConversion(*c, dir.path().c_str(), dir.file("t").c_str(), "Wylie", "Unicode", "rtf"),
              kNoSourceFile) << "a directory is not a source document";

    // A target that cannot be created is found by the run, after every
    // refusal, and named with the system's reason.
    std::string reason;
    ConversionRequest request;
    request.sourcePath = dir.file("s");
    request.targetPath = dir.file("no-such-dir") + "/t";
    request.sourceEncoding = "Wylie";
    request.targetEncoding = "Unicode";
    request.targetFormat = "rtf";
    request.tableDirectory = shippedTables();
    // Set-up does not create the target, so an unusable target path only shows up when convert
    // runs. convert reports kNoTargetFile and puts the path and the system's error text into
    // reason.
    EXPECT_EQ(convert(request, reason), kNoTargetFile);
    EXPECT_NE(reason.find("no-such-dir"), std::string::npos) << reason;
    EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
    // An existing directory as target is refused the same way, with the system's "Is a directory"
    // text.
    request.targetPath = dir.path();
    EXPECT_EQ(convert(request, reason), kNoTargetFile);
    EXPECT_NE(reason.find("Is a directory"), std::string::npos) << reason;
}

// The source path is tried as the target in five spellings: as given, with "./", with a doubled
// slash, through a symbolic link and through a hard link. Each must be refused with
// kSameSourceAndTarget before the target opens. The hard link shares no path text with the source,
// so refusal cannot rest on comparing names alone.
TEST(SetUp, RefusesATargetThatIsTheSourceItself) {
    ScratchDir dir;
    const std::string original = "bsgrubs text that must survive";
    writeFile(dir.file("s"), original);
    ASSERT_EQ(::symlink(dir.file("s").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::link(dir.file("s").c_str(), dir.file("hard").c_str()), 0);
    const std::string spellings[] = {dir.file("s"), dir.path() + "/./s", dir.path() + "//s", dir.file("link"),
                                     dir.file("hard")};
    for (const std::string& target : spellings) {
        auto c = std::make_unique<Conversion>();
        EXPECT_EQ(setUpConversion(*c, dir.file("s").c_str(), target.c_str(), "Wylie", "Unicode", "rtf"),
                  kSameSourceAndTarget)
            << target;
        EXPECT_FALSE(c->targetFile.isOpen());
        closeConversionFiles(*c);
        // The source's content is read back after every try, to show nothing was written into it.
        EXPECT_EQ(readFile(dir.file("s")), original) << target;
    }
    EXPECT_STREQ(statusMessage(kSameSourceAndTarget), "Source And Target Are The Same File!");
}
