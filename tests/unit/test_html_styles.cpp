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
    TagStyle(EncodingId source, const std::string& rules, const std::string& tag)
        : c(source, source == EncodingId::Unicode ? EncodingId::TMW : EncodingId::Unicode, FileFormat::WebPage,
            FileFormat::WebPage) {
        c.source(rules.empty() ? "<" + tag : rules + "</style><" + tag);
        clearStyleTable(*c);
        if (!rules.empty()) parseStyleBlock(*c);
        resetTagStyles(*c);
        c->sourceFile.get();  // the "<"
        readTag(*c, c->sourceFile);
        named = resolveTagStyle(*c);
    }
};

std::string face(Conversion& c, const char* tag, const char* className) {
    c.pendingFace[0] = '\0';
    return lookupStyleFace(c, tag, className) == 1 ? c.pendingFace : "(none)";
}

}  // namespace

TEST(StyleRules, SelectorsClassesAndCells) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    c.source(
        "<!--\n"
        "/* Word's rules */\n"
        "p.MsoNormal, li.MsoNormal, div.MsoNormal\n\t{margin:0cm;\n\tfont-size:12.0pt;\n"
        "\tfont-family:\"Times New Roman\";}\n"
        ".tib {color:red; font-family:TibetanMachineWeb}\n"
        "span.a {font-family:TibetanMachineWeb3;}\n"
        "h1 {font-size:20pt}\n"
        "b {font-family: \"Microsoft Himalaya\", serif}\n"
        "-->\nrest");
    clearStyleTable(*c);
    EXPECT_EQ(parseStyleBlock(*c), kTagCopied) << "the > of the closing comment mark ends the rules";
    EXPECT_EQ(face(*c, "p", "MsoNormal"), "Times New Roman");
    EXPECT_EQ(face(*c, "li", "MsoNormal"), "Times New Roman");
    EXPECT_EQ(face(*c, "div", "MsoNormal"), "Times New Roman");
    EXPECT_EQ(face(*c, "span", "MsoNormal"), "(none)") << "span has rules of its own";
    EXPECT_EQ(face(*c, "em", "tib"), "TibetanMachineWeb") << "a class rule without a tag part";
    EXPECT_EQ(face(*c, "span", "tib"), "(none)") << "no fallback from (tag, class) to (class)";
    EXPECT_EQ(face(*c, "span", "a"), "TibetanMachineWeb3");
    EXPECT_EQ(face(*c, "h1", ""), "(none)") << "font-size alone stores nothing";
    EXPECT_EQ(face(*c, "b", ""), "Microsoft Himalaya, serif");
    EXPECT_EQ(face(*c, "", "tib"), "(none)");
    EXPECT_EQ(isStyleSelector(*c, "span"), 1);
    EXPECT_EQ(isStyleSelector(*c, "em"), 0);
    EXPECT_EQ(c->sourceFile.get(), '\n') << "the parse stops at the >";
}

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

TEST(StyleRules, TheClosingStyleTagEndsABlockWithoutComment) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    c.source("\np {font-family:TibetanMachineWeb}\n</style>x");
    clearStyleTable(*c);
    EXPECT_EQ(parseStyleBlock(*c), kClosingTag);
    EXPECT_EQ(c.output(), "\np {font-family:TibetanMachineWeb}\n</style>");
    EXPECT_EQ(face(*c, "p", ""), "TibetanMachineWeb");
}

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

