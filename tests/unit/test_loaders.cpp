// SPDX-License-Identifier: Apache-2.0
// The table loaders, on tiny synthetic tables: statuses, the rules of each
// file format, and capacities that are cut instead of overrun.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Conversion.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

// Builds a Conversion with only the source encoding, the target encoding and the table directory
// set, which is all the loaders below read; it is returned by pointer and dereferenced at each
// call.
std::unique_ptr<Conversion> context(EncodingId source, EncodingId target, const std::string& tables) {
    auto c = std::make_unique<Conversion>();
    c->sourceEncoding = source;
    c->targetEncoding = target;
    c->TableDirectory = tables;
    return c;
}

// Walks the stack trie from root node 0, one child step per code point, and gives up with -1 at
// the first step that has no child; for {0x0F40, 0x0FB1} it returns the node reached through ka
// and then the subjoined ya.
int nodeFor(const UniToLegacyTable& t, std::initializer_list<int> codes) {
    int node = 0;
    for (int cp : codes) {
        node = t.child(node, cp);
        if (node < 0) return -1;
    }
    return node;
}

}  // namespace

// An empty scratch directory makes every loader fail on its first file, and each reports its own
// status; the two vowel loaders share kNoVowelTable.
TEST(Loaders, MissingFilesGiveEachLoadersStatus) {
    ScratchDir empty;
    const std::string dir = empty.path() + "/";
    EXPECT_EQ(loadUniToLegacyTable(*context(EncodingId::Unicode, EncodingId::TMW, dir)), kNoTableFile);
    EXPECT_EQ(loadLegacyToUniTable(*context(EncodingId::TMW, EncodingId::Unicode, dir)), kNoTableFile);
    EXPECT_EQ(loadVowelTable(*context(EncodingId::Unicode, EncodingId::TMW, dir)), kNoVowelTable);
    EXPECT_EQ(loadTcrcCharts(*context(EncodingId::Unicode, EncodingId::TCRCBodYig, dir)), kNoVowelTable);
    EXPECT_EQ(loadUnicodeToAwTable(*context(EncodingId::Unicode, EncodingId::Wylie, dir)), kNoUnicodeToAwTable);
    EXPECT_EQ(loadAwToUnicodeTables(*context(EncodingId::Wylie, EncodingId::Unicode, dir)), kNoAwToUnicodeTable);
    // Key file present, syllable list missing.
    auto c = context(EncodingId::ACIP, EncodingId::Unicode, fixtureTables("loaders"));
    // The loaders fixture holds the key file but no syllable list, so this load stops at the
    // second file, and the check below shows no half-loaded table is left behind.
    EXPECT_EQ(loadAwToUnicodeTables(*c), kNoSyllableTable);
    EXPECT_FALSE(c->aw.loaded());
    // Targets that choose vowels by rule open no vowel file.
    for (EncodingId target : {EncodingId::LTibetan, EncodingId::NewSambhota, EncodingId::TCRCBodYig, EncodingId::Jamyang}) {
        // With an empty directory these targets still report the vowel table as loaded, and
        // freeing that table succeeds.
        auto v = context(EncodingId::Unicode, target, dir);
        EXPECT_EQ(loadVowelTable(*v), kVowelTableLoaded);
        EXPECT_EQ(freeVowelTable(*v), kMemoryFreed);
    }
    // The consonant chart is required even when the vowel chart loaded.
    EXPECT_EQ(loadTcrcCharts(*context(EncodingId::Unicode, EncodingId::TCRCBodYig, fixtureTables("loaders-vowel-chart-only"))),
              kNoVowelTable);
}

// Each trie value packs the glyph in its high byte and the font index in its low byte; where a key
// repeats, the tests below check which of the values is kept.
TEST(Loaders, FromUnicodeTableKeepsTheFirstValue) {
    auto c = context(EncodingId::Unicode, EncodingId::TMW, fixtureTables("loaders"));
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    const UniToLegacyTable& t = c->uniToLegacy;
    const StackNode& ka = t.nodes[nodeFor(t, {0x0F40})];
    EXPECT_EQ(ka.glyph, 33);
    EXPECT_EQ(ka.fontIndex, 0);
    const StackNode& kya = t.nodes[nodeFor(t, {0x0F40, 0x0FB1})];
    EXPECT_EQ(kya.glyph, 35);
    EXPECT_EQ(kya.fontIndex, 2);
    // The low byte is read as signed, so 0xFF comes back as font -1 rather than 255.
    EXPECT_EQ(t.nodes[nodeFor(t, {0x0F41})].fontIndex, -1) << "the low byte is a signed font index";
    EXPECT_EQ(t.single(0x0F20)->glyph, 49) << "TMW digits: the last value wins";
    EXPECT_EQ(t.single(0x0F0B)->glyph, 50) << "other single records: the first value wins";
    EXPECT_EQ(t.single(0x0F0D)->fontIndex, -1);
    EXPECT_EQ(t.single(0x0F0D)->glyph, ' ');
    EXPECT_EQ(nodeFor(t, {0x0F42}), -1);
    EXPECT_EQ(freeUniToLegacyTable(*c), kMemoryFreed);
    EXPECT_FALSE(c->uniToLegacy.loaded());
    // Freeing an unloaded table is accepted and reports the same status, so a free may be
    // repeated.
    EXPECT_EQ(freeUniToLegacyTable(*c), kMemoryFreed) << "a second free does nothing";
}

