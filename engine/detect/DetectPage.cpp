// SPDX-License-Identifier: Apache-2.0
// Inspection of a web page: the faces its tags name (face attributes,
// font-family in style attributes, rules of its <style> blocks matched by
// tag, class and id) and the characters of the body counted in the face in
// force. Tag and attribute names match in any case; the first family of a
// list is the face, as the converters read it.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/detect/DetectScan.h"
#include "engine/html/PageCharset.h"
#include "engine/io/CodePages.h"
#include "engine/io/Utf8.h"

namespace brellin::detect {

namespace {

// Lowercases byte by byte with std::tolower. The result has the input's length, so positions found
// in it also hold in the original.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The names of a font-family value: "A, 'B', \"C\"" -> A, B, C.
std::vector<std::string> familyList(std::string_view value) {
    std::vector<std::string> names;
    std::string item;
    // take closes the item gathered since the last comma. It trims the item, strips one matching
    // pair of outer quotes, deletes every &quot;, &#39; or &apos; left inside, and trims again. It
    // keeps the item only when it is non-empty, so " &quot;My Font&quot; " gives My Font and the
    // empty middle item of "A,,B" is dropped.
    auto take = [&]() {
        std::string t = trim(item);
        if (t.size() >= 2 && (t.front() == '\'' || t.front() == '"') && t.back() == t.front()) t = t.substr(1, t.size() - 2);
        for (const char* quote : {"&quot;", "&#39;", "&apos;"}) {
            std::size_t at;
            while ((at = t.find(quote)) != std::string::npos) t.erase(at, std::string(quote).size());
        }
        t = trim(t);
        if (!t.empty()) names.push_back(t);
        item.clear();
    };
    // Any comma ends an item.
    for (char c : value) {
        if (c == ',') take();
        else item += c;
    }
    // The last item has no comma after it, so it is taken here.
    take();
    return names;
}

// The font-family value of a declaration block ("color: red; font-family: X").
std::string fontFamilyOf(std::string_view declarations) {
    // The search runs in a lowercased copy of the same length, so the value is cut from the
    // original declarations with its case kept. The first font-family declaration followed by a
    // colon wins.
    const std::string l = lower(declarations);
    std::size_t at = l.find("font-family");
    while (at != std::string::npos) {
        // 11 is the length of "font-family".
        std::size_t k = at + 11;
        while (k < l.size() && std::isspace(static_cast<unsigned char>(l[k]))) ++k;
        // A match with no colon after optional blanks, such as "font-family-x", is passed over and
        // the search goes on after it.
        if (k < l.size() && l[k] == ':') {
            std::size_t end = k + 1;
            while (end < l.size() && l[end] != ';' && l[end] != '}') ++end;
            std::string v(declarations.substr(k + 1, end - k - 1));
            const std::size_t important = lower(v).find("!important");
            // "!important" and everything after it are dropped. The value is left untrimmed
            // because familyList trims each name.
            if (important != std::string::npos) v.erase(important);
            return v;
        }
        at = l.find("font-family", at + 11);
    }
    // The font shorthand: the family list is its last part, after the size.
    return {};
}

// An open element on the page's stack and the face in force inside it. When the element closes,
// the face of the element below becomes current again.
struct Element {
    std::string name;
    int font;  // tally index of the face in force; -1 none
};

// Void elements have no end tag, so run never pushes them onto the stack.
bool isVoid(const std::string& name) {
    static const char* const kVoid[] = {"br", "img", "meta", "link", "hr", "input", "area", "base",
                                        "col", "embed", "param", "source", "track", "wbr"};
    for (const char* v : kVoid)
        if (name == v) return true;
    return false;
}

class PageInspector {
public:
    PageInspector(std::string_view bytes, FontTally& tally) : b_(bytes), tally_(tally) {}

