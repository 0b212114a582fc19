// SPDX-License-Identifier: Apache-2.0
// Whole web pages through the head reader and the body loop, with the
// shipped tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct Page {
    StatusCode status;
    std::string output;
};

Page convertPage(const std::string& page, const std::string& from, const std::string& to, const std::string& format,
                 const std::string& tables = shippedTables(), const std::string& stylesheet = "null") {
    ScratchDir dir;
    writeFile(dir.file("source.html"), page);
    Page p;
    p.status = runConversion(dir.file("source.html"), dir.file("target"), from, to, format, tables, stylesheet);
    p.output = fileExists(dir.file("target")) ? readFile(dir.file("target")) : "";
    return p;
}

// The Tibetan code points written as numeric references (or "\u" words), in order.
std::vector<int> tibetanOf(const std::string& text) {
    std::vector<int> codes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t digits = 0;
        if (text.compare(i, 2, "&#") == 0) digits = i + 2;
        else if (text.compare(i, 2, "\\u") == 0) digits = i + 2;
        else continue;
        int value = 0;
        std::size_t j = digits;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') value = value * 10 + (text[j++] - '0');
        if (j > digits && value >= 0x0F00 && value <= 0x0FFF) codes.push_back(value);
    }
    return codes;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Tibetan in numeric references: བཀྲ་ཤིས་ བདེ་ལེགས།
const char* const kTibetanReferences =
    "&#3926;&#3904;&#4018;&#3851;&#3940;&#3954;&#3942;&#3851;&#3926;&#3921;&#3962;&#3851;&#3939;&#3962;&#3906;&#3942;"
    "&#3853;";

std::string unicodePage() {
    return std::string("<!DOCTYPE html>\n<html><head><title>T</title></head>\n<body>\n<p class=MsoNormal>Hello, ") +
           "<span lang=BO style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">" + kTibetanReferences +
           "</span> &amp; good bye.</p>\n</body></html>\n";
}

}  // namespace

