// SPDX-License-Identifier: Apache-2.0
// Style rules, the style table, tag styles and the style stack.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/html/HtmlTags.h"
#include "engine/html/StyleSheets.h"
#include "engine/html/TagStyles.h"
#include "engine/output/Writers.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Reads one tag and resolves its style in a context whose table holds `rules`.
struct TagStyle {
    ConversionContext c;
    int named = 0;
    // The target encoding is TMW for a Unicode source and Unicode otherwise, and both formats are
    // web pages, so styled tags are resolved as in a page being converted.
    TagStyle(EncodingId source, const std::string& rules, const std::string& tag)
        : c(source, source == EncodingId::Unicode ? EncodingId::TMW : EncodingId::Unicode, FileFormat::WebPage,
            FileFormat::WebPage) {
        // With rules, the source is the rules, then "</style>", then the tag, so parseStyleBlock
        // stops at the closing tag and leaves the stream at "<"; without rules only "<" and the
        // tag are fed.
        c.source(rules.empty() ? "<" + tag : rules + "</style><" + tag);
        // The table is emptied before parsing and tag styles are reset only afterwards, so every
        // case starts from the default style (Times New Roman, 20.0pt in the cases below).
        clearStyleTable(*c);
        if (!rules.empty()) parseStyleBlock(*c);
        resetTagStyles(*c);
        c->sourceFile.get();  // the "<"
        readTag(*c, c->sourceFile);
        // 1 when the tag names a face or size that applies, 0 otherwise; a style attribute with
        // only a color, or a class whose rule is bound to another tag, gives 0.
        named = resolveTagStyle(*c);
    }
};

std::string face(Conversion& c, const char* tag, const char* className) {
    // Cleared first so a family left by an earlier lookup is never reported; only a return of 1
    // from lookupStyleFace makes the pending face the answer.
    c.pendingFace[0] = '\0';
    return lookupStyleFace(c, tag, className) == 1 ? c.pendingFace : "(none)";
}

}  // namespace

// One block mixes rules the table keeps with at-rules, comment markers and selectors it reads
// over, then checks by lookup which faces were stored.
TEST(StyleRules, SelectorsClassesAndRules) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    c.source(
        "<!--\n"
        "/* Word's rules */\n"
        "@font-face {font-family:Foo; src:url(x)}\n"
        "@import url(other.css);\n"
        "P.MsoNormal, li.MsoNormal, div.MsoNormal\n\t{margin:0cm;\n\tfont-size:12.0pt;\n"
        "\tFONT-FAMILY:\"Times New Roman\";}\n"
        ".tib {color:red; font-family:TibetanMachineWeb}\n"
        "div > p, td + td, a[href], #top, ul li {font-family:TibetanMachineWeb9}\n"
        "span.a {font-family:TibetanMachineWeb3;}\n"
        "h1 {font-size:20pt}\n"
        "@media screen { h2 {font-family:'TibetanMachineWeb7'} }\n"
        "b {font-family: \"Microsoft Himalaya\", serif}\n"
        "-->\n</style>rest");
    clearStyleTable(*c);
    EXPECT_EQ(parseStyleBlock(*c), kClosingTag) << "the closing style tag ends the rules";
    // A tag-qualified class rule applies only to the tags it lists, so span with MsoNormal finds
    // nothing.
    EXPECT_EQ(face(*c, "p", "MsoNormal"), "\"Times New Roman\"") << "property names in any case";
    EXPECT_EQ(face(*c, "LI", "msonormal"), "\"Times New Roman\"") << "tag and class names in any case";
    EXPECT_EQ(face(*c, "span", "MsoNormal"), "(none)");
    EXPECT_EQ(face(*c, "em", "tib"), "TibetanMachineWeb") << "a class rule without a tag part";
    EXPECT_EQ(face(*c, "span", "tib"), "TibetanMachineWeb") << "a class rule applies to every tag";
    // A class attribute holding a blank-separated list matches a rule for any one of its classes,
    // here "a".
    EXPECT_EQ(face(*c, "span", "x a"), "TibetanMachineWeb3") << "one class of a list";
    // Combinator, attribute, id and descendant selectors are read over, so the rule reaching p, td
    // and li only through them stores nothing for those tags.
    EXPECT_EQ(face(*c, "p", ""), "(none)") << "selectors the table cannot hold are read over";
    EXPECT_EQ(face(*c, "td", ""), "(none)");
    EXPECT_EQ(face(*c, "li", ""), "(none)");
    EXPECT_EQ(face(*c, "h1", ""), "(none)") << "font-size alone stores nothing";
    EXPECT_EQ(face(*c, "h2", ""), "'TibetanMachineWeb7'") << "rules inside @media count";
    // The stored value keeps its quotes and fallback list; lookupStyleFace does not reduce it to
    // one family.
    EXPECT_EQ(face(*c, "b", ""), "\"Microsoft Himalaya\", serif") << "kept as written";
    EXPECT_EQ(face(*c, "", "tib"), "(none)");
    // isStyleSelector answers for a bare tag selector: span appears only in "span.a", while "B"
    // matches the "b" rule in any case.
    EXPECT_EQ(isStyleSelector(*c, "span"), 0);
    EXPECT_EQ(isStyleSelector(*c, "B"), 1);
    // Parsing stops right after "</style>", so the next byte is the 'r' of "rest".
    EXPECT_EQ(c->sourceFile.get(), 'r');
}

