// SPDX-License-Identifier: Apache-2.0
// National Standard Extended codes in RTF: written as \u words (the
// private-use code points word processors read), and read in that form and
// in the older one, a pair of hexadecimal escapes, where a code whose second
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
    std::string written = readFile(dir.file("ns.rtf"));
    // U+F33F and U+F43F as RTF's signed 16-bit numbers.
    const std::string::size_type first = written.find("\\u-3265 "), second = written.find("\\u-3009 ");
    ASSERT_NE(first, std::string::npos) << written;
    ASSERT_NE(second, std::string::npos) << written;
    // The same document as hexadecimal escapes, as documents were written before.
    std::string older = written;
    older.replace(second, 8, "\\'f4\\'3f");
    older.replace(first, 8, "\\'f3\\'3f");
    writeFile(dir.file("ns-older.rtf"), older);
    for (const char* name : {"ns.rtf", "ns-older.rtf"}) {
        ASSERT_EQ(runConversion(dir.file(name), dir.file("back.txt"), "NS", "Unicode", "UnicodeTXT", shippedTables()),
                  kConversionDone);
        const std::string back = readFile(dir.file("back.txt"));
        EXPECT_NE(back.find(utf16le({0x0F66, 0x0F90, 0x0FB2, 0x0F74, 0x0F0B, 0x0F50, 0x0F7A})), std::string::npos)
            << name;
    }

    // A lone escaped question mark after a \u character is still its fallback.
    writeFile(dir.file("u.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\pard\\plain "
                                 "\\u3904\\'3f x}");
    ASSERT_EQ(runConversion(dir.file("u.rtf"), dir.file("u.txt"), "Unicode", "Wylie", "txt", shippedTables()),
              kConversionDone);
    EXPECT_EQ(readFile(dir.file("u.txt")).find('?'), std::string::npos);
}