TEST(StyleRules, TableCapacities) {
    ConversionContext c(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::Rtf);
    std::string rules;
    for (int i = 0; i < 60; ++i) rules += "t" + std::to_string(i) + ".c" + std::to_string(i) + " {font-family:F}\n";
    // Twelve selectors in one rule: the tenth and later share an unused slot.
    rules += "a,b,c,d,e,f,g,h,i,j,k,l {font-family:G}\n";
    rules += std::string(120, 's') + " {font-family:H}\n";
    c.source(rules);
    clearStyleTable(*c);
    parseStyleBlock(*c);
    EXPECT_EQ(c->styleTable.selectorTagCount, kCountedStyleNames);
    EXPECT_EQ(face(*c, "t47", "c47"), "F");
    EXPECT_EQ(face(*c, "t48", "c48"), "(none)") << "beyond 48 names, nothing is found";
    clearStyleTable(*c);
    c.source("a,b,c,d,e,f,g,h,i,j,k,l {font-family:G}\n");
    parseStyleBlock(*c);
    EXPECT_EQ(face(*c, "i", ""), "G");
    EXPECT_EQ(face(*c, "j", ""), "(none)");
    EXPECT_EQ(face(*c, "l", ""), "(none)");
}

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
        {EncodingId::TMW, "", "span style='Font-Family:TibetanMachineWeb'>", 0, 0, "Times New Roman", "20.0pt", 0},
        {EncodingId::TMW, "p.MsoNormal {font-family:TibetanMachineWeb}", "p class=MsoNormal>", 1, 2,
         "TibetanMachineWeb", "20.0pt", 1},
        {EncodingId::TMW, "p.MsoNormal {font-family:TibetanMachineWeb}", "span class=MsoNormal>", 0, 0,
         "Times New Roman", "20.0pt", 0},
        {EncodingId::TMW, ".x {font-family:TibetanMachineWeb4}", "span class=x>", 1, 2, "TibetanMachineWeb4",
         "20.0pt", 1},
        {EncodingId::TMW, "h2 {font-family:TibetanMachineWeb}", "h2 id=a>", 1, 2, "TibetanMachineWeb", "20.0pt", 1},
        {EncodingId::TMW, "h2 {font-family:TibetanMachineWeb}", "h2 class=y>", 0, 0, "Times New Roman", "20.0pt",
         0},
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

TEST(TagStyles, TheDefaultStyleOfATransliterationPageConverts) {
    ConversionContext wylie(EncodingId::Wylie, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    resetTagStyles(*wylie);
    EXPECT_EQ(wylie->currentStyle.convertRun, 1);
    ConversionContext tmw(EncodingId::TMW, EncodingId::Unicode, FileFormat::WebPage, FileFormat::WebPage);
    resetTagStyles(*tmw);
    EXPECT_EQ(tmw->currentStyle.convertRun, 0);
}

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
    close("span");
    EXPECT_STREQ(c->currentStyle.selector, "span");
    close("span");
    close("nothing");
    // A hundred nested tags: the top entry is overwritten beyond the 99th.
    resetTagStyles(*c);
    for (int i = 0; i < 100; ++i) open(("t" + std::to_string(i)).c_str(), i % 2 ? "Arial" : "TibetanMachineWeb");
    EXPECT_EQ(c->styleDepth, kStyleStackSlots - 1);
    // The top slot held t97, then t98; closing t99 goes back below it.
    close("t99");
    EXPECT_STREQ(c->currentStyle.selector, "t96");
    close("t96");
    EXPECT_STREQ(c->currentStyle.selector, "t95");
    EXPECT_EQ(c->styleDepth, 96);
}

TEST(TagStyles, SavedTagIsAnIndependentCopy) {
    TagStyle t(EncodingId::TMW, "", "span nowrap class=x style='font-family:TibetanMachineWeb' id=\"q\">");
    saveStyledTag(*t.c);
    t.c.source("b id=other>");
    readTag(*t.c, t.c->sourceFile);
    const SavedStyledTag& s = t.c->savedStyledTag;
    EXPECT_STREQ(s.name, "span");
    ASSERT_EQ(s.attributeCount, 4);
    EXPECT_EQ(s.attributes[0].bare, 1);
    EXPECT_STREQ(s.attributes[3].value, "q");
    t.c->holdCluster = 1;
    saveStyledTag(*t.c);
    EXPECT_STREQ(t.c->savedStyledTag.name, "span") << "kept while a syllable is held";
    // The writer re-creates it with the target font, the bare attribute as it was.
    t.c->holdCluster = 0;
    t.c->styleKind = 2;
    writeSavedStyledTag(*t.c);
    EXPECT_EQ(t.c.output(),
              "<span nowrap style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' "
              "style='font-size:20.0pt;font-family:\"Microsoft Himalaya\"' id=\"q\">");
}
