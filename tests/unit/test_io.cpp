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

// Bytes in memory are read where they are; the sniffing block is their first
// 64 KiB, as for a file of the same bytes.
TEST(ByteReader, MemorySourceReadsInPlaceWithTheFirstBlockOfAFile) {
    std::string data(200000, 'x');
    data[0] = 'a';
    data[199999] = 'z';
    ByteReader in;
    in.openMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    EXPECT_TRUE(in.isOpen());
    EXPECT_EQ(in.blockEnd() - in.blockBegin(), 1 << 16);
    EXPECT_EQ(in.get(), 'a');
    in.unget('a');
    std::size_t n = 0;
    int last = 0;
    for (int b = in.get(); b >= 0; b = in.get(), ++n) last = b;
    EXPECT_EQ(n, data.size());
    EXPECT_EQ(last, 'z');
    EXPECT_FALSE(in.readError());
    in.openMemory(nullptr, 0);
    EXPECT_EQ(in.get(), ByteReader::kEndOfFile);
    EXPECT_EQ(in.blockEnd(), in.blockBegin());
}

// A target in memory grows past the buffer size and hands its bytes over
// once, after close(); the writer then works again for a file.
TEST(ByteWriter, MemoryTargetGrowsAndHandsItsBytesOver) {
    ByteWriter out;
    ASSERT_TRUE(out.openMemory());
    std::string expected;
    for (int i = 0; i < 50000; ++i) {
        out.write("\\u");
        out.writeDecimal(i);
        expected += "\\u" + std::to_string(i);
    }
    EXPECT_EQ(out.bytesWritten(), expected.size());
    MemoryBytes bytes;
    EXPECT_FALSE(out.takeMemory(bytes));  // not closed yet
    EXPECT_TRUE(out.close());
    ASSERT_TRUE(out.takeMemory(bytes));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data), bytes.size), expected);
    EXPECT_FALSE(out.takeMemory(bytes));  // handed over once

    ScratchDir dir;
    ASSERT_TRUE(out.open(dir.file("t").c_str()));
    out.write("after");
    EXPECT_TRUE(out.close());
    EXPECT_EQ(readFile(dir.file("t")), "after");
}
