// SPDX-License-Identifier: Apache-2.0
// The EWTS <-> Unicode pairs of BDRC's converter test suites
// (../shared/reference/ewts-bdrc-tests/ewts-pairs.tsv), both ways, with THDL
// Wylie (EWTS):
// - reading: the EWTS of a pair, as a run of a THDL Wylie source, gives the
//   pair's Unicode (in canonical form);
// - writing: the pair's Unicode written as THDL Wylie reads back as itself.
// The pairs this system reads or writes otherwise, each for a stated reason,
// are listed in docs/transliteration-output.md and here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/output/CanonicalTibetan.h"
#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const std::string kPairs = std::string(BRELLIN_SOURCE_DIR) + "/../shared/reference/ewts-bdrc-tests/ewts-pairs.tsv";

struct Pair {
    std::string ewts;
    std::string unicode;  // UTF-8
    std::string kind;     // tibetan, sanskrit or other
};

std::vector<Pair> readPairs() {
    std::vector<Pair> pairs;
    std::ifstream in(kPairs);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) fields.push_back(field);
        if (fields.size() >= 3) pairs.push_back({fields[0], fields[1], fields[2]});
    }
    return pairs;
}

std::vector<int> decodeUtf8(const std::string& s) {
    std::vector<int> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int cp = b;
        int extra = 0;
        if (b >= 0xF0) cp = b & 0x07, extra = 3;
        else if (b >= 0xE0) cp = b & 0x0F, extra = 2;
        else if (b >= 0xC0) cp = b & 0x1F, extra = 1;
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<int> canonical(const std::vector<int>& codes) {
    std::vector<int> out(codes.size() * kCanonicalExpansion + 1);
    out.resize(static_cast<std::size_t>(toCanonicalForm(codes.data(), static_cast<int>(codes.size()), out.data(),
                                                        static_cast<int>(out.size()))));
    return out;
}

bool isAscii(const std::string& s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) > 126) return false;
    return true;
}

// What a THDL Wylie run converts to, as code points.
std::vector<int> readRun(const std::string& ewts) {
    SchemeRun run(EncodingId::THDLWylie, FileFormat::UnicodeText,
                  readFile(shippedTables() + "THDLWylieTibetanSyllable.tbl"));
    run.emit(ewts);
    return run.codePoints();
}

// A single word as it stands in a Tibetan text: between two syllables,
// which are taken off again (a word alone has no neighbours to decide it).
std::vector<int> read(const std::string& ewts) {
    if (ewts.find_first_of(" /,;|!*_=<>()[]\\:.?") != std::string::npos || ewts.empty()) return readRun(ewts);
    std::vector<int> got = readRun("ka " + ewts + " ka");
    if (got.size() >= 4 && got[0] == 0x0F40 && got[1] == 0x0F0B && got[got.size() - 2] == 0x0F0B &&
        got.back() == 0x0F40)
        return std::vector<int>(got.begin() + 2, got.end() - 2);
    return got;
}

// Pairs read otherwise (docs/transliteration-output.md says why).
const std::set<std::string> kReadOtherwise = {
    // EWTS escapes, comments and the rarer punctuation are not read.
    "0123456789", "gra*gro", "gra//", "gra;", "gra|", "gra!", "ba=la", "<ba>", "(ba)", "[comment] gra", "[comment [with embedded[]] brackets ]bslu",
    "[comment\\u0020with embedded\\U00000020unicode escapes] a", "a [unfinished [comment]", "a\\u01x3a",
    "mo . ???",
    "g....yag", "blaxbla", "bla   ma   ", "a     ", 
    // Letters of EWTS that the letter table does not have: -t -th (retroflex
    // by hyphen), W Y R (fixed forms), ^ as a letter of its own, +a, ?, &.
    "-ta", "-tha", "r+-ta", "s+Wa", "s+Ya", "s+Ra", "g^ra", "g^r^a", "gra^", "a+a", "ba+a", "b+ae", "g+m+r+a",
    "ge+a", "ge+r", "bo+ra", "rdo+e", "rda+e", "k?", "ga&", "fa", "va", "f+ra", "v+la", "ph^a", "fa ba va pha",
    "oMM", "o~M`M",
    // Words that are no syllable of the grammar and stand alone: kept as
    // written (a word alone decides nothing by neighbours).
    "kaba", "ganga", "tgra", "pgru", "grla", "grglam", "grywa", "sgrwa", "mrya", "cr-i", "bdza", "gabsp", "mand",
    "pand", "bz", "az", "c", "b", "Mi", "xxx", "cla", "mNyon mNges gTso rDza padma", "bart",
    // EWTS reads a stack of letters that this system keeps apart: the rule
    // of the longest regular stack finds no stack in them.
    "rya", "sya", "bgrya",
    // s+a is sa with a subjoined a in EWTS; here the a after "+" is the vowel.
    "s+a",
    // A capital O for a long o.
    "sO",
    // A single word alone, with a blank after it (no neighbours decide it).
    "a ",
    // Two shads are read as two shads, not as U+0F0E.
    "bde gshegs chos kyi sku mnga' sras bcas dang//",
};

