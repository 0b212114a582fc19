// SPDX-License-Identifier: Apache-2.0
// Word and OpenDocument packages: the entry-name checks, the package sniffing,
// the glyph-byte characters, the XML stream's and the XML scanner's refusals,
// the rule that keeps a syllable split over runs whole, which characters of
// a run are source text, and what the code-number and transliteration runs
// convert to.
#include <gtest/gtest.h>
#include <zip.h>

#include "engine/office/OfficePackage.h"
#include "engine/office/RunPieces.h"
#include "engine/package/PackageLibraries.h"
#include "engine/package/XmlScanner.h"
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

// libzip and libxml2 are loaded at the first package. When one cannot be
// loaded, a package conversion is refused with a message naming it, writes no
// target, and the other formats go on converting; once the library can be
// loaded again, packages convert.
TEST(OfficePackages, MissingPackageLibraryRefusesPackagesByName) {
    using namespace test;
    ScratchDir dir;
    const std::string docx = std::string(BRELLIN_SOURCE_DIR) + "/tests/fixtures/office/unicode-runs.docx";
    writeFile(dir.file("plain.txt"), unicodeTextOf("\u0F40\u0F0B"));
    auto convertOne = [&](const std::string& source, const std::string& target, std::string& reason) {
        ConversionRequest request;
        request.sourcePath = source;
        request.targetPath = target;
        request.sourceEncoding = "Unicode";
        request.targetEncoding = "TMW";
        request.targetFormat = target.substr(target.rfind('.') + 1) == "docx" ? "docx" : "rtf";
        request.tableDirectory = shippedTables();
        return convert(request, reason);
    };
    struct Case {
        const char* libzip;
        const char* libxml2;
        const char* named;
    };
    for (const Case& c : {Case{"libzip-missing.so.0", nullptr, "libzip-missing.so.0"},
                          Case{nullptr, "libxml2-missing.so.0", "libxml2-missing.so.0"}}) {
        usePackageLibraryNamesForTesting(c.libzip, c.libxml2);
        std::string reason;
        const std::string target = dir.file(std::string("out-") + c.named + ".docx");
        EXPECT_EQ(convertOne(docx, target, reason), kExceptionHappened) << c.named;
        EXPECT_NE(reason.find(c.named), std::string::npos) << reason;
        EXPECT_NE(reason.find("cannot be loaded"), std::string::npos) << reason;
        EXPECT_FALSE(fileExists(target)) << c.named;
        // The readers refuse in the same words, and the refusal is kept.
        XmlStream x;
        EXPECT_FALSE(x.openMemory("<a/>", "part.xml"));
        EXPECT_NE(x.problem().find(c.named), std::string::npos) << x.problem();
        ZipPackage package;
        EXPECT_FALSE(package.open(readFile(docx)));
        EXPECT_NE(package.problem().find(c.named), std::string::npos) << package.problem();
        // A format that needs neither library converts.
        std::string plainReason;
        EXPECT_EQ(convertOne(dir.file("plain.txt"), dir.file("plain.rtf"), plainReason), kConversionDone) << plainReason;
    }
    usePackageLibraryNamesForTesting(nullptr, nullptr);
    std::string reason;
    EXPECT_EQ(convertOne(docx, dir.file("out.docx"), reason), kConversionDone) << reason;
    EXPECT_TRUE(fileExists(dir.file("out.docx")));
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

// The scanner refuses what libxml2 refuses (a part it copies through must be
// XML a word processor can open) and passes what it passes.
TEST(OfficePackages, ScannerRefusesWhatAParserRefuses) {
    const std::string bad[] = {
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a>&e;</a>",
        "<a>&amp</a>",
        "<a>AT&T</a>",
        "<a><b></a>",
        "<a></b>",
        "<a>",
        "",
        "text<a/>",
        "<a/>text",
        "<a/><b/>",
        "<a x=\"1\" x=\"2\"/>",
        "<a x=1/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x=\"<\"/>",
        "< a/>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>\x01</a>",
        "<a>\xC3\x28</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>\xEF\xBF\xBE</a>",
        "<a>\xC0\xAF</a>",
        "<a><!-- x -- y --></a>",
        "<a><![CDATA[x</a>",
        "<a>x]]>y</a>",
        "<a/><?xml version=\"1.0\"?>",
        "<a b=\"1\"",
        // Left to libxml2, which reads every part beside the scanner: names
        // made of characters XML does not allow in names, a reserved target.
        "<a\xC2\xA0/>",
        "<a\xE2\x80\x8B/>",
        "<a><\xC3\x97/></a>",
        "<a><?XmL x?></a>",
    };
    for (const std::string& xml : bad) {
        XmlScanner x;
        if (x.openMemory(xml, "part.xml"))  // characters XML leaves out are refused as the bytes arrive
            while (x.next()) {
            }
        EXPECT_NE(x.problem().find("not well-formed"), std::string::npos) << xml;
        XmlStream parser;
        ASSERT_TRUE(parser.openMemory(xml, "part.xml"));
        while (parser.next()) {
        }
        EXPECT_FALSE(parser.problem().empty()) << "libxml2 passes " << xml;
    }
    XmlScanner entity;
    ASSERT_TRUE(entity.openMemory("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "part.xml"));
    while (entity.next()) {
    }
    EXPECT_NE(entity.problem().find("document type declaration"), std::string::npos);

    const std::string good[] = {
        "<a x=\"1 &amp; 2\"><b/>t&lt;</a>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a x='&#x41;' y=\"&quot;&apos;>\">"
        "&#65;<![CDATA[<x>]]><!-- c --><?pi d?>\t</a>\n<!-- after -->",
        "<w:r xmlns:w=\"u\"\n w:x = \"\xC3\xA9\xE4\xB8\xAD\xF0\x9D\x84\x9E\" ><w:t>\xE0\xBD\x80</w:t ></w:r>",
    };
    for (const std::string& xml : good) {
        XmlScanner x;
        ASSERT_TRUE(x.openMemory(xml, "part.xml"));
        std::string copy;
        while (x.next()) x.appendCurrent(copy);
        EXPECT_EQ(x.problem(), "") << xml;
        EXPECT_EQ(copy, xml);  // every byte as written
        XmlStream parser;
        ASSERT_TRUE(parser.openMemory(xml, "part.xml"));
        while (parser.next()) {
        }
        EXPECT_EQ(parser.problem(), "") << xml;
    }
}

TEST(OfficePackages, ScannerGivesTextAndAttributesAsAParserDoes) {
    XmlScanner x;
    ASSERT_TRUE(x.openMemory("<a v=\"x&#9;y\tz\r\nw &lt;&#x10000;\">t&amp;&gt;\r\nu\rv<b/></a>", "part.xml"));
    ASSERT_TRUE(x.next());
    ASSERT_NE(x.attribute("v"), nullptr);
    EXPECT_EQ(*x.attribute("v"), "x\ty z w <\xF0\x90\x80\x80");
    ASSERT_TRUE(x.next());
    EXPECT_EQ(x.kind(), XmlStream::Kind::Text);
    EXPECT_EQ(x.text(), "t&>\nu\nv");

    // A part declared in UTF-16 (with its byte order mark) reads as UTF-8.
    const std::u16string utf16 = u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u0F40</a>";
    std::string bytes;
    for (char16_t u : utf16) bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    XmlScanner wide;
    ASSERT_TRUE(wide.openMemory(bytes, "part.xml"));
    std::string copy;
    while (wide.next()) wide.appendCurrent(copy);
    EXPECT_EQ(wide.problem(), "");
    EXPECT_EQ(copy, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE0\xBD\x80</a>");
}

// Tokens that straddle the pieces a part is inflated in (a long text, long
// attribute values, a tag cut anywhere) come out whole and in order.
TEST(OfficePackages, ScannerReadsAPartAcrossItsInflatedPieces) {
    std::string xml = "<?xml version=\"1.0\"?>\n<d xmlns:w=\"u\">";
    for (int i = 0; i < 3000; ++i) {
        xml += "<w:r><w:rPr><w:rFonts w:ascii=\"" + std::string(static_cast<std::size_t>(i % 97), 'F') +
               "\"/></w:rPr><w:t xml:space=\"preserve\">" + std::to_string(i) + " &amp; \xE0\xBD\x80</w:t></w:r>";
        if (i % 1000 == 0) xml += "<w:t>" + std::string(300000, 'x') + "</w:t>";
    }
    xml += "</d>";
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    ASSERT_NE(target, nullptr);
    zip_source_keep(target);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_file_add(z, "[Content_Types].xml", zip_source_buffer(z, "<Types/>", 8, 0), 0);
    zip_file_add(z, "part.xml", zip_source_buffer(z, xml.data(), xml.size(), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    ASSERT_EQ(zip_source_open(target), 0);
    zip_source_seek(target, 0, SEEK_END);
    std::string archive(static_cast<std::size_t>(zip_source_tell(target)), '\0');
    zip_source_seek(target, 0, SEEK_SET);
    zip_source_read(target, archive.data(), archive.size());
    zip_source_close(target);
    zip_source_free(target);

    ZipPackage package;
    ASSERT_TRUE(package.open(archive)) << package.problem();
    XmlScanner fromPackage, fromMemory;
    ASSERT_TRUE(fromPackage.open(package, package.find("part.xml")));
    ASSERT_TRUE(fromMemory.openMemory(xml, "part.xml"));
    std::string copy;
    int tokens = 0;
    while (fromPackage.next()) {
        ASSERT_TRUE(fromMemory.next());
        ASSERT_EQ(fromPackage.raw(), fromMemory.raw());
        ASSERT_EQ(fromPackage.kind(), fromMemory.kind());
        fromPackage.appendCurrent(copy);
        ++tokens;
    }
    EXPECT_EQ(fromPackage.problem(), "");
    EXPECT_FALSE(fromMemory.next());
    EXPECT_EQ(copy, xml);
    EXPECT_GE(tokens, 3000 * 8);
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
