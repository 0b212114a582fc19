// SPDX-License-Identifier: Apache-2.0
// Inspection: which fonts a document sets its characters in, and the source
// encoding chosen from them (the family with the most characters, Unicode
// Tibetan, a transliteration scheme, or none with candidates).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/detect/Detect.h"

namespace brellin {
namespace {

// One document, the encoding inspectBytes should choose for it, and a prefix of the candidate list
// it should report.
struct Case {
    const char* name;
    std::string bytes;
    EncodingId chosen;
    std::vector<EncodingId> candidates;  // the first ones, in order
};

TEST(Inspect, ChoosesTheEncodingThatCarriesTheMostText) {
    // Times New Roman carries the plain text, which counts for no Tibetan family; TMW on f1
    // carries three characters and Dedris-a on f2 carries eight, so NewSambhota leads.
    const std::string tmwAndDedris =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 TibetanMachineWeb;}{\\f2 Dedris-a;}}"
        "{\\f1 !\"#} {\\f2 abcdefgh} plain text\\par}";
    const Case cases[] = {
        {"the family with more characters wins", tmwAndDedris, EncodingId::NewSambhota,
         {EncodingId::NewSambhota, EncodingId::TMW}},
        {"\\plain returns to \\deff, a TMW font",
         "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Dedris-a;}{\\f1 TibetanMachineWeb;}}{\\f0 ab}\\plain abcdef}",
         EncodingId::TMW, {EncodingId::TMW, EncodingId::NewSambhota}},
        {"a tie is for the user", "{\\rtf1{\\fonttbl{\\f1 TibetanMachineWeb;}{\\f2 Dedris-a;}}{\\f1 ab}{\\f2 cd}}",
         EncodingId::None, {EncodingId::TMW, EncodingId::NewSambhota}},
        {"Unicode Tibetan in a Latin font outweighs a glyph font",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 TibetanMachineWeb;}}{\\f1 a}\\u3904?\\u3905?\\u3851?}",
         EncodingId::Unicode, {EncodingId::Unicode, EncodingId::TMW}},
        {"pictures and \\*-destinations are no text",
         "{\\rtf1{\\fonttbl{\\f1 TibetanMachineWeb;}{\\f2 Dedris-a;}}{\\f2 ab}{\\f1{\\pict 0102030405}"
         "{\\*\\bkmkstart xyzxyz}}}",
         EncodingId::NewSambhota, {EncodingId::NewSambhota, EncodingId::TMW}},
        {"a page's class rule and a face attribute",
         "<html><head><style type=\"text/css\">.t { font-family: 'Dedris-a', serif }</style></head><body>"
         "<p class=\"t\">abcdef</p><font face=\"TibetanMachineWeb\">ab</font></body></html>",
         EncodingId::NewSambhota, {EncodingId::NewSambhota, EncodingId::TMW}},
        {"nested elements inherit the face",
         "<HTML><BODY><SPAN style=\"font-family:TibetanMachineWeb\"><b>abc</b></SPAN>x</BODY></HTML>",
         EncodingId::TMW, {EncodingId::TMW}},
        {"a family named and unused", "{\\rtf1{\\fonttbl{\\f1 TibetanMachineWeb;}}hello there}", EncodingId::TMW,
         {EncodingId::TMW}},
        {"UTF-8 Tibetan text", "\xE0\xBD\x96\xE0\xBD\x80\xE0\xBE\xB2\xE0\xBC\x8B", EncodingId::Unicode,
         {EncodingId::Unicode}},
        {"EWTS", "byang chub sems dpa' rnams la phyag 'tshal lo/", EncodingId::Wylie, {EncodingId::Wylie}},
        {"ACIP", "BYANG CHUB SEMS DPA' RNAMS LA PHYAG 'TSHAL LO/", EncodingId::ACIP, {EncodingId::ACIP}},
        {"ALA-LC in UTF-8", "Śes rab sñiṅ po. bkaʼ ʼgyur.", EncodingId::LCWylie, {EncodingId::LCWylie}},
        {"English", "The quick brown fox jumps over the lazy dog again and again.", EncodingId::None, {}},
    };
    for (const Case& c : cases) {
        const Inspection in = inspectBytes(c.bytes);
        EXPECT_EQ(in.chosen, c.chosen) << c.name;
        // Only a prefix of the candidates is compared, and this assertion stops the case before
        // the loop indexes past a shorter list.
        ASSERT_GE(in.candidates.size(), c.candidates.size()) << c.name;
        for (std::size_t i = 0; i < c.candidates.size(); ++i) EXPECT_EQ(in.candidates[i], c.candidates[i]) << c.name;
    }
}

