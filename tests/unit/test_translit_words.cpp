// SPDX-License-Identifier: Apache-2.0
// Word classification of transliterated runs: which words are Tibetan (the
// syllable grammar, the English word list and the neighbours), what becomes
// of the separators between them, and how the run is written.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "support/SchemeRun.h"

using namespace brellin;
using namespace brellin::test;

namespace {

const char* const kList = "bkra\nshis\nbde\nlegs\nsgang\nka\nbod\nyig\n";

std::string emitted(EncodingId scheme, const std::string& run, const char* list = kList) {
    SchemeRun r(scheme, FileFormat::UnicodeText, list);
    EXPECT_EQ(r.emit(run), kTranslationDone);
    EXPECT_EQ(r.c().clusterLength, 0);
    return r.utf8();
}

}  // namespace

TEST(WordClassification, TheSyllableGrammarDecides) {
    struct Case {
        const char* run;
        const char* expected;
    } cases[] = {
        // Native syllables are Tibetan, in the list or not, among English words or alone.
        {"bkra shis bde gsum dmar", "བཀྲ་ཤིས་བདེ་གསུམ་དམར"},
        {"dpal bkra beta gamma delta epsilon zeta theta iota kappa lambda",
         "དཔལ་བཀྲ་beta gamma delta epsilon zeta theta iota kappa lambda"},
        {"brjod", "བརྗོད"},
        {"the word rka and phywa", "the word རྐ་and ཕྱྭ"},
        // A word the grammar cannot analyse stays, whatever its neighbours.
        {"bkra shis bde legs and test", "བཀྲ་ཤིས་བདེ་ལེགས་and test"},
        {"bkra shis bde legs it's dang", "བཀྲ་ཤིས་བདེ་ལེགས་it's དང"},
        // Several stacks each with its own vowel (kaba, beta): Tibetan only
        // between Tibetan words.
        {"bkra kaba shis beta gamma", "བཀྲ་ཀབ་ཤིས་beta gamma"},
    };
    for (const Case& k : cases) EXPECT_EQ(emitted(EncodingId::Wylie, k.run), k.expected) << k.run;
}

TEST(WordClassification, SeparatorsAroundTibetanWords) {
    struct Case {
        EncodingId scheme;
        const char* run;
        const char* expected;
    } cases[] = {
        // A shad after nga gets a tsheg before it.
        {EncodingId::Wylie, "ka sgang,", "ཀ་སྒང་།"},
        {EncodingId::Wylie, "bkra shis/", "བཀྲ་ཤིས།"},
        // Digits after a Tibetan word are Tibetan digits.
        {EncodingId::Wylie, "bkra 12", "བཀྲ་༡༢"},
        // A vowel standing first before a Tibetan word.
        {EncodingId::Wylie, "o bkra shis", "ཨོ་བཀྲ་ཤིས"},
        // A shad opening a run, and one after a blank.
        {EncodingId::Wylie, "/", "།"},
        {EncodingId::Wylie, " /", " །"},
        // ALA-LC: the hyphen between syllables is a tsheg; capitals read as small letters.
        {EncodingId::LCWylie, "Bod-yig", "བོད་ཡིག"},
        // THDL Wylie takes "/" after nga as a shad that wants a tsheg too.
        {EncodingId::THDLWylie, "ka sgang/", "ཀ་སྒང་།"},
        {EncodingId::ACIP, "BKRA SHIS,", "བཀྲ་ཤིས།"},
    };
    const char* acipList = "BKRA\nSHIS\n";
    for (const Case& k : cases)
        EXPECT_EQ(emitted(k.scheme, k.run, k.scheme == EncodingId::ACIP ? acipList : kList), k.expected) << k.run;
}

