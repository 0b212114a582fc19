// Names typed on the command line: encoding and format names in any case,
// the familiar aliases, the format a target's extension says, and messages
// that list the valid names with the closest one.
#pragma once

#include <string>

namespace brellin::cli {

// The --from value that asks the engine's inspection for the source encoding.
inline constexpr const char* kAutoEncoding = "auto";

// A typed name resolved to the engine's name, or an error message that names
// the option, lists the valid names and, when one is close, suggests it.
struct ResolvedName {
    std::string name;   // the engine's name ("THDLWylie", "webpage"); empty on error
    std::string error;  // empty on success
};

// `option` is the option the name came from ("--from"), used in the message.
ResolvedName resolveEncodingName(const std::string& typed, const std::string& option);

// `targetEncoding` is the engine name of the target encoding: "text" and
// "utf16" mean UnicodeTXT for a Unicode target, "text" means txt for others.
ResolvedName resolveFormatName(const std::string& typed, const std::string& targetEncoding);

// The format a target file's extension says (".rtf", ".html", ".htm", ".txt"),
// in any case; "" when the extension says none. A ".txt" target of Unicode is
// UTF-8 text, of any other encoding its 8-bit text.
std::string formatOfExtension(const std::string& targetPath, const std::string& targetEncoding);

// The edit distance between two names, compared without case.
int nameDistance(const std::string& a, const std::string& b);

}  // namespace brellin::cli
