// SPDX-License-Identifier: Apache-2.0
// The tag reader and the tag, declaration and comment writers.
#include <gtest/gtest.h>

#include <string>

#include "engine/html/HtmlTags.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Reads one tag from a Unicode web page converted to TMW; written() calls writeTag and returns the
// whole output, so it is meant to be called once.
struct ReadTag {
    ConversionContext c;
    StatusCode status;
    // Reads one tag (the text after "<") and writes it back.
    explicit ReadTag(const std::string& text, FileFormat target = FileFormat::WebPage)
        : c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, target) {
        c.source(text);
        status = readTag(*c, c->sourceFile);
    }
    std::string written() {
        writeTag(*c);
        return c.output();
    }
};

}  // namespace

// The status is kTagWithAttributes when any attribute has a value, kSimpleTag when all are bare or
// there are none, and kClosingTag for "/", whose name keeps the slash with the blanks removed.
TEST(ReadTag, KindsNamesAndAttributes) {
    struct Case {
        const char* text;
        StatusCode status;
        const char* name;
        int attributes;
        const char* written;
    };
    const Case cases[] = {
        {"p class=MsoNormal>", kTagWithAttributes, "p", 1, "<p class=MsoNormal>"},
        {"span style='font-size:20.0pt'>", kTagWithAttributes, "span", 1, "<span style='font-size:20.0pt'>"},
        {"a href=\"x.html\"  title='it\"s'>", kTagWithAttributes, "a", 2, "<a href=\"x.html\" title='it\"s'>"},
        {"/ p >", kClosingTag, "/p", 0, "</p>"},
        {"br>", kSimpleTag, "br", 0, "<br>"},
        {"BR>", kSimpleTag, "BR", 0, "<BR>"},
        // Attributes without a value are attributes of their own.
        {"td nowrap>", kSimpleTag, "td", 1, "<td nowrap>"},
        {"td nowrap class=x>", kTagWithAttributes, "td", 2, "<td nowrap class=x>"},
        {"option value=1 selected>", kTagWithAttributes, "option", 2, "<option value=1 selected>"},
        {"input a = 'b' >", kTagWithAttributes, "input", 1, "<input a='b'>"},
        // Unquoted values keep quote bytes; quoted ones keep the other quote and ">".
        {"p title=it's>", kTagWithAttributes, "p", 1, "<p title=it's>"},
        {"a title=\"x > y\">", kTagWithAttributes, "a", 1, "<a title=\"x > y\">"},
        // XHTML endings.
        {"br/>", kSimpleTag, "br", 0, "<br/>"},
        {"img src=a.png />", kTagWithAttributes, "img", 1, "<img src=a.png />"},
        // Tabs and line breaks separate like blanks; the line feeds stay inside the tag.
        {"p\r\nclass=MsoNormal\tid=x>", kTagWithAttributes, "p", 2, "<p class=MsoNormal id=x\n>"},
        {"span style='a:1;\nb:2'>", kTagWithAttributes, "span", 1, "<span style='a:1;b:2'\n>"},
    };
    // The written form is rebuilt from the parts read: one blank before each attribute, none
    // around "=", and the tag's line breaks gathered into a single "\n" before ">".
    for (const Case& k : cases) {
        ReadTag r(k.text);
        EXPECT_EQ(r.status, k.status) << k.text;
        EXPECT_STREQ(r.c->tagReader.tagName, k.name) << k.text;
        EXPECT_EQ(r.c->tagReader.attributeCount, k.attributes) << k.text;
        EXPECT_EQ(r.written(), k.written) << k.text;
    }
}

// bare is 1 for an attribute with no value; quote is 0 for an unquoted value and otherwise the
// quote byte used; findValuedAttribute skips bare attributes and returns -1 when none matches.
TEST(ReadTag, QuoteBytesAndBareness) {
    ReadTag r("td nowrap class=x style='a' id=\"b\">");
    ASSERT_EQ(r.c->tagReader.attributeCount, 4);
    EXPECT_EQ(r.c->tagReader.tagAttributes[0].bare, 1);
    EXPECT_STREQ(attributeName(*r.c, 0), "nowrap");
    EXPECT_STREQ(attributeName(*r.c, 1), "class");
    EXPECT_STREQ(attributeValue(*r.c, 1), "x");
    EXPECT_EQ(r.c->tagReader.tagAttributes[1].quote, 0);
    EXPECT_EQ(r.c->tagReader.tagAttributes[2].quote, '\'');
    EXPECT_EQ(r.c->tagReader.tagAttributes[3].quote, '"');
    EXPECT_EQ(findValuedAttribute(*r.c, "nowrap"), -1) << "a bare attribute names no value";
    EXPECT_EQ(findValuedAttribute(*r.c, "style"), 2);
}