    // The style blocks are read first, so rules_ holds every selector's face before any tag is
    // met. The bytes are then walked once: comments are skipped, tags update the stack and the
    // face in force, and each text character outside the head is counted in that face.
    void run(int codePage, bool utf8) {
        // When findCodePage finds no page for the number, nextCharacter counts each byte that is
        // not UTF-8 as its own value.
        codePage_ = findCodePage(codePage);
        utf8_ = utf8;
        readStyleBlocks();
        std::vector<Element> stack;
        int font = -1;
        bool inHead = false;
        std::size_t i = 0;
        while (i < b_.size()) {
            if (b_[i] == '<') {
                // A comment runs to "-->". A comment that is never closed takes the rest of the
                // page.
                if (b_.substr(i, 4) == "<!--") {
                    const std::size_t end = b_.find("-->", i + 4);
                    i = end == std::string_view::npos ? b_.size() : end + 3;
                    continue;
                }
                const std::size_t close = b_.find('>', i);
                // A '<' with no '>' after it ends the scan, and the text after it is not counted.
                if (close == std::string_view::npos) break;
                const std::string_view tag = b_.substr(i + 1, close - i - 1);
                i = close + 1;
                // Doctypes, other <!...> markup and <?...?> are passed over without a word break.
                if (tag.empty() || tag[0] == '!' || tag[0] == '?') continue;
                // Every tag is a word boundary for the tally, so text on its two sides is not
                // counted as one word.
                tally_.wordBreak();
                const bool endTag = tag[0] == '/';
                std::size_t n = endTag ? 1 : 0;
                while (n < tag.size() && (std::isalnum(static_cast<unsigned char>(tag[n])) || tag[n] == ':')) ++n;
                const std::string name = lower(tag.substr(endTag ? 1 : 0, n - (endTag ? 1 : 0)));
                // Tags such as "< p>" or "</ >" yield no name and are ignored.
                if (name.empty()) continue;
                if (endTag) {
                    if (name == "head") inHead = false;
                    // Closes the nearest open element of the same name and everything above it.
                    // For example, with html, body, div and b open, "</div>" leaves html and body.
                    // An end tag with no open match leaves the stack unchanged.
                    for (std::size_t k = stack.size(); k > 0; --k)
                        if (stack[k - 1].name == name) {
                            stack.resize(k - 1);
                            break;
                        }
                    // The face in force becomes that of the innermost element still open, or none.
                    font = stack.empty() ? -1 : stack.back().font;
                    continue;
                }
                // Only the inHead flag changes here. Text inside the head is not counted.
                if (name == "head") inHead = true;
                if (name == "body") inHead = false;
                if (name == "script" || name == "style" || name == "title" || name == "textarea") {
                    // Their content is not text of the page.
                    i = findEndTag(i, name);
                    continue;
                }
                // faceOf runs before the void check, so fonts named by a void or self-closing
                // element are still registered even though it holds no text.
                const int face = faceOf(name, tag.substr(n), font);
                const bool selfClosing = !tag.empty() && tag.back() == '/';
                if (isVoid(name) || selfClosing) continue;
                // An element that the next of its kind closes (p, li, td ...).
                if (!stack.empty() && stack.back().name == name &&
                    (name == "p" || name == "li" || name == "td" || name == "tr" || name == "th" || name == "option"))
                    stack.pop_back();
                stack.push_back({name, face});
                font = face;
                continue;
            }
            // Text: one character, decoded from an entity, from UTF-8 or through the code page.
            char32_t cp;
            i = nextCharacter(i, cp);
            if (!inHead) tally_.character(font, cp);
        }
    }

private:
    // The position of "</name" (in any case) from position i, or the end.
    std::size_t findEndTag(std::size_t i, const std::string& name) const {
        // Tries each "</" in turn and compares the bytes after it, lowercased, with the lowercase
        // name.
        for (std::size_t at = b_.find("</", i); at != std::string_view::npos; at = b_.find("</", at + 2)) {
            std::size_t k = 0;
            while (k < name.size() && at + 2 + k < b_.size() &&
                   std::tolower(static_cast<unsigned char>(b_[at + 2 + k])) == name[k])
                ++k;
            if (k == name.size()) return at;
        }
        return b_.size();
    }

