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
