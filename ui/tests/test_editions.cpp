// SPDX-License-Identifier: Apache-2.0
// The three editions' lists, orders and checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <strings.h>

#include "support/TestSupport.h"
#include "ui/DialogLogic.h"

using namespace brellin;
using namespace brellin::ui;

namespace {

using Items = std::vector<std::string>;

// The English format list is compared item for item. The encoding list is compared too and then
// checked to be ordered case-blind, so "TCRC Bod-Yig" before "THDL Wylie" before "Tibetan Machine"
// must hold whatever the letter case of each name.
TEST(Editions, EnglishListsAreSortedWithoutRegardToCase) {
    EXPECT_EQ(formatListItems(Edition::English),
              (Items{"OpenDocument Text", "Rich Text Format", "Text Document", "Unicode Text Document",
                     "UTF-8 Text Document", "Web Page", "Word 97-2003 Document", "Word Document"}));
    const Items encodings = encodingListItems(Edition::English);
    EXPECT_EQ(encodings, (Items{"ACIP", "ALA-LC Wylie", "Bandrida", "Beida Founder", "Huaguang", "Jamyang",
                                "LTibetan", "National Standard Extended", "Sambhota 1.0 (Sama)",
                                "Sambhota 2.0 (Dedris)", "TCRC Bod-Yig", "THDL Wylie", "Tibetan Machine",
                                "Tibetan Machine Web", "Tongyuan", "Unicode", "Wylie"}));
    // strcasecmp compares byte by byte and ignores ASCII case only; with this less-than, is_sorted
    // accepts equal neighbours and fails only where an item sorts strictly before the one ahead of
    // it.
    EXPECT_TRUE(std::is_sorted(encodings.begin(), encodings.end(), [](const std::string& a, const std::string& b) {
        return ::strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
}

// The Chinese encoding list starts with the names that begin with Latin letters, ordered as in
// English; the names written in Chinese follow in the order this expected list fixes.
TEST(Editions, ChineseListsPutLatinNamesFirstThenCodePageOrder) {
    // Neither edition's format list is sorted: its order is the edition's own and is pinned here
    // item for item.
    EXPECT_EQ(formatListItems(Edition::Chinese), (Items{"RTF文件", "Unicode文本文件", "UTF-8文本文件", "网页文件(html)", "文本文件(txt)", "Word文档(docx)",
                                                    "OpenDocument文本(odt)", "Word 97-2003文档(doc)"}));
    EXPECT_EQ(encodingListItems(Edition::Chinese),
              (Items{"ACIP 拉丁转写文", "ALA-LC 拉丁转写文", "LTibetan", "TCRC Bod-Yig", "THDL 拉丁转写文",
                     "Tibetan Machine", "Tibetan Machine Web", "Unicode", "Wylie 拉丁转写文", "班智达", "北大方正",
                     "藏文编码字符集扩充集", "华光", "加央 (Jamyang)", "桑布扎 1.0 (Sama)", "桑布扎 2.0 (Dedris)",
                     "同元"}));
}

// The Tibetan lists are pinned item for item as well, with the Latin-led encoding names first.
TEST(Editions, TibetanListsKeepTheirFixedOrder) {
    EXPECT_EQ(formatListItems(Edition::Tibetan),
              (Items{"ཡིག་རྐྱང་ཡིག་ཆ (txt)", "RTF ཡིག་ཆ", "Unicode ཡིག་རྐྱང་ཡིག་ཆ", "དྲ་ངོས་ཡིག་ཆ (html)", "UTF-8 ཡིག་རྐྱང་ཡིག་ཆ",
                     "Word ཡིག་ཆ (docx)", "OpenDocument ཡིག་ཆ (odt)", "Word 97-2003 ཡིག་ཆ (doc)"}));
    EXPECT_EQ(encodingListItems(Edition::Tibetan),
              (Items{"ACIP ལ་ཐིན་སྒྱུར་ཡིག", "ALA-LC ལ་ཐིན་སྒྱུར་ཡིག", "LTibetan", "TCRC བོད་ཡིག",
                     "THDL ལ་ཐིན་སྒྱུར་ཡིག", "Tibetan Machine", "Tibetan Machine Web", "Unicode",
                     "Wylie ལ་ཐིན་སྒྱུར་ཡིག", "འཇམ་དབྱངས", "ཐུང་ཡོན", "པཎྡི་ཏ", "པེ་ཏ་ཧྥང་ཀྲེང",
                     "བོད་ཡིག་ཨང་སྒྲིག་ཡིག་རྟགས་ཚོགས་སྤྱི་གི་རྒྱོང་ཚོགས", "སམ་བྷོཊ 1.0 (Sama)",
                     "སམ་བྷོཊ 2.0 (Dedris)", "ཧྭ་ཀོང"}));
}

// For each edition, every encoding item is mapped back to its short name and every format item to
// its engine name. A set of the short names must hold kEncodingCount entries, so two items mapping
// to one name show up as a shortfall.
TEST(Editions, EveryListHoldsEachEncodingAndFormatOnceAndMapsBack) {
    for (Edition edition : {Edition::English, Edition::Chinese, Edition::Tibetan}) {
        // Failures are tagged with the edition's number, so a message says which of the three
        // editions produced it.
        SCOPED_TRACE(static_cast<int>(edition));
        std::set<std::string> shortNames;
        for (const std::string& item : encodingListItems(edition)) shortNames.insert(encodingShortName(edition, item));
        EXPECT_EQ(shortNames.size(), static_cast<std::size_t>(kEncodingCount));
        // Each short name must be known to findEncoding; the name is streamed into the failure
        // message.
        for (const std::string& name : shortNames) EXPECT_NE(findEncoding(name.c_str()), EncodingId::None) << name;
        std::set<std::string> formats;
        // The format set must equal exactly these eight engine names, so a missing, extra or
        // wrongly mapped item fails.
        for (const std::string& item : formatListItems(edition)) formats.insert(targetFormatName(edition, item));
        EXPECT_EQ(formats, (std::set<std::string>{"txt", "rtf", "UnicodeTXT", "webpage", "utf8", "docx", "odt", "doc"}));
    }
}

// The order of an edition's validation rules is the order its checks run; the lambda collects each
// rule's Choice in sequence.
TEST(Editions, ChecksRunInTheEditionsOrder) {
    auto order = [](Edition edition) {
        std::vector<Choice> choices;
        for (const ValidationRule& rule : editionTexts(edition).validation) choices.push_back(rule.choice);
        return choices;
    };
    const std::vector<Choice> withoutSourceFormat{Choice::SourceEncoding, Choice::TargetEncoding,
                                                  Choice::TargetFormat, Choice::SourceFileName,
                                                  Choice::TargetFileName};
    EXPECT_EQ(order(Edition::English), withoutSourceFormat);
    EXPECT_EQ(order(Edition::Chinese), withoutSourceFormat);
    // Only the Tibetan edition checks the source format, between the target encoding and the
    // target format.
    EXPECT_EQ(order(Edition::Tibetan),
              (std::vector<Choice>{Choice::SourceEncoding, Choice::TargetEncoding, Choice::SourceFormat,
                                   Choice::TargetFormat, Choice::SourceFileName, Choice::TargetFileName}));
}

// The expected texts keep their leading spaces exactly as the status tables hold them.
TEST(Editions, ResultMessagesComeFromTheEditionsStatusTable) {
    EXPECT_STREQ(resultMessage(kConversionDone, Edition::English), "      Conversion Is Done!");
    EXPECT_STREQ(resultMessage(kConversionDone, Edition::Tibetan), "      བརྗེ་སྒྱུར་ཚར་བ།");
    EXPECT_STREQ(resultMessage(kUtf8Source, Edition::Chinese),
                 "您的源文件的格式是 UTF8, 无法进行转换。请将其格式用其它软件如MS Notepad转存为Unicode, 然后再来转换!");
    // An entry the edition does not translate shows the English text.
    EXPECT_STREQ(resultMessage(kExceptionHappened, Edition::Chinese), "Exception Happened!");
}

}  // namespace

namespace {

// Each edition's help document is read from the source tree and checked as RTF: it must start with
// the RTF header, hold only 7-bit bytes and have braces that balance.
TEST(Editions, HelpDocumentsAreSevenBitRtfWithBalancedGroups) {
    for (Edition edition : {Edition::English, Edition::Chinese, Edition::Tibetan}) {
        const std::string path = std::string(BRELLIN_SOURCE_DIR) + "/ui/help/" + editionTexts(edition).helpDocument;
        const std::string rtf = brellin::test::readFile(path);
        SCOPED_TRACE(path);
        // rfind from position 0 can only match at the start, so this asserts the prefix; ASSERT
        // returns from the whole test, so the remaining editions are not checked.
        ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
        int depth = 0;
        // A backslash escapes the next character, so escaped braces do not change the depth, and a
        // doubled backslash escapes its second half too.
        bool escaped = false;
        for (char ch : rtf) {
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80);
            if (escaped) {
                escaped = false;
            } else if (ch == '\\') {
                escaped = true;
            } else if (ch == '{') {
                ++depth;
            } else if (ch == '}') {
                // A closing brace with no open group drives the depth below zero and fails at that
                // character.
                EXPECT_GE(--depth, 0);
            }
        }
        // After the last character every group opened must have been closed.
        EXPECT_EQ(depth, 0);
        EXPECT_GT(rtf.size(), 2000u);  // a guide, not a stub
    }
}

}  // namespace
