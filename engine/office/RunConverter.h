// SPDX-License-Identifier: Apache-2.0
// Converts the Tibetan text of one run of a word-processor document with the
// engine's own emitters, exactly as a run of an RTF document is converted:
// glyphs of a source-family font to Unicode, Unicode Tibetan to the glyphs
// and fonts of the target family. The emitters write in RTF notation into a
// scratch conversion; the few forms they write there (a font switch, a glyph
// byte, a code point) are read back into text and font indexes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Utf8.h"
#include "engine/core/Conversion.h"

namespace brellin {

// One piece of converted output: text set in a font of the target family
// (fontIndex >= 0), Unicode text (fontIndex -1), or text that stays in the
// source run's own font (fontIndex -2: the words of a transliteration source
// that are not Tibetan). Text is UTF-8.
struct ConvertedPiece {
    int fontIndex = -1;
    std::string text;
};

class RunConverter {
public:
    // Takes the encodings, direction, tables folder and edition of the run.
    explicit RunConverter(const Conversion& run);
    ~RunConverter();
    // Loads the tables of the direction: the loader's success status, else
    // the loader's failure.
    StatusCode loadTables();

    // A glyph unit: a byte of font `fontIndex` of the source family; for a
    // code-number source a code (Bandrida, Tongyuan: the code page 936 code;
    // National Standard Extended: the code point); for a transliteration
    // source a letter as the transliteration readers hold it.
    void addGlyph(int code, int fontIndex);
    // A Unicode Tibetan code point of a Unicode source.
    void addCodePoint(int code);
    bool pending() const;
    EncodingId targetEncoding() const { return scratch_->targetEncoding; }
    Direction direction() const { return scratch_->direction; }
    // Converts what was added since the last call; appends the pieces.
    // False when the output could not be read back.
    bool convert(std::vector<ConvertedPiece>& out);
    // Units handed to the emitters so far.
    int64_t convertedUnits() const;
    int64_t replacedCharacters() const;

    // The character a word processor stores for a glyph byte of a legacy font
    // (the font's Windows-1252 character; U+F0xx for bytes 1252 leaves out),
    // and back: the glyph byte of a character, or -1.
    static char32_t characterOfGlyphByte(int byte);
    static int glyphByteOfCharacter(char32_t ch);

    // The name of font `fontIndex` of an encoding's family as a package
    // writes it: UTF-8 (the Chinese names are held in code page 936).
    static std::string packageFontName(EncodingId encoding, int fontIndex);

private:
    bool emit();
    void readCodes(const uint8_t* bytes, std::size_t count);
    void readUnicode(const uint8_t* bytes, std::size_t count, bool splitWords);
    std::unique_ptr<Conversion> scratch_;
    std::vector<ConvertedPiece> collected_;
    bool failed_ = false;
};

// Decodes UTF-8 (already checked by the XML parser) into code points.
std::u32string decodeUtf8(const std::string& text);

}  // namespace brellin