// For a web page target the block is copied byte for byte, CR LF pairs and comments included; the
// first source has no closing tag, so parsing runs to its end, and the RTF target gets nothing.
TEST(StyleRules, AStyleBlockIsCopiedWholeToAWebPage) {
    const std::string block = "\r\n<!--\r\np.x {font-family:\"Sama\"}\r\n/* a > b */\r\n-->";
    ConversionContext c(EncodingId::OldSambhota, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    c.source(block);
    clearStyleTable(*c);
    parseStyleBlock(*c);
    EXPECT_EQ(c.output(), block);
    ConversionContext rtf(EncodingId::OldSambhota, EncodingId::Unicode, FileFormat::WebPage, FileFormat::Rtf);
    rtf.source(block + "\r\n</style >");
    clearStyleTable(*rtf);
    parseStyleBlock(*rtf);
    EXPECT_EQ(rtf.output(), "");
}

// Without "<!--" markers the closing style tag still ends the block, and a web page target gets it
// copied with the rules.
TEST(StyleRules, TheClosingStyleTagEndsABlockWithoutComment) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    c.source("\np {font-family:TibetanMachineWeb}\n</style>x");
    clearStyleTable(*c);
    EXPECT_EQ(parseStyleBlock(*c), kClosingTag);
    EXPECT_EQ(c.output(), "\np {font-family:TibetanMachineWeb}\n</style>");
    EXPECT_EQ(face(*c, "p", ""), "TibetanMachineWeb");
}

// A rule from the external file replaces the page's rule for the same selector, a child-selector
// rule is stored for no tag, none of the file's text reaches the output, and a missing file
// returns kNoStyleSheetFile.
TEST(StyleRules, ExternalStylesheetWinsAndAMissingOneIsNoError) {
    ScratchDir dir;
    writeFile(dir.file("s.css"), "div > p {font-family:X}\nspan.a {font-family:TibetanMachineWeb2}\n");
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    c.source("span.a {font-family:TibetanMachineWeb}</style>");
    clearStyleTable(*c);
    parseStyleBlock(*c);
    c->stylesheetPath = dir.file("s.css");
    EXPECT_EQ(loadExternalStylesheet(*c), kTagCopied);
    EXPECT_EQ(face(*c, "span", "a"), "TibetanMachineWeb2");
    EXPECT_EQ(face(*c, "p", ""), "(none)") << "a child selector's rule goes to no selector";
    EXPECT_EQ(c.output(), "span.a {font-family:TibetanMachineWeb}</style>") << "nothing of the file is copied";
    c->stylesheetPath = dir.file("missing.css");
    EXPECT_EQ(loadExternalStylesheet(*c), kNoStyleSheetFile);
}