TEST(Inspect, CountsCharactersPerFontAndNamesThemWhenNothingIsFound) {
    // Dedris-a carries abc, Dedris-vowa carries d, Dedris-b carries nothing, and f0's two escaped
    // bytes make one double-byte character in its character set.
    const Inspection in = inspectBytes(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Dedris-a;}{\\f2 Dedris-vowa;}"
        "{\\f3 Dedris-b;}}{\\f1 abc}{\\f2 d}{\\f0 \\'d6\\'d0}}");
    ASSERT_EQ(in.fonts.size(), 4u);
    EXPECT_EQ(in.fonts[0].name, "宋体");  // decoded by its character set
    EXPECT_EQ(in.fonts[0].characters, 1);  // one double-byte character
    EXPECT_EQ(in.fonts[1].characters, 3);
    EXPECT_EQ(in.fonts[2].characters, 1);
    EXPECT_EQ(in.fonts[3].characters, 0);
    // The hint lists the two Dedris fonts that carry characters and leaves out Dedris-b, which
    // carries none.
    EXPECT_EQ(nothingFoundHint(in, EncodingId::TMW),
              "no Tibetan Machine Web text found; the document uses Dedris-a, Dedris-vowa: try --from NewSambhota");
    EXPECT_EQ(in.format, FileFormat::Rtf);
    // The document stays windows-1252 even though f0 declares a character set of its own.
    EXPECT_EQ(in.characterSet, "windows-1252");
}

TEST(Inspect, JsonHasEveryKeyAndEscapesNames) {
    Inspection in = inspectBytes("<html><body><font face='A\"b\\c'>x</font></body></html>");
    in.path = "dir/\x01name\xFF.html";
    const std::string json = inspectionJson(in);
    // Each key is looked up as a substring, so the check holds whatever the key order or any extra
    // keys; the face name's quote and backslash must come out escaped.
    for (const char* key : {"\"file\": \"dir/\\u0001name\xEF\xBF\xBD.html\"", "\"readable\": true",
                            "\"format\": \"webpage\"", "\"characterSet\": \"gbk\"", "\"bytesRead\": ", "\"complete\": true",
                            "{\"name\": \"A\\\"b\\\\c\", \"declaredIn\": \"face attribute\", \"encoding\": null, "
                            "\"characters\": 1}",
                            "\"unicodeTibetan\": 0", "\"latinWords\": 1", "\"schemes\": [{\"encoding\": ",
                            "\"scheme\": ", "\"encoding\": null, \"candidates\": ["})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    Inspection missing = inspectFile("/nonexistent/file.rtf");
    EXPECT_FALSE(missing.readable);
    // An unreadable file gives only its path and readable: false.
    EXPECT_EQ(inspectionJson(missing), "{\"file\": \"/nonexistent/file.rtf\", \"readable\": false}");
}

}  // namespace
}  // namespace brellin

namespace brellin {
namespace {

// Every document of the fuzz corpora (broken RTF, pages, text) is inspected
// without harm, also as each of the other formats.
TEST(Inspect, FuzzCorporaAreInspectedWithoutHarm) {
    namespace fs = std::filesystem;
    // BRELLIN_SOURCE_DIR must be defined by the build; the directory iterator throws if the corpus
    // is absent, which fails the test.
    const fs::path corpora = fs::path(BRELLIN_SOURCE_DIR) / "fuzz" / "corpus";
    int documents = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpora)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each document runs with no hint and as each of three formats; the JSON is discarded
        // because only finishing the run matters.
        for (FileFormat hint : {FileFormat::None, FileFormat::Rtf, FileFormat::WebPage, FileFormat::UnicodeText})
            (void)inspectionJson(inspectBytes(bytes, hint));
        ++documents;
    }
    // Requiring more than 100 documents keeps an empty or misplaced corpus from passing with
    // nothing inspected.
    EXPECT_GT(documents, 100);
}

}  // namespace
}  // namespace brellin
