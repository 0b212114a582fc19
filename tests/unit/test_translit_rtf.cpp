// SPDX-License-Identifier: Apache-2.0
// RTF documents in a transliteration scheme: text in a Latin font is
// transliteration and is converted word by word; text in any other font is
// carried over; the document's markup stays in an RTF target.
#include <gtest/gtest.h>

#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const char* const kList = "bkra\nshis\nbde\nlegs\nka\nba\n";
const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil TibetanMachineWeb;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;}\n\\pard\\plain ";
// bkra shis bde legs in Unicode RTF, with a tsheg after each syllable but the last.
const std::string kBkraShis =
    "\\u3926 \\u3904 \\u4018 \\u3851 \\u3940 \\u3954 \\u3942 \\u3851 \\u3926 \\u3921 \\u3962 \\u3851 \\u3939 \\u3962 "
    "\\u3906 \\u3942 ";

std::string convert(const std::string& body, const char* format) {
    ScratchDir dir;
    writeSchemeTables(dir.path(), EncodingId::Wylie, kList);
    writeFile(dir.file("source.rtf"), kHead + body + "}");
    EXPECT_EQ(runConversion(dir.file("source.rtf"), dir.file("target"), "Wylie", "Unicode", format, dir.path() + "/"),
              kConversionDone);
    return readFile(dir.file("target"));
}

std::string utf8OfUnicodeText(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int cp = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (cp == 0xFEFF) continue;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace

TEST(TransliterationRtf, RtfTargetConvertsLatinFontTextAndKeepsTheRest) {
    const std::string out = convert("\\f0\\fs24 Notes: {\\b bkra shis bde legs} and \\f1 abc\\f0  caf\\'e9.\\par\n", "rtf");
    // The head with the Unicode font added, the colour table copied.
    EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil "
                        "TibetanMachineWeb;}{\\f3 Microsoft Himalaya;}}\\uc0 {\\colortbl;\\red255\\green0\\blue0;}",
                        0),
              0u)
        << out;
    // Font sizes become 18 points; bold stays around the converted words.
    EXPECT_NE(out.find("\\fs36 \\f0 Notes:"), std::string::npos) << out;
    EXPECT_NE(out.find("{\\b \\f3 " + kBkraShis + "}"), std::string::npos) << out;
    // Text in the Tibetan glyph font is carried over in its own font; an
    // escaped e-acute in a Latin font is copied as it stood.
    EXPECT_NE(out.find("\\f1 abc\\f0  caf\\'e9\\f0 .\\par"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '}');
}

TEST(TransliterationRtf, TextTargets) {
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"\\f0 Notes: bkra shis bde legs/ and \\f1 abc\\f0  caf\\'e9.\\par end", "Notes: བཀྲ་ཤིས་བདེ་ལེགས། and abc café.\nend"},
        // A group that sets no font is in the default font: transliterated.
        {"\\f1 abc {bkra shis bde legs}", "abc བཀྲ་ཤིས་བདེ་ལེགས"},
        // \u below 256 is a letter; Unicode Tibetan passes through; fallback characters are skipped.
        {"\\uc1 \\u98?\\u107?\\u114?a ka \\u3904?\\u3851?", "བཀྲ་ཀ་ཀ་"},
        // Header tables, fields' instructions and annotations are no text.
        {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt bkra shis}}", "བཀྲ་ཤིས"},
    };
    for (const Case& k : cases) EXPECT_EQ(utf8OfUnicodeText(convert(k.body, "UnicodeTXT")), k.expected) << k.body;
}

TEST(TransliterationRtf, WebPageTarget) {
    // A line break of the source text reaches the page as a line feed (written
    // at once, before the run still being collected).
    const std::string page = convert("\\f0 bkra shis \nbde legs \\f1 a<b\\par", "webpage");
    EXPECT_EQ(page,
              "<html><head><meta charset=\"utf-8\"></head><body>\n"
              "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3926;&#3904;&#4018;&#3851;&#3940;&#3954;&#3942;&#3851;"
              "&#3926;&#3921;&#3962;&#3851;&#3939;&#3962;&#3906;&#3942;&#3851;</font>"
              "<font face=\"Times New Roman\" size=5>a&#60;b<br></font></body></html>");
}
