// SPDX-License-Identifier: Apache-2.0
// Code pages of the documents Brellin reads and writes: the Windows code pages
// that RTF documents name (\ansicpg, \fcharsetN) and that web pages declare
// (charset=windows-1252, gbk ...). Each is decoded once per process from the
// system's converter (glibc iconv) into two tables, then shared read-only, so
// the per-character look-up is an array index.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace brellin {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

class CodePage {
public:
    int number() const { return number_; }
    bool doubleByte() const { return doubleByte_; }
    // A byte that starts a two-byte character (double-byte code pages only).
    bool isLeadByte(int byte) const { return doubleByte_ && byte >= 0x81 && byte <= 0xFE && lead_[byte]; }
    // The character of one byte; U+FFFD where the code page has none.
    char32_t decodeByte(int byte) const { return single_[byte & 0xFF]; }
    // The character of a lead and a trail byte; 0 when the pair is not one.
    char32_t decodePair(int lead, int trail) const;
    // The bytes of a character: 1 or 2 written into `out`, 0 when the code
    // page cannot hold it.
    int encode(char32_t codePoint, unsigned char out[2]) const;

    // Built by findCodePage only.
    explicit CodePage(int number);

private:
    int number_;
    bool doubleByte_ = false;
    bool lead_[256] = {};
    char32_t single_[256] = {};
    std::unique_ptr<uint16_t[]> pairs_;    // (lead - 0x80) * 256 + trail -> BMP code point; 0 none
    std::unique_ptr<uint16_t[]> reverse_;  // BMP code point -> byte (< 0x100) or lead * 256 + trail; 0 none
};

// The code page with this Windows number (874, 932, 936, 949, 950,
// 1250-1258), built on first use; nullptr for any other number.
const CodePage* findCodePage(int number);

// The code page of an RTF \fcharsetN; 0 when the character set names none
// (0 is code page 1252, symbol and OEM sets have none).
int codePageOfRtfCharset(int charset);

// The code page of a charset label of a web page, matched as browsers do
// (case-insensitive, surrounding blanks ignored; iso-8859-1 and us-ascii mean
// windows-1252, gb2312 and gbk mean 936 ...). kCodePageUtf8 for UTF-8; 0 for a
// label Brellin does not know.
int codePageOfCharsetLabel(std::string_view label);

}  // namespace brellin
