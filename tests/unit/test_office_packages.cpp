// SPDX-License-Identifier: Apache-2.0
// Word and OpenDocument packages: the entry-name checks, the package sniffing,
// the glyph-byte characters, the XML stream's refusals, and the rule that
// keeps a syllable split over runs whole.
#include <gtest/gtest.h>

#include "engine/office/OfficePackage.h"
#include "engine/office/RunPieces.h"
#include "engine/package/XmlStream.h"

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

}  // namespace
}  // namespace brellin
