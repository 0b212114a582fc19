// SPDX-License-Identifier: Apache-2.0
#include "cli/Names.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/core/Encodings.h"

namespace brellin::cli {

namespace {

// Lowers each byte with std::tolower, casting to unsigned char first so bytes above 0x7F stay in
// the call's defined range.
std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Names users know an encoding by, besides its short name in any case.
constexpr std::pair<const char*, const char*> kEncodingAliases[] = {
    {"ewts", "THDLWylie"},     {"thdl", "THDLWylie"},   {"thdl-wylie", "THDLWylie"},
    {"ala-lc", "LCWylie"},     {"alalc", "LCWylie"},    {"lc", "LCWylie"},
    {"tibetanmachineweb", "TMW"}, {"tibetanmachine", "TM"}, {"bodyig", "TCRCBodYig"},
};

// Names of formats besides the engine names in any case. "text" and "utf16"
// depend on the target and are handled apart.
constexpr std::pair<const char*, const char*> kFormatAliases[] = {
    {"html", "webpage"}, {"htm", "webpage"}, {"web", "webpage"}, {"page", "webpage"},
    {"utf-8", "utf8"},   {"utf16", "UnicodeTXT"}, {"utf-16", "UnicodeTXT"},
    {"word", "docx"},    {"opendocument", "odt"},
};

// "did you mean X? " for the closest candidate when it is close enough to be
// a slip, then the list of valid names.
std::string suggestion(const std::string& typed, const std::vector<std::string>& candidates) {
    std::string best;
    // Starts above any distance a real candidate can have, so the first candidate always becomes
    // `best`.
    int bestDistance = 1 << 30;
    for (const std::string& c : candidates) {
        const int d = nameDistance(typed, c);
        // Strict comparison keeps the earlier candidate on ties, so short names win over aliases
        // listed after them.
        if (d < bestDistance) bestDistance = d, best = c;
    }
    // The allowed slip grows with the typed length: up to 8 characters allow 2 edits and 9 allow
    // 3; "tmv" is 1 edit from "TMW" and gets "did you mean TMW? ".
    const int allowed = std::max<int>(2, static_cast<int>(typed.size()) / 3);
    return bestDistance <= allowed ? "did you mean " + best + "? " : "";
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    // A separator goes only between names, so one name yields no comma and an empty list yields
    // "".
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// Levenshtein distance kept in one row: after pass i, row[j] is the distance from the first i
// letters of a to the first j of b, and `diagonal` carries the previous pass's row[j-1]. "ACIP"
// against "acip" gives 0 because both are lowered first.
int nameDistance(const std::string& a0, const std::string& b0) {
    const std::string a = lowered(a0), b = lowered(b0);
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // Deletion, insertion, then substitution, which costs nothing when the letters match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

ResolvedName resolveEncodingName(const std::string& typed, const std::string& option) {
    const std::string key = lowered(typed);
    std::vector<std::string> names;
    for (const EncodingInfo& e : kEncodings) {
        // Short names are checked before aliases and returned in the engine's own spelling, so
        // "tmw" resolves to the table's "TMW".
        if (key == lowered(e.shortName)) return {e.shortName, ""};
        names.push_back(e.shortName);
    }
    std::vector<std::string> candidates = names;
    for (const auto& [alias, name] : kEncodingAliases) {
        // Alias keys are all lowercase, so they are compared with the lowered key as they stand.
        if (key == alias) return {name, ""};
        candidates.push_back(alias);
    }
    return {"", option + ": unknown encoding \"" + typed + "\"; " + suggestion(typed, candidates) +
                    "valid names (any case): " + joined(names) + "; also ewts (THDLWylie), ala-lc (LCWylie)"};
}

ResolvedName resolveFormatName(const std::string& typed, const std::string& targetEncoding) {
    const std::string key = lowered(typed);
    // A Unicode target is recognised by comparing with the short name of the kEncodings entry at
    // EncodingId::Unicode.
    const bool unicodeTarget = targetEncoding == kEncodings[static_cast<int>(EncodingId::Unicode)].shortName;
    // "text" is settled before the tables: --to Unicode --format text gives UnicodeTXT, any other
    // target txt.
    if (key == "text") return {unicodeTarget ? "UnicodeTXT" : "txt", ""};
    std::vector<std::string> names;
    for (const FileFormatInfo& f : kFileFormats) {
        if (key == lowered(f.engineName)) return {f.engineName, ""};
        names.push_back(f.engineName);
    }
    std::vector<std::string> candidates = names;
    // "text" is offered for suggestions but not added to `names`; the message names it separately.
    candidates.push_back("text");
    for (const auto& [alias, name] : kFormatAliases) {
        // Unlike "text", the "utf16" alias maps to UnicodeTXT whatever the target encoding.
        if (key == alias) return {name, ""};
        candidates.push_back(alias);
    }
    return {"", "--format: unknown format \"" + typed + "\"; " + suggestion(typed, candidates) +
                    "valid names (any case): " + joined(names) + "; also html (webpage), utf16 (UnicodeTXT), text"};
}

std::string formatOfExtension(const std::string& targetPath, const std::string& targetEncoding) {
    const size_t slash = targetPath.rfind('/');
    const size_t dot = targetPath.rfind('.');
    // A dot before the last slash belongs to a folder: "out.d/result" and "result" both give "".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    const std::string extension = lowered(targetPath.substr(dot + 1));
    if (extension == "rtf") return "rtf";
    if (extension == "html" || extension == "htm") return "webpage";
    // These extensions are returned lowered as the format name, so "A.DOCX" gives "docx".
    if (extension == "docx" || extension == "odt" || extension == "doc") return extension;
    if (extension == "txt")
        return targetEncoding == kEncodings[static_cast<int>(EncodingId::Unicode)].shortName ? "utf8" : "txt";
    return "";
}

}  // namespace brellin::cli
