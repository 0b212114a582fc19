// SPDX-License-Identifier: Apache-2.0
// The direct font-number lookup the RTF loops build: the same answers as the
// scans of the font lists it stands for, duplicates and odd numbers included.
#include <gtest/gtest.h>

#include <random>

#include "RtfRig.h"
#include "engine/rtf/RtfHead.h"

using namespace brellin;
using namespace brellin::test;

TEST(RtfFontLookup, AnswersAsTheScansForEveryNumber) {
    std::mt19937 rng(7);
    for (EncodingId source : {EncodingId::TMW, EncodingId::NewSambhota, EncodingId::LTibetan}) {
        for (int round = 0; round < 40; ++round) {
            RtfRig rig("{\\rtf1}", source, EncodingId::Unicode, FileFormat::Rtf);
            Conversion& c = *rig.c;
            // Numbers drawn from a small range so that they repeat across and
            // within the lists; some negative, some past the lookup.
            auto number = [&] {
                const int r = static_cast<int>(rng() % 100);
                if (r < 5) return -1 - static_cast<int>(rng() % 3);
                if (r < 10) return kFontLookupNumbers - 2 + static_cast<int>(rng() % 5);
                return static_cast<int>(rng() % 40);
            };
            c.sourceFontNumbers.fill(-1);
            for (int i = 0; i < kFontNumberSlots; ++i)
                if (rng() % 3 == 0) c.sourceFontNumbers[i] = number();
            c.matchedSourceFontCount = static_cast<int>(rng() % 12);
            for (int i = 0; i < c.matchedSourceFontCount; ++i) {
                c.matchedSourceFonts[i] = number();
                c.matchedSourceFontIndex[i] = static_cast<int>(rng() % 10);
            }

            std::vector<int> isSource, index;
            for (int n = -4; n < kFontLookupNumbers + 4; ++n) {
                isSource.push_back(isSourceFontNumber(c, n));
                index.push_back(sourceFontIndex(c, n));
            }
            buildSourceFontLookup(c);
            for (int n = -4, i = 0; n < kFontLookupNumbers + 4; ++n, ++i) {
                ASSERT_EQ(isSourceFontNumber(c, n), isSource[i]) << "number " << n << ", round " << round;
                ASSERT_EQ(sourceFontIndex(c, n), index[i]) << "number " << n << ", round " << round;
            }
            dropSourceFontLookup(c);
            c.sourceFontNumbers[0] = 3;  // dropped: the lists are read again
            EXPECT_EQ(isSourceFontNumber(c, 3), 1);
            EXPECT_EQ(sourceFontIndex(c, 3), 0);
        }
    }
}