// 300 class rules, a group of 12 selectors and a 120-byte selector with a 200-byte family are all
// kept; lookups of the first, last and grouped entries find them.
TEST(StyleRules, TheTableGrowsWithThePage) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::Rtf);
    std::string rules;
    for (int i = 0; i < 300; ++i) rules += "t" + std::to_string(i) + ".c" + std::to_string(i) + " {font-family:F}\n";
    rules += "a,b,c,d,e,f,g,h,i,j,k,l {font-family:G}\n";
    rules += std::string(120, 's') + " {font-family:" + std::string(200, 'H') + "}\n";
    c.source(rules);
    clearStyleTable(*c);
    parseStyleBlock(*c);
    EXPECT_EQ(face(*c, "t47", "c47"), "F");
    EXPECT_EQ(face(*c, "t299", "c299"), "F");
    EXPECT_EQ(face(*c, "l", ""), "G");
    // A 200-byte family comes back as kPendingFaceBytes - 1 bytes, leaving room for the
    // terminator.
    EXPECT_EQ(face(*c, std::string(120, 's').c_str(), ""), std::string(kPendingFaceBytes - 1, 'H'))
        << "a long family is cut to the pending field, never written past it";
}

// kind is 1 for a font tag's face or size attributes and 2 for a style attribute or a rule reached
// through the tag or its class; face, size and converts are read after applying, or from the
// default when nothing is named.
TEST(TagStyles, WhatATagNames) {
    struct Case {
        EncodingId source;
        const char* rules;
        const char* tag;
        int named;
        int kind;
        const char* face;
        const char* size;
        int converts;
    };
    const Case cases[] = {
        {EncodingId::Unicode, "", "span style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"'>", 1, 2,
         "Microsoft Himalaya", "20.0pt", 1},
        {EncodingId::TMW, "", "font face=TibetanMachineWeb color=red>", 1, 1, "TibetanMachineWeb", "20.0pt", 1},
        {EncodingId::TMW, "", "font face=\"TibetanMachineWeb1, serif\">", 1, 1, "TibetanMachineWeb1", "20.0pt", 1},
        {EncodingId::TMW, "", "span style=\"font-family:TibetanMachineWeb\">", 1, 2, "TibetanMachineWeb", "20.0pt",
         1},
        // A declaration wrapped onto the next line of the page.
        {EncodingId::Unicode, "", "span style='font-size:20.0pt;\r\nfont-family:\"Microsoft\r\nHimalaya\"'>", 1, 2,
         "Microsoft Himalaya", "20.0pt", 1},
        {EncodingId::TMW, "", "span style='color:red'>", 0, 0, "Times New Roman", "20.0pt", 0},
        {EncodingId::TMW, "", "SPAN STYLE='Font-Family:tibetanmachineweb'>", 1, 2, "TibetanMachineWeb", "20.0pt", 1},
        {EncodingId::TMW, "", "FONT FACE=\"&quot;TibetanMachineWeb2&quot;\">", 1, 1, "TibetanMachineWeb2", "20.0pt", 1},
        {EncodingId::TMW, "p.MsoNormal {font-family:TibetanMachineWeb}", "p class=MsoNormal>", 1, 2,
         "TibetanMachineWeb", "20.0pt", 1},
        {EncodingId::TMW, "p.MsoNormal {font-family:TibetanMachineWeb}", "span class=MsoNormal>", 0, 0,
         "Times New Roman", "20.0pt", 0},
        {EncodingId::TMW, ".x {font-family:TibetanMachineWeb4}", "span class=x>", 1, 2, "TibetanMachineWeb4",
         "20.0pt", 1},
        {EncodingId::TMW, "h2 {font-family:TibetanMachineWeb}", "h2 id=a>", 1, 2, "TibetanMachineWeb", "20.0pt", 1},
        {EncodingId::TMW, "h2 {font-family:TibetanMachineWeb}", "h2 class=y>", 1, 2, "TibetanMachineWeb", "20.0pt",
         1},
        // For a transliteration source, Latin faces convert and Tibetan ones do not.
        {EncodingId::Wylie, "", "span style='font-family:\"Times New Roman\"'>", 1, 2, "Times New Roman", "20.0pt",
         1},
        {EncodingId::Wylie, "", "span style='font-family:\"Microsoft Himalaya\"'>", 1, 2, "Microsoft Himalaya",
         "20.0pt", 0},
        {EncodingId::TMW, "", "font size=5>", 1, 1, "Times New Roman", "5", 0},
    };
    for (const Case& k : cases) {
        TagStyle t(k.source, k.rules, k.tag);
        EXPECT_EQ(t.named, k.named) << k.tag;
        // Only a named style is applied, raising styleDepth from 0 to 1; an unnamed tag leaves the
        // default style current.
        if (t.named == 1) {
            EXPECT_EQ(t.c->styleKind, k.kind) << k.tag;
            applyPendingStyle(*t.c);
            EXPECT_EQ(t.c->styleDepth, 1) << k.tag;
        }
        EXPECT_STREQ(t.c->currentStyle.faceName, k.face) << k.tag;
        EXPECT_STREQ(t.c->currentStyle.sizeText, k.size) << k.tag;
        EXPECT_EQ(t.c->currentStyle.convertRun, k.converts) << k.tag;
    }
}

