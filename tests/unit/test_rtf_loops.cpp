// SPDX-License-Identifier: Apache-2.0
// The RTF conversion loops, end to end with the shipped tables. Where the
// glyphs a table chooses do not matter, cases compare two conversions (a
// syllable split by markup against the same syllable whole) rather than
// fixed glyph bytes.
#include <gtest/gtest.h>

#include <regex>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::string kTmwHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil TibetanMachineWeb;}"
    "{\\f2\\fnil TibetanMachineWeb1;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
// f1 is of the Unicode family, f2 is a Unicode font outside it.
const std::string kUnicodeHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fnil Microsoft Himalaya;}"
    "{\\f2\\fnil Tibetan Machine Uni;}}{\\colortbl;\\red255\\green0\\blue0;}\n";

std::string convertRtf(const std::string& rtf, const std::string& from, const std::string& to,
                       const std::string& format, StatusCode expected = kConversionDone) {
    ScratchDir dir;
    writeFile(dir.file("s.rtf"), rtf);
    EXPECT_EQ(runConversion(dir.file("s.rtf"), dir.file("t"), from, to, format, shippedTables()), expected) << rtf;
    return readFile(dir.file("t"));
}

// UTF-16LE text as UTF-8, without the byte order mark.
std::string utf8Of(const std::string& utf16) {
    std::string out;
    for (std::size_t i = 2; i + 1 < utf16.size(); i += 2) {
        unsigned cp = static_cast<unsigned char>(utf16[i]) | (static_cast<unsigned char>(utf16[i + 1]) << 8);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The text of a glyph-font RTF body: markup, groups and blanks removed.
std::string glyphText(const std::string& rtf) {
    static const std::regex markup(R"(\\[a-zA-Z]+-?[0-9]* ?|[{}\n ])");
    return std::regex_replace(rtf, markup, "");
}

std::string unicodeTmwUnicode(const std::string& body) {
    const std::string tmw = convertRtf(kUnicodeHead + body + "}", "Unicode", "TMW", "rtf");
    return tmw.substr(tmw.find("\\red255\\green0\\blue0;}") + 22);
}

}  // namespace

TEST(RtfLoops, FrameAndHeaderOfRtfTargets) {
    const std::string unicode = convertRtf(kTmwHead + "{\\stylesheet{\\s0 Normal;}}\\pard\\plain A}", "TMW",
                                           "Unicode", "rtf");
    // The colour table and the style sheet are copied byte for byte, after
    // "\uc0 " and before the body; the source family's fonts are replaced.
    EXPECT_EQ(unicode,
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 Microsoft Himalaya;}}"
              "\\ApplyBrkRules \\uc0 {\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
              "\\pard\\plain A}");
    const std::string tmw = convertRtf(kUnicodeHead + "\\pard\\plain A}", "Unicode", "TMW", "rtf");
    // No fallback follows the \uN Brellin writes: the copied body declares it.
    EXPECT_NE(tmw.find("TibetanMachineWeb9;}}\\uc0 {\\colortbl"), std::string::npos) << tmw;
    EXPECT_NE(tmw.find("{\\f12 TibetanMachineWeb;}"), std::string::npos);
    EXPECT_NE(tmw.find("{\\colortbl;\\red255\\green0\\blue0;}\\pard\\plain A}"), std::string::npos);
}

TEST(RtfLoops, GlyphFontToUnicode) {
    // Glyphs in f1 and f2 (the family's first and second font), a font switch
    // whose blank does not reach the target, Latin text around them.
    const std::string body = "\\pard\\plain\\f0 Hi {\\f1 !\\f2 !}\\par x}";
    const std::string rtf = convertRtf(kTmwHead + body, "TMW", "Unicode", "rtf");
    const std::string text = utf8Of(convertRtf(kTmwHead + body, "TMW", "Unicode", "UnicodeTXT"));
    EXPECT_NE(rtf.find("\\pard\\plain\\f0 Hi {\\f1\\u"), std::string::npos) << rtf;
    EXPECT_EQ(text.substr(0, 3), "Hi ");
    EXPECT_EQ(text.back(), 'x');
    EXPECT_TRUE(text[text.size() - 2] == '\r' || text[text.size() - 2] == '\n');
    EXPECT_GT(text.size(), 6u);  // both glyphs became Tibetan
    const std::string page = convertRtf(kTmwHead + body, "TMW", "Unicode", "webpage");
    EXPECT_EQ(page.substr(0, 47), "<html><head><meta charset=\"utf-8\"></head><body>");
    EXPECT_NE(page.find("<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#"), std::string::npos) << page;
}

