// SPDX-License-Identifier: Apache-2.0
#include "engine/core/Encodings.h"

#include <cstring>

namespace brellin {

namespace {

// Each format's bit is 1 << its FileFormat value, so Text is 0x01 and Doc, the highest, is 0x80.
// The eight formats fill the uint8_t masks of EncodingInfo exactly, and a ninth format would need
// wider fields.
constexpr uint8_t kText = formatBit(FileFormat::Text);
constexpr uint8_t kRtf = formatBit(FileFormat::Rtf);
// Unicode text in either form: UTF-16 ("UnicodeTXT") and UTF-8 ("utf8").
constexpr uint8_t kUnicodeText = formatBit(FileFormat::UnicodeText) | formatBit(FileFormat::Utf8Text);
constexpr uint8_t kWebPage = formatBit(FileFormat::WebPage);
// Word and OpenDocument packages (.doc through LibreOffice): every encoding
// with an RTF form (all but Founder and Huaguang).
constexpr uint8_t kPackages = formatBit(FileFormat::Docx) | formatBit(FileFormat::Odt) | formatBit(FileFormat::Doc);
// All eight bits set, 0xFF. The transliterations, Bandrida and Tongyuan use it; with Founder and
// Huaguang (kText alone) they are the entries that accept plain text.
constexpr uint8_t kAllFormats = kText | kRtf | kUnicodeText | kWebPage | kPackages;
// 0x02 | 0x08 | 0xE0 = 0xEA. Every glyph-font entry uses it on both sides, so encodingAllowsFormat
// refuses Text, UnicodeText and Utf8Text for all of them.
constexpr uint8_t kDocuments = kRtf | kWebPage | kPackages;

// glyphsPerFont 0 and twinOffset 0: the slot rule of every entry whose class is not GlyphFont.
constexpr GlyphSlotRule kNoGlyphs{0, 0};

}  // namespace

// Family positions (familyFirst, familySize) index fontFamilyNames in
// FontFamilies.cpp; the two tables must be kept in step.
const EncodingInfo kEncodings[kEncodingCount] = {
    {"Unicode", {"Unicode", "Unicode", "Unicode"}, EncodingClass::Unicode,
     kUnicodeText | kRtf | kWebPage | kPackages, kUnicodeText | kRtf | kWebPage | kPackages, 0, 10,
     nullptr, nullptr, nullptr, nullptr, 0, kNoGlyphs, CodeSlotRule::None, false, -1},
    {"TMW", {"Tibetan Machine Web", "Tibetan Machine Web", "Tibetan Machine Web"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 10, 10,
     "Uni2TMW.tbl", "TMW2Uni.tbl", "VowelsForTMW.tbl", nullptr, 1000, {94, 0}, CodeSlotRule::None, false, -1},
    {"TM", {"Tibetan Machine", "Tibetan Machine", "Tibetan Machine"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 20, 5,
     "Uni2TM.tbl", "TM2Uni.tbl", "VowelsForTM.tbl", nullptr, 1333, {222, 0}, CodeSlotRule::None, true, -1},
    {"Fz", {"Beida Founder", "北大方正", "པེ་ཏ་ཧྥང་ཀྲེང"}, EncodingClass::FounderHuaguang,
     kText, kText, 0, 0,
     "Uni2Fz.tbl", "Fz2Uni.tbl", nullptr, nullptr, 4500, kNoGlyphs, CodeSlotRule::Founder, false, -1},
    {"Hg", {"Huaguang", "华光", "ཧྭ་ཀོང"}, EncodingClass::FounderHuaguang,
     kText, kText, 0, 0,
     "Uni2Hg.tbl", "Hg2Uni.tbl", nullptr, nullptr, 5866, kNoGlyphs, CodeSlotRule::Huaguang, false, -1},
    {"ACIP", {"ACIP", "ACIP 拉丁转写文", "ACIP ལ་ཐིན་སྒྱུར་ཡིག"}, EncodingClass::Transliteration,
     kAllFormats, kAllFormats, 25, 2,
     "Unicode2AW.tbl", "ACIP2Uni.tbl", nullptr, "ACIPTibetanSyllable.tbl", 0, kNoGlyphs, CodeSlotRule::None, false, 0},
    {"Wylie", {"Wylie", "Wylie 拉丁转写文", "Wylie ལ་ཐིན་སྒྱུར་ཡིག"}, EncodingClass::Transliteration,
     kAllFormats, kAllFormats, 27, 2,
     "Unicode2AW.tbl", "Wylie2Uni.tbl", nullptr, "WylieTibetanSyllable.tbl", 0, kNoGlyphs, CodeSlotRule::None, false, 1},
    {"LTibetan", {"LTibetan", "LTibetan", "LTibetan"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 29, 2,
     "Uni2LTibetan.tbl", "LTibetan2Uni.tbl", nullptr, nullptr, 1333, {222, 0}, CodeSlotRule::None, true, -1},
    {"OldSambhota", {"Sambhota 1.0 (Sama)", "桑布扎 1.0 (Sama)", "སམ་བྷོཊ 1.0 (Sama)"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 31, 6,
     "Uni2OldSambhota.tbl", "OldSambhota2Uni.tbl", "VowelsForOldSambhota.tbl", nullptr, 1666, {222, 3},
     CodeSlotRule::None, true, -1},
    {"NewSambhota", {"Sambhota 2.0 (Dedris)", "桑布扎 2.0 (Dedris)", "སམ་བྷོཊ 2.0 (Dedris)"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 37, 60,
     "Uni2NewSambhota.tbl", "NewSambhota2Uni.tbl", nullptr, nullptr, 3000, {94, 30}, CodeSlotRule::None, false, -1},
    {"THDLWylie", {"THDL Wylie", "THDL 拉丁转写文", "THDL ལ་ཐིན་སྒྱུར་ཡིག"}, EncodingClass::Transliteration,
     kAllFormats, kAllFormats, 97, 2,
     "Unicode2AW.tbl", "THDLWylie2Uni.tbl", nullptr, "THDLWylieTibetanSyllable.tbl", 0, kNoGlyphs, CodeSlotRule::None,
     false, 2},
    {"LCWylie", {"ALA-LC Wylie", "ALA-LC 拉丁转写文", "ALA-LC ལ་ཐིན་སྒྱུར་ཡིག"}, EncodingClass::Transliteration,
     kAllFormats, kAllFormats, 99, 2,
     "Unicode2AW.tbl", "LCWylie2Uni.tbl", nullptr, "LCWylieTibetanSyllable.tbl", 0, kNoGlyphs, CodeSlotRule::None,
     false, 3},
    {"TCRCBodYig", {"TCRC Bod-Yig", "TCRC Bod-Yig", "TCRC བོད་ཡིག"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 101, 3,
     "Uni2TCRCBodYig.tbl", "TCRCBodYig2Uni.tbl", nullptr, nullptr, 1333, {222, 0}, CodeSlotRule::None, true, -1},
    {"Bzd", {"Bandrida", "班智达", "པཎྡི་ཏ"}, EncodingClass::CodeNumber,
     kAllFormats, kAllFormats, 104, 3,
     "Uni2Bzd.tbl", "Bzd2Uni.tbl", nullptr, nullptr, 5666, kNoGlyphs, CodeSlotRule::Bzd, false, -1},
    {"Ty", {"Tongyuan", "同元", "ཐུང་ཡོན"}, EncodingClass::CodeNumber,
     kAllFormats, kAllFormats, 107, 3,
     "Uni2Ty.tbl", "Ty2Uni.tbl", nullptr, nullptr, 22666, kNoGlyphs, CodeSlotRule::Ty, false, -1},
    {"NS", {"National Standard Extended", "藏文编码字符集扩充集",
            "བོད་ཡིག་ཨང་སྒྲིག་ཡིག་རྟགས་ཚོགས་སྤྱི་གི་རྒྱོང་ཚོགས"},
     EncodingClass::CodeNumber, kUnicodeText | kRtf | kWebPage | kPackages, kUnicodeText | kRtf | kWebPage | kPackages, 110, 1,
     "Uni2NS.tbl", "NS2Uni.tbl", nullptr, nullptr, 1600, kNoGlyphs, CodeSlotRule::NS, false, -1},
    {"Jamyang", {"Jamyang", "加央 (Jamyang)", "འཇམ་དབྱངས"}, EncodingClass::GlyphFont,
     kDocuments, kDocuments, 111, 3,
     "Uni2Jamyang.tbl", "Jamyang2Uni.tbl", nullptr, nullptr, 1333, {223, 0}, CodeSlotRule::None, true, -1},
};

// Rows must stay in FileFormat order, because findFileFormat returns a row index cast to
// FileFormat and fileFormatInfo indexes by the enum. Text, UnicodeText and Utf8Text all give
// ".txt", so a format cannot be told from its extension.
const FileFormatInfo kFileFormats[kFileFormatCount] = {
    {"txt", {"Text Document", "文本文件(txt)", "ཡིག་རྐྱང་ཡིག་ཆ (txt)"}, ".txt"},
    {"rtf", {"Rich Text Format", "RTF文件", "RTF ཡིག་ཆ"}, ".rtf"},
    {"UnicodeTXT", {"Unicode Text Document", "Unicode文本文件", "Unicode ཡིག་རྐྱང་ཡིག་ཆ"}, ".txt"},
    {"webpage", {"Web Page", "网页文件(html)", "དྲ་ངོས་ཡིག་ཆ (html)"}, ".html"},
    {"utf8", {"UTF-8 Text Document", "UTF-8文本文件", "UTF-8 ཡིག་རྐྱང་ཡིག་ཆ"}, ".txt"},
    {"docx", {"Word Document", "Word文档(docx)", "Word ཡིག་ཆ (docx)"}, ".docx"},
    {"odt", {"OpenDocument Text", "OpenDocument文本(odt)", "OpenDocument ཡིག་ཆ (odt)"}, ".odt"},
    {"doc", {"Word 97-2003 Document", "Word 97-2003文档(doc)", "Word 97-2003 ཡིག་ཆ (doc)"}, ".doc"},
};

// Compares the name with strcmp against each of the 17 short names in table order, and the
// matching index is the EncodingId because the rows follow the enum. Matching is exact, so "tmw"
// or "TMW " give EncodingId::None. A null name returns None before strcmp sees it.
EncodingId findEncoding(const char* shortName) {
    if (shortName == nullptr) return EncodingId::None;
    for (int i = 0; i < kEncodingCount; ++i) {
        if (std::strcmp(shortName, kEncodings[i].shortName) == 0) return static_cast<EncodingId>(i);
    }
    return EncodingId::None;
}

// The same linear, case-sensitive search over the eight engine names: "utf8" gives Utf8Text, while
// "UTF8" and "html" give FileFormat::None.
FileFormat findFileFormat(const char* name) {
    if (name == nullptr) return FileFormat::None;
    for (int i = 0; i < kFileFormatCount; ++i) {
        if (std::strcmp(name, kFileFormats[i].engineName) == 0) return static_cast<FileFormat>(i);
    }
    return FileFormat::None;
}

// None on either side returns false before encodingInfo, which would otherwise index kEncodings at
// -1. Otherwise one mask bit decides. TMW read as Text tests 0xEA & 0x01, which is 0, so the
// result is false; TMW as Rtf tests 0xEA & 0x02, which is true.
bool encodingAllowsFormat(EncodingId encoding, FileFormat format, FormatSide side) {
    if (encoding == EncodingId::None || format == FileFormat::None) return false;
    const EncodingInfo& e = encodingInfo(encoding);
    return ((side == FormatSide::Source ? e.sourceFormats : e.targetFormats) & formatBit(format)) != 0;
}

// Tries each format index from 0 upward, so the list keeps the table's order: TMW as a target
// yields Rtf, WebPage, Docx, Odt, Doc. For EncodingId::None every test fails and the vector is
// empty.
std::vector<FileFormat> formatsFor(EncodingId encoding, FormatSide side) {
    std::vector<FileFormat> formats;
    for (int f = 0; f < kFileFormatCount; ++f) {
        if (encodingAllowsFormat(encoding, static_cast<FileFormat>(f), side)) formats.push_back(static_cast<FileFormat>(f));
    }
    return formats;
}

// Unset leaves the switch and reaches the final return, which also names any value outside the
// enum "Unset".
const char* directionName(Direction d) {
    switch (d) {
        case Direction::UnicodeToLegacy: return "UnicodeToLegacy";
        case Direction::LegacyToUnicode: return "LegacyToUnicode";
        case Direction::SameEncoding: return "SameEncoding";
        case Direction::LegacyToLegacy: return "LegacyToLegacy";
        case Direction::Unset: break;
    }
    return "Unset";
}

// A value outside the five classes gets the empty string.
const char* encodingClassName(EncodingClass c) {
    switch (c) {
        case EncodingClass::Unicode: return "Unicode";
        case EncodingClass::GlyphFont: return "GlyphFont";
        case EncodingClass::FounderHuaguang: return "FounderHuaguang";
        case EncodingClass::CodeNumber: return "CodeNumber";
        case EncodingClass::Transliteration: return "Transliteration";
    }
    return "";
}

}  // namespace brellin