// For LTibetan each stack keeps one glyph per variant slot, while the node's plain glyph keeps the
// blank it starts with.
TEST(Loaders, LTibetanStacksHoldOneGlyphPerVariant) {
    auto c = context(EncodingId::Unicode, EncodingId::LTibetan, fixtureTables("loaders"));
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    const UniToLegacyTable& t = c->uniToLegacy;
    const StackNode& ka = t.nodes[nodeFor(t, {0x0F40})];
    EXPECT_EQ(ka.variants[2].glyph, 65);
    EXPECT_EQ(ka.variants[2].fontIndex, 3);
    EXPECT_EQ(ka.variants[0].glyph, 67);
    EXPECT_EQ(ka.variants[1].glyph, ' ');
    EXPECT_EQ(ka.glyph, ' ') << "LTibetan values go to the variants";
    EXPECT_EQ(t.single(0x0F0B)->glyph, 50) << "a single record ignores the variant";
    EXPECT_EQ(t.single(0x0F0B)->fontIndex, 0);
}

// Records here are addressed by slot number; codeSlot turns a code number into its slot, so 0xB1A1
// reads record 1045, and a code with no slot gives -1.
TEST(Loaders, CodeNumberToUnicodeRecordsFollowTheirKeys) {
    auto c = context(EncodingId::Bzd, EncodingId::Unicode, fixtureTables("loaders"));
    ASSERT_EQ(loadLegacyToUniTable(*c), kMappingTableLoaded);
    const LegacyToUniTable& t = c->legacyToUni;
    EXPECT_EQ(t.recordCount, 5666);
    EXPECT_STREQ(t.record(0), "3955") << "values before the first key go to record 0";
    EXPECT_STREQ(t.record(1045), "39043953");
    EXPECT_STREQ(t.record(1046), "3906");
    EXPECT_STREQ(t.record(1047), "390439053906390739083909") << "at most six values";
    EXPECT_STREQ(t.record(1048), "3911");
    // Record numbers run from 0 to recordCount - 1; asking for recordCount gives null, not an
    // empty string.
    EXPECT_EQ(t.record(5666), nullptr);
    EXPECT_EQ(codeSlot(CodeSlotRule::Bzd, 0xB1A1), 1045);
    EXPECT_EQ(codeSlot(CodeSlotRule::Bzd, 0xB150), -1);
}

// In this format a blank closes each record, so text after the last blank is dropped.
TEST(Loaders, GlyphToUnicodeRecordsAreBlankTerminated) {
    auto c = context(EncodingId::TMW, EncodingId::Unicode, fixtureTables("loaders"));
    ASSERT_EQ(loadLegacyToUniTable(*c), kMappingTableLoaded);
    const LegacyToUniTable& t = c->legacyToUni;
    EXPECT_EQ(t.recordCount, 1000);
    EXPECT_STREQ(t.record(0), "3904");
    EXPECT_STREQ(t.record(1), "");
    EXPECT_STREQ(t.record(2), "39043953");
    EXPECT_STREQ(t.record(3), "") << "a record without its closing blank is lost";
}

// Records are indexed by glyph, and each holds a list of font and glyph pairs, one per
// TAB-separated field; an unfilled pair keeps -1.
TEST(Loaders, VowelTableFields) {
    auto c = context(EncodingId::Unicode, EncodingId::TMW, fixtureTables("loaders"));
    ASSERT_EQ(loadVowelTable(*c), kVowelTableLoaded);
    auto pair = [&](int record, int k) { return c->vowels.records[record][k]; };
    EXPECT_EQ(pair(33, 0).fontIndex, 1);
    EXPECT_EQ(pair(33, 0).glyph, 40);
    EXPECT_EQ(pair(33, 1).fontIndex, -1) << "an empty field keeps its place";
    EXPECT_EQ(pair(33, 2).fontIndex, 2);
    EXPECT_EQ(pair(33, 2).glyph, 50);
    EXPECT_EQ(pair(34, 0).glyph, 41);
    EXPECT_EQ(pair(35, 0).glyph, -1) << "a last field without its TAB stores nothing";
    EXPECT_EQ(pair(36, 0).glyph, -1) << "nothing after the comma";
    EXPECT_EQ(pair(36, 1).glyph, 43);
}