TEST(RtfLoops, UnicodeEscapesAndTheirFallbacks) {
    // Every form of a \u with its fallback reads as the bare characters.
    const std::string plain = "\\u3926\\u3934\\u3956\\u3906\\u3942\\u3851";
    const std::string bare = unicodeTmwUnicode("\\pard\\plain {\\f1 " + plain + "}");
    ASSERT_FALSE(glyphText(bare).empty());
    const std::string forms[] = {
        "\\uc0 \\u3926\\u3934\\u3956\\u3906\\u3942\\u3851",
        "\\uc1 \\u3926?\\u3934?\\u3956?\\u3906?\\u3942?\\u3851?",
        "\\u3926\\'3f\\u3934\\'3f\\u3956\\'3f\\u3906\\'3f\\u3942\\'3f\\u3851\\'3f",
        "\\uc2 \\u3926??\\u3934\\'3f\\'3f\\u3956 ab\\u3906\\'81\\'40\\u3942xy\\u3851zz",
        "\\u3926 ?\\u3934?\\u-61618 ?\\u3906?\\u3942?\\u3851?",  // signed: -61618 + 65536 = 3918 (U+0F4E)
    };
    const std::string signedForm = unicodeTmwUnicode("\\pard\\plain {\\f1 \\u3926\\u3934\\u3918\\u3906\\u3942\\u3851}");
    for (const std::string& form : forms) {
        const std::string out = unicodeTmwUnicode("\\pard\\plain {\\f1 " + form + "}");
        if (form.find("-61618") != std::string::npos) EXPECT_EQ(out, signedForm) << form;
        else EXPECT_EQ(out, bare) << form;
    }
    // The \uc value is kept per group.
    EXPECT_EQ(glyphText(unicodeTmwUnicode("\\pard\\plain {\\f1 {\\uc0 }\\u3926?\\u3934?\\u3956?\\u3906?\\u3942?\\u3851?}")),
              glyphText(bare));
}

TEST(RtfLoops, SyllableSplitByMarkupConvertsAsOne) {
    const std::string whole = unicodeTmwUnicode("\\pard\\plain {\\f2 \\u3926\\u3934\\u3956\\u3906\\u3942\\u3851}");
    // Formatting inside the syllable, a font switch between fonts of the
    // family and outside it, and a line break as a control word's delimiter.
    const std::string split = unicodeTmwUnicode(
        "\\pard\\plain {\\f2 \\u3926{\\b\\u3934}\\u3956\\i\n\\u3906\\i0 \\f1 \\u3942}{\\f2 \\u3851}");
    EXPECT_EQ(glyphText(split), glyphText(whole));
    // The formatting is written after the syllable, not lost.
    EXPECT_NE(split.find("{\\b}"), std::string::npos) << split;
    EXPECT_NE(split.find("\\i \\i0 "), std::string::npos) << split;
}

TEST(RtfLoops, TextOfOtherKindsInAUnicodeDocument) {
    // Latin, an escaped Latin-1 letter, a Chinese character as \u, two escapes,
    // and a typographic quote: all stay what they were. Escapes are read by
    // the code page in force: code page 1252 when the document names none
    // (two escapes, two letters), the font's \fcharset134 (one Chinese
    // character), the document's \ansicpg936.
    const std::string body =
        "\\pard\\plain {\\f0 Ab \\u233\\'e9 \\u20013\\'3f \\'d6\\'d0\\rquote  \\{x\\}\\~y}\\par z}";
    const std::string text = utf8Of(convertRtf(kTmwHead + body, "TMW", "Unicode", "UnicodeTXT"));
    EXPECT_EQ(text, "Ab \xC3\xA9 \xE4\xB8\xAD \xC3\x96\xC3\x90\xE2\x80\x99 {x}\xC2\xA0y\nz");

    struct Case {
        std::string head;
        std::string body;
        std::string expected;
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f5\\fcharset134 SimSun;}}",
         "\\pard\\plain {\\f5 \\'d6\\'d0\\'ce\\'c4}{\\f0 Gr\\'fc\\'dfe}}", "\xE4\xB8\xAD\xE6\x96\x87Gr\xC3\xBC\xC3\x9F" "e"},
        {"{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0 Times New Roman;}}",
         "\\pard\\plain \\'d6\\'d0 \xce\xc4}", "\xE4\xB8\xAD \xE6\x96\x87"},
        {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Times New Roman;}}", "\\pard\\plain \\'f2\\'e5\\'ea\\'f1\\'f2}",
         "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82"},
    };
    for (const Case& k : cases) {
        const std::string out = utf8Of(convertRtf(k.head + k.body, "TMW", "Unicode", "UnicodeTXT"));
        EXPECT_EQ(out, k.expected) << k.head << k.body;
    }
}

