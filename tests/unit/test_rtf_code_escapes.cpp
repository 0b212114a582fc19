// SPDX-License-Identifier: Apache-2.0
// Two-byte codes written as pairs of hexadecimal escapes: a code whose second
// byte is 0x3F (an escaped question mark) is still one code.
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

TEST(RtfCodeEscapes, ASecondByteOf3FStaysPartOfItsCode) {
    ScratchDir dir;
    // སྐྲུ and ཐེ are National Standard Extended codes F33F and F43F.
    const std::string text = unicodeTextOf("སྐྲུ་ཐེ་ཀ\r\n");
    writeFile(dir.file("s.txt"), text);
    ASSERT_EQ(runConversion(dir.file("s.txt"), dir.file("ns.rtf"), "Unicode", "NS", "rtf", shippedTables()),
              kConversionDone);
    EXPECT_NE(readFile(dir.file("ns.rtf")).find("\\'f3\\'3f"), std::string::npos);
    ASSERT_EQ(runConversion(dir.file("ns.rtf"), dir.file("back.txt"), "NS", "Unicode", "UnicodeTXT", shippedTables()),
              kConversionDone);
    const std::string back = readFile(dir.file("back.txt"));
    EXPECT_NE(back.find(utf16le({0x0F66, 0x0F90, 0x0FB2, 0x0F74, 0x0F0B, 0x0F50, 0x0F7A})), std::string::npos);

    // A lone escaped question mark after a \u character is still its fallback.
    writeFile(dir.file("u.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\plain "
                                 "\\u3904\\'3f x}");
    ASSERT_EQ(runConversion(dir.file("u.rtf"), dir.file("u.txt"), "Unicode", "Wylie", "txt", shippedTables()),
              kConversionDone);
    EXPECT_EQ(readFile(dir.file("u.txt")).find('?'), std::string::npos);
}