// Seventy attributes, a 40000-byte value and an 80-byte name are all held and written back whole,
// the reader stops just after ">", and an RTF target gets none of the tag.
TEST(ReadTag, LargeTagsAreReadWholeAndWrittenOnce) {
    // Seventy attributes, all held.
    std::string tag = "div";
    std::string expected = "<div";
    for (int i = 0; i < 70; ++i) {
        tag += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        expected += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    }
    {
        ReadTag r(tag + ">after");
        EXPECT_EQ(r.status, kTagWithAttributes);
        EXPECT_EQ(r.c->tagReader.attributeCount, 70);
        EXPECT_EQ(findValuedAttribute(*r.c, "a69"), 69);
        EXPECT_EQ(r.c->sourceFile.get(), 'a') << "the reader stops after the tag";
        EXPECT_EQ(r.written(), expected + ">") << "written once";
    }
    // A long value (an inline image) and an inline style after it.
    const std::string data(40000, 'Q');
    {
        ReadTag r("img alt=x src=\"data:" + data + "\" class=y STYLE='font-family:x'>z");
        EXPECT_EQ(r.status, kTagWithAttributes);
        // The lowercase name "style" finds the attribute written "STYLE", so attribute names match
        // in any case.
        EXPECT_STREQ(attributeValue(*r.c, findValuedAttribute(*r.c, "style")), "font-family:x");
        EXPECT_EQ(r.c->sourceFile.get(), 'z');
        EXPECT_EQ(r.written(), "<img alt=x src=\"data:" + data + "\" class=y STYLE='font-family:x'>");
    }
    // A long tag name.
    const std::string name(80, 'n');
    {
        ReadTag r(name + " a=1>");
        EXPECT_EQ(r.written(), "<" + name + " a=1>");
    }
    // Nothing of it reaches a target that is not a web page.
    {
        ReadTag r(tag + ">", FileFormat::Rtf);
        EXPECT_EQ(r.written(), "");
    }
}

// Declarations and comments are copied by their own writers, which return kTagCopied and leave the
// source just after the closing ">".
TEST(ReadTag, DeclarationsCommentsAndTheEnd) {
    {
        ReadTag r("!DOCTYPE html>x");
        // tagName is overwritten before copying and the output is still the whole declaration, so
        // copyDeclaration does not rebuild it from the name.
        r.c->tagReader.tagName[0] = 'q';
        EXPECT_EQ(r.status, kDoctypeTag);
        EXPECT_EQ(copyDeclaration(*r.c), kTagCopied);
        EXPECT_EQ(r.c->sourceFile.get(), 'x');
        EXPECT_EQ(r.c.output(), "<!DOCTYPE html>");
    }
    {
        // Neither the ">" nor the "--" inside ends the comment; copying runs through "-->".
        ReadTag r("!-- a > b -- c -->x");
        EXPECT_EQ(r.status, kCommentTag);
        EXPECT_EQ(copyComment(*r.c), kTagCopied);
        EXPECT_EQ(r.c->sourceFile.get(), 'x');
        EXPECT_EQ(r.c.output(), "<!-- a > b -- c -->");
    }
    {
        // "<!-" without a second "-" is taken as a declaration, not a comment.
        ReadTag r("!-x>");
        EXPECT_EQ(r.status, kDoctypeTag);
        EXPECT_EQ(copyDeclaration(*r.c), kTagCopied);
        EXPECT_EQ(r.c.output(), "<!-x>");
    }
    {
        ReadTag r("!-- never closed");
        // A comment never closed returns kEndOfFile, and so does each tag cut off after "=",
        // inside a quoted value, inside a name or before ">".
        EXPECT_EQ(copyComment(*r.c), kEndOfFile);
    }
    for (const char* cut : {"p class=", "p class='x", "p", "/p", "p a"}) {
        ReadTag r(cut);
        EXPECT_EQ(r.status, kEndOfFile) << cut;
    }
}

TEST(ReadTag, LineBreakTags) {
    const struct {
        const char* text;
        int breaks;
    } cases[] = {{"br>", 1}, {"p>", 1}, {"/p>", 1}, {"/div>", 1}, {"p class=x>", 1},
                 {"BR>", 1}, {"/DIV>", 1}, {"div>", 0}, {"br/>", 1}, {"span>", 0}};
    // Opening and closing p, br in any case or with "/>", and closing div break lines; opening div
    // and span do not.
    for (const auto& k : cases) {
        ReadTag r(k.text);
        EXPECT_EQ(isLineBreakTag(*r.c), k.breaks) << k.text;
    }
}

// A Unicode-to-legacy table is loaded so the held syllable, a single 0x0F40 code, can be
// converted; writing the next tag must release it first.
TEST(WriteTag, ReleasesAHeldSyllableAndTheClosingTagHeldWithIt) {
    ConversionContext c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, FileFormat::WebPage,
                        shippedTables());
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    c->htmlClusterBuffer[0].code = 0x0F40;
    c->clusterLength = 1;
    c->holdCluster = 1;
    std::snprintf(c->tagReader.heldClosingTag, kHeldClosingTagBytes, "/sub");
    c.source("b>");
    readTag(*c, c->sourceFile);
    EXPECT_EQ(writeTag(*c), 1);
    EXPECT_EQ(c->holdCluster, 0);
    // The syllable's TMW form comes out inside size and face font tags, then the held "</sub>",
    // then the new tag; writeTag returns 1 and clears holdCluster.
    EXPECT_EQ(c.output(), "<font size=4><font face=\"TibetanMachineWeb\">!</font></font></sub><b>");
}
