// SPDX-License-Identifier: Apache-2.0
// Canonically equivalent Unicode Tibetan is the same text: a run is brought
// to its canonical decomposition before it meets a table, in every path, and
// Unicode Tibetan is written in that form.
#include <gtest/gtest.h>

#include <vector>

#include "engine/output/CanonicalTibetan.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Sizes the output for the worst case, kCanonicalExpansion codes for each input code, with one
// extra slot so an empty input still passes a non-empty buffer. toCanonicalForm returns how many
// codes it wrote, and the vector is cut to that count.
std::vector<int> canonical(std::vector<int> codes) {
    std::vector<int> out(codes.size() * kCanonicalExpansion + 1);
    out.resize(static_cast<std::size_t>(
        toCanonicalForm(codes.data(), static_cast<int>(codes.size()), out.data(), static_cast<int>(out.size()))));
    return out;
}

// Each case gives a run and its expected canonical form. Precomposed letters split into a base and
// a subjoined letter, and precomposed vowels split into a-chung plus a vowel. Marks that arrive
// out of order are sorted by combining class. The last case shows that text already in canonical
// form, including punctuation, passes through unchanged.
TEST(CanonicalForm, PrecomposedLettersAndVowelsAreTakenApartAndMarksOrdered) {
    struct Case {
        std::vector<int> in;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{0x0F43}, {0x0F42, 0x0FB7}},                          // gha
        {{0x0F69}, {0x0F40, 0x0FB5}},                          // kssa
        {{0x0F40, 0x0F73}, {0x0F40, 0x0F71, 0x0F72}},          // long i
        {{0x0F40, 0x0F75}, {0x0F40, 0x0F71, 0x0F74}},          // long u
        {{0x0F40, 0x0F81}, {0x0F40, 0x0F71, 0x0F80}},          // long reversed i
        {{0x0F40, 0x0F76}, {0x0F40, 0x0FB2, 0x0F80}},          // vocalic r
        {{0x0F66, 0x0F93}, {0x0F66, 0x0F92, 0x0FB7}},          // subjoined gha
        {{0x0F40, 0x0FB9}, {0x0F40, 0x0F90, 0x0FB5}},          // subjoined kssa
        {{0x0F40, 0x0F72, 0x0F71}, {0x0F40, 0x0F71, 0x0F72}},  // a-chung below before the vowel
        {{0x0F40, 0x0F74, 0x0F72}, {0x0F40, 0x0F72, 0x0F74}},  // vowel i before vowel u
        // Already canonical: unchanged, tsheg and shad included.
        {{0x0F56, 0x0F66, 0x0F92, 0x0FB2, 0x0F74, 0x0F56, 0x0F66, 0x0F0B, 0x0F0D},
         {0x0F56, 0x0F66, 0x0F92, 0x0FB2, 0x0F74, 0x0F56, 0x0F66, 0x0F0B, 0x0F0D}},
    };
    // On failure the first input code is printed in hex, which is enough to tell the cases apart.
    for (const Case& k : cases) EXPECT_EQ(canonical(k.in), k.expected) << std::hex << k.in[0];
}

TEST(CanonicalForm, TheTailOfMarksKeepsCanonicalOrder) {
    // The marks arrive in reverse of their canonical order, so each add must place the new mark
    // ahead of the ones already held. ASSERT_TRUE requires every add to succeed, and count must
    // reach four.
    CombiningTail tail;
    ASSERT_TRUE(tail.add(0x0F74, combiningClass(0x0F74)));
    ASSERT_TRUE(tail.add(0x0F72, combiningClass(0x0F72)));
    ASSERT_TRUE(tail.add(0x0F71, combiningClass(0x0F71)));
    ASSERT_TRUE(tail.add(0x0F7A, combiningClass(0x0F7A)));  // same class as i: stays after it
    ASSERT_EQ(tail.count, 4);
    EXPECT_EQ(std::vector<int>(tail.codes, tail.codes + 4), (std::vector<int>{0x0F71, 0x0F72, 0x0F7A, 0x0F74}));
}

// The precomposed letters of the Tibetan block and what canonical
// decomposition makes of them.
const char* const kPrecomposed =
    "\u0F43\u0F0B\u0F4D\u0F0B\u0F52\u0F0B\u0F57\u0F0B\u0F5C\u0F0B\u0F69\u0F0B\u0F40\u0F73\u0F0B\u0F40\u0F75\u0F0B"
    "\u0F40\u0F76\u0F0B\u0F40\u0F78\u0F0B\u0F40\u0F81\u0F0B\u0F66\u0F93\u0F0B\u0F66\u0F9D\u0F0B\u0F66\u0FB9\u0F0B";
