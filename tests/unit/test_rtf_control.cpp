// SPDX-License-Identifier: Apache-2.0
// The RTF control reader and the group stack.
#include <gtest/gtest.h>

#include "RtfRig.h"
#include "engine/rtf/RtfControl.h"
#include "engine/tables/Tables.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// One row of the read table: the bytes after the backslash, the target format, the expected
// status, word, parameter flag, value and text, and what the next reads still see. Only the target
// differs between the first two rows, and it decides the delimiter blank: a Text target consumes
// it, an Rtf target leaves " X" in the stream.
struct ReadCase {
    const char* name;
    std::string source;  // the bytes after the backslash
    FileFormat target;
    StatusCode status;
    const char* word;
    int hasParameter;
    int parameter;
    const char* parameterText;
    std::string rest;  // what the next reads see
};

}  // namespace

// Each row gets a fresh rig, so no state carries from one read to the next. A sign with no digits
// gives no parameter and leaves the non-digit unread, while a sign at the end of input gives
// kEndOfFile even though the word "li" is already recorded.
TEST(RtfControl, ReadsWordsSymbolsAndEscapes) {
    const ReadCase cases[] = {
        {"text target drops the blank", "fs24 X", FileFormat::Text, kControlWord, "fs", 1, 24, "24", "X"},
        {"rtf target keeps the blank", "fs24 X", FileFormat::Rtf, kControlWord, "fs", 1, 24, "24", " X"},
        {"negative parameter", "li-360\\ri0", FileFormat::Rtf, kControlWord, "li", 1, -360, "-360", "\\ri0"},
        {"sign without digits", "li-x", FileFormat::Rtf, kControlWord, "li", 0, 0, "", "x"},
        {"word at the end", "par", FileFormat::Text, kControlWord, "par", 0, 0, "", ""},
        {"negative u", "u-3912?", FileFormat::Rtf, kControlWord, "u", 1, -3912, "-3912", "?"},
        {"brace symbol", "{x", FileFormat::Rtf, kControlSymbol, "{", 0, 0, "", "x"},
        {"line feed symbol", "\nx", FileFormat::Rtf, kControlSymbol, "\n", 0, 0, "", "x"},
        {"star", "*\\gen", FileFormat::Rtf, kSpecialControlWord, "*", 0, 0, "", "\\gen"},
        {"apostrophe alone", "' x", FileFormat::Rtf, kControlSymbol, "'", 0, 0, "", " x"},
        {"sign then end", "li-", FileFormat::Rtf, kEndOfFile, "li", 0, 0, "", ""},
        {"nothing after backslash", "", FileFormat::Rtf, kEndOfFile, "", 0, 0, "", ""},
    };
    for (const ReadCase& k : cases) {
        SCOPED_TRACE(k.name);
        RtfRig rig(k.source, EncodingId::Unicode, EncodingId::TMW, k.target);
        EXPECT_EQ(readRtfControl(*rig.c), k.status);
        const RtfControlState& r = rig.c->rtfControl;
        EXPECT_STREQ(r.word, k.word);
        EXPECT_EQ(r.hasParameter, k.hasParameter);
        EXPECT_EQ(r.parameter, k.parameter);
        EXPECT_STREQ(r.parameterText, k.parameterText);
        // The rest shows what the reader pushed back: after "li-360" the backslash that ended the
        // digits is still there, as "\ri0".
        EXPECT_EQ(rig.rest(), k.rest);
    }
}

// The first word ends at a backslash, which is put back into the stream. The test takes that
// backslash itself with get(), so the second read starts at "ri0 x", just as every table row
// starts after the backslash. lastChar is expected to hold the final digit, '0'.
TEST(RtfControl, SecondWordAfterPushedBackBackslash) {
    RtfRig rig("li-360\\ri0 x", EncodingId::Unicode, EncodingId::TMW, FileFormat::Text);
    ASSERT_EQ(readRtfControl(*rig.c), kControlWord);
    EXPECT_EQ(rig.c->sourceFile.get(), '\\');
    ASSERT_EQ(readRtfControl(*rig.c), kControlWord);
    EXPECT_STREQ(rig.c->rtfControl.word, "ri");
    EXPECT_EQ(rig.c->rtfControl.hasParameter, 1);
    EXPECT_EQ(rig.c->rtfControl.parameter, 0);
    EXPECT_EQ(rig.c->rtfControl.lastChar, '0');
}

