// SPDX-License-Identifier: Apache-2.0
#include "ui/Editions.h"

#include <algorithm>
#include <cctype>

namespace brellin::ui {

namespace {

using brellin::EncodingId;
using brellin::FileFormat;
using E = EncodingId;
using F = FileFormat;

// The English lists are sorted alphabetically without regard to case:
// "ACIP", "ALA-LC Wylie", "Bandrida", "Beida Founder", ... "Unicode", "Wylie".
constexpr std::array<EncodingId, kEncodingCount> kEnglishEncodingOrder = {
    E::ACIP, E::LCWylie, E::Bzd, E::Fz, E::Hg, E::Jamyang, E::LTibetan, E::NS, E::OldSambhota,
    E::NewSambhota, E::TCRCBodYig, E::THDLWylie, E::TM, E::TMW, E::Ty, E::Unicode, E::Wylie};

// The Chinese lists are sorted as a Chinese system sorts them: Latin names
// first, without regard to case, then the Chinese names in code page 936
// order (班 B0E0, 北 B1B1, 藏 B2D8, 华 BBAA, 加 BCD3, 桑 C9A3, 同 CDAC).
constexpr std::array<EncodingId, kEncodingCount> kChineseEncodingOrder = {
    E::ACIP, E::LCWylie, E::LTibetan, E::TCRCBodYig, E::THDLWylie, E::TM, E::TMW, E::Unicode, E::Wylie,
    E::Bzd, E::Fz, E::NS, E::Hg, E::Jamyang, E::OldSambhota, E::NewSambhota, E::Ty};

// The Tibetan lists keep a fixed order: the Latin-named encodings, then the
// Tibetan-named ones.
constexpr std::array<EncodingId, kEncodingCount> kTibetanEncodingOrder = {
    E::ACIP, E::LCWylie, E::LTibetan, E::TCRCBodYig, E::THDLWylie, E::TM, E::TMW, E::Unicode, E::Wylie,
    E::Jamyang, E::Ty, E::Bzd, E::Fz, E::NS, E::OldSambhota, E::NewSambhota, E::Hg};

// "Rich Text Format", "Text Document", "Unicode Text Document", "UTF-8 Text Document", "Web Page".
const std::vector<FileFormat> kEnglishFormatOrder = {F::Rtf, F::Text, F::UnicodeText, F::Utf8Text, F::WebPage, F::Docx, F::Odt, F::Doc};
// "RTF文件", "Unicode文本文件", "UTF-8文本文件", "网页文件(html)" (网 CDF8), "文本文件(txt)" (文 CEC4).
const std::vector<FileFormat> kChineseFormatOrder = {F::Rtf, F::UnicodeText, F::Utf8Text, F::WebPage, F::Text, F::Docx, F::Odt, F::Doc};
// The UTF-8 text format comes last: the edition's four first items keep their places.
const std::vector<FileFormat> kTibetanFormatOrder = {F::Text, F::Rtf, F::UnicodeText, F::WebPage, F::Utf8Text, F::Docx, F::Odt, F::Doc};

// The English edition's texts. Its check list has five entries and no SourceFormat check, so
// Convert here never stops for a missing source format. Its Browse filter is built from the chosen
// format text (FilterRule::BuiltFromFormatText), with the all-files filter "All Files(*.*)|*.*|"
// in Windows notation. Its help document is ReadMeEn.doc. The last block's messages hold
// placeholders such as %E, %F, %N, %T and %S.
const EditionTexts kEnglish{
    Edition::English,
    "en",
    "Brellin",
    "Brellin",
    "Version: 3.0",
    "Programming: the Brellin developers",
    "Research assistance: the Brellin Tibetan text team",
    "Updates: see the Brellin project page",
    "Source File",
    "Target File",
    "Convert !  ",
    "File Format",
    "File Name",
    "  Browse...",
    "Browse...",
    "Encoding",
    "About",
    "Help",
    "&About Brellin...",
    {
        {Choice::SourceEncoding, "      Need source encoding!         ", "Converting..."},
        {Choice::TargetEncoding, "Need target encoding!", "Converting..."},
        {Choice::TargetFormat, "Need target file format!", "Converting..."},
        {Choice::SourceFileName, "Need source file name!", "Converting..."},
        {Choice::TargetFileName, "Need target file name!", "Converting..."},
    },
    "Converting...              ",
    "Do you have any external stylesheet file\nfor the source file?",
    "Converting......",
    " File Doesn't Exist!     \n Check It!",
    "Converting......",
    "All Files(*.*)|*.*|",
    " File Doesn't Exist!     \n Check It!",
    "   File Already Exist! \n   You Want To Overwrite It?",
    "Converting......",
    FilterRule::BuiltFromFormatText,
    "Open",
    "Save As",
    "About",
    "OK",
    "Copyright \u00a9 the Brellin developers",
    "Feedback and problem reports: the Brellin issue tracker",
    "Updates and an online version: the Brellin project page",
    "ReadMeEn.doc",
    "&Yes",
    "&No",
    "OK",
    kEnglishEncodingOrder,
    kEnglishFormatOrder,
    "",
    0,
    {
        "%E cannot be written as %F; choose one of the formats listed.",
        "%E is not read from %F; choose one of the formats listed.",
        "Detected: %F, %E.",
        "Detected: %F; choose the encoding.",
        "%N files",
        "%N of %T: %S",
        "Cancel",
        "Open",
        "Show in Folder",
        "Converting...",
        "Cancelled: the remaining files were not converted.",
        "Several files are converted into a folder: give a folder as the target.",
        "Choose the target folder",
    },
};

// The Chinese edition uses the same five checks and the same all-files filter as English, but
// gives a font name and a size of 11 where English leaves them empty and zero. Its message block
// keeps the same placeholders in the same roles, so the texts can be swapped between editions
// without changing how they are filled.
const EditionTexts kChinese{
    Edition::Chinese,
    "zh",
    "Brellin 藏文编码转换",
    "Brellin 藏文编码转换",
    "版本：3.0",
    "程序设计：Brellin 开发组",
    "研究助理：Brellin 藏文文献组",
    "更新：请访问 Brellin 项目主页",
    "源文件",
    "目标文件",
    "转 换！",
    "文件格式",
    "文件名",
    " 打开...",
    "打开...",
    "编码或字体",
    "关于",
    "帮助",
    "&About Brellin...",
    {
        {Choice::SourceEncoding, "请指定源文件的编码或字体名！ ", "转换中..."},
        {Choice::TargetEncoding, "请指定目标文件的编码或字体名！", "转换中..."},
        {Choice::TargetFormat, "请指定目标文件的格式！", "转换中..."},
        {Choice::SourceFileName, "请指定源文件名！", "转换中..."},
        {Choice::TargetFileName, "请指定目标文件名！", "转换中..."},
    },
    "转换中...              ",
    // The stylesheet question keeps its English text in this edition.
    "Do you have any external stylesheet file\nfor the source file?",
    "Converting......",
    " StyleSheet文件不存在！ ",
    "转换中......",
    "All Files(*.*)|*.*|",
    " 源文件不存在！",
    "文件已经存在！\n 覆盖掉吗？",
    "转换中......",
    FilterRule::BuiltFromFormatText,
    "打开",
    "另存为",
    "关于",
    "确定",
    "版权所有 \u00a9 Brellin 开发组",
    "意见和问题报告：Brellin 问题跟踪系统",
    "更新和在线版本：Brellin 项目主页",
    "ReadMeCh.doc",
    "是(&Y)",
    "否(&N)",
    "确定",
    kChineseEncodingOrder,
    kChineseFormatOrder,
    "Noto Sans CJK SC",
    11,
    {
        "%E 无法写成 %F，请从列表中选择格式。",
        "%E 不能从 %F 读取，请从列表中选择格式。",
        "已识别：%F，%E。",
        "已识别：%F；请选择编码。",
        "%N 个文件",
        "%N / %T：%S",
        "取消",
        "打开",
        "打开所在文件夹",
        "转换中...",
        "已取消：其余文件没有转换。",
        "转换多个文件时，目标必须是文件夹。",
        "选择目标文件夹",
    },
};

// The Tibetan edition is the only one whose check list has six entries: it adds a SourceFormat
// check, placed before the target format. Its all-files filter text is empty, and it uses
// FilterRule::ChosenWhole instead of building the filter from the format text. Several failure
// texts repeat the same "converting" status as their second field.
const EditionTexts kTibetan{
    Edition::Tibetan,
    "bo",
    "Brellin བོད་ཡིག་ཨང་རྟགས་བརྗེ་སྒྱུར།",
    "Brellin བོད་ཡིག་ཨང་རྟགས་བརྗེ་སྒྱུར།",
    "དཔར་གཞི་གསུམ་པ།",
    "ལས་རིམ་འཛུགས་མཁན། Brellin ཚོགས་པ།",
    "ཞིབ་འཇུག་རོགས་རམ། Brellin བོད་ཡིག་ཚོགས་པ།",
    "གསར་བསྒྱུར། Brellin དྲ་ཚིགས།",
    "མ་ཡིག",
    "སྒྱུར་ཡིག",
    "བརྗེ་སྒྱུར",
    "ཡིག་ཆའི་རྣམ་གཞག",
    "ཡིག་ཆའི་མིང",
    " ཡིག་ཆ་ཁ་ཕྱེ...",
    "ཡིག་ཆ་ཁ་ཕྱེ...",
    "ཡིག་གཟུགས",
    "སྐོར",
    "རོགས་རམ",
    "&About Brellin...",
    {
        {Choice::SourceEncoding, "  མ་ཡིག་གི་ཡིག་གཟུགས་འང་ཨང་རྟགས་དགོས་འདུག   ", " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང..."},
        {Choice::TargetEncoding, "  དམིགས་འབེན་ཡིག་ཆ་གི་ཡིག་གཟུགས་འང་ཨང་རྟགས་དགོས་འདུག     ",
         " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང..."},
        {Choice::SourceFormat, "མ་ཡིག་གིི་ རྣམ་གཞག་ ང་དགོས་འདུག  ", " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང....."},
        {Choice::TargetFormat, "དམིགས་འབེན་ཡིག་ཆ་གི་ རྣམ་གཞག་ ང་དགོས་འདུག  ", " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང....."},
        {Choice::SourceFileName, "མ་ཡིག་གི་མིང་དགོས་འདུག  ", " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང....."},
        {Choice::TargetFileName, "དམིགས་འབེན་ཡིག་ཆའི་མིང་དགོས་འདུག   ", " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང..."},
    },
    " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང...     ",
    "Stylesheet ཡིག་ཆ་ཡོད་པས།",
    " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང......",
    " ཡིག་ཆ་མི་འདུག",
    " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང......",
    "",
    " ཡིག་ཆ་མི་འདུག  ",
    " ཡིག་ཆ་དེ་སྔོན་ནས་འདུག       གསར་འབྲི་བྱེད་གིས།",
    " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང......",
    FilterRule::ChosenWhole,
    "ཡིག་ཆ་ཁ་ཕྱེ",
    "ཡིག་ཆ་ཉར་ཚགས",
    "མཉེས་ཆས་ཀྱི་སྐོར། ",
    "ཁ་རྒྱག",
    "པར་དབང་ \u00a9 Brellin ཚོགས་པ།",
    "བསམ་འཆར་དང་དཀའ་ངལ། Brellin དཀའ་ངལ་ཐོ་འགོད།",
    "གསར་བསྒྱུར་དང་དྲ་ཐོག་དཔར་གཞི། Brellin དྲ་ཚིགས།",
    "ReadMeBo.doc",
    "ཡིན",
    "མིན",
    "ཁ་རྒྱག",
    kTibetanEncodingOrder,
    kTibetanFormatOrder,
    "Tibetan Machine Uni",
    18,
    {
        "%E ནི་ %F ལ་འབྲི་མི་ཐུབ། རེའུ་མིག་ནང་གི་རྣམ་གཞག་གཅིག་འདེམས་རོགས།",
        "%E ནི་ %F ནས་ཀློག་མི་ཐུབ། རེའུ་མིག་ནང་གི་རྣམ་གཞག་གཅིག་འདེམས་རོགས།",
        "རྙེད་པ། %F, %E",
        "རྙེད་པ། %F ཡིག་གཟུགས་འདེམས་རོགས།",
        "ཡིག་ཆ་ %N",
        "%N / %T: %S",
        "ཕྱིར་འཐེན",
        "ཁ་ཕྱེ",
        "ཡིག་སྣོད་ཁ་ཕྱེ",
        " བརྗེ་སྒྱུར་བྱེད་པའི་སྒང...",
        "ཕྱིར་འཐེན་བྱས། ལྷག་མའི་ཡིག་ཆ་བརྗེ་སྒྱུར་མ་བྱས།",
        "ཡིག་ཆ་མང་པོ་ཡིག་སྣོད་ནང་བརྗེ་སྒྱུར་བྱེད། དམིགས་འབེན་ལ་ཡིག་སྣོད་ཅིག་སྤྲོད་རོགས།",
        "དམིགས་འབེན་ཡིག་སྣོད་འདེམས།",
    },
};

}  // namespace

// Chinese and Tibetan return their own tables. English breaks out to the final return, and so does
// any value outside the three enumerators. Every result is therefore a reference to a
// namespace-scope constant that lives as long as the program, so callers may keep it, as
// DialogLogic's texts_ does.
const EditionTexts& editionTexts(Edition edition) {
    switch (edition) {
        case Edition::Chinese: return kChinese;
        case Edition::Tibetan: return kTibetan;
        case Edition::English: break;
    }
    return kEnglish;
}

// The list follows the edition's encodingOrder, so it always has kEncodingCount items. Each name
// is taken from the displayName column indexed by the Edition's integer value, so the enumerator
// values must match the column order of every encoding's displayName array.
std::vector<std::string> encodingListItems(Edition edition) {
    const EditionTexts& t = editionTexts(edition);
    std::vector<std::string> items;
    for (EncodingId id : t.encodingOrder) items.emplace_back(encodingInfo(id).displayName[static_cast<int>(edition)]);
    return items;
}

// The first pass keeps the edition's own order, limited to the formats the caller passed. The
// second pass appends the formats the edition does not place, in the caller's order. Because the
// second pass skips anything already in out, a format passed twice appears only once.
std::vector<FileFormat> orderedFormats(Edition edition, const std::vector<FileFormat>& formats) {
    const EditionTexts& t = editionTexts(edition);
    auto listed = [&](FileFormat f) { return std::find(formats.begin(), formats.end(), f) != formats.end(); };
    std::vector<FileFormat> out;
    for (FileFormat f : t.formatOrder)
        if (listed(f)) out.push_back(f);
    // Formats the edition does not place yet come after the ones it does.
    for (FileFormat f : formats)
        if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    // For English, the order built above only settles ties: the stable sort reorders everything by
    // the lowercased name in column 0. For example, "unicode text document" sorts before "utf-8
    // text document" because 'n' comes before 't', which matches kEnglishFormatOrder.
    if (edition == Edition::English) {
        // The English lists are sorted without regard to case.
        auto key = [&](FileFormat f) {
            std::string k = fileFormatInfo(f).displayName[0];
            // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as
            // those of UTF-8 text. Only ASCII letters change case.
            for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return k;
        };
        // The key is rebuilt for each comparison. Because the sort is stable, formats whose
        // lowercased names are equal keep the order of the two passes above.
        std::stable_sort(out.begin(), out.end(), [&](FileFormat a, FileFormat b) { return key(a) < key(b); });
    }
    return out;
}

// The names come from the edition's own displayName column, in the order orderedFormats gives. The
// result therefore has exactly one item per distinct format passed.
std::vector<std::string> formatListItems(Edition edition, const std::vector<FileFormat>& formats) {
    std::vector<std::string> items;
    for (FileFormat f : orderedFormats(edition, formats))
        items.emplace_back(fileFormatInfo(f).displayName[static_cast<int>(edition)]);
    return items;
}

std::vector<std::string> formatListItems(Edition edition) {
    std::vector<FileFormat> all;
    // The loop casts every integer from 0 to kFileFormatCount - 1. It covers every format only
    // while FileFormat's enumerators run without gaps from zero up to that count.
    for (int f = 0; f < kFileFormatCount; ++f) all.push_back(static_cast<FileFormat>(f));
    return formatListItems(edition, all);
}

}  // namespace brellin::ui