    // One character of text from position i; the position after it.
    std::size_t nextCharacter(std::size_t i, char32_t& cp) {
        const unsigned char b = static_cast<unsigned char>(b_[i]);
        // Entities are decoded whatever the encoding of the page.
        if (b == '&') return entity(i, cp);
        if (b < 0x80) {
            cp = b;
            return i + 1;
        }
        if (utf8_) {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(b_.data()) + i;
            const std::size_t left = b_.size() - i;
            // The length comes from the lead byte. A lone continuation byte, or a sequence cut off
            // by the end, counts as one U+FFFD per byte.
            const int n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (n == 1 || static_cast<std::size_t>(n) > left) {
                cp = kReplacementCharacter;
                return i + 1;
            }
            cp = n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
            for (int k = 1; k < n; ++k) {
                // A broken sequence returns the position of the bad byte, so that byte is read
                // again as the start of the next character.
                if ((p[k] & 0xC0) != 0x80) {
                    cp = kReplacementCharacter;
                    return i + static_cast<std::size_t>(k);
                }
                cp = (cp << 6) | (p[k] & 0x3F);
            }
            return i + static_cast<std::size_t>(n);
        }
        // Under a double-byte page, a lead byte and the byte after it decode as one pair, and a
        // pair that decodes to 0 counts as U+FFFD. A lead byte that is the last byte of the page
        // falls through to decodeByte.
        if (codePage_ != nullptr && codePage_->doubleByte() && codePage_->isLeadByte(b) && i + 1 < b_.size()) {
            cp = codePage_->decodePair(b, static_cast<unsigned char>(b_[i + 1]));
            if (cp == 0) cp = kReplacementCharacter;
            return i + 2;
        }
        cp = codePage_ != nullptr ? codePage_->decodeByte(b) : b;
        return i + 1;
    }

    std::size_t entity(std::size_t i, char32_t& cp) {
        // A reference is short: look for its ";" among the next few bytes only.
        const std::size_t end = b_.substr(0, std::min(b_.size(), i + 14)).find(';', i);
        if (end == std::string_view::npos) {
            cp = '&';
            return i + 1;
        }
        const std::string body = lower(b_.substr(i + 1, end - i - 1));
        if (!body.empty() && body[0] == '#') {
            const bool hex = body.size() > 1 && body[1] == 'x';
            char* stop = nullptr;
            // Decimal or, after 'x', hexadecimal. strtoul must take the whole rest of the body and
            // the value must be at most 0x10FFFF, so "&#x41;" gives 0x41 and "&#12a;" gives
            // U+FFFD.
            const unsigned long v = std::strtoul(body.c_str() + (hex ? 2 : 1), &stop, hex ? 16 : 10);
            cp = stop != nullptr && *stop == '\0' && v <= 0x10FFFF ? static_cast<char32_t>(v) : kReplacementCharacter;
        } else if (body == "nbsp") {
            cp = 0xA0;
        } else if (body == "amp") {
            cp = '&';
        } else if (body == "lt") {
            cp = '<';
        } else if (body == "gt") {
            cp = '>';
        } else if (body == "quot") {
            cp = '"';
        } else if (body == "apos") {
            cp = '\'';
        } else {
            // Any other named entity counts as '*', one character that is not a blank.
            cp = '*';
        }
        return end + 1;
    }

