// SPDX-License-Identifier: Apache-2.0
// Word and OpenDocument packages: the entry-name checks, the package sniffing,
// the glyph-byte characters, the XML stream's refusals, the rule that keeps
// a syllable split over runs whole, which characters of a run are source
// text, and what the code-number and transliteration runs convert to.
#include <gtest/gtest.h>

#include "engine/office/OfficePackage.h"
#include "engine/office/RunPieces.h"
#include "engine/package/XmlStream.h"
#include "engine/tables/Cp936.h"
#include "support/TestSupport.h"

#include <memory>

namespace brellin {
namespace {

TEST(OfficePackages, EntryNamesOutsideThePackageAreRefused) {
    struct Case {
        const char* name;
        bool refused;
    };
    const Case cases[] = {
        {"word/document.xml", false}, {"[Content_Types].xml", false}, {"a..b/c", false},
        {"../x", true},               {"word/../../x", true},         {"word/..", true},
        {"/etc/passwd", true},        {"C:evil", true},               {"word\\x.xml", true},
        {"", true},
    };
    for (const Case& c : cases) EXPECT_EQ(!entryNameProblem(c.name).empty(), c.refused) << c.name;
}

TEST(OfficePackages, FirstEntryTellsOpenDocumentFromWord) {
    auto header = [](const std::string& name) {
        std::string h(30, '\0');
        h[0] = 'P', h[1] = 'K', h[2] = 3, h[3] = 4;
        h[26] = static_cast<char>(name.size());
        return h + name + "application/vnd.oasis.opendocument.text";
    };
    const std::string odt = header("mimetype");
    const std::string docx = header("[Content_Types].xml");
    EXPECT_EQ(sniffPackageFormat(reinterpret_cast<const unsigned char*>(odt.data()), odt.size()), FileFormat::Odt);
    EXPECT_EQ(sniffPackageFormat(reinterpret_cast<const unsigned char*>(docx.data()), docx.size()), FileFormat::Docx);
}

TEST(OfficePackages, GlyphBytesAndTheirCharacters) {
    // Every byte a glyph can be comes back from the character written for it,
    // and the characters a word processor stores for one read as the byte.
    for (int b = 0x20; b <= 0xFF; ++b) EXPECT_EQ(RunConverter::glyphByteOfCharacter(RunConverter::characterOfGlyphByte(b)), b);
    EXPECT_EQ(RunConverter::glyphByteOfCharacter(0x2019), 0x92);  // Windows-1252 right quote
    EXPECT_EQ(RunConverter::glyphByteOfCharacter(0xF092), 0x92);  // symbol-font form
    EXPECT_EQ(RunConverter::characterOfGlyphByte(0x81), 0xF081u);  // a byte 1252 leaves out
    EXPECT_EQ(RunConverter::glyphByteOfCharacter(0x0F40), -1);
}

TEST(OfficePackages, XmlWithDocumentTypeOrBrokenTagsIsRefused) {
    const char* bad[] = {
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a><b></a>",
        "<a>",
    };
    for (const char* xml : bad) {
        XmlStream x;
        ASSERT_TRUE(x.openMemory(xml, "part.xml"));
        while (x.next()) {
        }
        EXPECT_FALSE(x.problem().empty()) << xml;
    }
    XmlStream good;
    ASSERT_TRUE(good.openMemory("<a x=\"1 &amp; 2\"><b/>t&lt;</a>", "part.xml"));
    std::string copy;
    while (good.next()) good.appendCurrent(copy);
    EXPECT_TRUE(good.problem().empty());
    EXPECT_EQ(copy, "<a x=\"1 &amp; 2\"><b/>t&lt;</a>");
}

TEST(OfficePackages, SyllableSplitOverRunsGoesToTheRunItStartsIn) {
    auto units = [](std::u32string s) {
        std::vector<RunPiece> pieces;
        for (char32_t ch : s) {
            RunPiece p;
            p.kind = ch >= 0x0F00 && ch <= 0x0FFF ? RunPiece::Kind::Unit : RunPiece::Kind::Char;
            p.code = static_cast<int>(ch);
            pieces.push_back(p);
        }
        return pieces;
    };
    auto text = [](const std::vector<RunPiece>& pieces) {
        std::u32string s;
        for (const RunPiece& p : pieces) s += static_cast<char32_t>(p.code);
        return s;
    };
    // བཀྲ | ཤིས་བདེ  -> བཀྲཤིས | ་བདེ ; a run wholly inside the syllable empties.
    std::vector<RunPiece> a = units(U"\u0F56\u0F40\u0FB2"), b = units(U"\u0F64\u0F72"), c = units(U"\u0F66\u0F0B\u0F56");
    std::vector<std::vector<RunPiece>*> runs{&a, &b, &c};
    keepSyllablesWhole(runs);
    EXPECT_EQ(text(a), U"\u0F56\u0F40\u0FB2\u0F64\u0F72\u0F66");
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(text(c), U"\u0F0B\u0F56");
    // A run that ends with a tsheg or a Latin letter keeps the next run's text.
    std::vector<RunPiece> d = units(U"\u0F56\u0F0B"), e = units(U"\u0F40"), f = units(U"x"), g = units(U"\u0F40");
    std::vector<std::vector<RunPiece>*> more{&d, &e, &f, &g};
    keepSyllablesWhole(more);
    EXPECT_EQ(text(d), U"\u0F56\u0F0B");
    EXPECT_EQ(text(e), U"\u0F40");
    EXPECT_EQ(text(g), U"\u0F40");
}

std::unique_ptr<Conversion> conversionOf(const char* source, const char* target) {
    auto c = std::make_unique<Conversion>();
    c->TableDirectory = test::shippedTables();
    c->sourceEncoding = findEncoding(source);
    c->targetEncoding = findEncoding(target);
    c->direction = c->sourceEncoding == EncodingId::Unicode ? Direction::UnicodeToLegacy : Direction::LegacyToUnicode;
    EXPECT_EQ(buildCp936Tables(*c), kCp936TablesReady);
    return c;
}

std::u32string codesOf(const std::vector<RunPiece>& pieces) {
    std::u32string s;
    for (const RunPiece& p : pieces) s += p.kind == RunPiece::Kind::Unit ? static_cast<char32_t>(p.code) : U'·';
    return s;
}

// Which characters are source text, and the unit each becomes (· a
// character carried as it is).
TEST(OfficePackages, SourceCharactersByFont) {
    struct Case {
        const char* encoding;
        const char* font;
        const char* eastAsia;
        std::u32string text;
        std::u32string units;
    };
    const Case cases[] = {
        // Bandrida codes are the characters of code page 936 (搬 = B0 E1), ASCII ones too.
        {"Bzd", "BZDBT", "", U"搬 !", U"냡·!"},
        // A Chinese character is looked up in the east Asian font as well.
        {"Bzd", "Times New Roman", "BZDHT", U"搬a", U"냡·"},
        {"Ty", "SimSun", "", U"搬", U"·"},
        // National Standard Extended codes are code points (and its font's name is Chinese).
        {"NS", "藏文吾坚琼体", "", U"ཀ", U"ཀ"},
        {"NS", "Arial", "", U"", U"·"},
        // Transliteration: the default font, Latin fonts; never a Tibetan one.
        {"Wylie", "", "", U"bod yig", U"bod yig"},
        {"Wylie", "Declared Latin", "", U"bod", U"bod"},
        {"Wylie", "Arial", "", U"bod é", U"bod ·"},
        {"Wylie", "Microsoft Himalaya", "", U"bod", U"···"},
        {"Wylie", "TibetanMachineWeb", "", U"bod", U"···"},
        {"Wylie", "Some Chinese Font", "", U"bod", U"···"},
        // ALA-LC's Unicode letters become the scheme's own: ś = 0xE2 s; a
        // combining mark goes before its letter; ʼ is the a-chung.
        {"LCWylie", "Arial", "", U"śa", U"âsa"},
        {"LCWylie", "Arial", "", U"śaʼ", U"âsa'"},
    };
    const std::vector<std::string> latin{"Declared Latin"};
    for (const Case& k : cases) {
        auto c = conversionOf(k.encoding, "Unicode");
        SourceUnits units(*c, &latin);
        units.setDefaultFont("Default Face");
        std::vector<RunPiece> pieces;
        const std::string eastAsia = k.eastAsia;
        for (char32_t ch : k.text) units.add(pieces, ch, 0, k.font, &eastAsia);
        EXPECT_EQ(codesOf(pieces), k.units) << k.encoding << " in " << k.font;
    }
    // A Unicode source: Tibetan in any font.
    auto c = conversionOf("Unicode", "Bzd");
    SourceUnits units(*c);
    std::vector<RunPiece> pieces;
    for (char32_t ch : std::u32string(U"ཀa")) units.add(pieces, ch, 0, "Arial");
    EXPECT_EQ(codesOf(pieces), U"ཀ·");
}

// Runs converted as the RTF path converts them, as the package holds them.
TEST(OfficePackages, CodeNumberAndTransliterationRuns) {
    struct Case {
        const char* source;
        const char* target;
        std::u32string text;  // the units handed over
        std::vector<std::pair<int, std::string>> pieces;
    };
    const Case cases[] = {
        // Bandrida and Tongyuan codes as their code page 936 characters in
        // the family's first font; a shad has no Bandrida code: a blank.
        {"Unicode", "Bzd", U"བོད།", {{0, "搬磅拜 "}}},
        // National Standard Extended codes as private-use code points.
        {"Unicode", "NS", U"བོད", {{0, "ད"}}},
        {"Unicode", "Wylie", U"བོད་ཡིག", {{0, "bod yig"}}},
        {"Unicode", "LCWylie", U"ཅང", {{0, "caṅ"}}},
        {"Bzd", "Unicode", U"냡냵냝", {{-1, "བོད"}}},
        {"NS", "Unicode", U"ད", {{-1, "བོད"}}},
        // The words of a transliteration that are not Tibetan stay in the
        // run's own font, with the blanks after them.
        {"Wylie", "Unicode", U"bod yig the Tibetan", {{-1, "བོད་ཡིག་"}, {-2, "the Tibetan"}}},
    };
    for (const Case& k : cases) {
        auto c = conversionOf(k.source, k.target);
        RunConverter runs(*c);
        ASSERT_EQ(runs.loadTables(), kMappingTableLoaded) << k.source << " -> " << k.target;
        for (char32_t ch : k.text) runs.addGlyph(static_cast<int>(ch), 0);
        std::vector<ConvertedPiece> out;
        ASSERT_TRUE(runs.convert(out));
        std::vector<std::pair<int, std::string>> got;
        for (const ConvertedPiece& p : out) got.emplace_back(p.fontIndex, p.text);
        EXPECT_EQ(got, k.pieces) << k.source << " -> " << k.target;
    }
    EXPECT_EQ(RunConverter::packageFontName(EncodingId::NS, 0), "藏文吾坚琼体");
    EXPECT_EQ(RunConverter::packageFontName(EncodingId::Bzd, 1), "BZDHT");
}

// EWTS writes a blank of the text between two shads or two letters as "_",
// also when the blank starts the next run.
TEST(OfficePackages, EwtsBlanksBetweenShadsAcrossRuns) {
    auto pieces = [](std::u32string s) {
        std::vector<RunPiece> out;
        for (char32_t ch : s) {
            RunPiece p;
            p.kind = ch >= 0x0F00 && ch <= 0x0FFF ? RunPiece::Kind::Unit : RunPiece::Kind::Char;
            p.code = static_cast<int>(ch);
            out.push_back(p);
        }
        return out;
    };
    auto text = [](const std::vector<RunPiece>& ps) {
        std::u32string s;
        for (const RunPiece& p : ps) s += static_cast<char32_t>(p.code);
        return s;
    };
    for (const char* target : {"THDLWylie", "Wylie"}) {
        auto c = conversionOf("Unicode", target);
        RunConverter runs(*c);
        std::vector<RunPiece> a = pieces(U"སོ།"), b = pieces(U" །ད བ ། a");
        std::vector<std::vector<RunPiece>*> group{&a, &b};
        spellBlanks(group, runs);
        const bool ewts = std::string(target) == "THDLWylie";
        EXPECT_EQ(text(b), ewts ? U"_།ད_བ ། a" : U" །ད བ ། a") << target;
    }
}

}  // namespace
}  // namespace brellin
