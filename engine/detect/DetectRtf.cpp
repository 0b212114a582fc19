// SPDX-License-Identifier: Apache-2.0
// Inspection of an RTF document: its font table (names decoded by each
// font's character set), then the body, where every character is counted in
// the font in force (\fN, \plain returning to \deff) and Unicode Tibetan
// (\uN) is counted wherever it stands. Destinations that hold no text
// (\*-groups, pictures, field instructions, the tables of the head) are skipped.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/detect/DetectScan.h"
#include "engine/io/CodePages.h"

namespace brellin::detect {

namespace {

// A control word starting at `i` (after its backslash): its letters, its
// numeric parameter if any (at most ten digits), and the one blank that ends
// it; `i` is left after what was read.
struct ControlWord {
    // A view into the document's bytes, valid only while those bytes are alive.
    std::string_view word;
    bool hasParameter = false;
    long parameter = 0;
};

// For example, "\fs24 x" read from just after the backslash gives the word "fs" and the parameter
// 24, and leaves i at 'x'. Digits beyond the length limit stay in the input and are read as text.
ControlWord readControlWord(std::string_view b, std::size_t& i) {
    ControlWord w;
    std::size_t wordEnd = i;
    while (wordEnd < b.size() && std::isalpha(static_cast<unsigned char>(b[wordEnd]))) ++wordEnd;
    w.word = b.substr(i, wordEnd - i);
    i = wordEnd;
    if (i < b.size() && (b[i] == '-' || std::isdigit(static_cast<unsigned char>(b[i])))) {
        const std::size_t start = i;
        ++i;
        while (i < b.size() && std::isdigit(static_cast<unsigned char>(b[i])) && i - start < 11) ++i;
        w.parameter = std::strtol(std::string(b.substr(start, i - start)).c_str(), nullptr, 10);
        w.hasParameter = true;
    }
    if (i < b.size() && b[i] == ' ') ++i;
    return w;
}

// What run needs for a font-table number: the font's index in the tally and its own code page.
struct FontEntry {
    int tallyIndex = -1;
    int codePage = 0;  // 0: the document's
};

struct Group {
    int font;
    int unicodeSkip;
    bool skip;
};

// Destinations whose content is not text of the document.
bool isSkippedDestination(std::string_view word) {
    // Words are compared exactly. Any word not in this list is handled by run.
    static const char* const kSkipped[] = {
        "colortbl", "stylesheet", "info", "pict", "object", "objdata", "listtable", "listoverridetable", "rsidtbl",
        "generator", "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles", "fldinst",
        "filetbl", "revtbl", "pgdsctbl", "mmathPr", "sp", "sn", "sv", "bkmkstart", "bkmkend", "nonshppict",
        "template", "userprops", "docvar", "xe", "tc", "fldtype", "falt", "panose", "background", "formfield",
    };
    for (const char* s : kSkipped)
        if (word == s) return true;
    return false;
}

class RtfInspector {
public:
    RtfInspector(std::string_view bytes, FontTally& tally) : b_(bytes), tally_(tally) {}

