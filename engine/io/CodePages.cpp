// SPDX-License-Identifier: Apache-2.0
#include "engine/io/CodePages.h"

#include <iconv.h>

#include <array>
#include <cctype>
#include <mutex>
#include <string>

namespace brellin {

namespace {

struct KnownPage {
    int number;
    const char* iconvName;
    bool doubleByte;
};

constexpr std::array<KnownPage, 14> kKnownPages = {{
    {874, "CP874", false},   {932, "CP932", true},    {936, "CP936", true},    {949, "CP949", true},
    {950, "CP950", true},    {1250, "CP1250", false}, {1251, "CP1251", false}, {1252, "CP1252", false},
    {1253, "CP1253", false}, {1254, "CP1254", false}, {1255, "CP1255", false}, {1256, "CP1256", false},
    {1257, "CP1257", false}, {1258, "CP1258", false},
}};

const KnownPage* knownPage(int number) {
    for (const KnownPage& p : kKnownPages)
        if (p.number == number) return &p;
    return nullptr;
}

// One character of `length` bytes through iconv; 0 when the bytes are not one
// whole character of the code page.
char32_t decodeWithIconv(iconv_t cd, const unsigned char* bytes, size_t length) {
    // Resets the converter's shift state, so that a failed or partial previous call cannot change
    // how these bytes decode.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char* inPtr = in;
    size_t inLeft = length;
    unsigned char out[16];
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Fails when iconv reports an error or leaves input unconsumed, for example a lead byte given
    // alone that needs a trail byte.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
    if (sizeof out - outLeft != 4) return 0;  // one character only (CP1258 may compose two)
    // Assembles the little-endian UTF-32 unit; for example, bytes AC 20 00 00 give 0x20AC.
    return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24));
}

}  // namespace

// Dereferences knownPage() without a check, so the number must be one of kKnownPages, which
// findCodePage guarantees. If iconv_open fails, every byte from 0x80 up decodes to U+FFFD, and no
// pair table is built.
CodePage::CodePage(int number) : number_(number) {
    const KnownPage* page = knownPage(number);
    doubleByte_ = page->doubleByte;
    reverse_ = std::make_unique<uint16_t[]>(0x10000);
    iconv_t cd = iconv_open("UTF-32LE", page->iconvName);
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        char32_t cp = b < 0x80 ? static_cast<char32_t>(b) : (cd != reinterpret_cast<iconv_t>(-1) ? decodeWithIconv(cd, &byte, 1) : 0);
        // Byte 0 keeps code point 0; any other byte that failed to decode (0) becomes U+FFFD, so
        // decodeByte never returns 0 for a nonzero byte.
        single_[b] = cp != 0 || b == 0 ? cp : kReplacementCharacter;
        // The first byte that yields a character wins, and later bytes with the same character do
        // not overwrite it. Code point 0 is never stored because 0 marks "none"; encode handles
        // every value below 0x80 directly instead.
        if (cp != 0 && cp < 0x10000 && reverse_[cp] == 0) reverse_[cp] = static_cast<uint16_t>(b);
    }
    if (doubleByte_ && cd != reinterpret_cast<iconv_t>(-1)) {
        pairs_ = std::make_unique<uint16_t[]>(0x80 * 256);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            if (single_[lead] != kReplacementCharacter) continue;  // a character of its own (0x80 in 936 is the euro)
            // Only trail bytes 0x40 to 0xFE are tried; other trail values stay 0 in pairs_, and
            // decodePair reports them as no character.
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
                const char32_t cp = decodeWithIconv(cd, bytes, 2);
                // Characters outside the BMP are dropped because pairs_ and reverse_ hold 16-bit
                // values.
                if (cp == 0 || cp >= 0x10000) continue;
                lead_[lead] = true;
                // Rows start at lead 0x80; for example, lead 0x81 with trail 0x40 lands at index 1
                // * 256 + 0x40 = 320.
                pairs_[(lead - 0x80) * 256 + trail] = static_cast<uint16_t>(cp);
                // Single-byte entries were recorded first, so a character available as one byte is
                // encoded as that byte rather than as a pair.
                if (reverse_[cp] == 0) reverse_[cp] = static_cast<uint16_t>(lead * 256 + trail);
            }
        }
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

