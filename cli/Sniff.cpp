/*
 * Reads at most the first mebibyte of a source and, without a full parse, collects the font names
 * it declares (an RTF font table, or a page's face attributes and font-family rules), then maps
 * each name to encoding families through matchFamilyFont. guessSource adds a format label and a
 * scan for Tibetan code points, and picks an encoding when exactly one family shows that is
 * neither a transliteration nor the first entry of kEncodings, or that first entry when no family
 * shows but Tibetan code points do. nothingConvertedHint and autoFailureHint turn those findings
 * into message text. Each public call reads the file again; no state is kept between calls.
 */
#include "cli/Sniff.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/core/Encodings.h"
#include "engine/tables/FontFamilies.h"

namespace brellin::cli {

namespace {

// One mebibyte: the most that firstBytes reads of any source.
constexpr size_t kSniffBytes = 1 << 20;

// Blanks are cut from both ends; an all-blank string gives "".
std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Empty names and repeats are dropped, so a list keeps first-declared order with each name once.
void addOnce(std::vector<std::string>& list, const std::string& name) {
    if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The font names of an RTF font table: in each font's group, the text left
// after control words and nested groups, up to ";".
void rtfFontNames(const std::string& text, std::vector<std::string>& names) {
    // Only the first font table is read; without one nothing is added.
    size_t at = text.find("{\\fonttbl");
    if (at == std::string::npos) return;
    // Skips the nine characters of "{\fonttbl", so the scan starts inside the table's group at
    // depth 1.
    at += 9;
    int depth = 1;  // inside the table's group
    std::string name;
    for (size_t i = at; i < text.size() && depth > 0; ++i) {
        const char ch = text[i];
        if (ch == '{') {
            ++depth;
            // Each font's own group, at depth 2, starts a fresh name.
            if (depth == 2) name.clear();
            continue;
        }
        if (ch == '}') {
            // A font group closed without a ";" still yields its name; after a ";" the name was
            // cleared, so nothing is added twice.
            if (depth == 2 && !trimmed(name).empty()) addOnce(names, trimmed(name));
            --depth;
            continue;
        }
        if (depth != 2) continue;  // nested groups (\panose, \falt) and the table level hold no name
        if (ch == '\\') {
            // For \'hh, i lands on the second hex digit and the loop's ++i passes it, so the
            // escaped byte is left out of the name.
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
        // Line breaks are dropped, so a name wrapped across lines comes out whole.
        if (ch != '\r' && ch != '\n') name += ch;
    }
}

// Face names of a page: face="A, B" attributes and font-family: A, 'B' rules.
void pageFontNames(const std::string& text, std::vector<std::string>& names) {
    // `lower` is used only to find keywords; tolower keeps each byte's position, so names are
    // taken from `text` in their original case.
    std::string lower = text;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Splits at commas until one of `ends`, stripping quotes and blanks: " 'Jomolhari', serif;"
    // yields Jomolhari and serif. An item not closed before the end of the text is dropped.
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
    // Each search resumes past the previous match, so every occurrence is read once.
    for (size_t at = lower.find("face="); at != std::string::npos; at = lower.find("face=", at + 5)) {
        size_t i = at + 5;
        const char quote = i < text.size() ? text[i] : 0;
        // A quoted value ends at its matching quote or ">", an unquoted one at a blank or ">".
        if (quote == '"' || quote == '\'') takeList(i + 1, std::string(1, quote) + ">");
        else takeList(i, " >");
    }
    for (size_t at = lower.find("font-family:"); at != std::string::npos; at = lower.find("font-family:", at + 12))
        takeList(at + 12, ";}\"<");
}

}  // namespace

namespace {

std::string firstBytes(const std::string& path) {
    // Standard input is not read here, so it is left for the conversion; it yields no text, as an
    // unreadable file does.
    if (path == "-") return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(kSniffBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount shrinks the buffer to the bytes actually read, so a short file gives a short string.
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

bool isPage(const std::string& text) {
    // Only the first 4096 bytes are lowered and searched for the page markers.
    std::string head = text.substr(0, 4096);
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return head.find("<html") != std::string::npos || head.find("<!doctype html") != std::string::npos ||
           head.find("<body") != std::string::npos;
}

// Tibetan code points: UTF-16LE units 0x0Fxx, UTF-8 lead E0 with BC..BF, or
// RTF \u3840..\u4095.
bool holdsUnicodeTibetan(const std::string& text, bool utf16) {
    if (utf16) {
        // Starts at 2, past the byte-order mark, and tests the high byte of each little-endian
        // unit: U+0F40 is stored as 40 0F.
        for (size_t i = 2; i + 1 < text.size(); i += 2)
            if (text[i + 1] == '\x0F') return true;
        return false;
    }
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\xE0' && (static_cast<unsigned char>(text[i + 1]) & 0xFC) == 0xBC) return true;
    for (size_t at = text.find("\\u"); at != std::string::npos; at = text.find("\\u", at + 2)) {
        const int n = std::atoi(text.c_str() + at + 2);
        if (n >= 0x0F00 && n <= 0x0FFF) return true;
    }
    return false;
}

}  // namespace

DeclaredFonts declaredFonts(const std::string& path) {
    DeclaredFonts out;
    const std::string text = firstBytes(path);
    // The RTF signature at byte 0 picks the RTF reader; any other text goes to the page scan,
    // which finds nothing where there is no face= or font-family:.
    if (text.rfind("{\\rtf", 0) == 0) rtfFontNames(text, out.names);
    else pageFontNames(text, out.names);
    // Every font is tested against every encoding, so one name can add several families; a
    // non-negative result from matchFamilyFont counts as a match.
    for (const std::string& name : out.names)
        for (int e = 0; e < kEncodingCount; ++e)
            if (matchFamilyFont(static_cast<EncodingId>(e), name.c_str()) >= 0) addOnce(out.encodings, kEncodings[e].shortName);
    return out;
}

std::string nothingConvertedHint(const std::string& path, const std::string& sourceEncoding) {
    const DeclaredFonts fonts = declaredFonts(path);
    const bool unicode = sourceEncoding == kEncodings[static_cast<int>(EncodingId::Unicode)].shortName;
    // For example "no TMW text found", or "no Unicode Tibetan found" for a Unicode source.
    std::string hint = "no " + sourceEncoding + (unicode ? " Tibetan found" : " text found");
    // The Tibetan fonts first (those tell the encoding), at most four of them.
    std::vector<std::string> shown;
    for (const std::string& name : fonts.names)
        if (isTibetanFontName(name.c_str())) shown.push_back(name);
    // When no declared font is a Tibetan one, all of them are shown instead.
    if (shown.empty()) shown = fonts.names;
    if (!shown.empty()) {
        hint += "; the document uses ";
        for (size_t i = 0; i < shown.size() && i < 4; ++i) hint += (i ? ", " : "") + shown[i];
        // Six fonts show as four names and " and 2 more".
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

SourceGuess guessSource(const std::string& path) {
    SourceGuess g;
    const std::string text = firstBytes(path);
    // An FF FE byte-order mark at the start marks UTF-16LE.
    const bool utf16 = text.rfind("\xFF\xFE", 0) == 0;
    if (text.rfind("{\\rtf", 0) == 0) g.format = "rtf";
    else if (utf16) g.format = "UTF-16 text";
    else if (isPage(text)) g.format = "webpage";
    else if (text.rfind("\xEF\xBB\xBF", 0) == 0 || holdsUnicodeTibetan(text, false)) g.format = "UTF-8 text";
    else g.format = "8-bit text";
    g.fonts = declaredFonts(path);
    // Passing utf16 makes the scan look at UTF-16 units only, skipping the UTF-8 and RTF tests.
    g.unicodeTibetan = holdsUnicodeTibetan(text, utf16);
    for (const std::string& e : g.fonts.encodings)
        if (!isTransliteration(findEncoding(e.c_str())) && e != kEncodings[0].shortName) g.candidates.push_back(e);
    // Two or more candidates leave `encoding` empty for autoFailureHint to list; none with Tibetan
    // code points falls back to the first kEncodings entry.
    if (g.candidates.size() == 1) g.encoding = g.candidates[0];
    else if (g.candidates.empty() && g.unicodeTibetan) g.encoding = kEncodings[0].shortName;
    return g;
}

std::string autoFailureHint(const SourceGuess& g) {
    // Candidates TMW and NewSambhota give "the document uses fonts of TMW and NewSambhota: give
    // --from TMW or --from NewSambhota".
    if (g.candidates.size() > 1) {
        std::string out = "the document uses fonts of ";
        for (size_t i = 0; i < g.candidates.size(); ++i) out += (i ? " and " : "") + g.candidates[i];
        out += ": give --from";
        for (size_t i = 0; i < g.candidates.size(); ++i) out += (i ? " or --from " : " ") + g.candidates[i];
        return out;
    }
    return "no Tibetan font and no Unicode Tibetan found in this " + g.format +
           ": give --from, for a transliteration Wylie, THDLWylie, ACIP or LCWylie";
}

}  // namespace brellin::cli