    void run() {
        int documentCodePage = 1252;
        std::vector<Group> stack;
        Group g{0, 1, false};  // without \deff the default font is font 0
        int pendingLead = -1;  // a lead byte of a double-byte character set, waiting for its trail
        int fallbackToSkip = 0;
        std::size_t i = 0;
        // This returns null when the font number is not in the table. Characters in that font are
        // then counted under index -1.
        auto current = [&]() -> const FontEntry* {
            auto it = fonts_.find(g.font);
            return it == fonts_.end() ? nullptr : &it->second;
        };
        // A font's own character set takes priority over \ansicpg.
        auto codePageNow = [&]() {
            const FontEntry* f = current();
            return f != nullptr && f->codePage != 0 ? f->codePage : documentCodePage;
        };
        auto textByte = [&](int byte) {
            if (fallbackToSkip > 0) {
                --fallbackToSkip;
                return;
            }
            const FontEntry* f = current();
            const int index = f ? f->tallyIndex : -1;
            // Bytes in a glyph-font or Chinese-system font are not decoded. Each byte counts as
            // U+E000 plus the byte, so every byte value is a distinct non-blank character, and
            // bytes below 0x21 count as a blank. Under a double-byte page, the lead byte is held
            // back and the pair counts once, by its trail byte. For example, byte 0x41 becomes
            // U+E041.
            if (tally_.isTibetanFont(index)) {
                // Glyph bytes, or the codes of a Chinese system (two bytes a code
                // under a double-byte character set).
                const CodePage* page = findCodePage(codePageNow());
                if (page != nullptr && page->doubleByte()) {
                    if (pendingLead < 0 && page->isLeadByte(byte)) {
                        pendingLead = byte;
                        return;
                    }
                    pendingLead = -1;
                }
                tally_.character(index, static_cast<char32_t>(byte < 0x21 ? 0x20 : 0xE000 + byte));
                return;
            }
            // Other fonts are decoded through their page. A pair that decodes to 0 becomes U+FFFD,
            // and with no page known the byte is its own code point.
            const CodePage* page = findCodePage(codePageNow());
            char32_t cp = static_cast<char32_t>(byte);
            if (page != nullptr) {
                if (page->doubleByte() && pendingLead < 0 && page->isLeadByte(byte)) {
                    pendingLead = byte;
                    return;
                }
                if (pendingLead >= 0) {
                    cp = page->decodePair(pendingLead, byte);
                    if (cp == 0) cp = kReplacementCharacter;
                    pendingLead = -1;
                } else {
                    cp = page->decodeByte(byte);
                }
            }
            tally_.character(index, cp);
        };

        while (i < b_.size()) {
            const char ch = b_[i];
            if (ch == '{') {
                stack.push_back(g);
                ++i;
                // A pending lead byte and pending fallback bytes never carry across a group
                // boundary.
                pendingLead = -1;
                fallbackToSkip = 0;
                // {\* ...}: an optional destination, never text.
                if (!g.skip && i + 1 < b_.size() && b_[i] == '\\' && b_[i + 1] == '*') g.skip = true;
                continue;
            }
            if (ch == '}') {
                // A '}' with nothing on the stack leaves the state as it is.
                if (!stack.empty()) {
                    g = stack.back();
                    stack.pop_back();
                }
                ++i;
                pendingLead = -1;
                fallbackToSkip = 0;
                tally_.wordBreak();
                continue;
            }
            // Raw line ends are not text in RTF.
            if (ch == '\r' || ch == '\n') {
                ++i;
                continue;
            }
            if (ch != '\\') {
                if (!g.skip) textByte(static_cast<unsigned char>(ch));
                ++i;
                continue;
            }
            // A control symbol or word.
            ++i;
            if (i >= b_.size()) break;
            const char c1 = b_[i];
            if (c1 == '\'') {
                // Three bytes are consumed even when they are not hex digits, and a byte of -1 is
                // dropped.
                const int byte = hexByte(i + 1);
                i += 3;
                if (byte >= 0 && !g.skip) textByte(byte);
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(c1))) {
                ++i;
                if (g.skip) continue;
                // Escaped \\, \{ and \} are text bytes. \~ is a non-breaking space. Any other
                // control symbol is ignored.
                if (c1 == '\\' || c1 == '{' || c1 == '}') textByte(static_cast<unsigned char>(c1));
                else if (c1 == '~') tally_.character(current() ? current()->tallyIndex : -1, 0xA0);
                else if (c1 == '\r' || c1 == '\n') tally_.wordBreak();  // \<line end> is \par
                continue;
            }
            const auto [word, hasParameter, parameter] = readControlWord(b_, i);

            if (word == "bin") {  // binary data: skipped whole
                // The N raw bytes after the blank that readControlWord consumed are passed over,
                // so binary data is never parsed as RTF.
                i += static_cast<std::size_t>(hasParameter && parameter > 0 ? parameter : 0);
                continue;
            }
            if (word == "fonttbl") {
                // readFontTable consumes the table up to its closing brace, so the state pushed at
                // the table's '{' is popped here instead of by the '}' branch.
                i = readFontTable(i, documentCodePage);
                // The font table's group is closed by readFontTable.
                if (!stack.empty()) {
                    g = stack.back();
                    stack.pop_back();
                }
                continue;
            }
            if (word == "ansicpg" && hasParameter) {
                // A \ansicpg naming a page that is not known keeps the previous page.
                if (findCodePage(static_cast<int>(parameter)) != nullptr) documentCodePage = static_cast<int>(parameter);
                continue;
            }
            if (word == "deff" && hasParameter) {
                // \deff only sets the font that \plain returns to.
                defaultFont_ = static_cast<int>(parameter);
                if (g.font < 0) g.font = defaultFont_;
                continue;
            }
            if (isSkippedDestination(word)) {
                // The skip lasts until the current group closes. Only \bin, \fonttbl, \ansicpg,
                // \deff and destination words still act inside it.
                g.skip = true;
                continue;
            }
            if (g.skip) continue;
            if (word == "f" && hasParameter) {
                g.font = static_cast<int>(parameter);
                // The lead byte is cleared so it is never paired across a change of font.
                pendingLead = -1;
            } else if (word == "plain") {
                g.font = defaultFont_;
            } else if (word == "uc" && hasParameter) {
                g.unicodeSkip = static_cast<int>(parameter < 0 ? 0 : parameter);
            } else if (word == "u" && hasParameter) {
                long n = parameter < 0 ? parameter + 65536 : parameter;
                const FontEntry* f = current();
                tally_.character(f ? f->tallyIndex : -1, static_cast<char32_t>(n));
                fallbackToSkip = g.unicodeSkip;
            } else if (word == "par" || word == "line" || word == "tab" || word == "cell" || word == "row" ||
                       word == "sect" || word == "page") {
                // These break words without adding a character.
                tally_.wordBreak();
            } else if (word == "emdash" || word == "endash" || word == "lquote" || word == "rquote" ||
                       word == "ldblquote" || word == "rdblquote" || word == "bullet") {
                const FontEntry* f = current();
                // Symbol words count as their Unicode characters in the font in force.
                const char32_t cp = word == "emdash" ? U'\u2014' : word == "endash" ? U'\u2013' : word == "lquote" ? U'\u2018'
                                    : word == "rquote" ? U'\u2019' : word == "ldblquote" ? U'\u201C'
                                    : word == "rdblquote" ? U'\u201D' : U'\u2022';
                tally_.character(f ? f->tallyIndex : -1, cp);
            }
        }
    }

private:
    // Reads two hex digits at `at` as a byte, or returns -1 when fewer than two bytes remain or
    // either byte is not a hex digit.
    int hexByte(std::size_t at) const {
        if (at + 1 >= b_.size()) return -1;
        auto v = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        const int hi = v(b_[at]), lo = v(b_[at + 1]);
        return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
    }

