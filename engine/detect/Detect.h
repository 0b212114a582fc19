// SPDX-License-Identifier: Apache-2.0
// Inspection of a source document: what it is and which source encoding a
// conversion of it should use. It reads the document the way the converters
// do (the same format sniffing, the RTF font table and font changes, a page's
// faces and style rules) and counts the characters the document sets in each
// font, so that "--from auto", `brellin inspect`, the library and the dialog
// share one judgement:
//   - the glyph-font or Chinese-system family whose fonts carry the most
//     characters, or Unicode when Unicode Tibetan outweighs them;
//   - else the transliteration scheme whose syllable grammar accepts the most
//     words (ACIP's capitals, EWTS, ALA-LC's letters);
//   - else none, with the encodings seen as candidates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Encodings.h"

namespace brellin {

// Where a font name was found.
enum class FontOrigin : int {
    FontTable,       // an RTF document's font table
    FaceAttribute,   // a page's <font face="...">
    StyleAttribute,  // a page's style="font-family: ..."
    StyleRule,       // a rule of a page's <style> block
};

struct InspectedFont {
    std::string name;                        // as declared, in UTF-8
    FontOrigin origin = FontOrigin::FontTable;
    EncodingId family = EncodingId::None;    // the Unicode, glyph-font or Chinese-system family it belongs to
    long long characters = 0;                // characters (blanks not counted) the document sets in it
};

// How many words of the document a transliteration scheme's syllable grammar accepts.
struct SchemeScore {
    EncodingId scheme = EncodingId::None;
    long long acceptedWords = 0;
};

struct Inspection {
    std::string path;                 // the file inspected ("" for bytes)
    bool readable = true;             // false: the file could not be opened or read
    FileFormat format = FileFormat::None;  // as the converters sniff it: Text, Rtf, UnicodeText (UTF-16), WebPage, Utf8Text
    std::string characterSet;         // the character set the text is read in: "windows-1252", "utf-8", "utf-16le", "gbk", "8-bit"
    long long bytesRead = 0;          // bytes looked at
    bool complete = true;             // false when the document is longer than what was looked at
    std::vector<InspectedFont> fonts; // every font named, each once, in the order met
    long long unicodeTibetan = 0;     // Tibetan code points (U+0F00-U+0FFF) not set in a glyph-font or Chinese-system font
    long long latinWords = 0;         // words of Latin letters outside Tibetan fonts (the transliteration test's sample)
    std::vector<SchemeScore> schemes; // the transliteration schemes, most accepted words first (text outside Tibetan fonts)
    EncodingId scheme = EncodingId::None;  // the transliteration scheme the text is written in, if any
    EncodingId chosen = EncodingId::None;  // the source encoding a conversion should use; None: cannot tell
    std::vector<EncodingId> candidates;    // the encodings seen, most likely first (for a choice when none was chosen)
};

// Inspects a file (at most its first kInspectedBytes). A `formatHint` other
// than FileFormat::None replaces the sniffing of the format.
Inspection inspectFile(const std::string& path, FileFormat formatHint = FileFormat::None);
// Inspects a document held in memory.
Inspection inspectBytes(std::string_view bytes, FileFormat formatHint = FileFormat::None);

inline constexpr long long kInspectedBytes = 32LL << 20;

// Characters the document sets in fonts of a family (Unicode: its Tibetan code points).
long long familyCharacters(const Inspection& inspection, EncodingId family);

// The inspection as one JSON object (keys documented in brellin(1), stable):
// {"file", "readable", "format", "characterSet", "bytesRead", "complete",
//  "fonts": [{"name", "declaredIn", "encoding", "characters"}], "unicodeTibetan",
//  "latinWords", "schemes": [{"encoding", "acceptedWords"}], "scheme",
//  "encoding", "candidates": [...]}; absent values are null.
std::string inspectionJson(const Inspection& inspection);

// A short label of the sniffed format: "rtf", "webpage", "UTF-16 text", "UTF-8 text", "8-bit text".
const char* inspectedFormatLabel(FileFormat format);

// What to say when a conversion from `source` found nothing to convert: what
// the document holds instead and the encoding to try, e.g. "No
// TibetanMachineWeb text found; the document uses Dedris-a, Dedris-vowa: try
// --from NewSambhota".
std::string nothingFoundHint(const Inspection& inspection, EncodingId source);

// Why no encoding was chosen and what to give: "cannot choose between TMW
// and NewSambhota: give --from TMW or --from NewSambhota".
std::string undecidedHint(const Inspection& inspection);

}  // namespace brellin
