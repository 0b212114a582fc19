// SPDX-License-Identifier: Apache-2.0
// A Unicode code point as each target writes it: "\uN " in RTF, "&#N;" in a
// web page, two UTF-16LE bytes in Unicode text; the Tibetan block (written
// from a table) and the numbers around it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/transliteration/TransliterationToUnicode.h"

using namespace brellin;

namespace {

std::string rendered(FileFormat target, int codePoint) {
    char out[kMaxRenderedCodePoint];
    const int n = renderTibetanCodePoint(target, codePoint, out);
    return std::string(out, static_cast<std::size_t>(n));
}

}  // namespace

TEST(CodePointRendering, DecimalFormsAroundTheTibetanBlock) {
    std::vector<int> points = {0, 7, 99, 999, 1000, 0x0EFF, 0x1000, 0x2022, 65535, 123456, -4, -3904};
    for (int cp = 0x0F00; cp <= 0x0FFF; ++cp) points.push_back(cp);
    for (int cp : points) {
        char expected[40];
        std::snprintf(expected, sizeof expected, "\\u%d ", cp);
        EXPECT_EQ(rendered(FileFormat::Rtf, cp), expected) << cp;
        std::snprintf(expected, sizeof expected, "&#%d;", cp);
        EXPECT_EQ(rendered(FileFormat::WebPage, cp), expected) << cp;
    }
    EXPECT_EQ(rendered(FileFormat::UnicodeText, 0x0F40), std::string("\x40\x0F", 2));
}
