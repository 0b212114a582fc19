// SPDX-License-Identifier: Apache-2.0
#include "engine/tables/FontFamilies.h"

#include <string>

#include "engine/io/CodePages.h"
#include "engine/io/Utf8.h"

#include <cstring>

namespace brellin {

// Expands to 30 names for a prefix P: each of the letters a to g alone and followed by 1, 2 and 3
// (28 names), then P "syma" and P "vowa"; used twice below, so those two families hold 60 entries.
#define DEDRIS_FAMILY(P)                                                                              \
    P "a", P "a1", P "a2", P "a3", P "b", P "b1", P "b2", P "b3", P "c", P "c1", P "c2", P "c3", P "d", \
        P "d1", P "d2", P "d3", P "e", P "e1", P "e2", P "e3", P "f", P "f1", P "f2", P "f3", P "g",    \
        P "g1", P "g2", P "g3", P "syma", P "vowa"

// Ten names: five ASCII ones and five held as code page 936 bytes, which matchFamilyFont can also
// reach from a UTF-8 spelling.
#define UNICODE_FAMILY                                                                             \
    "Microsoft Himalaya", "CTRC-Uchen", "CTRC-Betsu", "CTRC-Drutsa", "CTRC-Tsumachu",              \
        "\xB2\xD8\xD1\xD0\xCE\xDA\xBC\xE1\xCC\xE5",         /* 藏研乌坚体 */                        \
        "\xB2\xD8\xD1\xD0\xB4\xD8\xC2\xEA\xC7\xF0\xCC\xE5", /* 藏研簇玛丘体 */                      \
        "\xB2\xD8\xD1\xD0\xB0\xD8\xB4\xD8\xCC\xE5",         /* 藏研柏簇体 */                        \
        "\xB2\xD8\xD1\xD0\xD6\xE9\xB2\xC1\xCC\xE5",         /* 藏研珠擦体 */                        \
        "\xB2\xD8\xD1\xD0\xCE\xDA\xBD\xF0\xCC\xE5"          /* 藏研乌金体 */

#define TIBETAN_GLYPH_FAMILIES_A                                                                    \
    "TibetanMachineWeb", "TibetanMachineWeb1", "TibetanMachineWeb2", "TibetanMachineWeb3",          \
        "TibetanMachineWeb4", "TibetanMachineWeb5", "TibetanMachineWeb6", "TibetanMachineWeb7",     \
        "TibetanMachineWeb8", "TibetanMachineWeb9", "TibetanMachine", "TibetanMachineSkt1",         \
        "TibetanMachineSkt2", "TibetanMachineSkt3", "TibetanMachineSkt4"

// 8 single names plus two 30-name families give the 68 entries of indexes 29 to 96.
#define TIBETAN_GLYPH_FAMILIES_B                                                                    \
    "LTibetan", "LMantra", "Sama", "Samb", "Samc", "Esama", "Esamb", "Esamc", DEDRIS_FAMILY("Dedris-"), \
        DEDRIS_FAMILY("Ededris-")

// 13 entries, indexes 101 to 113, the last part of the table.
#define TIBETAN_GLYPH_FAMILIES_C                                                                   \
    "TCRC Bod-Yig", "TCRC Youtso", "TCRC Youtsoweb", "BZDBT", "BZDHT", "BZDMT", "TIBETBT",         \
        "TIBETHT", "CHINATIBET", "\xB2\xD8\xCE\xC4\xCE\xE1\xBC\xE1\xC7\xED\xCC\xE5" /* 藏文吾坚琼体 */, \
        "DBu-can", "Tibetisch dBu-can", "Tibetisch dBu-can Overstrike"

// The index ranges in the trailing comments must agree with each encoding's familyFirst and
// familySize, since familyFontName and matchFamilyName read fontFamilyNames[familyFirst + k];
// "Arial" and "Times New Roman" repeat because each transliteration encoding owns a two-name slice
// of its own.
const char* const fontFamilyNames[kFontFamilyNameCount] = {
    UNICODE_FAMILY,                                 // 0..9    Unicode
    TIBETAN_GLYPH_FAMILIES_A,                       // 10..24  TMW, TM
    "Arial", "Times New Roman",                     // 25..26  ACIP
    "Arial", "Times New Roman",                     // 27..28  Wylie
    TIBETAN_GLYPH_FAMILIES_B,                       // 29..96  LTibetan, OldSambhota, NewSambhota
    "Arial", "Times New Roman",                     // 97..98  THDLWylie
    "Arial", "Times New Roman",                     // 99..100 LCWylie
    TIBETAN_GLYPH_FAMILIES_C,                       // 101..113 TCRCBodYig, Bzd, Ty, NS, Jamyang
};

// Every family name above except those of the four transliteration families.
const char* const tibetanFontNames[kTibetanFontNameCount] = {
    UNICODE_FAMILY, TIBETAN_GLYPH_FAMILIES_A, TIBETAN_GLYPH_FAMILIES_B, TIBETAN_GLYPH_FAMILIES_C,
};

int familyFirst(EncodingId e) { return encodingInfo(e).familyFirst; }
int familySize(EncodingId e) { return encodingInfo(e).familySize; }

const char* firstFontName(EncodingId e) { return familyFontName(e, 0); }

// Returns "" instead of reading outside the family's slice: EncodingId::None, a negative k or k at
// or past familySize all give "". k = 0 is what firstFontName uses.
const char* familyFontName(EncodingId e, int k) {
    if (e == EncodingId::None) return "";
    const EncodingInfo& info = encodingInfo(e);
    if (k < 0 || k >= info.familySize) return "";
    return fontFamilyNames[info.familyFirst + k];
}

namespace {

// A face name as a UTF-8 page or document writes it, in code page 936 (the
// form the family names are held in); empty when it is not UTF-8 beyond
// ASCII or has no code page 936 form.
std::string utf8NameInCp936(const char* name) {
    // A name without any byte of 0x80 or above comes back empty: its code page 936 form would be
    // the same bytes, which the caller has already compared.
    bool beyondAscii = false;
    for (const char* p = name; *p != '\0'; ++p) beyondAscii = beyondAscii || static_cast<unsigned char>(*p) >= 0x80;
    const std::size_t length = std::strlen(name);
    bool multiByte = false;
    if (!beyondAscii || !looksLikeUtf8(reinterpret_cast<const unsigned char*>(name), length, multiByte)) return {};
    const CodePage* page = findCodePage(936);
    if (page == nullptr) return {};
    std::string out;
    for (std::size_t i = 0; i < length;) {
        const unsigned char b = static_cast<unsigned char>(name[i]);
        // Sequence length comes from the lead byte, and its low bits start the code point; for
        // 0xC3 0xA9, n = 2, cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9. The i + k < length guard
        // stops at the end of the string.
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < n && i + k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        unsigned char bytes[2];
        // encode gives the number of bytes written, 0 when the code point has no code page 936
        // form; one such character makes the whole name unmatched.
        const int count = page->encode(cp, bytes);
        if (count == 0) return {};
        out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Exact, case-sensitive byte comparison within the encoding's slice only; the first equal entry
// gives the index k, counted from the family's start.
int matchFamilyName(const EncodingInfo& info, const char* name) {
    for (int k = 0; k < info.familySize; ++k) {
        if (std::strcmp(fontFamilyNames[info.familyFirst + k], name) == 0) return k;
    }
    return -1;
}

}  // namespace

int matchFamilyFont(EncodingId e, const char* name) {
    if (e == EncodingId::None || name == nullptr) return -1;
    const EncodingInfo& info = encodingInfo(e);
    const int k = matchFamilyName(info, name);
    // A direct match, or a family with no names, ends the search, so the UTF-8 conversion runs
    // only for a name that failed the first comparison.
    if (k >= 0 || info.familySize == 0) return k;
    // The Chinese systems' names, written in UTF-8 by a UTF-8 page.
    const std::string cp936 = utf8NameInCp936(name);
    return cp936.empty() ? -1 : matchFamilyName(info, cp936.c_str());
}

// Linear scan of every Tibetan family name; "Arial" and "Times New Roman" appear only in
// transliteration slices, so they give false.
bool isTibetanFontName(const char* name) {
    if (name == nullptr) return false;
    for (const char* entry : tibetanFontNames) {
        if (std::strcmp(entry, name) == 0) return true;
    }
    return false;
}

}  // namespace brellin
