// SPDX-License-Identifier: Apache-2.0
// The code page 936 tables.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Conversion.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

TEST(Cp936, LinesFieldsAndOverwrites) {
    ScratchDir dir;
    // Five lines: a full three-field line, one with a single TAB that is skipped, two lines for
    // code 0x8140 where the later one wins, and one without hex digits.
    writeFile(dir.file("t.txt"),
              "D6D0\t4E2D\tCJK UNIFIED IDEOGRAPH-4E2D\n"
              "B9FA\t56FD\n"                       // only one TAB: ignored
              "8140\t4E02\tfirst\n"
              "8140\t4E03\tsecond, a later line wins\n"
              "zzzz\tqqqq\tno digits read as 0\n");
    auto t = std::make_unique<Cp936Tables>();
    ASSERT_TRUE(parseCp936TableFile(dir.file("t.txt"), *t));
    EXPECT_EQ(t->cp936ToUnicode[0xD6D0], 0x4E2D);
    EXPECT_EQ(t->unicodeToCp936[0x4E2D], 0xD6D0);
    EXPECT_EQ(t->cp936ToUnicode[0xB9FA], 0);
    // 0x8140 keeps the second line's 0x4E03, and the reverse table gets 0x4E03 to 0x8140 as well,
    // while 0x4E02 keeps its entry from the first line because overwriting one direction does not
    // clear the other.
    EXPECT_EQ(t->cp936ToUnicode[0x8140], 0x4E03);
    EXPECT_EQ(t->unicodeToCp936[0x4E03], 0x8140);
    EXPECT_EQ(t->unicodeToCp936[0x4E02], 0x8140) << "the earlier entry of the other table stays";
    EXPECT_FALSE(parseCp936TableFile(dir.file("missing.txt"), *t));
}

TEST(Cp936, ShippedTableCoversCodePage936) {
    auto c = std::make_unique<Conversion>();
    c->TableDirectory = shippedTables();
    ASSERT_EQ(buildCp936Tables(*c), kCp936TablesReady);
    // A ready result is expected to leave a table pointer on the Conversion.
    ASSERT_NE(c->cp936, nullptr);
    int mapped = 0;
    // Every code from 0x8140 to 0xFEFE is visited; a zero entry means unmapped, so only nonzero
    // entries add to the count.
    for (int code = 0x8140; code <= 0xFEFE; ++code)
        if (c->cp936->cp936ToUnicode[code] != 0) ++mapped;
    EXPECT_EQ(mapped, 23940);
    EXPECT_EQ(c->cp936->unicodeToCp936[0x4E2D], 0xD6D0);
    EXPECT_EQ(c->cp936->cp936ToUnicode[0xAAA1], 0xE000) << "user-defined areas are included";
    // A second build of the same directory returns the same shared tables.
    auto d = std::make_unique<Conversion>();
    d->TableDirectory = shippedTables();
    ASSERT_EQ(buildCp936Tables(*d), kCp936TablesReady);
    EXPECT_EQ(d->cp936, c->cp936);
}