TEST(WebPageBody, UnicodePageToTmwAndBack) {
    const Page tmw = convertPage(unicodePage(), "Unicode", "TMW", "webpage");
    ASSERT_EQ(tmw.status, kConversionDone);
    EXPECT_TRUE(contains(tmw.output, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>T</title></head>\n<body>\n"));
    EXPECT_TRUE(contains(tmw.output, "<p class=MsoNormal>Hello, "));
    EXPECT_TRUE(contains(tmw.output, "face=\"TibetanMachineWeb"));
    EXPECT_TRUE(contains(tmw.output, " &amp; good bye.</p>"));
    EXPECT_TRUE(tibetanOf(tmw.output).empty());

    const Page back = convertPage(tmw.output, "TMW", "Unicode", "webpage");
    ASSERT_EQ(back.status, kConversionDone);
    EXPECT_EQ(tibetanOf(back.output), tibetanOf(unicodePage()));
    EXPECT_TRUE(contains(back.output, "<p class=MsoNormal>Hello, "));
}

TEST(WebPageBody, UnicodePageToTmwRtf) {
    const std::string page = std::string("<html><body>\n<p>Om ") + kTibetanReferences + "</p><p>x</p></body></html>";
    const Page rtf = convertPage(page, "Unicode", "TMW", "rtf");
    ASSERT_EQ(rtf.status, kConversionDone);
    EXPECT_EQ(rtf.output.rfind("{\\rtf1", 0), 0u);
    EXPECT_TRUE(contains(rtf.output, "Om \\fs28 \\f33 "));
    EXPECT_TRUE(contains(rtf.output, "\\par "));
    EXPECT_FALSE(contains(rtf.output, "<p>"));
    EXPECT_FALSE(contains(rtf.output, "&#"));
    EXPECT_EQ(rtf.output.back(), '}');
}

TEST(WebPageBody, TmwPageWithAClassRuleOrAnExternalStylesheet) {
    const std::string body = "<p>Tashi <span class=tib>0Y-0v-</span> delek &amp; more</p>\n</body></html>";
    const std::string withBlock =
        "<html><head><style>\n<!--\nspan.tib {font-family:TibetanMachineWeb}\n-->\n</style></head><body>\n" + body;
    const Page a = convertPage(withBlock, "TMW", "Unicode", "webpage");
    ASSERT_EQ(a.status, kConversionDone);
    EXPECT_TRUE(contains(a.output, "<p>Tashi <span style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#"));
    EXPECT_TRUE(contains(a.output, "</span> delek &amp; more</p>"));
    EXPECT_TRUE(contains(a.output, "span.tib {font-family:TibetanMachineWeb}"));
    EXPECT_EQ(tibetanOf(a.output).size(), 7u);

    ScratchDir dir;
    writeFile(dir.file("page.css"), "/* rules */\nspan.tib { font-family: \"TibetanMachineWeb\" }\n");
    const std::string plain = "<html><head></head><body>\n" + body;
    const Page b = convertPage(plain, "TMW", "Unicode", "webpage", shippedTables(), dir.file("page.css"));
    ASSERT_EQ(b.status, kConversionDone);
    EXPECT_EQ(tibetanOf(b.output), tibetanOf(a.output));
    EXPECT_TRUE(contains(b.output, "</span> delek &amp; more</p>"));

    const Page none = convertPage(plain, "TMW", "Unicode", "webpage");
    EXPECT_TRUE(tibetanOf(none.output).empty()) << "without the rule nothing is TMW text";
    EXPECT_TRUE(contains(none.output, "<span class=tib>0Y-0v-</span>"));
}

TEST(WebPageBody, WyliePageKeepsItsMarkup) {
    ScratchDir tables;
    for (const char* f : {"Wylie2Uni.tbl", "CP936toUnicodeTable.TXT"})
        std::filesystem::copy_file(shippedTables() + f, tables.file(f));
    std::filesystem::copy_file(fixtureTables("translit-rtf") + "WylieTibetanSyllable.tbl",
                               tables.file("WylieTibetanSyllable.tbl"));
    const std::string page =
        "<html><head><title>W</title></head><body>\n<p align=center>bkra shis bde\r\nlegs/ <i>and some English "
        "here</i></p>\n<p><span style='font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;</span> po</p>\n</body></html>\n";
    const Page p = convertPage(page, "Wylie", "Unicode", "webpage", tables.path() + "/");
    ASSERT_EQ(p.status, kConversionDone);
    EXPECT_TRUE(contains(p.output, "<html><head><meta charset=\"utf-8\"><title>W</title></head><body>\n<p align=center>&#3926;&#3904;&#4018;"));
    EXPECT_TRUE(contains(p.output, "&#3939;&#3962;&#3906;&#3942;&#3853; <i>and some English here</i></p>"))
        << "the line break between bde and legs separates the words";
    EXPECT_TRUE(contains(p.output, "<span style='font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;</span> &#3924;&#3964;</p>"));
}

TEST(WebPageBody, SyllableSplitBySpanAndSubscripts) {
    // ག + <span>ྲ</span> + ་ : one syllable, one stack, in RTF.
    const std::string split = "<html><body>&#3906;<span>&#4018;</span>&#3851;</body></html>";
    const Page whole = convertPage("<html><body>&#3906;&#4018;&#3851;</body></html>", "Unicode", "TMW", "rtf");
    const Page rtf = convertPage(split, "Unicode", "TMW", "rtf");
    ASSERT_EQ(rtf.status, kConversionDone);
    EXPECT_EQ(rtf.output, whole.output);
    // In a web page the span tags are written, and release the syllable.
    const Page web = convertPage(split, "Unicode", "TMW", "webpage");
    EXPECT_TRUE(contains(web.output, "<span>"));
    EXPECT_TRUE(contains(web.output, "</span>"));
    // Sub tags inside a syllable are dropped, opening and closing alike.
    const Page sub = convertPage("<html><body>&#3906;<sub>&#4018;</sub>&#3851;<b>x</b></body></html>", "Unicode",
                                 "TMW", "webpage");
    const Page plain = convertPage("<html><body>&#3906;&#4018;&#3851;<b>x</b></body></html>", "Unicode", "TMW",
                                   "webpage");
    EXPECT_EQ(sub.output, plain.output) << "both sub tags dropped";
    // Around other text, sub and sup (with attributes or without) stay.
    const Page styledSup =
        convertPage("<html><body>a<sup class=x>2</sup>b H<SUB>2</SUB>O</body></html>", "Unicode", "TMW", "webpage");
    EXPECT_EQ(styledSup.output,
              "<html><meta charset=\"utf-8\"><body>a<sup class=x>2</sup>b H<SUB>2</SUB>O</body></html>");
}

TEST(WebPageBody, CharactersByKind) {
    struct Case {
        const char* from;
        const char* format;
        std::string body;
        std::string expected;  // the target between the frame and its end
    };
    const Case cases[] = {
        // A code page 936 pair goes to the wide buffer; to Unicode it becomes a reference.
        {"TMW", "webpage", "x\xB2\xD8y", "x\xE8\x97\x8Fy"},
        {"Unicode", "webpage", "x\xB2\xD8y", "x\xE8\x97\x8Fy"},  // read once, written as the character it is
        // A lone byte above 128 before a tag does not swallow it.
        {"TMW", "webpage", "caf\xE9</p>", "caf\xC3\xA9</p>"},
        // A line break inside text is a blank; between tags it is kept.
        {"Unicode", "webpage", "<p>one\ntwo</p>\n<p>x</p>", "<p>one two</p>\n<p>x</p>"},
        {"Unicode", "rtf", "<b>one\r\ntwo</b>", "\\f0 one two"},
        // A declaration in the body is copied and reaches no buffer.
        {"Unicode", "webpage", "a<!DOCTYPE x>b", "a<!DOCTYPE x>b"},
        {"Unicode", "rtf", "a<!-- <p> -->b", "\\f0 a\\f0 b"},
        // Named references: copied in a web page, decoded elsewhere.
        {"Unicode", "webpage", "a&nbsp;b&lt;c", "a&nbsp;b&lt;c"},
        {"Unicode", "rtf", "a&lt;b&madeup;c", "\\f0 a<b&madeup;c"},
        {"Unicode", "rtf", "a&nbsp;b", "\\f0 \\'a0b"},  // a no-break space: Latin text, code page 1252
    };
    for (const Case& k : cases) {
        const std::string page = "<html><body>" + k.body + "</body></html>";
        const Page p = convertPage(page, k.from, k.from == std::string("Unicode") ? "TMW" : "Unicode", k.format);
        SCOPED_TRACE(p.output);
        ASSERT_EQ(p.status, kConversionDone) << k.body;
        if (std::string(k.format) == "webpage") {
            // The page declares no charset: its target declares UTF-8 and is written in it.
            EXPECT_EQ(p.output, "<html><meta charset=\"utf-8\"><body>" + k.expected + "</body></html>") << k.body;
        } else {
            EXPECT_TRUE(contains(p.output, k.expected)) << k.body << "\n" << p.output;
        }
    }
}

TEST(WebPageBody, LongLinesAreBrokenOnlyInsideTags) {
    // A long line gets its line feed inside the next tag, never inside text.
    const std::string text(250, 'a');
    const Page p = convertPage("<html><body>" + text + "</body></html>", "Unicode", "TMW", "webpage");
    ASSERT_EQ(p.status, kConversionDone);
    EXPECT_EQ(p.output, "<html><meta charset=\"utf-8\"><body>" + text + "</body\n></html>");
    // A long Tibetan line to a glyph font and back: every syllable whole.
    std::string references;
    for (int i = 0; i < 60; ++i) references += "&#3926;&#3904;&#4018;&#3851;<b>x</b>";
    const Page tmw = convertPage("<html><body>" + references + "</body></html>", "Unicode", "TMW", "webpage");
    const Page back = convertPage(tmw.output, "TMW", "Unicode", "webpage");
    ASSERT_EQ(back.status, kConversionDone);
    EXPECT_NE(back.output.find('\n'), std::string::npos);
    for (std::size_t at = back.output.find('\n'); at != std::string::npos; at = back.output.find('\n', at + 1))
        EXPECT_EQ(back.output.substr(at + 1, 1), ">") << "a line feed outside a tag at " << at;
}

TEST(WebPageBody, HeadsAndEnds) {
    // A body tag in capitals is found.
    const Page caps = convertPage("<HTML><BODY BGCOLOR=white>x &#3904;</BODY></HTML>", "Unicode", "TMW", "rtf");
    EXPECT_EQ(caps.status, kConversionDone);
    // A page without a body tag ends with 28, and the failed run leaves no
    // target (the Unicode RTF opening it had written is thrown away).
    const Page none = convertPage("<html><head></head></html>", "TMW", "Unicode", "rtf");
    EXPECT_EQ(none.status, kEndOfFile);
    EXPECT_EQ(none.output, "");
    // A page that ends inside a tag still writes all the text before it.
    const Page cut = convertPage("<html><body>abc &#3904;&#3851;<p cla", "Unicode", "TMW", "webpage");
    EXPECT_EQ(cut.status, kConversionDone);
    // A page that declares no charset gets a UTF-8 declaration (here, without a head, before its body).
    EXPECT_TRUE(contains(cut.output, "<html><meta charset=\"utf-8\"><body>abc <font size=4>"));
    EXPECT_TRUE(contains(cut.output, "</font>"));
    // The head of a page goes to a web-page target only.
    const Page text = convertPage("<html><head><title>t</title></head><body>a<br>b</body></html>", "Unicode", "NS",
                                  "UnicodeTXT");
    EXPECT_EQ(text.status, kConversionDone);
    EXPECT_EQ(text.output, std::string("\xFF\xFE" "a\0\n\0b\0", 8));
}

TEST(WebPageBody, RandomPagesConvertWithoutHarm) {
    // Markup-heavy random bytes after a body tag, through the web-page paths:
    // every run ends with a status and nothing is written out of bounds
    // (the sanitizer build checks the latter).
    const std::string alphabet = "<<>>&&#;=='\"/ !-abcpxyzBODY0123456789\r\n\t\xB2\xD8\xE9\xFF";
    std::uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    ScratchDir dir;
    writeFile(dir.file("s.css"), "p.a, .b {font-family:TibetanMachineWeb} div > p {x:y} /* c */ span {font-family:X");
    const struct {
        const char* from;
        const char* to;
        const char* format;
    } paths[] = {{"Unicode", "TMW", "webpage"}, {"Unicode", "TMW", "rtf"}, {"TMW", "Unicode", "webpage"},
                 {"TMW", "Unicode", "UnicodeTXT"}, {"Bzd", "Unicode", "rtf"}, {"Unicode", "Wylie", "webpage"}};
    for (int page = 0; page < 120; ++page) {
        std::string text = "<html><head><style>p.a {font-family:TibetanMachineWeb}</style></head><body>";
        const int length = 200 + static_cast<int>(next() % 3000);
        for (int i = 0; i < length; ++i) {
            const std::uint32_t r = next();
            if (r % 11 == 0) text += "&#" + std::to_string(0x0F40 + r % 0x60) + ";";
            else if (r % 13 == 0) text += "<span class=a>";
            else if (r % 17 == 0) text += "</span>";
            else text.push_back(alphabet[r % alphabet.size()]);
        }
        for (const auto& p : paths) {
            const Page out = convertPage(text, p.from, p.to, p.format, shippedTables(), dir.file("s.css"));
            EXPECT_TRUE(out.status == kConversionDone || out.status == kEndOfFile)
                << p.from << " to " << p.to << " " << p.format << ": status " << out.status;
        }
    }
}

TEST(WebPageBody, BlanksAndLatinInsideAConvertingSpanStay) {
    const Page fromUnicode = convertPage(
        "<html><body><span style='font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;&#3853; &#3905; abc</span></body></html>",
        "Unicode", "TMW", "webpage");
    ASSERT_EQ(fromUnicode.status, kConversionDone);
    EXPECT_TRUE(contains(fromUnicode.output, "</font></font> <font size=4>"));
    EXPECT_TRUE(contains(fromUnicode.output, "</font></font> abc</span>"));
    // A blank after a letter stays; one typed after a tsheg goes (blanks for line breaking).
    const Page toUnicode =
        convertPage("<html><body><font face=TibetanMachineWeb>0Y- 0v- / 0v</font></body></html>", "TMW", "Unicode",
                    "webpage");
    EXPECT_EQ(toUnicode.output,
              "<html><meta charset=\"utf-8\"><body><font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3926;&#3939;&#4004;&#3851;"
              "&#3926;&#3956;&#3851;&#3925; &#3926;&#3956;</font></body></html>");
}

TEST(WebPageBody, PagesAsTheyAreFound) {
    // Each page's body, converted TMW to a Unicode page: what the target's body holds.
    const char* const kSpan = "<span style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">";
    const struct {
        const char* head;
        const char* body;
        std::string expected;
    } cases[] = {
        // A style element with attributes, rules and names in capitals.
        {"<STYLE type=\"text/css\">.TIB { FONT-FAMILY: 'TibetanMachineWeb' }</STYLE>", "<P CLASS=\"tib\">!-</P>",
         "<P style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;&#3851;</P>"},
        {"", "<FONT FACE=\"TibetanMachineWeb, serif\">!</FONT>",
         "<FONT face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;</FONT>"},
        // A child selector is read over with its block; the rules after it count.
        {"<style>div > p {font-family:TibetanMachineWeb}\np {color:red}\nspan.t {font-family:TibetanMachineWeb}</style>",
         "<p>!</p><span class=t>!</span>", std::string("<p>!</p>") + kSpan + "&#3904;</span>"},
        // A no-break space in a TMW run is a no-break space.
        {"", "<font face=TibetanMachineWeb>!&nbsp;!</font>",
         "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;\xC2\xA0&#3904;</font>"},
        // A span holding only a blank: written as it stood, attributes and all.
        {"", "<span style=\"font-family:TibetanMachineWeb\" lang=BO> </span>x",
         "<span style=\"font-family:TibetanMachineWeb\" lang=BO> </span>x"},
        // Nested styled tags: each written once, with its own attributes.
        {"", "<span style=\"font-family:TibetanMachineWeb\" title=x><b style=\"font-size:9pt\">!</b>\"</span>",
         "<span style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\" title=x>"
         "<b style='font-size:9pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;</b>&#3905;</span>"},
        // An empty styled element stays as it was.
        {"", "<span style=\"font-family:TibetanMachineWeb\"></span>!",
         "<span style=\"font-family:TibetanMachineWeb\"></span>!"},
        // A plain tag at the start of a styled run waits with it.
        {"", "<span style=\"font-family:TibetanMachineWeb\"><i>!</i></span>",
         std::string(kSpan) + "<i>&#3904;</i></span>"},
        // Glyph bytes a UTF-8 page holds as code page 1252 characters or as U+F000 + byte.
        {"<meta charset=\"utf-8\">", "<font face=TibetanMachineWeb>\xEF\x80\xA1</font>",
         "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;</font>"},
    };
    for (const auto& k : cases) {
        const std::string page = std::string("<html><head>") + k.head + "</head><body>" + k.body + "</body></html>";
        const Page p = convertPage(page, "TMW", "Unicode", "webpage");
        ASSERT_EQ(p.status, kConversionDone) << k.body;
        const std::size_t body = p.output.find("<body>");
        ASSERT_NE(body, std::string::npos) << p.output;
        EXPECT_EQ(p.output.substr(body + 6), k.expected + "</body></html>") << k.body;
    }
}

TEST(WebPageBody, APageWithoutABodyTagIsRead) {
    // HTML lets a page leave out its body tag: the first tag or text that
    // does not belong to the head begins the body.
    const Page p = convertPage(
        "<HTML><HEAD><TITLE>!</TITLE><STYLE>.t{font-family:TibetanMachineWeb}</STYLE></HEAD>\n"
        "<P class=t>!-</P><P>English</P></HTML>",
        "TMW", "Unicode", "webpage");
    ASSERT_EQ(p.status, kConversionDone);
    EXPECT_EQ(p.output,
              "<HTML><HEAD><meta charset=\"utf-8\"><TITLE>!</TITLE><STYLE>.t{font-family:TibetanMachineWeb}</STYLE>"
              "</HEAD>\n<P style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;&#3851;</P>"
              "<P>English</P></HTML>");
    const Page text = convertPage("<html>\n<font face=TibetanMachineWeb>!</font> x", "TMW", "Unicode", "webpage");
    ASSERT_EQ(text.status, kConversionDone);
    EXPECT_EQ(text.output, "<html>\n<meta charset=\"utf-8\"><font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3904;</font> x");
}

TEST(WebPageBody, LargeStyledTagsAreWrittenOnce) {
    // A styled span with a hundred attributes and 40 KB of attribute text.
    std::string attributes;
    for (int i = 0; i < 100; ++i) attributes += " data-a" + std::to_string(i) + "=" + std::to_string(i);
    attributes += " title=\"" + std::string(40000, 'q') + "\"";
    const std::string page = "<html><body><span" + attributes +
                             " style=\"font-family:TibetanMachineWeb\">!</span></body></html>";
    const Page p = convertPage(page, "TMW", "Unicode", "webpage");
    ASSERT_EQ(p.status, kConversionDone);
    EXPECT_EQ(p.output, "<html><meta charset=\"utf-8\"><body><span" + attributes +
                            " style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;</span></body></html>");
}

// Found by the real-page set (tests/integration/real_pages_chromium.py): pages
// as editors write them, each converted to a Unicode page.
TEST(WebPageBody, RealPageFindings) {
    if (!fileExists(shippedTables() + "TMW2Uni.tbl")) GTEST_SKIP() << "no tables";
    const struct {
        const char* what;
        const char* page;
        const char* from;
        const char* expected;  // the target holds this
    } cases[] = {
        // pandoc writes the quotes of a style attribute as references
        {"quotes as references", "<html><body><p><span\nstyle=\"font-family: &#39;TibetanMachineWeb&#39;\">!-</span> x</p>",
         "TMW", "&#3904;&#3851;</span> x"},
        {"&apos; and &#x27;", "<html><body><span style=\"font-family:&apos;TibetanMachineWeb&#x27;;font-size:12pt\">!</span>",
         "TMW", "&#3904;</span>"},
        // id rules of a style element, with and without a tag
        {"an id rule", "<html><head><STYLE type=\"text/css\">#t1 {font-family: 'TibetanMachineWeb'}</STYLE></head>"
                       "<body><P>a <SPAN ID=t1>!-</SPAN> b</P></body></html>",
         "TMW", "&#3904;&#3851;</SPAN> b"},
        {"a tag with an id", "<html><head><style>span#t1 {font-family: TibetanMachineWeb}</style></head>"
                             "<body><p id=t1>!</p><span id=t1>!</span></body></html>",
         "TMW", "<p id=t1>!</p><span id=t1 style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\">&#3904;</span>"},
        // a Tongyuan page in UTF-8: its codes are the characters of code page 936 they stand for
        {"Tongyuan in UTF-8", "<html><head><meta charset=\"utf-8\"></head><body><font face=\"TIBETBT\">繱︽繲</font></body>",
         "Ty", "&#3904;&#3851;&#3905;"},
    };
    for (const auto& k : cases) {
        const Page out = convertPage(k.page, k.from, "Unicode", "webpage");
        ASSERT_EQ(out.status, kConversionDone) << k.what;
        EXPECT_TRUE(contains(out.output, k.expected)) << k.what << ": " << out.output;
    }
    // The other way: a Unicode page in UTF-8 to a Tongyuan page holds UTF-8 text, which reads back.
    const Page ty = convertPage("<html><head><meta charset=\"utf-8\"></head><body><p>ཀ་ཁ་ག — é</p></body></html>",
                                "Unicode", "Ty", "webpage");
    ASSERT_EQ(ty.status, kConversionDone);
    EXPECT_TRUE(contains(ty.output, "繱︽繲︽繳")) << ty.output;
    const Page back = convertPage(ty.output, "Ty", "Unicode", "webpage");
    EXPECT_TRUE(contains(back.output, "&#3904;&#3851;&#3905;&#3851;&#3906;</font></font> — é")) << back.output;
}

// A page with nothing in the source's fonts, or (for a transliteration) no
// Tibetan word, converts nothing and says so instead of reporting success.
TEST(WebPageBody, NothingToConvertIsNoSuccess) {
    if (!fileExists(shippedTables() + "TMW2Uni.tbl")) GTEST_SKIP() << "no tables";
    const char* page =
        "<html><head><style>.x{font-family:Arial}</style></head><body><p class=x>Only English here, "
        "<font face=\"Times\">in a table of contents</font>.</p></body></html>";
    ScratchDir dir;
    writeFile(dir.file("p.html"), page);
    auto run = [&](const char* from, const char* to) {
        ConversionRequest request;  // as front ends make it: nothing converted is refused
        request.sourcePath = dir.file("p.html");
        request.targetPath = dir.file("t.html");
        request.sourceEncoding = from;
        request.targetEncoding = to;
        request.targetFormat = "webpage";
        request.tableDirectory = shippedTables();
        return convert(request);
    };
    for (const char* from : {"TMW", "NewSambhota", "Ty", "NS", "Wylie", "THDLWylie", "ACIP"})
        EXPECT_EQ(run(from, "Unicode"), kNothingConverted) << from;
    EXPECT_EQ(run("Unicode", "TMW"), kNothingConverted);
    EXPECT_FALSE(fileExists(dir.file("t.html")));
}