// Chart entries the file never sets stay 0.
TEST(Loaders, TcrcCharts) {
    auto c = context(EncodingId::Unicode, EncodingId::TCRCBodYig, fixtureTables("loaders"));
    ASSERT_EQ(loadTcrcCharts(*c), kVowelTableLoaded);
    const TcrcCharts& t = c->tcrc;
    EXPECT_EQ(t.vowelChart[40][0], 0);
    EXPECT_EQ(t.vowelChart[40][1], 41);
    EXPECT_EQ(t.vowelChart[40][4], 44);
    EXPECT_EQ(t.vowelChart[50][1], 51);
    EXPECT_EQ(t.vowelChart[60][1], 0) << "a line with one TAB stores nothing";
    EXPECT_EQ(t.consonantChart[0][33][0], 200);
    EXPECT_EQ(t.consonantChart[0][33][1], 201);
    EXPECT_EQ(t.consonantChart[0][34][0], 202);
    EXPECT_EQ(t.consonantChart[0][34][1], 203);
}

// The same context serves both transliteration loaders, since each takes its own files from the
// fixture directory.
TEST(Loaders, TransliterationTables) {
    auto c = context(EncodingId::Wylie, EncodingId::Wylie, fixtureTables("loaders"));
    ASSERT_EQ(loadUnicodeToAwTable(*c), kUnicodeToAwTableLoaded);
    EXPECT_STREQ(c->unicodeToAw.cells[0][0], "OM");
    EXPECT_STREQ(c->unicodeToAw.cells[0][2], "oM");
    EXPECT_STREQ(c->unicodeToAw.cells[0][3], "") << "text after the last TAB is ignored";
    EXPECT_STREQ(c->unicodeToAw.cells[1][0], "") << "an empty line is a row";
    EXPECT_STREQ(c->unicodeToAw.cells[2][0], "abcd") << "cells hold four characters";
    EXPECT_STREQ(c->unicodeToAw.cells[2][3], "d");

    ASSERT_EQ(loadAwToUnicodeTables(*c), kAwToUnicodeTableLoaded);
    const AwTables& t = c->aw;
    // Keys of one, two or three letters land in different cells: one letter at (0, 0, i), two at
    // (0, i, j), three at (i, j, k), with every letter first passed through letterIndex.
    auto key = [&](const char* k) {
        std::string s(k);
        int i = letterIndex(s[0]);
        if (s.size() == 1) return t.keys[awKeyCell(0, 0, i)];
        if (s.size() == 2) return t.keys[awKeyCell(0, i, letterIndex(s[1]))];
        return t.keys[awKeyCell(i, letterIndex(s[1]), letterIndex(s[2]))];
    };
    EXPECT_EQ(key("k"), 0x0F40) << "the first line for a key wins";
    EXPECT_EQ(key("kh"), 0x0F41);
    EXPECT_EQ(key("tsh"), 0x0F5A);
    EXPECT_EQ(key("x"), 0);
    EXPECT_EQ(t.syllableCount, 4);
    // syllableIndex holds a 1-based position in the syllable pool, so 0 means no syllable begins
    // that way; a missing second or third letter is looked up as 0.
    auto syllableAt = [&](char a, char b, char d) {
        int ref = t.syllableIndex[awKeyCell(letterIndex(a), b ? letterIndex(b) : 0, d ? letterIndex(d) : 0)];
        return ref == 0 ? std::string("<none>") : std::string(t.syllables[ref - 1]);
    };
    EXPECT_EQ(syllableAt('k', 0, 0), "ka");
    EXPECT_EQ(syllableAt('k', 'h', 0), "kha");
    EXPECT_EQ(syllableAt('k', 'h', 'a'), "kha") << "the first syllable with that beginning";
    EXPECT_EQ(syllableAt('b', 's', 'g'), "bsgrubs");
    EXPECT_EQ(syllableAt('z', 0, 0), "<none>");
    EXPECT_EQ(freeAwToUnicodeTables(*c), kMemoryFreed);
    EXPECT_FALSE(c->aw.loaded());
}