    // The value of an attribute of a tag's attribute text; found: whether it is there.
    static std::string attribute(std::string_view attributes, const std::string& wanted, bool& found) {
        // Walks the attributes as name, optional '=', and a value that is quoted or unquoted. A
        // quoted value may hold blanks, and an unclosed quote takes the rest of the text. An
        // unquoted value runs to the next blank.
        found = false;
        std::size_t k = 0;
        while (k < attributes.size()) {
            while (k < attributes.size() && (std::isspace(static_cast<unsigned char>(attributes[k])) || attributes[k] == '/'))
                ++k;
            const std::size_t nameStart = k;
            while (k < attributes.size() && attributes[k] != '=' && !std::isspace(static_cast<unsigned char>(attributes[k])) &&
                   attributes[k] != '/')
                ++k;
            const std::string name = lower(attributes.substr(nameStart, k - nameStart));
            while (k < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[k]))) ++k;
            std::string value;
            if (k < attributes.size() && attributes[k] == '=') {
                ++k;
                while (k < attributes.size() && std::isspace(static_cast<unsigned char>(attributes[k]))) ++k;
                if (k < attributes.size() && (attributes[k] == '"' || attributes[k] == '\'')) {
                    const char quote = attributes[k++];
                    const std::size_t end = attributes.find(quote, k);
                    const std::size_t stop = end == std::string_view::npos ? attributes.size() : end;
                    value = std::string(attributes.substr(k, stop - k));
                    k = stop + 1;
                } else {
                    const std::size_t start = k;
                    while (k < attributes.size() && !std::isspace(static_cast<unsigned char>(attributes[k]))) ++k;
                    value = std::string(attributes.substr(start, k - start));
                }
            }
            // A stray byte that starts no name, such as '=', is stepped over so that the loop
            // always advances.
            if (name.empty()) {
                ++k;
                continue;
            }
            // The first occurrence wins. Names are compared lowercased, so `wanted` must be given
            // in lowercase.
            if (name == wanted) {
                found = true;
                return value;
            }
        }
        return {};
    }

    // The face of an element: its own (style attribute, then a font tag's
    // face, then the style rules for its id, tag and class, tag, class) or
    // its parent's.
    int faceOf(const std::string& tag, std::string_view attributes, int inherited) {
        // A style attribute with no font-family falls through to the next source. A font tag whose
        // face lists no name returns the inherited face, through register_.
        bool found = false;
        const std::string style = attribute(attributes, "style", found);
        if (found) {
            const std::string family = fontFamilyOf(style);
            if (!family.empty()) return register_(family, FontOrigin::StyleAttribute, inherited);
        }
        if (tag == "font") {
            const std::string face = attribute(attributes, "face", found);
            if (found) return register_(face, FontOrigin::FaceAttribute, inherited);
        }
        const std::string id = lower(attribute(attributes, "id", found));
        if (found) {
            // Ids are lowercased to match rules_, whose keys are lowercased when they are read.
            auto it = rules_.find("#" + id);
            if (it != rules_.end()) return it->second;
        }
        const std::string classes = lower(attribute(attributes, "class", found));
        std::vector<std::string> classList;
        std::string item;
        // The blank appended at the end flushes the last class name.
        for (char c : classes + " ") {
            if (std::isspace(static_cast<unsigned char>(c))) {
                if (!item.empty()) classList.push_back(item);
                item.clear();
            } else {
                item += c;
            }
        }
        // A tag.class rule beats a .class rule, and a .class rule beats a plain tag rule. Within
        // each level, the first class in attribute order that has a rule wins.
        for (const std::string& c : classList) {
            auto it = rules_.find(tag + "." + c);
            if (it != rules_.end()) return it->second;
        }
        for (const std::string& c : classList) {
            auto it = rules_.find("." + c);
            if (it != rules_.end()) return it->second;
        }
        auto it = rules_.find(tag);
        if (it != rules_.end()) return it->second;
        // With no face of its own, an element keeps its parent's face.
        return inherited;
    }