TEST(WordClassification, EnglishWordsStayAsTheyWere) {
    // ALA-LC reads its syllables in small letters, but English words that are
    // not Tibetan keep their capitals.
    EXPECT_EQ(emitted(EncodingId::LCWylie, "bod yig THE END"), "བོད་ཡིག་THE END");
    // A word that the neighbour rules take for Tibetan but that is no syllable
    // of the scheme (q and x are no Wylie letters) is kept, not dropped.
    EXPECT_EQ(emitted(EncodingId::Wylie, "bkra shis qxq bde legs"), "བཀྲ་ཤིས་qxq བདེ་ལེགས");
}

TEST(WordClassification, AWordEndsAfterFortyEightLetters) {
    // The 49th letter is a token of its own; the letters after it start a
    // new word. Letters without a vowel are no syllable and stay as written.
    const std::string run = std::string(48, 'k') + "k" + "ka";
    const std::string expected = std::string(49, 'k') + "ཀ";
    EXPECT_EQ(emitted(EncodingId::Wylie, run), expected);
}

TEST(WordClassification, EmptyRunAndTargetFormats) {
    {
        SchemeRun r(EncodingId::Wylie, FileFormat::UnicodeText, kList);
        EXPECT_EQ(r.emit(""), kTextBufferEmpty);
    }
    struct Case {
        FileFormat target;
        FileFormat source;
        const char* expected;
    } cases[] = {
        {FileFormat::Rtf, FileFormat::Text, "\\fs28\\f30 \\u3926 \\u3964 \\u3921 \\u3851 \\f0 and more text"},
        {FileFormat::WebPage, FileFormat::Text,
         "<font face=\"Microsoft Himalaya\" size=5 lang=\"bo\">&#3926;&#3964;&#3921;&#3851;</font>"
         "<font face=\"Times New Roman\" size=5>and more text</font>"},
    };
    for (const Case& k : cases) {
        SchemeRun r(EncodingId::Wylie, k.target, "bod\nyig\n");
        r.c().sourceFormat = k.source;
        r.emit("bod and more text");
        EXPECT_EQ(r.bytes(), k.expected);
    }
}

TEST(WordClassification, EnglishProseWithWylieQuotationsKeepsEveryEnglishWord) {
    // tests/fixtures/translit-prose: three paragraphs of English quoting Wylie.
    const std::string source = std::string(BRELLIN_TEST_DIR) + "/fixtures/translit-prose/english-with-wylie.txt";
    ScratchDir dir;
    ASSERT_EQ(runConversion(source, dir.file("out.txt"), "Wylie", "Unicode", "UnicodeTXT", shippedTables()),
              kConversionDone);
    const std::string out = readFile(dir.file("out.txt"));
    std::string latin;  // the target's characters below 128
    for (std::size_t i = 2; i + 1 < out.size(); i += 2)
        if (out[i + 1] == 0 && static_cast<unsigned char>(out[i]) < 128) latin += out[i];
        else latin += ' ';
    const std::set<std::string> wylie = {"'dul", "ba", "gzhi", "bkra", "shis", "bde", "legs", "byang", "chub", "sems",
                                         "dpa'", "rnams", "la", "phyag", "'tshal", "lo", "brjod", "rka", "phywa",
                                         "bsgrubs", "brlabs", "Shes", "rab", "snying", "po", "bCom", "ldan", "'das",
                                         "kyi", "mdo", "dpal"};
    auto words = [](const std::string& text) {
        std::map<std::string, int> count;
        std::string word;
        for (char ch : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '\'') {
                word += ch;
            } else if (!word.empty()) {
                ++count[word];
                word.clear();
            }
        }
        return count;
    };
    const std::map<std::string, int> kept = words(latin);
    for (const auto& [word, n] : words(readFile(source))) {
        if (wylie.count(word) != 0) continue;
        const auto it = kept.find(word);
        EXPECT_EQ(it == kept.end() ? 0 : it->second, n) << word;
    }
    // And the Wylie is converted: no Wylie word is left in Latin letters.
    for (const std::string& w : wylie) EXPECT_EQ(kept.count(w), 0u) << w;
}