// Syllable by syllable, this matches kPrecomposed: fourteen syllables each, every one closed by a
// tsheg, the n-th here being the decomposition of the n-th there.
const char* const kDecomposed =
    "\u0F42\u0FB7\u0F0B\u0F4C\u0FB7\u0F0B\u0F51\u0FB7\u0F0B\u0F56\u0FB7\u0F0B\u0F5B\u0FB7\u0F0B\u0F40\u0FB5\u0F0B"
    "\u0F40\u0F71\u0F72\u0F0B\u0F40\u0F71\u0F74\u0F0B\u0F40\u0FB2\u0F80\u0F0B\u0F40\u0FB3\u0F80\u0F0B"
    "\u0F40\u0F71\u0F80\u0F0B\u0F66\u0F92\u0FB7\u0F0B\u0F66\u0F9C\u0FB7\u0F0B\u0F66\u0F90\u0FB5\u0F0B";

// Both texts go through the same encoding and format, and the two outputs must be byte-identical.
// Any target that met a table before decomposing the run would write different bytes for the
// precomposed text. One table file serves as the probe for whether the shipped tables are present
// at all.
TEST(CanonicalForm, PrecomposedInputGivesTheBytesOfItsDecompositionInEveryTargetClass) {
    if (!fileExists(shippedTables() + "Uni2TMW.tbl")) GTEST_SKIP() << "no shipped tables";
    struct Target {
        const char* encoding;
        const char* format;
    };
    const Target targets[] = {{"TMW", "rtf"},         {"NewSambhota", "rtf"}, {"LTibetan", "webpage"},
                              {"Ty", "rtf"},          {"NS", "UnicodeTXT"},   {"Fz", "txt"},
                              {"Bzd", "txt"},         {"Wylie", "txt"},       {"THDLWylie", "txt"},
                              {"ACIP", "UnicodeTXT"}, {"LCWylie", "txt"}};
    ScratchDir dir;
    writeFile(dir.file("pre.txt"), unicodeTextOf(kPrecomposed));
    writeFile(dir.file("de.txt"), unicodeTextOf(kDecomposed));
    // The same two output files are reused for each target, so each comparison sees only that
    // target's output. An ASSERT failure stops the whole test and names the encoding.
    for (const Target& t : targets) {
        ASSERT_EQ(runConversion(dir.file("pre.txt"), dir.file("pre.out"), "Unicode", t.encoding, t.format,
                                shippedTables()),
                  kConversionDone)
            << t.encoding;
        ASSERT_EQ(runConversion(dir.file("de.txt"), dir.file("de.out"), "Unicode", t.encoding, t.format,
                                shippedTables()),
                  kConversionDone)
            << t.encoding;
        EXPECT_EQ(readFile(dir.file("pre.out")), readFile(dir.file("de.out"))) << t.encoding << " " << t.format;
    }
}

// A round trip of precomposed Unicode through TMW RTF and back to Unicode text must come back as
// kDecomposed. This shows the reverse direction writes the canonical form, not the precomposed
// letters it started from.
TEST(CanonicalForm, EveryPrecomposedStackComesBackFromTmwAsItsDecomposition) {
    if (!fileExists(shippedTables() + "Uni2TMW.tbl")) GTEST_SKIP() << "no shipped tables";
    ScratchDir dir;
    writeFile(dir.file("pre.txt"), unicodeTextOf(kPrecomposed));
    ASSERT_EQ(runConversion(dir.file("pre.txt"), dir.file("mid.rtf"), "Unicode", "TMW", "rtf", shippedTables()),
              kConversionDone);
    ASSERT_EQ(runConversion(dir.file("mid.rtf"), dir.file("back.txt"), "TMW", "Unicode", "UnicodeTXT",
                            shippedTables()),
              kConversionDone);
    EXPECT_EQ(readFile(dir.file("back.txt")), unicodeTextOf(kDecomposed));
}

// kI and kU must come out as ka, a-chung and the short vowel, three code points each, rather than
// as precomposed long vowels. The rest of the line, and its final line break, go through
// unchanged.
TEST(CanonicalForm, TransliteratedLongVowelsAreWrittenDecomposed) {
    if (!fileExists(shippedTables() + "Wylie2Uni.tbl")) GTEST_SKIP() << "no shipped tables";
    ScratchDir dir;
    writeFile(dir.file("w.txt"), "bkra shis bde legs kI kU\n");
    ASSERT_EQ(runConversion(dir.file("w.txt"), dir.file("u.txt"), "Wylie", "Unicode", "UnicodeTXT", shippedTables()),
              kConversionDone);
    EXPECT_EQ(readFile(dir.file("u.txt")),
              unicodeTextOf("\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66\u0F0B\u0F56\u0F51\u0F7A\u0F0B"
                            "\u0F63\u0F7A\u0F42\u0F66\u0F0B\u0F40\u0F71\u0F72\u0F0B"
                            "\u0F40\u0F71\u0F74\u0F0B\n"));
}

}  // namespace