    // Registers every name of a family list; the face is the first.
    int register_(const std::string& list, FontOrigin origin, int inherited) {
        // Every name is registered, so each one appears among the inspection's fonts, but only the
        // first becomes the face. For example, "X, Y, serif" registers three names and returns X's
        // index.
        const std::vector<std::string> names = familyList(list);
        int first = inherited;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const int index = tally_.font(names[k], origin);
            if (k == 0) first = index;
        }
        return first;
    }

    // The rules of every <style> block: for each selector's last compound
    // (div > p.x -> p.x), the face its font-family names.
    void readStyleBlocks() {
        // Only the first 16 MiB are searched. The search runs in a lowercased copy, and its
        // offsets are used on the original bytes.
        const std::string l = lower(b_.substr(0, std::min<std::size_t>(b_.size(), 1 << 24)));
        std::size_t at = l.find("<style");
        while (at != std::string::npos) {
            const std::size_t open = l.find('>', at);
            if (open == std::string::npos) break;
            const std::size_t end = l.find("</style", open);
            const std::size_t stop = end == std::string::npos ? l.size() : end;
            // A block with no "</style" reads to the end of the searched range. run skips the same
            // block's text, so its rules are never counted as text.
            readRules(b_.substr(open + 1, stop - open - 1));
            at = l.find("<style", stop);
        }
    }

    void readRules(std::string_view css) {
        std::size_t k = 0;
        // Each pass reads one "selectors { declarations }" rule and stops at the first '}' after
        // the '{'.
        while (k < css.size()) {
            const std::size_t brace = css.find('{', k);
            if (brace == std::string_view::npos) break;
            const std::size_t close = css.find('}', brace);
            const std::size_t stop = close == std::string_view::npos ? css.size() : close;
            std::string selectors(css.substr(k, brace - k));
            // Comments and HTML comment markers around the rules.
            std::size_t c;
            while ((c = selectors.find("/*")) != std::string::npos) {
                const std::size_t e = selectors.find("*/", c);
                selectors.erase(c, e == std::string::npos ? std::string::npos : e + 2 - c);
            }
            for (const char* marker : {"<!--", "-->"})
                while ((c = selectors.find(marker)) != std::string::npos) selectors.erase(c, std::strlen(marker));
            const std::string family = fontFamilyOf(css.substr(brace + 1, stop - brace - 1));
            // Rules with no font-family are ignored, and so are selectors holding '@'.
            if (!family.empty() && selectors.find('@') == std::string::npos) {
                // The family list is registered once per rule. A -1 inherited face means a list
                // with no usable name gives no face.
                const int face = register_(family, FontOrigin::StyleRule, -1);
                // familyList also splits the selector list on its commas. "div > p.x, .y" gives
                // the keys "p.x" and ".y", and a later rule replaces an earlier one with the same
                // key.
                for (const std::string& selector : familyList(selectors)) {
                    std::string last = lower(selector);
                    const std::size_t cut = last.find_last_of(" >+~\t\r\n");
                    if (cut != std::string::npos) last = last.substr(cut + 1);
                    if (!last.empty()) rules_[last] = face;
                }
            }
            k = stop + 1;
        }
    }

    std::string_view b_;
    FontTally& tally_;
    const CodePage* codePage_ = nullptr;
    bool utf8_ = false;
    // Maps a lowercased selector compound ("p", ".x", "p.x", "#id") to a tally index.
    std::map<std::string, int> rules_;
};

std::string charsetName(int codePage) {
    if (codePage == kCodePageUtf8) return "utf-8";
    if (codePage == 936) return "gbk";
    if (codePage == 950) return "big5";
    if (codePage == 932) return "shift_jis";
    if (codePage == 949) return "euc-kr";
    // Pages without a name of their own are written as "windows-" followed by the number.
    return "windows-" + std::to_string(codePage);
}

}  // namespace

void scanPage(std::string_view bytes, FontTally& tally, Inspection& out) {
    // The declared character set is looked for only in the first 64 KiB.
    const std::string_view block = bytes.substr(0, 1 << 16);
    const PageCharset declared = findDeclaredCharset(reinterpret_cast<const uint8_t*>(block.data()), block.size());
    bool multiByte = false;
    int codePage;
    if (declared.declared) {
        codePage = declared.codePage;
    } else {
        // Undeclared: UTF-8 when the first block is UTF-8 with characters above ASCII, else code page 936.
        codePage = looksLikeUtf8(reinterpret_cast<const unsigned char*>(block.data()), block.size(), multiByte) && multiByte
                       ? kCodePageUtf8
                       : 936;
    }
    // run receives 0 and the utf8 flag for UTF-8 pages, and the page number otherwise.
    out.characterSet = codePage == 0 ? "unknown" : charsetName(codePage);
    PageInspector(bytes, tally).run(codePage == kCodePageUtf8 ? 0 : codePage, codePage == kCodePageUtf8);
}

}  // namespace brellin::detect