TEST(EwtsReferencePairs, ReadAsBdrcReadsThem) {
    if (!fileExists(kPairs) || !fileExists(shippedTables() + "THDLWylie2Uni.tbl")) GTEST_SKIP() << "no reference pairs";
    int checked = 0;
    for (const Pair& p : readPairs()) {
        if (!isAscii(p.ewts) || kReadOtherwise.count(p.ewts) != 0) continue;
        ++checked;
        const std::vector<int> got = read(p.ewts);
        const std::vector<int> expected = canonical(decodeUtf8(p.unicode));
        std::size_t at = 0;
        while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
        EXPECT_EQ(got, expected) << p.ewts << " (differs at " << at << ")";
    }
    EXPECT_GT(checked, 100);
}

// Unicode written as THDL Wylie, then read back.
std::string write(const std::string& unicode, ScratchDir& dir) {
    writeFile(dir.file("u.txt"), unicodeTextOf(unicode + "\n"));
    EXPECT_EQ(runConversion(dir.file("u.txt"), dir.file("w.txt"), "Unicode", "THDLWylie", "txt", shippedTables()),
              kConversionDone);
    std::string w = readFile(dir.file("w.txt"));
    while (!w.empty() && (w.back() == '\n' || w.back() == '\r')) w.pop_back();
    return w;
}

// Unicode that is no Tibetan syllable at all, or that has code points the
// schemes cannot spell.
const std::set<std::string> kWrittenOtherwise = {
    "comment", "comment་གྲ", "comment [with embedded[]] brackets བསླུ", "comment with embedded unicode escapes་ཨ",
    "ཨ་unfinished [comment]", "xxx", "བླxབླ", "མོ་.་???", "Mཨི", "ག...ཡག", "བ༴ལ", "ཨཨ",
    // Signs without a spelling in the table: fixed-form letters, U+0FB8, U+0F39 on its own, U+0F77, U+0FC2.
    "སྺ", "སྻ", "སྼ", "སྸ", "ཨྸ", "བྸ", "བྸེ", "གྨྲྸ", "གེྸ", "ཕ༹", "བ༹", "ཕ༹ྲ", "བ༹ླ", "གྲ༹", "ཕ༹་བ་བ༹་ཕ",
    "རཷ", "ཷ", "བླ༠࿂", "བཾྲ", "བཾུ", "བཾྂ", "བོྲ", "རྡོེ", "གེྲ", "ཨོྂ", "ཀ྄", "ག྅", "ཨཿ༷", "ཨཿ༵", "ག༷", "མོ༷",
    "༺བ༻", "༼བ༽", "གྲ༑", "གྲ༈", "གྲ༌གྲོ", "༠༡༢༣༤༥༦༧༨༩", "གྲ༎", "གྲ༏", "བླ་༄", "བླ་༉", "བླ༌བླུ",
    // Vowel signs with no letter before them: a syllable cannot begin with one.
    "བླ་\u0F73",
    // A single word alone, with a blank after it (no neighbours decide it).
    "ཨ་",
    // Two shads are read as two shads, not as U+0F0E.
    "བདེ་གཤེགས་ཆོས་ཀྱི་སྐུ་མངའ་སྲས་བཅས་དང༎",
    // The second suffix da (da drag), which the grammar of words does not take.
    "པནད", "མནད",
};

TEST(EwtsReferencePairs, WrittenUnicodeReadsBackAsItself) {
    if (!fileExists(kPairs) || !fileExists(shippedTables() + "Unicode2AW.tbl")) GTEST_SKIP() << "no reference pairs";
    ScratchDir dir;
    int checked = 0;
    for (const Pair& p : readPairs()) {
        if (kWrittenOtherwise.count(p.unicode) != 0) continue;
        ++checked;
        const std::string ewts = write(p.unicode, dir);
        std::vector<int> got = read(ewts);
        std::vector<int> expected = canonical(decodeUtf8(p.unicode));
        // A tsheg ends the pair's text where the written text ends with a blank.
        while (!expected.empty() && expected.back() == 0x0F0B && !got.empty() && got.back() != 0x0F0B) expected.pop_back();
        EXPECT_EQ(got, expected) << p.ewts << " written as " << ewts;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
