#include "cli/Sniff.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/core/Encodings.h"
#include "engine/tables/FontFamilies.h"

namespace brellin::cli {

namespace {

constexpr size_t kSniffBytes = 1 << 20;

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

void addOnce(std::vector<std::string>& list, const std::string& name) {
    if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The font names of an RTF font table: in each font's group, the text left
// after control words and nested groups, up to ";".
void rtfFontNames(const std::string& text, std::vector<std::string>& names) {
    size_t at = text.find("{\\fonttbl");
    if (at == std::string::npos) return;
    at += 9;
    int depth = 1;  // inside the table's group
    std::string name;
    for (size_t i = at; i < text.size() && depth > 0; ++i) {
        const char ch = text[i];
        if (ch == '{') {
            ++depth;
            if (depth == 2) name.clear();
            continue;
        }
        if (ch == '}') {
            if (depth == 2 && !trimmed(name).empty()) addOnce(names, trimmed(name));
            --depth;
            continue;
        }
        if (depth != 2) continue;  // nested groups (\panose, \falt) and the table level hold no name
        if (ch == '\\') {
            if (i + 1 < text.size() && text[i + 1] == '\'') {  // \'hh: a byte of the name
                i += 3;
                continue;
            }
            while (i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1]))) ++i;
            while (i + 1 < text.size() && (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '-'))
                ++i;
            if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
            continue;
        }
        if (ch == ';') {
            addOnce(names, trimmed(name));
            name.clear();
            continue;
        }
        if (ch != '\r' && ch != '\n') name += ch;
    }
}

// Face names of a page: face="A, B" attributes and font-family: A, 'B' rules.
void pageFontNames(const std::string& text, std::vector<std::string>& names) {
    std::string lower = text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto takeList = [&](size_t from, const std::string& ends) {
        std::string item;
        for (size_t i = from; i < text.size(); ++i) {
            const char ch = text[i];
            if (ends.find(ch) != std::string::npos || ch == ',') {
                std::string t = trimmed(item);
                t.erase(std::remove(t.begin(), t.end(), '\''), t.end());
                t.erase(std::remove(t.begin(), t.end(), '"'), t.end());
                addOnce(names, trimmed(t));
                item.clear();
                if (ch != ',') return;
            } else {
                item += ch;
            }
        }
    };
    for (size_t at = lower.find("face="); at != std::string::npos; at = lower.find("face=", at + 5)) {
        size_t i = at + 5;
        const char quote = i < text.size() ? text[i] : 0;
        if (quote == '"' || quote == '\'') takeList(i + 1, std::string(1, quote) + ">");
        else takeList(i, " >");
    }
    for (size_t at = lower.find("font-family:"); at != std::string::npos; at = lower.find("font-family:", at + 12))
        takeList(at + 12, ";}\"<");
}

}  // namespace

DeclaredFonts declaredFonts(const std::string& path) {
    DeclaredFonts out;
    if (path == "-") return out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::string text(kSniffBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.rfind("{\\rtf", 0) == 0) rtfFontNames(text, out.names);
    else pageFontNames(text, out.names);
    for (const std::string& name : out.names)
        for (int e = 0; e < kEncodingCount; ++e)
            if (matchFamilyFont(static_cast<EncodingId>(e), name.c_str()) >= 0) addOnce(out.encodings, kEncodings[e].shortName);
    return out;
}

std::string nothingConvertedHint(const std::string& path, const std::string& sourceEncoding) {
    const DeclaredFonts fonts = declaredFonts(path);
    const bool unicode = sourceEncoding == kEncodings[static_cast<int>(EncodingId::Unicode)].shortName;
    std::string hint = "no " + sourceEncoding + (unicode ? " Tibetan found" : " text found");
    // The Tibetan fonts first (those tell the encoding), at most four of them.
    std::vector<std::string> shown;
    for (const std::string& name : fonts.names)
        if (isTibetanFontName(name.c_str())) shown.push_back(name);
    if (shown.empty()) shown = fonts.names;
    if (!shown.empty()) {
        hint += "; the document uses ";
        for (size_t i = 0; i < shown.size() && i < 4; ++i) hint += (i ? ", " : "") + shown[i];
        if (shown.size() > 4) hint += " and " + std::to_string(shown.size() - 4) + " more";
    }
    // Transliteration families hold Latin fonts, which tell nothing.
    std::vector<std::string> others;
    for (const std::string& e : fonts.encodings)
        if (e != sourceEncoding && !isTransliteration(findEncoding(e.c_str()))) others.push_back(e);
    if (!others.empty()) {
        hint += ": try --from " + others[0];
        for (size_t i = 1; i < others.size(); ++i) hint += " or --from " + others[i];
    }
    return hint;
}

}  // namespace brellin::cli