    // The font table from just after \fonttbl to its closing brace (returned
    // position is after it). Entries are {\fN ... \fcharsetM ... Name;} or,
    // in old documents, the same without their own braces.
    std::size_t readFontTable(std::size_t i, int documentCodePage) {
        // depth counts braces from the table's own group. A new entry starts at depth 2, and
        // deeper groups are skipped whole.
        int depth = 1;  // inside the table's group
        int number = -1, charset = -1;
        std::string name;
        int nameDepth = 0;  // the depth whose text is the name
        // commit trims the spaces around the name and registers a font only when it has both a
        // number and a name. A charset whose page is not known falls back to the document's page.
        // The tally receives the raw name with its decoded form, and a number met again replaces
        // its earlier entry. The entry's state is then reset.
        auto commit = [&]() {
            std::string trimmedName = name;
            while (!trimmedName.empty() && (trimmedName.back() == ' ')) trimmedName.pop_back();
            std::size_t start = 0;
            while (start < trimmedName.size() && trimmedName[start] == ' ') ++start;
            trimmedName = trimmedName.substr(start);
            if (number >= 0 && !trimmedName.empty()) {
                FontEntry entry;
                entry.codePage = charset >= 0 ? codePageOfRtfCharset(charset) : 0;
                if (entry.codePage != 0 && findCodePage(entry.codePage) == nullptr) entry.codePage = 0;
                const int page = entry.codePage != 0 ? entry.codePage : documentCodePage;
                entry.tallyIndex = tally_.font(trimmedName, FontOrigin::FontTable, decoded(trimmedName, page));
                fonts_[number] = entry;
            }
            name.clear();
            number = -1;
            charset = -1;
        };
        bool skipGroup = false;
        int skipDepth = 0;
        while (i < b_.size() && depth > 0) {
            const char ch = b_[i];
            if (ch == '{') {
                ++depth;
                ++i;
                if (depth == 2) {
                    name.clear();
                    number = -1;
                    charset = -1;
                    nameDepth = 2;
                } else if (!skipGroup) {
                    skipGroup = true;  // \panose, \falt, \*\fname...: not the name
                    skipDepth = depth;
                }
                continue;
            }
            if (ch == '}') {
                if (skipGroup && depth == skipDepth) skipGroup = false;
                // An entry group that closes without a ';' still commits its name.
                if (depth == 2 && !name.empty()) commit();
                --depth;
                ++i;
                continue;
            }
            if (skipGroup) {
                // An escape inside a skipped group consumes two bytes, so \} does not change the
                // depth.
                if (ch == '\\' && i + 1 < b_.size()) ++i;  // an escaped brace does not count
                ++i;
                continue;
            }
            if (ch == '\\') {
                ++i;
                if (i >= b_.size()) break;
                if (b_[i] == '\'') {
                    const int byte = hexByte(i + 1);
                    if (byte >= 0) name += static_cast<char>(byte);
                    i += 3;
                    continue;
                }
                if (!std::isalpha(static_cast<unsigned char>(b_[i]))) {
                    ++i;
                    continue;
                }
                const auto [word, hasParameter, parameter] = readControlWord(b_, i);
                if (word == "f" && hasParameter) {
                    // In tables without braces around entries, a new \f at depth 1 commits the
                    // name gathered so far.
                    if (depth == 1 && !name.empty()) commit();
                    number = static_cast<int>(parameter);
                } else if (word == "fcharset" && hasParameter) {
                    charset = static_cast<int>(parameter);
                } else if (word == "u" && hasParameter) {
                    appendUtf8(name, static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter));
                }
                continue;
            }
            if (ch == ';') {
                commit();
                ++i;
                continue;
            }
            // Only text at the entry's depth, or at the table's depth in tables without braces, is
            // part of the name.
            if (ch != '\r' && ch != '\n' && (depth == nameDepth || depth == 1)) name += ch;
            ++i;
        }
        return i;
    }

