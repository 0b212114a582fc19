// SPDX-License-Identifier: Apache-2.0
// The registry of encodings and formats, the status table and the font families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Encodings.h"
#include "engine/tables/FontFamilies.h"
#include "support/TestSupport.h"

using namespace brellin;

// Lookup by name is an exact, case-sensitive comparison: a lowercase spelling, a trailing blank, a
// display name and the empty string all give EncodingId::None.
TEST(Vocabulary, EncodingNamesAreExactAndCaseSensitive) {
    struct Case {
        const char* name;
        EncodingId expected;
    } cases[] = {
        {"Unicode", EncodingId::Unicode}, {"TMW", EncodingId::TMW},       {"Jamyang", EncodingId::Jamyang},
        {"NS", EncodingId::NS},           {"unicode", EncodingId::None},   {"TMW ", EncodingId::None},
        {"Tibetan Machine Web", EncodingId::None}, {"", EncodingId::None},
    };
    for (const Case& c : cases) EXPECT_EQ(findEncoding(c.name), c.expected) << c.name;
    // Each registry entry's short name must map back to its own index. An entry out of EncodingId
    // order, or a short name used twice, fails here.
    for (int i = 0; i < kEncodingCount; ++i) EXPECT_EQ(static_cast<int>(findEncoding(kEncodings[i].shortName)), i);
}

// Format names are exact engine names: "html" is refused even though "webpage" writes HTML, and
// case and trailing blanks count.
TEST(Vocabulary, FormatNamesAreExact) {
    EXPECT_EQ(findFileFormat("txt"), FileFormat::Text);
    EXPECT_EQ(findFileFormat("rtf"), FileFormat::Rtf);
    EXPECT_EQ(findFileFormat("UnicodeTXT"), FileFormat::UnicodeText);
    EXPECT_EQ(findFileFormat("webpage"), FileFormat::WebPage);
    for (const char* wrong : {"TXT", "rtf ", "unicodetxt", "html", ""}) EXPECT_EQ(findFileFormat(wrong), FileFormat::None);
}

// An encoding's class and its allowed formats come from its registry entry. sourceFormats and
// targetFormats are bit masks tested with formatBit.
TEST(Vocabulary, ClassesAndFormatsFollowTheEncoding) {
    EXPECT_EQ(encodingClass(EncodingId::Fz), EncodingClass::FounderHuaguang);
    EXPECT_EQ(encodingClass(EncodingId::NS), EncodingClass::CodeNumber);
    EXPECT_EQ(encodingClass(EncodingId::LCWylie), EncodingClass::Transliteration);
    // National Standard Extended never lives in plain 8-bit text; its class-mates do.
    EXPECT_FALSE(encodingInfo(EncodingId::NS).sourceFormats & formatBit(FileFormat::Text));
    EXPECT_TRUE(encodingInfo(EncodingId::Bzd).sourceFormats & formatBit(FileFormat::Text));
    EXPECT_TRUE(encodingInfo(EncodingId::Ty).targetFormats & formatBit(FileFormat::Text));
}

// The format lists front ends show come from formatsFor; a format it offers
// must not be refused by the engine, and one it leaves out must be.
TEST(Vocabulary, FormatsForAgreesWithTheEnginesRefusals) {
    // A small Unicode text source is converted to every encoding from index 1 onward, in every
    // file format, and each resulting status is compared with what formatsFor lists for the target
    // side.
    test::ScratchDir dir;
    const std::string source = dir.file("s.txt");
    test::writeFile(source, test::unicodeTextOf("\u0F40\u0F0B"));
    for (int e = 1; e < kEncodingCount; ++e) {
        const EncodingId id = static_cast<EncodingId>(e);
        const std::vector<FileFormat> offered = formatsFor(id, FormatSide::Target);
        for (int f = 0; f < kFileFormatCount; ++f) {
            const bool listed = std::find(offered.begin(), offered.end(), static_cast<FileFormat>(f)) != offered.end();
            // Each pair gets its own target file, so encoding 3 in format 2 writes "t3-2" and no
            // run sees another run's output.
            const StatusCode s = test::runConversion(source, dir.file("t" + std::to_string(e) + "-" + std::to_string(f)),
                                                     "Unicode", kEncodings[e].shortName, kFileFormats[f].engineName,
                                                     test::shippedTables());
            // A Word or OpenDocument target is written only from a package of its
            // own kind, so a text source is refused for it even where it is offered.
            if (isPackageFormat(static_cast<FileFormat>(f))) {
                EXPECT_EQ(s, kWrongTargetFileFormat) << kEncodings[e].shortName << " " << kFileFormats[f].engineName;
                continue;
            }
            // Only the wrong-format refusal is tied to the list. A listed format may still end in
            // another status, such as a missing table, without failing this check.
            EXPECT_EQ(s == kWrongTargetFileFormat, !listed) << kEncodings[e].shortName << " " << kFileFormats[f].engineName;
        }
    }
    // No encoding offers no format. A Founder-class source such as Fz offers plain text only.
    EXPECT_TRUE(formatsFor(EncodingId::None, FormatSide::Source).empty());
    EXPECT_EQ(formatsFor(EncodingId::Fz, FormatSide::Source), std::vector<FileFormat>{FileFormat::Text});
}

