// SPDX-License-Identifier: Apache-2.0
// The writer's copying paths: numbers of every length and sign, and copies
// that fit the buffer, cross its end or are empty, all arrive whole and in
// order.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/io/ByteWriter.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

TEST(ByteWriterPaths, DecimalNumbersOfEveryLength) {
    ScratchDir dir;
    const long values[] = {0, 7, 9, 10, 42, 99, 100, 101, 999, 1000, 3904, 65535, 100000, 1234567,
                           -1, -9, -10, -99, -100, -3904, LONG_MAX, LONG_MIN};
    std::string expected;
    {
        ByteWriter out;
        ASSERT_TRUE(out.open(dir.file("n").c_str()));
        for (long v : values) {
            out.writeDecimal(v);
            out.put(' ');
            expected += std::to_string(v) + " ";
        }
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(readFile(dir.file("n")), expected);
}

TEST(ByteWriterPaths, CopiesAcrossTheBufferEnd) {
    ScratchDir dir;
    // Pieces of growing and odd sizes, so that some end exactly at the buffer's
    // end, some cross it and some are empty.
    std::string expected;
    {
        ByteWriter out;
        ASSERT_TRUE(out.open(dir.file("w").c_str()));
        std::string piece;
        for (int i = 0; i < 3000; ++i) {
            piece.assign(static_cast<std::size_t>((i * 37) % 301), static_cast<char>('a' + i % 26));
            out.write(piece.data(), piece.size());
            expected += piece;
        }
        const std::string big(200000, 'z');  // larger than the whole buffer
        out.write(big.data(), big.size());
        expected += big;
        EXPECT_EQ(out.bytesWritten(), expected.size());
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(readFile(dir.file("w")), expected);
    ByteWriter closed;  // never opened: bytes are accepted and discarded
    closed.write("abc", 3);
    closed.write("", 0);
    closed.writeDecimal(12);
}
