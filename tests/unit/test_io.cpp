// SPDX-License-Identifier: Apache-2.0
// The buffered reader and writer under the conversions.
#include <gtest/gtest.h>

#include "engine/io/ByteReader.h"
#include "engine/io/ByteWriter.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

TEST(ByteReader, PushBackIsReadLastInFirstOut) {
    ScratchDir dir;
    writeFile(dir.file("s"), "abcdefg");
    ByteReader in;
    ASSERT_TRUE(in.open(dir.file("s").c_str()));
    int b[5];
    for (int& x : b) x = in.get();
    for (int i = 4; i >= 0; --i) in.unget(b[i]);
    std::string again;
    for (int x = in.get(); x >= 0; x = in.get()) again.push_back(static_cast<char>(x));
    EXPECT_EQ(again, "abcdefg");
    in.unget(ByteReader::kEndOfFile);  // ignored
    EXPECT_EQ(in.get(), ByteReader::kEndOfFile);
}

TEST(ByteReader, SixteenBitUnitsAndAnOddTail) {
    ScratchDir dir;
    writeFile(dir.file("s"), std::string("\x40\x0F\x0B\x0F\x41", 5));
    ByteReader in;
    ASSERT_TRUE(in.open(dir.file("s").c_str()));
    EXPECT_EQ(in.getUnit16(), 0x0F40u);
    EXPECT_EQ(in.getUnit16(), 0x0F0Bu);
    EXPECT_EQ(in.getUnit16(), 0xFFFFu);  // a lone byte cannot form a unit
}

TEST(ByteReader, LargeFileCrossesBufferBoundaries) {
    ScratchDir dir;
    std::string data;
    for (int i = 0; i < 300000; ++i) data.push_back(static_cast<char>(i * 7));
    writeFile(dir.file("s"), data);
    ByteReader in;
    ASSERT_TRUE(in.open(dir.file("s").c_str()));
    std::size_t n = 0;
    bool same = true;
    for (int b = in.get(); b >= 0; b = in.get(), ++n) same = same && static_cast<char>(b) == data[n];
    EXPECT_EQ(n, data.size());
    EXPECT_TRUE(same);
}

TEST(ByteWriter, WritesAndReportsFailure) {
    ScratchDir dir;
    {
        ByteWriter out;
        ASSERT_TRUE(out.open(dir.file("t").c_str()));
        out.write("\\u");
        out.writeDecimal(3904);
        out.put(' ');
        out.writeDecimal(-360);
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(readFile(dir.file("t")), "\\u3904 -360");

    ByteWriter full;
    ASSERT_TRUE(full.open("/dev/full"));
    for (int i = 0; i < 200000; ++i) full.put('x');
    EXPECT_FALSE(full.close());
}
