// SPDX-License-Identifier: Apache-2.0
// Unicode Tibetan to the four transliteration schemes, through the emitter
// with the shipped Unicode2AW.tbl: syllable and stack analysis per scheme,
// the notation of each target format, the opening and closing of a run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/clusters/Emitters.h"
#include "engine/core/Conversion.h"
#include "engine/transliteration/TransliterationWriter.h"
#include "support/TestSupport.h"

using namespace brellin;
using namespace brellin::test;

namespace {

std::vector<int> codePointsOf(const std::string& utf8) {
    std::vector<int> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        int cp;
        int len;
        if (b < 0x80) { cp = b; len = 1; }
        else if ((b >> 5) == 6) { cp = b & 0x1F; len = 2; }
        else if ((b >> 4) == 14) { cp = b & 0x0F; len = 3; }
        else { cp = b & 0x07; len = 4; }
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

// One emitter run in a fresh context with the shipped table.
class EmitRun {
public:
    EmitRun(EncodingId scheme, FileFormat target, FileFormat source = FileFormat::UnicodeText)
        : c_(std::make_unique<Conversion>()), path_(dir_.file("target")) {
        c_->sourceEncoding = EncodingId::Unicode;
        c_->targetEncoding = scheme;
        c_->direction = Direction::UnicodeToLegacy;
        c_->sourceFormat = source;
        c_->targetFormat = target;
        c_->TableDirectory = shippedTables();
        c_->targetFontNumbers.fill(-1);
        EXPECT_EQ(loadUnicodeToAwTable(*c_), kUnicodeToAwTableLoaded);
        EXPECT_TRUE(c_->targetFile.open(path_.c_str()));
    }
    Conversion& context() { return *c_; }

    StatusCode emit(const std::vector<int>& codes) {
        for (int cp : codes) {
            if (c_->sourceFormat == FileFormat::WebPage) c_->htmlClusterBuffer[c_->clusterLength++].code = cp;
            else c_->clusterBuffer[c_->clusterLength++] = ClusterUnit{cp, 0};
        }
        return emitTransliteration(*c_);
    }
    // Everything written so far.
    std::string output() {
        EXPECT_TRUE(c_->targetFile.close());
        return readFile(path_);
    }

private:
    ScratchDir dir_;
    std::unique_ptr<Conversion> c_;
    std::string path_;
};

std::string transliterate(EncodingId scheme, const std::string& tibetan,
                          FileFormat target = FileFormat::Text) {
    EmitRun run(scheme, target);
    EXPECT_EQ(run.emit(codePointsOf(tibetan)), kTranslationDone);
    EXPECT_EQ(run.context().clusterLength, 0);
    return run.output();
}

struct Case {
    const char* tibetan;
    const char* acip;
    const char* wylie;
    const char* thdl;
    const char* lc;  // ALA-LC bytes: 0xA7 prime, 0xE2 acute, 0xE5 macron, 0xEF candrabindu, 0xF2 dot below
};

const Case kCases[] = {
    // Prefix, superscribed and subscribed root, suffix, second suffix.
    {"བསྒྲུབས", "BSGRUBS", "bsgrubs", "bsgrubs", "bsgrubs"},
    // Prefix ga before root ya takes the separator, also without a suffix.
    {"གཡག", "G-YAG", "g.yag", "g.yag", "g\xA7yag"},
    {"གཡུ", "G-YU", "g.yu", "g.yu", "g\xA7yu"},
    {"གཡ", "G-YA", "g.ya", "g.ya", "g\xA7ya"},
    // Ga with a subjoined ya is a stack, written without a separator.
    {"གྱག", "GYAG", "gyag", "gyag", "gyag"},
    // Particles after the root and its suffixes: 'i, 'o, 'am, 'ang.
    {"བླའི", "BLA'I", "bla'i", "bla'i", "bla'i"},
    {"འི", "'I", "'i", "'i", "'i"},
    {"བདེའོ", "BDE'O", "bde'o", "bde'o", "bde'o"},
    {"བཞིའོ", "BZHI'O", "bzhi'o", "bzhi'o", "b\xE2zi'o"},
    {"མིའམ", "MI'AM", "mi'am", "mi'am", "mi'am"},
    {"དེའང", "DE'ANG", "de'ang", "de'ang", "de'a\xE7n"},
    // Prefix ba before a stack topped by ra, la or sa.
    {"བརླབས", "BRLABS", "brlabs", "brlabs", "brlabs"},
    {"བརྒྱད", "BRGYAD", "brgyad", "brgyad", "brgyad"},
    // A syllable that is no native one: every stack with its own vowel,
    // "+" inside the stacks that are no regular ones.
    {"ཏགྲ", "TAGRA", "tagra", "tagra", "tagra"},
    {"པདྨ", "PAD+MA", "pad+ma", "pad+ma", "pad+ma"},
    // Aspirates are one letter; the visarga and the reversed vowels are marks.
    {"དྷ", "DHA", "dha", "dha", "dha"},
    {"ཀཿ", "KA:", "kaH", "kaH", "ka\xF2h"},
    {"རྀ", "Ri", "r-i", "r-i", "r\xF4"},
    // No superscript-root pair: "+" joins the letters.
    {"ཀྱྲ", "K+Y+RA", "k+y+ra", "k+y+ra", "k+y+ra"},
    {"རྒྱ", "RGYA", "rgya", "rgya", "rgya"},
    {"གྲྭ", "GRWA", "grwa", "grwa", "grwa"},
    {"བཀྲ་ཤིས་བདེ་ལེགས།", "BKRA SHIS BDE LEGS,", "bkra shis bde legs,", "bkra shis bde legs/",
     "bkra \xE2sis bde legs,"},
    {"བདགས", "BDAGS", "bdags", "bdags", "bdags"},
    {"དགས", "DGAS", "dgas", "dgas", "dgas"},
    {"མཚོ", "MTSO", "mtsho", "mtsho", "mtsho"},
    {"ངང༌", "NGANG ", "ngang ", "ngang ", "\xE7na\xE7n "},
    // The letter a writes only its vowel.
    {"ཨ", "A", "a", "a", "a"},
    {"ཨོཾ", "Om", "oM", "oM", "o\xF2m"},
    // The long-vowel mark, each scheme in its own way: EWTS and Wylie by
    // capitals, ACIP by an a-chung before the vowel, ALA-LC by the macron.
    {"ཀཱ", "K'A", "kA", "kA", "k\xE5" "a"},
    {"ཀཱི", "K'I", "kI", "kI", "k\xE5i"},
    {"ཧཱུྃ", "H'U~M", "hU~M", "hU~M", "h\xE5u\xEFm"},
    {"སྭཱ", "SW'A", "swA", "swA", "sw\xE5" "a"},
    {"ཨཱ", "a", "A", "A", "\xE5" "a"},
    {"གཱ", "G'A", "gA", "gA", "g\xE5" "a"},
    // The particles 'am and 'ang keep their vowel.
    {"ཁའམ", "KHA'AM", "kha'am", "kha'am", "kha'am"},
    // A syllable cannot begin with a vowel sign or a subjoined letter.
    {"ིཀ", "KA", "ka", "ka", "ka"},
    // The paluta takes no inherent vowel, after a stack or alone.
    {"ཀྲ྅", "KRA&", "kra&", "kra&", "kra"},
    // Digits, and code points from U+0FBD on, which have no spelling.
    {"༡༢\u0FBE", "12", "12", "12", "12"},
};

}  // namespace

TEST(TransliterationWriter, WritesEachSchemeByItsRules) {
    for (const Case& t : kCases) {
        SCOPED_TRACE(t.tibetan);
        EXPECT_EQ(transliterate(EncodingId::ACIP, t.tibetan), t.acip);
        EXPECT_EQ(transliterate(EncodingId::Wylie, t.tibetan), t.wylie);
        EXPECT_EQ(transliterate(EncodingId::THDLWylie, t.tibetan), t.thdl);
        EXPECT_EQ(transliterate(EncodingId::LCWylie, t.tibetan), t.lc);
    }
}

TEST(TransliterationWriter, EachTargetFormatHasItsNotation) {
    // Plain text: the bytes.
    EXPECT_EQ(transliterate(EncodingId::Wylie, "བླའི།"), "bla'i,");
    // Unicode text: UTF-16; ALA-LC's prime is its Unicode letter U+02B9.
    EXPECT_EQ(transliterate(EncodingId::LCWylie, "གཡག", FileFormat::UnicodeText),
              std::string("g\0\xB9\x02y\0a\0g\0", 10));
    // RTF from a document whose frame the engine writes: the family's first font, 33.
    EXPECT_EQ(transliterate(EncodingId::Wylie, "བླའི", FileFormat::Rtf), "\\f33 bla'i");
    // Web page: the scheme's first font around the run, an apostrophe as a reference.
    EXPECT_EQ(transliterate(EncodingId::THDLWylie, "བླའི༼ཀ༽", FileFormat::WebPage),
              "<font face=\"Arial\" size=5>bla&#39;i(ka)</font>");
    EXPECT_EQ(transliterate(EncodingId::Wylie, "༺ཀ༻", FileFormat::WebPage),
              "<font face=\"Arial\" size=5>&#60;ka&#62;</font>");

    // The characters RTF and web pages escape.
    for (FileFormat format : {FileFormat::Text, FileFormat::Rtf, FileFormat::WebPage}) {
        EmitRun run(EncodingId::Wylie, format);
        for (int ch : {int('{'), int('}'), int('\\'), int('"'), int('&'), int('x'), 0xA7}) writeTransliterationChar(run.context(), ch);
        const std::string got = run.output();
        if (format == FileFormat::Text) EXPECT_EQ(got, "{}\\\"&x\xA7");
        if (format == FileFormat::Rtf) EXPECT_EQ(got, "\\{\\}\\\\\"&x\xA7");
        if (format == FileFormat::WebPage) EXPECT_EQ(got, "{}\\&#34;&#38;x\xA7");
    }
}

TEST(TransliterationWriter, RtfSourceUsesTheFontNumberOfItsTable) {
    EmitRun run(EncodingId::ACIP, FileFormat::Rtf, FileFormat::Rtf);
    run.context().targetFontNumbers[0] = 7;
    run.context().targetFontNumbers[1] = 8;
    EXPECT_EQ(run.emit(codePointsOf("ཀ")), kTranslationDone);
    EXPECT_EQ(run.output(), "\\f7 KA");
}

TEST(TransliterationWriter, EmptyRunWritesNothing) {
    EmitRun run(EncodingId::Wylie, FileFormat::WebPage);
    EXPECT_EQ(run.emit({}), kTextBufferEmpty);
    EXPECT_EQ(run.output(), "");
}

TEST(TransliterationWriter, OverlongSyllablesAreWrittenInParts) {
    // The 51st code point of a syllable starts a new one after a blank.
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += "ka";
    expected += " ka";
    EXPECT_EQ(transliterate(EncodingId::Wylie, [] {
                  std::string s;
                  for (int i = 0; i < 51; ++i) s += "ཀ";
                  return s;
              }()),
              expected);

    // A stack with more code points than a stack holds goes on as a new
    // stack; nothing of it is dropped.
    EmitRun run(EncodingId::Wylie, FileFormat::Text);
    std::vector<int> stack = {0x0F40};
    for (int i = 0; i < 19; ++i) stack.push_back(0x0F7E);
    writeSyllableTransliteration(run.context(), stack.data(), static_cast<int>(stack.size()));
    EXPECT_EQ(run.output(), "ka" + std::string(19, 'M'));
}

TEST(TransliterationWriter, StackWriterReportsItsSubjoinedLetters) {
    EmitRun run(EncodingId::Wylie, FileFormat::Text);
    const int sgru[] = {0x0F66, 0x0F92, 0x0FB2, 0x0F74};
    EXPECT_EQ(writeStackTransliteration(run.context(), sgru, 4), 2);
    const int ka[] = {0x0F40};
    EXPECT_EQ(writeStackTransliteration(run.context(), ka, 1), 0);
    EXPECT_EQ(run.output(), "sgruka");
}

TEST(TransliterationWriter, WebPageSourceReopensItsStyledTag) {
    // From a web page the run reads the page's cluster units and opens with the
    // tag that switched into the converted style, now naming the scheme's font;
    // the page's own closing tag follows later, so the emitter adds none.
    EmitRun run(EncodingId::Wylie, FileFormat::WebPage, FileFormat::WebPage);
    Conversion& c = run.context();
    std::strcpy(c.savedStyledTag.name, "font");
    c.styleKind = 1;
    EXPECT_EQ(run.emit(codePointsOf("བླའི")), kTranslationDone);
    EXPECT_EQ(c.styleKind, 0);
    // A second run in the same style has no tag to re-open.
    EXPECT_EQ(run.emit(codePointsOf("ཀ")), kTranslationDone);
    EXPECT_EQ(run.output(), "<font face=\"Arial\" size=5>bla&#39;ika");
}
