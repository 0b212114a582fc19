// SPDX-License-Identifier: Apache-2.0
// The word memo of transliteration sources: a conversion that keeps answers
// across runs (and starts its memo again when it is full) writes exactly what
// a conversion that works every word out afresh writes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/transliteration/WordMemo.h"
#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Syllable-like words from the letters of the scheme, some with capitals,
// apostrophes and the particle 'i, plus Latin words that are no syllables.
std::vector<std::string> makeWords(unsigned seed, int count) {
    static const char* const kHeads[] = {"k", "kh", "g", "ng", "c", "ch", "j", "ny", "t", "th", "d", "n", "p", "ph",
                                         "b", "m", "ts", "tsh", "dz", "w", "zh", "z", "'", "y", "r", "l", "sh", "s",
                                         "h", "bsg", "rgy", "dm", "sng", "db", "brgy", "'khr", "g.y", "Bk", "SK"};
    static const char* const kVowels[] = {"a", "i", "u", "e", "o", "A", "I"};
    static const char* const kTails[] = {"", "", "g", "ng", "d", "n", "b", "m", "'", "r", "l", "s", "gs", "ngs", "'i",
                                         "'am", "+ya"};
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        if (random() % 10 < 3) {
            std::string latin;
            for (unsigned k = 0, n = 2 + random() % 9; k < n; ++k) latin += static_cast<char>('a' + random() % 26);
            words.push_back(latin);
            continue;
        }
        words.push_back(std::string(kHeads[random() % std::size(kHeads)]) + kVowels[random() % std::size(kVowels)] +
                        kTails[random() % std::size(kTails)]);
    }
    return words;
}

// Runs of words as a reader hands them over: blanks between words, a shad at
// the end of each run.
std::vector<std::string> makeRuns(const std::vector<std::string>& words, int wordsPerRun) {
    std::vector<std::string> runs;
    std::string run;
    int n = 0;
    for (const std::string& w : words) {
        run += w;
        run += ' ';
        if (++n == wordsPerRun) {
            run += '/';
            runs.push_back(run);
            run.clear();
            n = 0;
        }
    }
    if (!run.empty()) runs.push_back(run);
    return runs;
}

}  // namespace

TEST(WordMemo, KeptAnswersWriteWhatFreshAnswersWrite) {
    // 80,000 words, some 15,000 of them distinct: the memo fills up and
    // starts again; then the same runs once more, answered from it.
    std::vector<std::string> words = makeWords(11, 40000);
    const std::vector<std::string> again = words;
    words.insert(words.end(), again.begin(), again.end());
    std::string syllables;
    for (std::size_t i = 0; i < 3000; ++i) syllables += again[i] + "\n";
    const std::vector<std::string> runs = makeRuns(words, 40);

    for (EncodingId scheme : {EncodingId::Wylie, EncodingId::LCWylie}) {
        for (FileFormat target : {FileFormat::UnicodeText, FileFormat::Rtf, FileFormat::WebPage}) {
            SchemeRun kept(scheme, target, syllables);
            SchemeRun fresh(scheme, target, syllables);
            for (const std::string& run : runs) {
                kept.emit(run);
                // No memo survives from one run to the next here.
                freeWordMemo(fresh.c().aw.memo);
                fresh.c().aw.memo = nullptr;
                fresh.emit(run);
            }
            const std::string a = kept.bytes();
            const std::string b = fresh.bytes();
            EXPECT_GT(a.size(), 100000u);
            EXPECT_TRUE(a == b) << encodingInfo(scheme).shortName << " target format " << static_cast<int>(target);
        }
    }
}