TEST(Loaders, CapacitiesAreCutNotOverrun) {
    ScratchDir dir;
    // 7000 distinct two-letter stacks need more than 6000 trie nodes.
    std::string trie;
    // The three loops write 43 first letters × 45 subjoined letters × 11 vowels = 21285 lines, one
    // path each, far more nodes than the trie holds.
    for (int a = 0x0F40; a <= 0x0F6A; ++a)
        for (int b = 0x0F90; b <= 0x0FBC; ++b)
            for (int v = 0x0F72; v <= 0x0F7C; ++v) trie += std::to_string(a) + " " + std::to_string(b) + " " +
                                                          std::to_string(v) + " 8448\n";
    // 3904 is 0x0F40 and 8960 is 0x2300: glyph 35 in font 0. Node 0x0F40 exists from the first
    // line but holds no value yet, so this one is kept.
    trie += "3904 8960\n";  // still stored: the node exists
    writeFile(dir.file("Uni2TMW.tbl"), trie);
    // 300 rows for a 208-row table; fields longer than a cell.
    std::string aw;
    // Only the first 208 rows are kept, so row 207 is the last stored, and "abcdefgh" is cut to
    // its first four characters.
    for (int r = 0; r < 300; ++r) aw += "abcdefgh\tb\tc\td\te\tf\t\n";
    writeFile(dir.file("Unicode2AW.tbl"), aw);
    // 6000 syllables for a 5000-entry pool, some longer than 19 characters.
    std::string syllables;
    // Each line is "syllable-number-N-and-more"; the first is 26 characters, stored as its first
    // 19.
    for (int i = 0; i < 6000; ++i) syllables += "syllable-number-" + std::to_string(i) + "-and-more\n";
    writeFile(dir.file("WylieTibetanSyllable.tbl"), syllables);
    // A 500-letter key with an over-long hexadecimal value must load without overrunning the key
    // cells.
    writeFile(dir.file("Wylie2Uni.tbl"), std::string(500, 'k') + "\t0f40" + std::string(200, '0') + "\n");
    // More records than the table holds, and over-long records.
    std::string records;
    // 2000 records of 40 digits each: only 1000 are stored, and record 999 keeps 29 digits.
    for (int i = 0; i < 2000; ++i) records += std::string(40, '1') + " ";
    writeFile(dir.file("TMW2Uni.tbl"), records);

    auto c = context(EncodingId::Wylie, EncodingId::TMW, dir.path() + "/");
    ASSERT_EQ(loadUniToLegacyTable(*c), kMappingTableLoaded);
    EXPECT_EQ(c->uniToLegacy.nodeCount, kMaxStackNodes);
    EXPECT_EQ(c->uniToLegacy.nodes[nodeFor(c->uniToLegacy, {0x0F40})].glyph, 35);
    ASSERT_EQ(loadUnicodeToAwTable(*c), kUnicodeToAwTableLoaded);
    EXPECT_STREQ(c->unicodeToAw.cells[207][0], "abcd");
    ASSERT_EQ(loadAwToUnicodeTables(*c), kAwToUnicodeTableLoaded);
    EXPECT_EQ(c->aw.syllableCount, kMaxSyllables);
    EXPECT_EQ(std::string(c->aw.syllables[0]).size(), 19u);
    // The code-number table is read from a second context whose source is TMW, from the same
    // directory.
    auto tmw = context(EncodingId::TMW, EncodingId::Unicode, dir.path() + "/");
    ASSERT_EQ(loadLegacyToUniTable(*tmw), kMappingTableLoaded);
    EXPECT_EQ(std::string(tmw->legacyToUni.record(999)).size(), 29u);
}

TEST(Loaders, SharedHelpers) {
    // hexTextToInt reads at most four hex digits of either case and stops at the first non-hex
    // character: "3g" gives 3 and "zz" gives 0.
    EXPECT_EQ(hexTextToInt("e9"), 233);
    EXPECT_EQ(hexTextToInt("0F40"), 0x0F40);
    EXPECT_EQ(hexTextToInt("0f40ff"), 0x0F40) << "at most four digits";
    EXPECT_EQ(hexTextToInt("3g"), 3);
    EXPECT_EQ(hexTextToInt("zz"), 0);
    // letterIndex keeps ASCII letters and the blank as their own codes, maps 0xA7 and 0xF6 to 16
    // and 24, and sends other bytes, such as 0x80 and a line feed, to 25.
    EXPECT_EQ(letterIndex('k'), 'k');
    EXPECT_EQ(letterIndex(' '), 32);
    EXPECT_EQ(letterIndex(0xA7), 16);
    EXPECT_EQ(letterIndex(0xF6), 24);
    EXPECT_EQ(letterIndex(0x80), 25);
    EXPECT_EQ(letterIndex(10), 25);
}