    // A name's bytes in UTF-8, decoded by the code page its font declares;
    // empty when they are ASCII (the name is then its own UTF-8).
    static std::string decoded(const std::string& name, int codePage) {
        // An empty result tells the tally that the name has no decoded form besides itself.
        bool ascii = true;
        for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) return {};
        const CodePage* page = findCodePage(codePage);
        if (page == nullptr) return {};
        std::string out;
        for (std::size_t k = 0; k < name.size(); ++k) {
            const int b = static_cast<unsigned char>(name[k]);
            char32_t cp;
            if (page->doubleByte() && page->isLeadByte(b) && k + 1 < name.size()) {
                cp = page->decodePair(b, static_cast<unsigned char>(name[++k]));
                if (cp == 0) cp = kReplacementCharacter;
            } else {
                cp = page->decodeByte(b);
            }
            appendUtf8(out, cp);
        }
        return out;
    }

    std::string_view b_;
    FontTally& tally_;
    std::map<int, FontEntry> fonts_;
    int defaultFont_ = 0;
};

}  // namespace

// The fonts and characters come from the inspector. The character set label comes from the first
// "\ansicpg" in the raw bytes. Up to six bytes after it go to atoi, so "\ansicpg936" gives "gbk"
// and "\ansicpg1251" gives "windows-1251".
void scanRtf(std::string_view bytes, FontTally& tally, Inspection& out) {
    RtfInspector(bytes, tally).run();
    // The character set named by \ansicpg (1252 when none is named).
    const std::size_t at = bytes.find("\\ansicpg");
    int page = 1252;
    if (at != std::string_view::npos) page = std::atoi(std::string(bytes.substr(at + 8, 6)).c_str());
    if (page == 936) out.characterSet = "gbk";
    else out.characterSet = "windows-" + std::to_string(page);
}

}  // namespace brellin::detect