// An apostrophe escape reads up to two hex digits: "e9" is 14*16+9 = 233. A blank after one digit
// stops the escape at "e" and stays unread, and input that ends after one digit gives kEndOfFile.
TEST(RtfControl, HexadecimalEscapes) {
    {
        RtfRig rig("'e9z", EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf);
        EXPECT_EQ(readRtfControl(*rig.c), kNonLatinCharacterCode);
        EXPECT_STREQ(rig.c->rtfControl.hexText, "e9");
        EXPECT_EQ(rig.c->rtfControl.hexLength, 2);
        EXPECT_EQ(hexTextToInt(rig.c->rtfControl.hexText), 233);
        EXPECT_EQ(rig.rest(), "z");
    }
    {
        RtfRig rig("'e x", EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf);
        EXPECT_EQ(readRtfControl(*rig.c), kNonLatinCharacterCode);
        EXPECT_STREQ(rig.c->rtfControl.hexText, "e");
        EXPECT_EQ(rig.c->rtfControl.hexLength, 1);
        EXPECT_EQ(rig.rest(), " x");
    }
    {
        RtfRig rig("'e", EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf);
        EXPECT_EQ(readRtfControl(*rig.c), kEndOfFile);
    }
}

// With 80 letters and 40 digits, the fields keep the first 31 letters and 19 digits. Reading goes
// on to the blank anyway, and a Text target drops that blank.
TEST(RtfControl, OverlongWordAndParameterStayInTheirFields) {
    const std::string letters(80, 'w');
    const std::string digits(40, '7');
    RtfRig rig(letters + digits + " X", EncodingId::Unicode, EncodingId::TMW, FileFormat::Text);
    EXPECT_EQ(readRtfControl(*rig.c), kControlWord);
    EXPECT_EQ(std::string(rig.c->rtfControl.word), std::string(31, 'w'));
    EXPECT_EQ(std::string(rig.c->rtfControl.parameterText), std::string(19, '7'));
    EXPECT_EQ(rig.c->rtfControl.parameter, 2147483647);  // saturated, never overflowed
    EXPECT_EQ(rig.rest(), "X");                          // the whole token was consumed
}

// parseRtfControl reads from a string instead of the source file. Running out of text, whether on
// an empty string or after a trailing sign, gives kEndOfBuffer instead of kEndOfFile.
TEST(RtfControl, ParsesTokensInText) {
    RtfRig rig("", EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf);
    Conversion& c = *rig.c;
    EXPECT_EQ(parseRtfControl(c, "f0\\fswiss Arial;"), kControlWord);
    EXPECT_STREQ(c.rtfControl.word, "f");
    EXPECT_EQ(c.rtfControl.parameter, 0);
    EXPECT_EQ(c.rtfControl.hasParameter, 1);
    EXPECT_EQ(parseRtfControl(c, ""), kEndOfBuffer);
    EXPECT_EQ(parseRtfControl(c, "li-"), kEndOfBuffer);
    EXPECT_EQ(parseRtfControl(c, "fi-20x"), kControlWord);
    EXPECT_EQ(c.rtfControl.parameter, -20);
    EXPECT_STREQ(c.rtfControl.parameterText, "-20");
    EXPECT_EQ(parseRtfControl(c, "*\\panose"), kSpecialControlWord);
    EXPECT_EQ(parseRtfControl(c, "'e9"), kControlSymbol);  // no escape is read from text
    EXPECT_STREQ(c.rtfControl.word, "'");
}

// Both calls return 1: the first consumes the blank, the second finds 'a' and puts it back unread,
// so get() still returns 'a'.
TEST(RtfControl, DelimiterSkip) {
    RtfRig rig(" a", EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf);
    EXPECT_EQ(skipRtfDelimiter(*rig.c), 1);
    EXPECT_EQ(skipRtfDelimiter(*rig.c), 1);  // "a" is pushed back
    EXPECT_EQ(rig.c->sourceFile.get(), 'a');
    EXPECT_EQ(skipRtfDelimiter(*rig.c), kEndOfFile);
}

// Popping an empty stack reports kNothingOnStack. Each push saves the current group, here tagged
// with fontNumber i. The push of the group tagged 100 is refused, and rtfGroupTop stays at the
// capacity, so the first pop brings back the last saved group, tagged capacity minus one (99).
TEST(RtfControl, GroupStackIsBounded) {
    RtfRig rig("", EncodingId::Unicode, EncodingId::TMW, FileFormat::Rtf);
    Conversion& c = *rig.c;
    EXPECT_EQ(popRtfGroup(c), kNothingOnStack);
    for (int i = 0; i < kRtfGroupCapacity; ++i) {
        c.currentRtfGroup.fontNumber = i;
        ASSERT_EQ(pushRtfGroup(c), kPushed);
    }
    c.currentRtfGroup.fontNumber = 100;
    EXPECT_EQ(pushRtfGroup(c), kStackFull);
    EXPECT_EQ(c.rtfGroupTop, kRtfGroupCapacity);
    EXPECT_EQ(popRtfGroup(c), kPopped);
    EXPECT_EQ(c.currentRtfGroup.fontNumber, 99);
    while (c.rtfGroupTop > 0) popRtfGroup(c);
    EXPECT_EQ(c.currentRtfGroup.fontNumber, 0);
    EXPECT_EQ(popRtfGroup(c), kNothingOnStack);
    EXPECT_EQ(c.currentRtfGroup.fontNumber, 0);
}
