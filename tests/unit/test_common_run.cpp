// SPDX-License-Identifier: Apache-2.0
// The transliteration flush takes the common run (words, blanks, shads) in
// one pass and leaves every other run to its passes: for any run the two
// must write the same bytes, count the same converted units and leave the
// same neighbour for the next run.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Pieces of runs: syllables, common English words that are also syllables,
// words of several stacks, one-letter words, capitals (long vowels, a root
// letter capitalised, several capitals), signs inside words, Latin words,
// and the separators of the common run; then rarer pieces the common run
// leaves to the passes: words at and past the longest word, "ng" before a
// shad, digits, other punctuation, an escape, a line break, a byte beyond ASCII.
const std::vector<std::string>& commonPieces() {
    static const std::vector<std::string> kPieces = {
        "bzhugs", "so", "'dul", "ba", "gzhi", "bam", "po", "nyi", "shu", "lnga", "pa", "rgyal", "mkhyen", "'phags",
        "bden", "thabs", "dang", "de", "in", "the", "bring", "ma", "la", "kaba", "banana", "hello", "xyz", "a", "i",
        "e", "o", "u", "A", "U", "thA", "Ta", "kSha", "sGyu", "bCom", "lHag", "hU~M", "k~M`", "tsa^", "r-i", "pad+ma",
        "g.yogs", "G-YOGS", "DUL", "BA", "GZHI", "BRGYA", "NGA", "DANG", "THABS", "zhing", "nang", "brang",
        " ", " ", " ", " ", " ", "  ", ",", ",", "/", "_", "_/", ", ,", "/_/"};
    return kPieces;
}
const std::vector<std::string>& rarePieces() {
    static const std::vector<std::string> kPieces = {
        std::string(47, 'a'), std::string(48, 'k'), std::string(49, 'g'), "ng,", "ng/", "NG,", "0", "1", ".", "-",
        ":", "[", "]", "@", "#", "\\u0F40", "\n", "\xE2"};
    return kPieces;
}

std::vector<std::string> makeRuns(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::vector<std::string> runs;
    for (int r = 0; r < count; ++r) {
        std::string run;
        const int n = 1 + static_cast<int>(random() % 30);
        for (int k = 0; k < n; ++k) {
            const std::vector<std::string>& p = random() % 40 == 0 ? rarePieces() : commonPieces();
            run += p[random() % p.size()];
            // Mostly a blank between pieces, as a text has.
            if (random() % 4 != 0) run += ' ';
        }
        if (random() % 2 == 0) run += random() % 2 == 0 ? "," : "/";
        if (run.size() > 900) run.resize(900);
        runs.push_back(run);
    }
    return runs;
}

// Puts a run into the cluster buffer and counts it converted, as the cluster
// flush does: as units, or as bytes, as the reader of 8-bit text keeps it.
void load(Conversion& c, const std::string& run, bool asBytes = false) {
    c.clusterLength = 0;
    c.clusterAsBytes = asBytes;
    for (unsigned char ch : run) {
        if (asBytes) c.clusterBytes[c.clusterLength++] = ch;
        else c.clusterBuffer[c.clusterLength++] = {ch, 0};
    }
    c.convertedUnits += c.clusterLength;
}

std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

TEST(CommonRun, WritesWhatThePassesWrite) {
    std::string syllables;
    for (const std::string& piece : commonPieces())
        if (piece.size() > 1 && std::isalpha(static_cast<unsigned char>(piece[0]))) syllables += piece + "\n";
    for (EncodingId scheme : {EncodingId::Wylie, EncodingId::THDLWylie, EncodingId::ACIP}) {
        std::vector<std::string> runs = makeRuns(7, 3000);
        // ACIP spells in capitals; its runs get both.
        if (scheme == EncodingId::ACIP)
            for (std::size_t i = 0; i < runs.size(); i += 2) runs[i] = upper(runs[i]);
        for (FileFormat target : {FileFormat::UnicodeText, FileFormat::Rtf, FileFormat::WebPage}) {
            // The one-pass flush of a run kept as units (RTF and web-page
            // sources) and as bytes (8-bit text), and the passes alone.
            SchemeRun common(scheme, target, syllables);
            SchemeRun commonBytes(scheme, target, syllables);
            SchemeRun passes(scheme, target, syllables);
            for (const std::string& run : runs) {
                load(common.c(), run);
                emitTransliterationToUnicode(common.c());
                load(commonBytes.c(), run, true);
                emitTransliterationToUnicode(commonBytes.c());
                load(passes.c(), run);
                emitTransliterationToUnicodeByPasses(passes.c());
                for (SchemeRun* one : {&common, &commonBytes}) {
                    ASSERT_EQ(one->c().convertedUnits, passes.c().convertedUnits) << run;
                    ASSERT_EQ(one->c().aw.previousWord, passes.c().aw.previousWord) << run;
                    ASSERT_EQ(one->c().latinLength, passes.c().latinLength) << run;
                }
            }
            const std::string b = passes.bytes();
            for (SchemeRun* one : {&common, &commonBytes}) {
                const std::string a = one->bytes();
                EXPECT_GT(a.size(), 50000u);
                EXPECT_TRUE(a == b) << encodingInfo(scheme).shortName << " target format " << static_cast<int>(target)
                                    << (one == &commonBytes ? " (bytes)" : " (units)");
            }
        }
    }
}
