// SPDX-License-Identifier: Apache-2.0
// A run of a word-processor document taken apart for conversion and put
// together again: its characters as pieces (a unit of the source encoding,
// a character carried unchanged, or an element such as a tab or a break),
// converted into segments that each become one run in its own font.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Conversion.h"
#include "engine/core/Encodings.h"
#include "engine/office/RunConverter.h"
#include "engine/package/XmlStream.h"

namespace brellin {

struct RunPiece {
    enum class Kind { Unit, Char, Node };
    Kind kind = Kind::Char;
    int code = 0;      // Unit: glyph byte or code point; Char: the code point
    int font = 0;      // Unit of a glyph source: the font's place in the family
    int textSlot = 0;  // which text element the character came from (the format's own list)
    const XmlNode* node = nullptr;  // Node: an element of the run, which outlives the pieces
};

// Which characters of a run's text are units of the source encoding, by the
// font each is set in, as in an RTF source:
// - Unicode: the Tibetan characters, in any font.
// - Glyph fonts: a glyph byte (its Windows-1252 character, Latin-1 or
//   U+F0xx) in a font of the family.
// - Code numbers: a character in a font of the family: Bandrida and Tongyuan
//   codes are the characters of code page 936 (ASCII ones too), National
//   Standard Extended codes their code points. East Asian characters are
//   also looked up in the run's east Asian font (Word sets a Chinese font
//   there; LibreOffice in the ASCII and high-ANSI fonts).
// - Transliterations: the letters of a run in no font of its own (the
//   document's default font) or in a Latin font (declared with a Latin
//   family, or Arial, Times New Roman, MS Arial Unicode), never a Tibetan
//   font. As in a Unicode-text source, the letters are ASCII; ALA-LC's
//   Unicode letters (ś, s + U+0301, ʼ) become the scheme's own letters; other
//   characters are carried.
class SourceUnits {
public:
    // `latinFonts`: the fonts the package declares with a Latin family (it
    // outlives this, and may grow while parts are read), or null.
    explicit SourceUnits(const Conversion& c, const std::vector<std::string>* latinFonts = nullptr)
        : c_(c), latinFonts_(latinFonts) {}
    // The font of text that names none (the document's default).
    void setDefaultFont(const std::string& name) { defaultFont_ = name; }
    // Appends the piece of character `ch` of text element `slot`, set in
    // `font` ("" when nothing names one); `eastAsia` is the run's font for
    // east Asian characters, or null.
    void add(std::vector<RunPiece>& pieces, char32_t ch, int slot, const std::string& font,
             const std::string* eastAsia = nullptr) const;
    // The place of a font in the source family, or -1 (kept for the few
    // names a document uses).
    int familyFont(const std::string& name) const;

private:
    bool isLatinFont(const std::string& name) const;
    const Conversion& c_;
    const std::vector<std::string>* latinFonts_;
    std::string defaultFont_;
    mutable std::vector<std::pair<std::string, int>> known_;
    mutable std::vector<std::pair<std::string, bool>> latinKnown_;
};

// Font of an output segment: a font of the target family (0 on), Unicode
// Tibetan, or the run's own font (carried text).
inline constexpr int kUnicodeSegment = -1;
inline constexpr int kOriginalSegment = -2;

struct SegmentItem {
    bool isText = true;
    int textSlot = 0;
    std::string text;  // UTF-8
    XmlNode node;
};

struct RunSegment {
    int font = kOriginalSegment;
    std::vector<SegmentItem> items;
};

// Whether a code point ends a syllable of Unicode Tibetan (anything but a
// letter, subjoined letter or vowel sign), as the cluster flush cuts runs.
inline bool endsUnicodeSyllable(int code) { return code < 0x0F40 || code > 0x0FBC; }

// Converts the pieces of one run. Units are converted together up to the
// next carried character or element; blanks stay with the segment in force
// (so the blanks between syllables do not split a run). False when the
// converter failed.
bool convertRunPieces(RunConverter& converter, Direction direction, const std::vector<RunPiece>& pieces,
                      std::vector<RunSegment>& segments);

// Moves the start of a syllable that continues from one run into the next
// back to the run it starts in, so that it converts whole and keeps the
// formatting of its start. `runs` holds the pieces of consecutive runs.
void keepSyllablesWhole(std::vector<std::vector<RunPiece>*>& runs);

bool hasUnits(const std::vector<RunPiece>& pieces);

// A Char piece that spells a blank of the text in the target: it takes the
// font of the segment before it.
inline constexpr int kSpelledBlank = 1;

// EWTS (THDL Wylie) spells a tsheg as a blank, so a single blank of the text
// between two shads or two letters is written "_" (as the RTF path does),
// which reads back as a blank; also across the runs of `runs`. Does nothing
// for other conversions.
void spellBlanks(std::vector<std::vector<RunPiece>*>& runs, const RunConverter& converter);

}  // namespace brellin