char32_t CodePage::decodePair(int lead, int trail) const {
    if (!doubleByte_ || lead < 0x81 || lead > 0xFE || trail < 0 || trail > 0xFF) return 0;
    return pairs_[(lead - 0x80) * 256 + trail];
}

// Values below 0x80 pass through as themselves. A reverse_ entry below 0x100 is one byte;
// otherwise the high byte is the lead and the low byte the trail, so 0x8140 gives out[0] = 0x81
// and out[1] = 0x40.
int CodePage::encode(char32_t codePoint, unsigned char out[2]) const {
    if (codePoint < 0x80) {
        out[0] = static_cast<unsigned char>(codePoint);
        return 1;
    }
    if (codePoint >= 0x10000) return 0;
    const uint16_t bytes = reverse_[codePoint];
    if (bytes == 0) return 0;
    if (bytes < 0x100) {
        out[0] = static_cast<unsigned char>(bytes);
        return 1;
    }
    out[0] = static_cast<unsigned char>(bytes >> 8);
    out[1] = static_cast<unsigned char>(bytes & 0xFF);
    return 2;
}

// Each known page has its own once_flag, so the first caller builds it, concurrent callers wait,
// and every caller then shares the one instance until the process exits.
const CodePage* findCodePage(int number) {
    static std::once_flag built[kKnownPages.size()];
    static std::unique_ptr<CodePage> pages[kKnownPages.size()];
    for (size_t i = 0; i < kKnownPages.size(); ++i) {
        if (kKnownPages[i].number != number) continue;
        std::call_once(built[i], [i] { pages[i] = std::make_unique<CodePage>(kKnownPages[i].number); });
        return pages[i].get();
    }
    return nullptr;
}

// Maps each RTF \fcharset number listed here to its Windows code page; every other value,
// including symbol and OEM sets, returns 0.
int codePageOfRtfCharset(int charset) {
    switch (charset) {
        case 0: return 1252;
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        default: return 0;
    }
}

// Trims spaces and tabs from both ends, lowercases the label, then compares it against each entry
// in turn for an exact match. For example, " GBK\t" becomes "gbk" and returns 936.
int codePageOfCharsetLabel(std::string_view label) {
    while (!label.empty() && (label.front() == ' ' || label.front() == '\t')) label.remove_prefix(1);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\t')) label.remove_suffix(1);
    std::string l;
    for (char ch : label) l += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    struct Label {
        const char* name;
        int page;
    };
    static constexpr Label kLabels[] = {
        {"utf-8", kCodePageUtf8}, {"utf8", kCodePageUtf8}, {"unicode-1-1-utf-8", kCodePageUtf8},
        {"windows-1252", 1252}, {"iso-8859-1", 1252}, {"latin1", 1252}, {"us-ascii", 1252}, {"ascii", 1252},
        {"cp1252", 1252}, {"iso_8859-1", 1252}, {"l1", 1252}, {"x-cp1252", 1252},
        {"gbk", 936}, {"gb2312", 936}, {"gb_2312-80", 936}, {"x-gbk", 936}, {"cp936", 936},
        {"windows-936", 936}, {"chinese", 936}, {"csgb2312", 936},
        {"big5", 950}, {"x-x-big5", 950}, {"cn-big5", 950}, {"cp950", 950},
        {"shift_jis", 932}, {"windows-31j", 932}, {"sjis", 932}, {"x-sjis", 932}, {"ms_kanji", 932},
        {"euc-kr", 949}, {"windows-949", 949}, {"ks_c_5601-1987", 949}, {"cp949", 949},
        {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1253", 1253}, {"windows-1254", 1254},
        {"iso-8859-9", 1254}, {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257},
        {"windows-1258", 1258}, {"windows-874", 874}, {"tis-620", 874}, {"iso-8859-11", 874},
    };
    for (const Label& entry : kLabels)
        if (l == entry.name) return entry.page;
    return 0;
}

}  // namespace brellin
