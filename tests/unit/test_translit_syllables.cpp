// SPDX-License-Identifier: Apache-2.0
// Transliterated syllables to Unicode: cutting into letters, the analysis into
// prefix, superscript, root, subscript and suffixes, the stacks written, and
// the syllable-list test. Runs on the shipped letter tables with a small
// syllable list of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/transliteration/TransliterationToUnicode.h"
#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

struct SyllableCase {
    const char* word;
    std::vector<int> expected;
};

void expectSyllables(EncodingId scheme, const std::vector<SyllableCase>& cases) {
    for (const SyllableCase& k : cases) {
        SchemeRun run(scheme, FileFormat::UnicodeText);
        EXPECT_EQ(run.convert(k.word), 1) << k.word;
        EXPECT_EQ(run.codePoints(), k.expected) << encodingInfo(scheme).shortName << " " << k.word;
    }
}

// The same syllables in every scheme's spelling: bsgrubs, rgya, dmar, o,
// bla'i, g.yag, gya, bka', brgyad, 'khrul, dmigs, ba'am, sngags, dbang.
const std::vector<std::vector<int>> kExpected = {
    {0x0F56, 0x0F66, 0x0F92, 0x0FB2, 0x0F74, 0x0F56, 0x0F66},
    {0x0F62, 0x0F92, 0x0FB1},
    {0x0F51, 0x0F58, 0x0F62},
    {0x0F68, 0x0F7C},
    {0x0F56, 0x0FB3, 0x0F60, 0x0F72},
    {0x0F42, 0x0F61, 0x0F42},
    {0x0F42, 0x0FB1},
    {0x0F56, 0x0F40, 0x0F60},
    {0x0F56, 0x0F62, 0x0F92, 0x0FB1, 0x0F51},
    {0x0F60, 0x0F41, 0x0FB2, 0x0F74, 0x0F63},
    {0x0F51, 0x0F58, 0x0F72, 0x0F42, 0x0F66},
    {0x0F56, 0x0F60, 0x0F58},
    {0x0F66, 0x0F94, 0x0F42, 0x0F66},
    {0x0F51, 0x0F56, 0x0F44},
};

std::vector<SyllableCase> spelled(std::initializer_list<const char*> words) {
    std::vector<SyllableCase> cases;
    std::size_t i = 0;
    for (const char* w : words) cases.push_back({w, kExpected.at(i++)});
    EXPECT_EQ(cases.size(), kExpected.size());
    return cases;
}

}  // namespace

TEST(SyllableToUnicode, TheSameSyllablesInEverySchemeGiveTheSameUnicode) {
    const auto wylie = spelled({"bsgrubs", "rgya", "dmar", "o", "bla'i", "g.yag", "gya", "bka'", "brgyad", "'khrul",
                                "dmigs", "ba'am", "sngags", "dbang"});
    expectSyllables(EncodingId::Wylie, wylie);
    expectSyllables(EncodingId::THDLWylie, wylie);
    expectSyllables(EncodingId::ACIP, spelled({"BSGRUBS", "RGYA", "DMAR", "O", "BLA'I", "G-YAG", "GYA", "BKA'",
                                                "BRGYAD", "'KHRUL", "DMIGS", "BA'AM", "SNGAGS", "DBANG"}));
    expectSyllables(EncodingId::LCWylie, spelled({"bsgrubs", "rgya", "dmar", "o", "bla'i", "g\xA7yag", "gya", "bka'",
                                                  "brgyad", "'khrul", "dmigs", "ba'am", "s\xE7" "nags", "dba\xE7" "n"}));
}

TEST(SyllableToUnicode, SchemeLettersOfTheirOwn) {
    expectSyllables(EncodingId::Wylie, {
        {"kA", {0x0F40, 0x0F71}},                    // long vowel
        {"k+Sha", {0x0F40, 0x0FB5}},                  // "+" stacks a Sanskrit letter
        {"tshe", {0x0F5A, 0x0F7A}},                   // longest letter first: tsh, not t or ts
        {"nya", {0x0F49}},
        {"kai", {0x0F40, 0x0F7B}},                    // ai is one vowel sign
        {"gzhung", {0x0F42, 0x0F5E, 0x0F74, 0x0F44}}, // prefix before a root with its vowel
        {"brta", {0x0F56, 0x0F62, 0x0F9F}},           // prefix, superscript and root
        {"dwa", {0x0F51, 0x0FAD}},                    // root and subscript wa, not a prefix
        {"bkrams", {0x0F56, 0x0F40, 0x0FB2, 0x0F58, 0x0F66}},
        {"a", {0x0F68}},
        {"e", {0x0F68, 0x0F7A}},
        {" ", {0x0F0B}},
        {"/", {0x0F0D}},
        {"7", {0x0F27}},
    });
    expectSyllables(EncodingId::ACIP, {
        {"TZA", {0x0F59}},
        {"TSHE", {0x0F5A, 0x0F67, 0x0F7A}},         // TS is tsha; tsha and ha make no stack
        {"GHA", {0x0F42, 0x0FB7}},                  // an aspirate: ga with subjoined ha
        {"K'I", {0x0F40, 0x0F71, 0x0F72}},          // a-chung before the last letter is the long mark
    });
    expectSyllables(EncodingId::LCWylie, {
        {"\xE2" "sar", {0x0F64, 0x0F62}},
        {"\xE4" "na", {0x0F49}},
        {"k\xE5" "a", {0x0F40, 0x0F71}},
    });
}