TEST(RtfLoops, TextLoopKeepsOnlyTheText) {
    const std::string body =
        "{\\info{\\title Title words}}"
        "before body\\pard\\plain One{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt link}} two"
        "{\\*\\bkmkstart mark}{\\footnote note words}"
        "{\\*\\atnid R}{\\*\\annotation{\\*\\atndate 0}annotation words} three{\\v hidden}\\line four"
        "{\\shp{\\*\\shpinst shape words}} five\\bullet\\par}";
    EXPECT_EQ(utf8Of(convertRtf(kTmwHead + body, "TMW", "Unicode", "UnicodeTXT")),
              "before bodyOnelink two three\nfour five\xE2\x80\xA2\n");
}

TEST(RtfLoops, SingleByteGlyphEncodings) {
    // In a "TM" source font the escape e9 is glyph 233 of that font, and a
    // raw byte above 0x80 is a glyph too.
    const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 TibetanMachine;}}";
    const std::string escaped = utf8Of(convertRtf(head + "\\pard\\plain{\\f1 \\'e9}}", "TM", "Unicode", "UnicodeTXT"));
    const std::string raw = utf8Of(convertRtf(head + "\\pard\\plain{\\f1 \xe9}}", "TM", "Unicode", "UnicodeTXT"));
    EXPECT_FALSE(escaped.empty());
    EXPECT_EQ(escaped, raw);
}

TEST(RtfLoops, UnbalancedAndTruncatedSources) {
    // An extra closing brace, a source that ends inside a control word or
    // after a lead byte: the run still ends with "Conversion Is Done!".
    for (const std::string& body : {std::string("\\pard\\plain x}}}y"), std::string("\\pard\\plain x\\par"),
                                    std::string("\\pard\\plain x\\'e"), std::string("\\pard\\plain x\xd6"),
                                    std::string("\\pard\\plain x\\"), std::string(300, '{')}) {
        convertRtf(kTmwHead + body, "TMW", "Unicode", "rtf");
        convertRtf(kTmwHead + body, "TMW", "Unicode", "UnicodeTXT");
        convertRtf(kUnicodeHead + body, "Unicode", "TMW", "rtf");
    }
}

