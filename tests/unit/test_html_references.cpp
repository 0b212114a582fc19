// SPDX-License-Identifier: Apache-2.0
// Character references: the entity table and the reference reader.
#include <gtest/gtest.h>

#include <string>

#include "engine/clusters/Flush.h"
#include "engine/html/CharacterReferences.h"
#include "support/ConversionContext.h"

using namespace brellin;
using namespace brellin::test;

// Each name must give exactly the listed code point, and a name the table lacks gives -1; "AMP"
// misses although "amp" is held, and "Auml" and "auml" differ, so the lookup is case-sensitive.
TEST(EntityCodePoint, TheTableAndOnlyTheTable) {
    const struct {
        const char* name;
        int codePoint;
    } cases[] = {{"nbsp", 160}, {"yuml", 255},   {"Oslash", 216}, {"THORN", 222}, {"times", 215},
                 {"euro", 8364}, {"trade", 8482}, {"quot", 34},    {"Auml", 196},  {"auml", 228},
                 {"amp", 38},    {"AMP", -1},     {"apos", -1},    {"alpha", -1},  {"", -1}};
    for (const auto& k : cases) EXPECT_EQ(entityCodePoint(k.name), k.codePoint) << k.name;
}

namespace {

// Reads one reference in its constructor, in a context converting a Unicode web page to TMW; read
// and character keep the reader's outcome for the test to check.
struct Reference {
    ConversionContext c;
    ReferenceRead read;
    // Starts at -100, which no case expects, so a case where the reader never writes it fails its
    // comparison.
    int character = -100;
    // Reads one reference (the text after "&") in a page from Unicode.
    Reference(const std::string& text, FileFormat target, int convertRun = 0)
        : c(EncodingId::Unicode, EncodingId::TMW, FileFormat::WebPage, target) {
        // Set before the read because the reader consults the current style: in a web page target
        // a name is decoded only when convertRun is nonzero, as the "euro;" and "nbsp;x" cases
        // show.
        c->currentStyle.convertRun = convertRun;
        c.source(text);
        read = readCharacterReference(*c, character);
    }
    // Drains the source one byte at a time until get returns a negative value, giving the bytes
    // the reader left behind; it consumes them, so only the first call returns them.
    std::string rest() {
        std::string s;
        for (int b = c->sourceFile.get(); b >= 0; b = c->sourceFile.get()) s.push_back(static_cast<char>(b));
        return s;
    }
};

}  // namespace

TEST(ReadCharacterReference, Characters) {
    const struct {
        const char* text;
        FileFormat target;
        int character;
        const char* rest;
    } cases[] = {
        {"#3904;x", FileFormat::Rtf, 0x0F40, "x"},
        {"#3904 x", FileFormat::Rtf, 0x0F40, " x"},
        {"#3904", FileFormat::Rtf, 0x0F40, ""},
        {"#x0F40;x", FileFormat::Rtf, 0x0F40, "x"},
        {"#X0f40<b>", FileFormat::Rtf, 0x0F40, "<b>"},
        {"#a", FileFormat::Rtf, '&', "#a"},
        {"#xg", FileFormat::Rtf, '&', "#xg"},
        {" x", FileFormat::Rtf, '&', " x"},
        {"nbsp;x", FileFormat::Rtf, 160, "x"},
        // A name ended by another byte than ";" leaves it to be read again: a
        // "<" still begins a tag.
        {"nbsp<b>", FileFormat::Rtf, 160, "<b>"},
        {"lt x", FileFormat::Text, '<', " x"},
        // In a web page, a converting style decodes names too.
        {"euro;", FileFormat::WebPage, 8364, ""},
    };
    for (const auto& k : cases) {
        // Rtf and Text targets decode names with convertRun 0, so only the web page case needs a
        // converting style.
        Reference r(k.text, k.target, k.target == FileFormat::WebPage ? 1 : 0);
        EXPECT_EQ(r.read, ReferenceRead::Character) << k.text;
        EXPECT_EQ(r.character, k.character) << k.text;
        EXPECT_EQ(r.rest(), k.rest) << k.text;
        // A decoded character is handed back through character and nothing is written; a number
        // that fails, such as "#a", also yields '&' and leaves every byte after it unread.
        EXPECT_EQ(r.c.output(), "") << k.text;
    }
}

TEST(ReadCharacterReference, CarriedOverAsTheTextItWas) {
    const struct {
        const char* text;
        FileFormat target;
        int convertRun;
        const char* written;
        const char* rest;
    } cases[] = {
        // A name in a web page whose style does not convert: copied as it stands.
        {"nbsp;x", FileFormat::WebPage, 0, "&nbsp;", "x"},
        {"nbsp<b>", FileFormat::WebPage, 0, "&nbsp", "<b>"},
        {"madeup;", FileFormat::WebPage, 0, "&madeup;", ""},
        // A name the table does not hold, in any target.
        {"madeup;x", FileFormat::WebPage, 1, "&madeup;", "x"},
        {"madeup;x", FileFormat::Rtf, 0, "\\f0 &madeup;", "x"},
        {"madeup x", FileFormat::Text, 0, "&madeup", " x"},
        {"apos;", FileFormat::UnicodeText, 0, "(UTF-16LE, below)", ""},
        // Numbers that are no character.
        {"#0;", FileFormat::WebPage, 0, "&#0;", ""},
        {"#99999999999;", FileFormat::WebPage, 0, "&#99999999999;", ""},
        {"#xD800;", FileFormat::WebPage, 0, "&#xD800;", ""},
    };
    for (const auto& k : cases) {
        Reference r(k.text, k.target, k.convertRun);
        EXPECT_EQ(r.read, ReferenceRead::CarriedOver) << k.text;
        const std::string rest = r.rest();
        // Copied text may wait in a Latin run, so it is flushed before comparing; in the RTF case
        // the flushed run begins with a "\f0 " font switch.
        if (r.c->latinLength > 0) flushLatin(*r.c);
        // A UnicodeText target writes each byte as UTF-16LE, so "&apos;" becomes 12 bytes with a
        // zero after each; the explicit length keeps those zeros in the std::string.
        EXPECT_EQ(r.c.output(), k.target == FileFormat::UnicodeText ? std::string("&\0a\0p\0o\0s\0;\0", 12)
                                                                      : std::string(k.written))
            << k.text;
        EXPECT_EQ(rest, k.rest) << k.text;
    }
}

// An 80-letter name and a 70-digit number are each copied out complete, "&" and ";" included, not
// cut at a length limit.
TEST(ReadCharacterReference, LongReferencesAreKeptWhole) {
    const std::string letters(80, 'q');
    Reference name(letters + ";", FileFormat::WebPage, 1);
    EXPECT_EQ(name.read, ReferenceRead::CarriedOver);
    EXPECT_EQ(name.c.output(), "&" + letters + ";");
    const std::string digits(70, '7');
    Reference number("#" + digits + ";", FileFormat::WebPage);
    EXPECT_EQ(number.read, ReferenceRead::CarriedOver);
    EXPECT_EQ(number.c.output(), "&#" + digits + ";");
}

// With nothing after "&", the reader reports EndOfSource; character is not checked.
TEST(ReadCharacterReference, EndOfSource) {
    Reference r("", FileFormat::WebPage);
    EXPECT_EQ(r.read, ReferenceRead::EndOfSource);
}
