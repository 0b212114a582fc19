// SPDX-License-Identifier: Apache-2.0
// How the code page 936 table file's fields are read: two halves of two
// characters each, the first 199 characters of a line, any line end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/tables/Cp936.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

TEST(Cp936Fields, HalvesShortFieldsLongLinesAndLineEnds) {
    ScratchDir dir;
    // Each first field splits into two-character halves, read as hex and joined high then low:
    // 8A4X gives 8A and 4 (stopped by X), so 0x8A04; B gives 0x0B and an empty 0, so 0x0B00; X1A2
    // gives 0 and 0xA2, so 0x00A2.
    std::string text =
        "8A4X\t4E2D\ta half stops at its first other character\n"
        "B\t12\tshort fields: the missing characters read as nothing\n"
        "X1A2\t3456\tthe second half is read even when the first is not hex\n"
        "F1F2F3\t1234\tonly four characters of a field count\n"
        "D1D2\t6789\ta line ended by CR LF\r\n";
    // C1C2, a TAB and 200 digits put the second TAB at character 205, beyond the 199 that are
    // read, so the line has one TAB and is skipped.
    text += "C1C2\t" + std::string(200, '5') + "\tthe second TAB lies past the first 199 characters\n";
    // The literal is split after \0 so that the following 0 is not taken into the octal escape.
    const char withNul[] = "A1A2\t00\0" "0\tan embedded NUL stops a half\n";
    // Taking sizeof less one drops only the array's closing NUL; building the string from the
    // pointer alone would stop at the embedded NUL.
    text += std::string(withNul, sizeof withNul - 1);
    text += "E1E2\t7890\tthe last line has no line feed";
    writeFile(dir.file("t.txt"), text);

    auto t = std::make_unique<Cp936Tables>();
    ASSERT_TRUE(parseCp936TableFile(dir.file("t.txt"), *t));
    struct Case {
        int code;
        int unicode;
    };
    const Case cases[] = {
        {0x8A04, 0x4E2D}, {0x0B00, 0x1200}, {0x00A2, 0x3456}, {0xF1F2, 0x1234},
        {0xD1D2, 0x6789}, {0xC1C2, 0},      {0xA1A2, 0},      {0xE1E2, 0x7890},
    };
    for (const Case& k : cases) EXPECT_EQ(t->cp936ToUnicode[k.code], k.unicode) << std::hex << k.code;
    EXPECT_EQ(t->unicodeToCp936[0x4E2D], 0x8A04);
    EXPECT_EQ(t->unicodeToCp936[0x0000], 0xA1A2) << "a line whose value reads as 0 still maps back";
}
