// A light look at a source document for messages: the fonts it declares and
// the encodings whose families they belong to.
#pragma once

#include <string>
#include <vector>

namespace brellin::cli {

struct DeclaredFonts {
    std::vector<std::string> names;      // font names in the order declared, each once
    std::vector<std::string> encodings;  // short names of the families those fonts belong to, each once
};

// The fonts of an RTF font table or a web page's face attributes and
// font-family rules, read from the first megabyte of the file; nothing for
// other files or a file that cannot be read.
DeclaredFonts declaredFonts(const std::string& path);

// The message that follows "nothing was converted": what the document uses
// instead and the encoding to try, e.g. "no TMW text found; the document uses
// Dedris-a, Dedris-vowa: try --from NewSambhota".
std::string nothingConvertedHint(const std::string& path, const std::string& sourceEncoding);

}  // namespace brellin::cli

namespace brellin::cli {

// What `inspect` and `--from auto` see in a source.
// The --from value that asks for guessSource.
inline constexpr const char* kAutoEncoding = "auto";

struct SourceGuess {
    std::string format;               // "rtf", "webpage", "UTF-16 text", "UTF-8 text" or "8-bit text"
    DeclaredFonts fonts;              // the fonts declared and their families
    bool unicodeTibetan = false;      // Tibetan code points (U+0F00-U+0FFF) in the first megabyte
    std::string encoding;             // the source encoding chosen; empty: none could be chosen
    std::vector<std::string> candidates;  // when none was chosen: the encodings seen
};

// The judgement of --from auto: the one glyph-font or Chinese-system family
// whose fonts the document declares; else Unicode when it holds Tibetan code
// points; else none (a transliteration, or families to choose from).
SourceGuess guessSource(const std::string& path);

// Why guessSource chose nothing and what to give: "the document uses fonts of
// TMW and NewSambhota: give --from TMW or --from NewSambhota".
std::string autoFailureHint(const SourceGuess& guess);

}  // namespace brellin::cli