TEST(RtfLoops, LatinAfterConvertedTextReturnsToItsFont) {
    // Text after a converted run in the same group goes back to the group's
    // font (a blank looks the same in any font and does not); a group that
    // closes brings its outer font back by itself.
    const std::string out =
        unicodeTmwUnicode("\\pard\\plain{\\f2 \\u3904?\\u3851? abc \\u3904?{\\b x}}{\\f0 y}\\par}");
    const std::regex expected(R"(\\pard\\plain\{\\f2 \\f[0-9]+ [^\\]+\\f2  abc \\f[0-9]+ [^\\{]+\{\\b \\f2 x\}\}\{\\f0 y\}\\par\}\})");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST(RtfLoops, TextOfDocumentsAsWordProcessorsWriteThem) {
    // Where the body starts, which font \plain and a missing \deff give, hidden
    // text, layout words, parts that are no text, and glyph bytes spelt as \uN
    // (the character of the font's code page, U+F000 + byte, or a made-up
    // private-use character whose fallback is the byte).
    struct Case {
        const char* name;
        std::string rtf;
        const char* expected;
    };
    const std::string tmw = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 TibetanMachineWeb;}}";
    const std::string tm = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 TibetanMachine;}}";
    const std::string tmByte8c = utf8Of(convertRtf(tm + "\\f1 \\'8c}", "TM", "Unicode", "UnicodeTXT"));
    const std::string tmByte8d = utf8Of(convertRtf(tm + "\\f1 \\'8d}", "TM", "Unicode", "UnicodeTXT"));
    ASSERT_FALSE(tmByte8c.empty());
    const Case cases[] = {
        {"paragraphs in groups", tmw + "\n{\\pard \\f0 Hello {\\f1 !-} world\\par}\n{\\pard x\\par}}", "Hello ཀ་ world\nx\n"},
        {"text before any \\pard", tmw + "\\f1 !-\\par}", "ཀ་\n"},
        {"unbraced font table", "{\\rtf1\\ansi\\deff0{\\fonttbl\\f0\\fswiss Arial;\\f1\\fnil TibetanMachineWeb;}\\f1\\fs36 !-\\par}",
         "ཀ་\n"},
        {"\\plain returns to the default font", tmw + "\\f1 !-\\plain  abc}", "ཀ་ abc"},
        {"default font of the source family", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 TibetanMachineWeb;}}!-}", "ཀ་"},
        {"\\v0 ends hidden text", tmw + "A\\v  B\\v0  C{\\v D}E}", "A CE"},
        {"layout words", tmw + "a\\tab b\\line c\\cell d\\cell\\row e\\sect f\\page g\\~h\\-i\\_j}", "a\tb\nc\td\ne\nf\ng\xC2\xA0hi-j"},
        {"no text in pictures, fields, objects, \\* parts", tmw +
             "\\f1 !{\\pict\\wmetafile8 2d2d}{\\field{\\fldinst PAGE 21}{\\fldrslt -}}{\\object{\\*\\objdata 2121}}"
             "{\\*\\bkmkstart a}{\\listtable{\\list{\\leveltext \\'01!;}}}}", "ཀ་"},
        {"glyph bytes as \\uN", tmw + "\\f1\\uc1 \\u33\\'21\\u61485 ?}", "ཀ་"},
        {"code page character of a byte", tm + "\\f1\\uc1 \\u338\\'8c}", tmByte8c.c_str()},
        {"private-use stand-in of a byte", tm + "\\f1\\uc1 \\u61837\\'8d}", tmByte8d.c_str()},
    };
    for (const Case& k : cases) {
        const std::string from = k.rtf.find("TibetanMachine;") != std::string::npos ? "TM" : "TMW";
        EXPECT_EQ(utf8Of(convertRtf(k.rtf, from, "Unicode", "UnicodeTXT")), k.expected) << k.name;
    }
}

TEST(RtfLoops, PartsThatAreNoTextReachAnRtfTargetUnchanged) {
    const std::string kept[] = {"{\\pict\\wmetafile8 2d2d21}", "{\\*\\fldinst HYPERLINK \"http://x/y\"}",
                                "{\\*\\bkmkstart !-}", "{\\*\\themedata 2d21}", "{\\object{\\*\\objdata 2121}}"};
    std::string body = "\\pard\\plain\\f1 !";
    for (const std::string& k : kept) body += k;
    body += "-\\par}";
    const std::string target = convertRtf(kTmwHead + body, "TMW", "Unicode", "rtf");
    for (const std::string& k : kept) EXPECT_NE(target.find(k), std::string::npos) << k << "\n" << target;
    // A Word-style run whose dropped words end on a line break before text.
    const std::string word = convertRtf(kUnicodeHead + "\\pard\\plain\\ltrch\\loch\nEnglish\\hich\n\\u3904?}", "Unicode",
                                        "TMW", "rtf");
    EXPECT_NE(word.find("\\ltrch{}English"), std::string::npos) << word;
}

TEST(RtfLoops, EmittersUnicodeCharactersNeedNoFallback) {
    // The NS emitter writes \uN for Tibetan without a code, then the next
    // code: the copied body declares \uc0, so a reader keeps that code.
    const std::string head = "{\\rtf1\\ansi\\uc1\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1 Microsoft Himalaya;}}";
    const std::string ns = convertRtf(head + "\\pard\\plain\\f1\\u3926?\\u3904?\\u4018?\\u3851?\\u3940?\\u3954?\\u3942?\\par}",
                                      "Unicode", "NS", "rtf");
    EXPECT_NE(ns.find("}}\\uc0 "), std::string::npos) << ns;
    ScratchDir dir;
    writeFile(dir.file("ns.rtf"), ns);
    ASSERT_EQ(runConversion(dir.file("ns.rtf"), dir.file("u"), "NS", "Unicode", "UnicodeTXT", shippedTables()),
              kConversionDone);
    EXPECT_EQ(utf8Of(readFile(dir.file("u"))), "བཀྲ་ཤིས\n");
}