// The texts are compared byte for byte, leading blanks and wording included, because front ends
// show them as they stand.
TEST(Vocabulary, StatusMessagesAreTheProgramsOwnTexts) {
    EXPECT_STREQ(statusMessage(kConversionDone), "      Conversion Is Done!");
    EXPECT_STREQ(statusMessage(kEmptySourceFile), "Source File Is a Empty File!");
    EXPECT_STREQ(statusMessage(kUseOfficeForThis), "MS Office Can Do This! Please use it to do this!");
    EXPECT_STREQ(statusMessage(kDoctypeTag), "A DOCTYPE Tag Found.");
    EXPECT_STREQ(statusMessage(kConversionDone, Edition::Chinese), "      转换结束！");
    // Untranslated entries show the English text.
    EXPECT_STREQ(statusMessage(kExceptionHappened, Edition::Chinese), "Exception Happened!");
    EXPECT_STREQ(statusMessage(kNoAwToUnicodeTable, Edition::Tibetan), "There is no AW to Unicode table!");
    // A code below zero or at kStatusCount gives an empty text rather than a failure.
    EXPECT_STREQ(statusMessage(-1), "");
    EXPECT_STREQ(statusMessage(kStatusCount), "");
}

// A font name must match a family member exactly; case or a trailing blank gives -1. The result is
// the font's index inside its family, not in the whole name table.
TEST(FontFamilies, FamiliesAndIndices) {
    EXPECT_EQ(matchFamilyFont(EncodingId::TMW, "TibetanMachineWeb3"), 3);
    EXPECT_EQ(matchFamilyFont(EncodingId::NewSambhota, "Ededris-a"), 30);
    EXPECT_EQ(matchFamilyFont(EncodingId::NewSambhota, "Dedris-vowa"), 29);
    EXPECT_EQ(matchFamilyFont(EncodingId::OldSambhota, "Esama"), 3);
    EXPECT_EQ(matchFamilyFont(EncodingId::TMW, "tibetanmachineweb"), -1);
    EXPECT_EQ(matchFamilyFont(EncodingId::TMW, "TibetanMachineWeb "), -1);
    // Arial counts as the first font of the Wylie family, yet isTibetanFontName rejects it.
    EXPECT_EQ(matchFamilyFont(EncodingId::Wylie, "Arial"), 0);
    EXPECT_FALSE(isTibetanFontName("Arial"));
    EXPECT_TRUE(isTibetanFontName("TCRC Youtsoweb"));
    EXPECT_TRUE(isTibetanFontName("BZDBT"));
    EXPECT_EQ(matchFamilyFont(EncodingId::Fz, "TibetanMachine"), -1);
    // Hg has no fonts of its own, so its family size is zero.
    EXPECT_EQ(familySize(EncodingId::Hg), 0);
    EXPECT_STREQ(firstFontName(EncodingId::Unicode), "Microsoft Himalaya");
    EXPECT_STREQ(familyFontName(EncodingId::TMW, 9), "TibetanMachineWeb9");
    EXPECT_STREQ(familyFontName(EncodingId::Jamyang, 2), "Tibetisch dBu-can Overstrike");
    // The Chinese names are code page 936 bytes.
    EXPECT_EQ(matchFamilyFont(EncodingId::NS, "\xB2\xD8\xCE\xC4\xCE\xE1\xBC\xE1\xC7\xED\xCC\xE5"), 0);
    EXPECT_TRUE(isTibetanFontName("\xB2\xD8\xD1\xD0\xCE\xDA\xBD\xF0\xCC\xE5"));
}

// The families lie end to end in fontFamilyNames, in registry order. Each encoding with fonts must
// start where the one before it ended: sizes 10 then 5 give familyFirst 0 and 10, and a total of
// 15. That total must equal kFontFamilyNameCount.
TEST(FontFamilies, RegistryPositionsMatchTheNameTable) {
    int total = 0;
    for (int e = 0; e < kEncodingCount; ++e) {
        const EncodingInfo& info = kEncodings[e];
        if (info.familySize == 0) continue;
        EXPECT_EQ(info.familyFirst, total) << info.shortName;
        total += info.familySize;
    }
    EXPECT_EQ(total, kFontFamilyNameCount);
    // The count of names isTibetanFontName accepts must equal kTibetanFontNameCount.
    int tibetan = 0;
    for (const char* name : fontFamilyNames)
        if (isTibetanFontName(name)) ++tibetan;
    EXPECT_EQ(tibetan, kTibetanFontNameCount);
}