// With no tag applied, a Wylie page's default style converts text while a TMW page's does not.
TEST(TagStyles, TheDefaultStyleOfATransliterationPageConverts) {
    ConversionContext wylie(EncodingId::Wylie, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    resetTagStyles(*wylie);
    EXPECT_EQ(wylie->currentStyle.convertRun, 1);
    ConversionContext tmw(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    resetTagStyles(*tmw);
    EXPECT_EQ(tmw->currentStyle.convertRun, 0);
}

// After a TibetanMachineWeb face is applied, a font tag with only a size sets sizeText to "3" and
// keeps convertRun at 1; the new source omits "<" because readTag starts after it.
TEST(TagStyles, SizeAloneKeepsTheDecision) {
    TagStyle t(EncodingId::TMW, "", "font face=TibetanMachineWeb>");
    applyPendingStyle(*t.c);
    t.c.source("font size=3>");
    readTag(*t.c, t.c->sourceFile);
    ASSERT_EQ(resolveTagStyle(*t.c), 1);
    applyPendingStyle(*t.c);
    EXPECT_EQ(t.c->currentStyle.convertRun, 1);
    EXPECT_STREQ(t.c->currentStyle.sizeText, "3");
}

TEST(TagStyles, TheStackRestoresAndSurvivesDeepNesting) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    resetTagStyles(*c);
    // Each open names a tag in tagReader and a pending face, then applies that style; each close
    // writes the name with "/" before popStyle.
    auto open = [&](const char* tag, const char* face) {
        std::snprintf(c->tagReader.tagName, kTagNameBytes, "%s", tag);
        std::snprintf(c->pendingFace, kPendingFaceBytes, "%s", face);
        applyPendingStyle(*c);
    };
    auto close = [&](const char* tag) {
        std::snprintf(c->tagReader.tagName, kTagNameBytes, "/%s", tag);
        popStyle(*c);
    };
    open("span", "TibetanMachineWeb");
    open("b", "Arial");
    close("b");
    EXPECT_STREQ(c->currentStyle.faceName, "TibetanMachineWeb");
    close("span");
    EXPECT_STREQ(c->currentStyle.faceName, "Times New Roman");
    EXPECT_EQ(c->styleDepth, 0);
    // A closing tag that skips an unclosed inner one.
    open("span", "TibetanMachineWeb");
    open("i", "Arial");
    // Closing span while i is still open leaves span's entry current; the next two closes, one for
    // a tag never opened, are run with no check of their result.
    close("span");
    EXPECT_STREQ(c->currentStyle.selector, "span");
    close("span");
    close("nothing");
    // A hundred nested tags: the top entry is overwritten beyond the 99th.
    resetTagStyles(*c);
    for (int i = 0; i < 100; ++i) open(("t" + std::to_string(i)).c_str(), i % 2 ? "Arial" : "TibetanMachineWeb");
    // styleDepth stops at kStyleStackSlots - 1 while opening goes on, so later opens reuse the top
    // entry instead of writing past the stack.
    EXPECT_EQ(c->styleDepth, kStyleStackSlots - 1);
    // The top slot held t97, then t98; closing t99 goes back below it.
    close("t99");
    EXPECT_STREQ(c->currentStyle.selector, "t96");
    close("t96");
    EXPECT_STREQ(c->currentStyle.selector, "t95");
    EXPECT_EQ(c->styleDepth, 96);
}

// A styled tag is saved, then holdCluster is set and a plain tag is read into the same tagReader
// and saved; the output still carries the first tag's attributes, so each saved tag keeps its own
// copy.
TEST(TagStyles, HeldTagsAreIndependentCopiesWrittenOnce) {
    TagStyle t(EncodingId::TMW, "", "span nowrap class=x style='font-family:TibetanMachineWeb' id=\"q\">");
    t.c->styleKind = 2;
    saveStyledTag(*t.c);
    t.c->holdCluster = 1;
    t.c.source("B ID=other>");
    readTag(*t.c, t.c->sourceFile);
    t.c->styleKind = 0;
    saveStyledTag(*t.c);
    ASSERT_EQ(t.c->heldTagCount, 2) << "kept while a syllable is held";
    // The styled tag with the target font, one style attribute, the bare
    // attribute as it was; the plain tag as it stood.
    writeHeldStyledTags(*t.c, true);
    // The rewritten tag drops class and the old style, keeps bare nowrap and id, and gains one
    // style with the 20.0pt size and the Unicode target's face, plus lang="bo"; the plain tag is
    // copied unchanged.
    EXPECT_EQ(t.c.output(),
              "<span nowrap style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' lang=\"bo\" id=\"q\"><B ID=other>");
    // Writing empties the held list and resets styleKind to 0, so the second call has nothing to
    // write.
    EXPECT_EQ(t.c->heldTagCount, 0);
    EXPECT_EQ(t.c->styleKind, 0);
    const std::size_t size = t.c.output().size();
    writeHeldStyledTags(*t.c, false);
    EXPECT_EQ(t.c.output().size(), size) << "written once";
}

// A known Tibetan family wins wherever it stands and gets its canonical case; otherwise the first
// family is taken; quotes, "&quot;", leading blanks and "!important" are removed, and an empty
// list gives an empty name.
TEST(TagStyles, FontFamilyListsAndQuotes) {
    const struct {
        const char* list;
        const char* family;
    } cases[] = {
        {"TibetanMachineWeb", "TibetanMachineWeb"},
        {"'TibetanMachineWeb'", "TibetanMachineWeb"},
        {"\"Microsoft Himalaya\", serif", "Microsoft Himalaya"},
        {"&quot;TibetanMachineWeb1&quot;", "TibetanMachineWeb1"},
        {"tibetanmachineweb", "TibetanMachineWeb"},
        {"Georgia, TibetanMachineWeb, serif", "TibetanMachineWeb"},
        {"Arial, serif", "Arial"},
        {" TibetanMachineWeb !important", "TibetanMachineWeb"},
        {"'Tibetan Machine Uni'", "Tibetan Machine Uni"},
        {"", ""},
    };
    for (const auto& k : cases) {
        // Sized by kPendingFaceBytes, the same bound as the pending face field.
        char family[kPendingFaceBytes];
        chooseFontFamily(family, kPendingFaceBytes, k.list);
        EXPECT_STREQ(family, k.family) << k.list;
    }
}
