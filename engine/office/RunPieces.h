// SPDX-License-Identifier: Apache-2.0
// A run of a word-processor document taken apart for conversion and put
// together again: its characters as pieces (a unit of the source encoding,
// a character carried unchanged, or an element such as a tab or a break),
// converted into segments that each become one run in its own font.
#pragma once

#include <string>
#include <vector>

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

}  // namespace brellin