TEST(SyllableToUnicode, WhatIsNoSyllableWritesNothingOrOnlyItsSyllable) {
    {
        SchemeRun run(EncodingId::Wylie, FileFormat::UnicodeText);
        EXPECT_EQ(run.convert("bqa"), 0) << "q is no letter";
        EXPECT_EQ(run.convert(std::string(49, 'k')), 0) << "longer than a word";
        EXPECT_TRUE(run.codePoints().empty());
    }
    // Letters after the vowel are written each alone, as they stand.
    expectSyllables(EncodingId::Wylie, {{"kabk", {0x0F40, 0x0F56, 0x0F40}}, {"kags", {0x0F40, 0x0F42, 0x0F66}}});
}

TEST(SyllableToUnicode, CodePointsInEachTargetFormat) {
    struct Case {
        FileFormat format;
        std::string expected;
    } cases[] = {
        {FileFormat::Rtf, "\\u3938 \\u3986 \\u4017 "},
        {FileFormat::WebPage, "&#3938;&#3986;&#4017;"},
        {FileFormat::UnicodeText, std::string("\x62\x0F\x92\x0F\xB1\x0F", 6)},
        {FileFormat::Text, "Check Converter at Zedazo001\nCheck Converter at Zedazo001\nCheck Converter at Zedazo001\n"},
    };
    for (const Case& k : cases) {
        SchemeRun run(EncodingId::Wylie, k.format);
        run.convert("rgya");
        EXPECT_EQ(run.bytes(), k.expected) << static_cast<int>(k.format);
    }
}

TEST(SyllableList, WordsAreFoundByTheirWholeTextOrTheirBeginning) {
    SchemeRun run(EncodingId::Wylie, FileFormat::UnicodeText, "ka\nkha\nkhams\nkhyab\nbla\nbsgrubs\n");
    struct Case {
        const char* word;
        int expected;
    } cases[] = {
        {"khams", 1}, {"kham", 0}, {"khamsa", 0}, {"khyab", 1}, {"bla'i", 1}, {"bla'", 0},
        {"k", 1},     {"kh", 1},   {"bs", 1},     {"q", 0},     {"kq", 0},    {"Khams", 0},
        {"ka", 1},    {"kha", 1},  {"bsgrubs", 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(isTibetanSyllable(run.c(), k.word, static_cast<int>(std::strlen(k.word))), k.expected) << k.word;
}

TEST(SyllableList, AcipParticleIsCapital) {
    SchemeRun run(EncodingId::ACIP, FileFormat::UnicodeText, "BLA\n");
    EXPECT_EQ(isTibetanSyllable(run.c(), "BLA'I", 5), 1);
    EXPECT_EQ(isTibetanSyllable(run.c(), "BLA'i", 5), 0);
}

TEST(LetterTables, EveryLetterOfEverySchemeHasItsCodePoint) {
    for (EncodingId scheme : {EncodingId::ACIP, EncodingId::Wylie, EncodingId::THDLWylie, EncodingId::LCWylie}) {
        SchemeRun run(scheme, FileFormat::UnicodeText);
        const SchemeLetters& s = schemeLetters(scheme);
        ASSERT_GT(schemeLetterCount(s), 40);
        for (int i = 0; i < schemeLetterCount(s); ++i) {
            const Letter l = schemeLetterAt(s, i);
            if (letterKind(s, l.text, l.length) == LetterKind::Plus) continue;
            const int cp = letterCodePoint(run.c(), l);
            EXPECT_TRUE(cp >= 0x0F00 && cp <= 0x0FFF)
                << encodingInfo(scheme).shortName << " " << std::string(l.text, l.length);
        }
        // Every single character the word classification can make Tibetan.
        for (const char* single : {" ", ",", "/", "0", "9", "a", "e", "i", "o", "u", "E", "O"}) {
            const Letter l{{single[0]}, 1};
            EXPECT_NE(letterCodePoint(run.c(), l), 0) << encodingInfo(scheme).shortName << " '" << single << "'";
        }
    }
}
