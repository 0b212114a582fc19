// SPDX-License-Identifier: Apache-2.0
// The vocabulary shared by every part of the engine and the front ends: the
// 17 encodings with their classes and per-encoding facts, the four file
// formats and the four directions.
//
// Every per-encoding fact lives in the one registry table below (kEncodings);
// set-up, routing, the table loaders, the emitters, the dialog lists and the
// command line all read it. The order of the table is the EncodingId.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Status.h"

namespace brellin {

enum class EncodingId : int {
    None = -1,
    Unicode = 0,
    TMW = 1,
    TM = 2,
    Fz = 3,
    Hg = 4,
    ACIP = 5,
    Wylie = 6,
    LTibetan = 7,
    OldSambhota = 8,
    NewSambhota = 9,
    THDLWylie = 10,
    LCWylie = 11,
    TCRCBodYig = 12,
    Bzd = 13,
    Ty = 14,
    NS = 15,
    Jamyang = 16,
};

inline constexpr int kEncodingCount = 17;

enum class EncodingClass : int { Unicode, GlyphFont, FounderHuaguang, CodeNumber, Transliteration };

// Utf8Text is the "utf8" target format: Unicode text in UTF-8. Set-up turns
// it into UnicodeText with ConversionState::targetUtf8, so the paths of
// Unicode text serve both forms; it exists as a format of its own for names,
// lists and the registry's format masks.
//
// Docx and Odt are word-processor packages (a ZIP of XML parts: Word 2007 and
// later, OpenDocument text). A package source is converted into a package of
// the same kind, every part that holds no converted text copied unchanged.
// Doc (Word 97-2003) goes through LibreOffice to Docx and back.
enum class FileFormat : int {
    None = -1,
    Text = 0,
    Rtf = 1,
    UnicodeText = 2,
    WebPage = 3,
    Utf8Text = 4,
    Docx = 5,
    Odt = 6,
    Doc = 7,
};

inline constexpr int kFileFormatCount = 8;

inline constexpr bool isPackageFormat(FileFormat f) {
    return f == FileFormat::Docx || f == FileFormat::Odt || f == FileFormat::Doc;
}

enum class Direction : int { Unset = -1, UnicodeToLegacy = 0, LegacyToUnicode = 1, SameEncoding = 2, LegacyToLegacy = 3 };

// How a glyph byte of a font-based encoding finds its to-Unicode record:
// slot = glyphsPerFont * (fontIndex mod twinOffset) + code - 33, where fonts at
// or beyond twinOffset are twins of the plain fonts and share their slots.
struct GlyphSlotRule {
    int glyphsPerFont;  // 94, 222 or 223; 0 for encodings that are not glyph fonts
    int twinOffset;     // first twin font index (3 Sambhota 1.0, 30 Sambhota 2.0); 0 = no twins
};

// The record slot of a two-byte code in a Chinese-system to-Unicode table.
enum class CodeSlotRule : int {
    None,
    Founder,   // lead >= 0xC0, trail 0x21..0x7E: (lead - 0xC0) * 94 + (trail - 0x21)
    Huaguang,  // lead >= 0xB0, trail 0x21..0x7E: (lead - 0xB0) * 94 + (trail - 0x21)
    NS,        // code - 0xF300
    Ty,        // (lead - 0x81) * 192 + (trail - 0x40)
    Bzd,       // (lead - 0xA6) * 95 + (trail - 0xA1)
};

struct EncodingInfo {
    const char* shortName;
    const char* displayName[3];  // English, Chinese, Tibetan (UTF-8), indexed by Edition
    EncodingClass encodingClass;
    uint8_t sourceFormats;  // bit (1 << FileFormat) for each accepted source format
    uint8_t targetFormats;  // bit (1 << FileFormat) for each accepted target format
    int familyFirst;        // first name of the font family in fontFamilyNames
    int familySize;         // number of fonts in the family
    const char* fromUnicodeTable;  // table read when this encoding is the target
    const char* toUnicodeTable;    // table read when this encoding is the source
    const char* vowelTable;        // vowel table of a glyph target, or nullptr
    const char* syllableTable;     // syllable list of a transliteration source, or nullptr
    int toUnicodeRecords;          // records of 30 bytes in the to-Unicode table
    GlyphSlotRule glyphSlots;
    CodeSlotRule codeSlots;
    bool singleByteGlyphs;  // bytes above 0x80 in a source font are one glyph (not a lead byte)
    int schemeColumn;       // transliteration column of the Unicode-to-AW table (0..3), -1 otherwise
};

extern const EncodingInfo kEncodings[kEncodingCount];

inline const EncodingInfo& encodingInfo(EncodingId id) { return kEncodings[static_cast<int>(id)]; }
inline EncodingClass encodingClass(EncodingId id) { return kEncodings[static_cast<int>(id)].encodingClass; }
inline bool isTransliteration(EncodingId id) {
    return id != EncodingId::None && encodingClass(id) == EncodingClass::Transliteration;
}
inline constexpr uint8_t formatBit(FileFormat f) { return static_cast<uint8_t>(1u << static_cast<int>(f)); }

// Exact, case-sensitive look-up of a short name; EncodingId::None when no entry matches.
EncodingId findEncoding(const char* shortName);

struct FileFormatInfo {
    const char* engineName;      // "txt", "rtf", "UnicodeTXT", "webpage", "utf8", "docx", "odt", "doc"
    const char* displayName[3];  // English, Chinese, Tibetan (UTF-8)
    const char* extension;       // extension a front end gives a new target file
};

extern const FileFormatInfo kFileFormats[kFileFormatCount];

inline const FileFormatInfo& fileFormatInfo(FileFormat f) { return kFileFormats[static_cast<int>(f)]; }

// Exact comparison with the engine names; FileFormat::None when none matches.
FileFormat findFileFormat(const char* name);

// Which side of a conversion a format is asked about.
enum class FormatSide : int { Source, Target };

// The formats an encoding can be read from (Source) or written in (Target),
// in the order of the format table; empty for EncodingId::None. Front ends
// build their format lists from this, so a format added to the registry
// appears in them without further code.
std::vector<FileFormat> formatsFor(EncodingId encoding, FormatSide side);
// True when the encoding can be read from / written in the format.
bool encodingAllowsFormat(EncodingId encoding, FileFormat format, FormatSide side);

const char* directionName(Direction d);
const char* encodingClassName(EncodingClass c);

}  // namespace brellin
