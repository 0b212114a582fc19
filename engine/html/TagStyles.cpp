// SPDX-License-Identifier: Apache-2.0
// Tag styles and the style stack.
//
// A face can be named by a font tag's face attribute, by font-family in a
// style attribute, or by a style rule for the tag's class or name. CSS and
// HTML both let a face be a list of families (the first one available is
// used): the style takes the first family of the list.
#include "engine/html/TagStyles.h"

#include <cstring>
#include <string>

#include "engine/html/HtmlTags.h"
#include "engine/html/StyleSheets.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

inline constexpr int kInlinePropertyBytes = 36;  // 35 characters and NUL

inline bool isSpace(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f'; }

bool equalIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        int x = static_cast<unsigned char>(*a);
        int y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x |= 0x20;
        if (y >= 'A' && y <= 'Z') y |= 0x20;
        if (x != y) return false;
    }
    return *a == *b;
}

// The known font this family names, in its own spelling (font family names
// match in any case, as browsers match them), or nullptr.
const char* knownFont(const char* family) {
    for (const char* name : tibetanFontNames)
        if (equalIgnoringCase(name, family)) return name;
    for (const char* name : fontFamilyNames)
        if (equalIgnoringCase(name, family)) return name;
    return nullptr;
}

}  // namespace

void copyText(char* to, int size, const char* from) {
    const std::size_t n = strnlen(from, static_cast<std::size_t>(size - 1));
    std::memmove(to, from, n);
    to[n] = '\0';
}

void chooseFontFamily(char* to, int size, const char* list) {
    // Families of the list: separated by commas outside quotes, each without
    // the blanks around it and without its quotes ('...', "..." or &quot;...&quot;).
    std::string first;
    std::string family;
    bool firstTaken = false;
    auto endFamily = [&]() -> bool {
        std::size_t from = 0;
        std::size_t to_ = family.size();
        while (from < to_ && isSpace(static_cast<unsigned char>(family[from]))) ++from;
        while (to_ > from && isSpace(static_cast<unsigned char>(family[to_ - 1]))) --to_;
        std::string name = family.substr(from, to_ - from);
        family.clear();
        const std::size_t important = name.find('!');
        if (important != std::string::npos) {
            name.erase(important);
            while (!name.empty() && isSpace(static_cast<unsigned char>(name.back()))) name.pop_back();
        }
        if (name.empty()) return false;
        if (const char* known = knownFont(name.c_str())) {
            copyText(to, size, known);
            return true;
        }
        if (!firstTaken) {
            first = name;
            firstTaken = true;
        }
        return false;
    };
    int quote = 0;
    for (const char* p = list; *p != '\0'; ++p) {
        int ch = static_cast<unsigned char>(*p);
        if (std::strncmp(p, "&quot;", 6) == 0) {  // a quote of an attribute value
            ch = '"';
            p += 5;
        }
        if (ch == '"' || ch == '\'') {
            if (quote == 0) quote = ch;
            else if (quote == ch) quote = 0;
            else family += static_cast<char>(ch);
            continue;
        }
        if (ch == ',' && quote == 0) {
            if (endFamily()) return;
            continue;
        }
        family += static_cast<char>(ch);
    }
    if (endFamily()) return;
    copyText(to, size, first.c_str());
}

namespace {

bool isTransliterationSource(const Conversion& c) { return isTransliteration(c.sourceEncoding); }

// Whether text in this face is source text to convert: for a transliteration
// source, Latin text (any face that is not a Tibetan font); otherwise text
// in a font of the source encoding's family.
int facesConverts(const Conversion& c, const char* face) {
    return isTransliterationSource(c) ? (isTibetanFontFace(face) == 0 ? 1 : 0) : isSourceFontFace(c, face);
}

// An attribute value as a browser hands it to CSS: the character references
// of ASCII characters are read (pandoc writes style="font-family:
// &#39;TibetanMachineWeb&#39;"), so that their ";" ends no declaration and
// their quotes quote. Other references stay as written.
std::string decodeAsciiReferences(const char* text) {
    static const struct {
        const char* name;
        char ch;
    } kNamed[] = {{"quot;", '"'}, {"apos;", '\''}, {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}};
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '&') {
            out += *p;
            continue;
        }
        bool done = false;
        for (const auto& n : kNamed) {
            const std::size_t len = std::strlen(n.name);
            if (std::strncmp(p + 1, n.name, len) == 0) {
                out += n.ch;
                p += len;
                done = true;
                break;
            }
        }
        if (!done && p[1] == '#') {
            const bool hex = p[2] == 'x' || p[2] == 'X';
            const char* q = p + (hex ? 3 : 2);
            long value = 0;
            int digits = 0;
            for (; digits < 6; ++q, ++digits) {
                const char d = *q;
                int v = d >= '0' && d <= '9' ? d - '0' : -1;
                if (hex && v < 0 && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'))) v = (d | 0x20) - 'a' + 10;
                if (v < 0) break;
                value = value * (hex ? 16 : 10) + v;
            }
            if (digits > 0 && *q == ';' && value > 0 && value < 128) {
                out += static_cast<char>(value);
                p = q;
                done = true;
            }
        }
        if (!done) out += '&';
    }
    return out;
}

// The declarations of a style attribute: font-size and font-family become
// pending. 1 when either was found.
int readInlineStyle(Conversion& c, const char* attribute) {
    const std::string decoded = decodeAsciiReferences(attribute);
    const char* text = decoded.c_str();
    char property[kInlinePropertyBytes];
    int propertyLength = 0;
    char value[kPendingFaceBytes];
    int valueLength = 0;
    bool inValue = false;
    int quote = 0;
    int found = 0;
    auto endDeclaration = [&]() {
        property[propertyLength] = '\0';
        value[valueLength] = '\0';
        if (isNamed(property, "font-size")) {
            copyText(c.pendingSize, kPendingSizeBytes, value);
            found = 1;
        } else if (isNamed(property, "font-family")) {
            copyText(c.pendingFace, kPendingFaceBytes, value);
            found = 1;
        }
        propertyLength = 0;
        valueLength = 0;
        inValue = false;
        quote = 0;
    };
    for (const char* p = text; *p != '\0'; ++p) {
        int ch = static_cast<unsigned char>(*p);
        if (!inValue) {
            // A line break of the page inside the attribute separates like a blank.
            if (isSpace(ch)) continue;
            if (ch == ':') {
                inValue = true;
                valueLength = 0;
            } else if (propertyLength < kInlinePropertyBytes - 1) {
                property[propertyLength++] = static_cast<char>(ch);
            }
            continue;
        }
        if (isSpace(ch)) ch = ' ';
        if (valueLength == 0 && ch == ' ') continue;
        // A quoted family name may hold ";" (never in practice); the value
        // ends at the first ";" outside quotes.
        if (ch == '"' || ch == '\'') quote = quote == 0 ? ch : (quote == ch ? 0 : quote);
        if (ch == ';' && quote == 0) {
            endDeclaration();
            continue;
        }
        if (valueLength < kPendingFaceBytes - 1) value[valueLength++] = static_cast<char>(ch);
    }
    if (inValue) endDeclaration();
    return found;
}

}  // namespace

int isSourceFontFace(const Conversion& c, const char* face) {
    return matchFamilyFont(c.sourceEncoding, face) >= 0 ? 1 : 0;
}

int isTibetanFontFace(const char* face) { return isTibetanFontName(face) ? 1 : 0; }

void resetTagStyles(Conversion& c) {
    StyleRecord& s = c.currentStyle;
    s = StyleRecord{};
    copyText(s.selector, kSelectorBytes, "deffTag");
    copyText(s.sizeText, kSizeTextBytes, "20.0pt");
    copyText(s.faceName, kFaceNameBytes, "Times New Roman");
    // The default face decides like any other: Latin text of a page in a
    // transliteration is the text to convert, even outside styled tags.
    s.convertRun = facesConverts(c, s.faceName);
    c.styleDepth = 0;
    copyText(c.pendingFace, kPendingFaceBytes, "Times New Roman");
    copyText(c.pendingSize, kPendingSizeBytes, "20.0pt");
    c.currentClassName[0] = '\0';
}

int resolveTagStyle(Conversion& c) {
    const TagReaderState& t = c.tagReader;
    // A font tag's face and size attributes.
    if (isNamed(t.tagName, "font") && t.attributeCount > 0) {
        bool named = false;
        for (int i = 0; i < t.attributeCount; ++i) {
            if (t.tagAttributes[i].bare) continue;
            const char* name = attributeName(c, i);
            if (isNamed(name, "face")) {
                copyText(c.pendingFace, kPendingFaceBytes, attributeValue(c, i));
                named = true;
            } else if (isNamed(name, "size")) {
                copyText(c.pendingSize, kPendingSizeBytes, attributeValue(c, i));
                named = true;
            }
        }
        if (named) {
            c.styleKind = 1;
            return 1;
        }
    }
    // A style attribute that sets a font size or family.
    const int style = findValuedAttribute(c, "style");
    if (style >= 0 && readInlineStyle(c, attributeValue(c, style)) == 1) {
        c.styleKind = 2;
        return 1;
    }
    // An id the style rules name.
    const int idAttribute = findValuedAttribute(c, "id");
    if (idAttribute >= 0 && lookupIdStyleFace(c, t.tagName, attributeValue(c, idAttribute)) == 1) {
        c.styleKind = 2;
        return 1;
    }
    // A class the style rules name, for this tag or for any tag.
    const int classAttribute = findValuedAttribute(c, "class");
    if (classAttribute >= 0) {
        copyText(c.currentClassName, kClassNameBytes, attributeValue(c, classAttribute));
        if (lookupStyleFace(c, t.tagName, c.currentClassName) == 1) {
            c.currentClassName[0] = '\0';
            c.styleKind = 2;
            return 1;
        }
        return 0;
    }
    // The tag name alone.
    if (isStyleSelector(c, t.tagName) == 1 && lookupStyleFace(c, t.tagName, "") == 1) {
        c.styleKind = 2;
        return 1;
    }
    return 0;
}

void applyPendingStyle(Conversion& c) {
    if (c.pendingFace[0] == '\0' && c.pendingSize[0] == '\0') return;
    c.styleStack[c.styleDepth] = c.currentStyle;
    if (c.styleDepth < kStyleStackSlots - 1) ++c.styleDepth;
    StyleRecord& s = c.currentStyle;
    copyText(s.selector, kSelectorBytes, c.tagReader.tagName);
    if (c.pendingFace[0] != '\0') {
        const int encoding = static_cast<int>(c.sourceEncoding);
        const ResolvedFace* known = nullptr;
        for (const ResolvedFace& r : c.resolvedFaces)
            if (r.sourceEncoding == encoding && std::strcmp(r.written, c.pendingFace) == 0) known = &r;
        if (known != nullptr) {
            copyText(s.faceName, kFaceNameBytes, known->faceName);
            s.convertRun = known->convertRun;
        } else {
            char face[kPendingFaceBytes];
            // Most pages name one font of the source's family as it is spelt:
            // taken as it stands; lists, quotes and other spellings are read.
            if (matchFamilyFont(c.sourceEncoding, c.pendingFace) >= 0) copyText(face, kPendingFaceBytes, c.pendingFace);
            else chooseFontFamily(face, kPendingFaceBytes, c.pendingFace);
            copyText(s.faceName, kFaceNameBytes, face);
            s.convertRun = facesConverts(c, face);
            ResolvedFace& r = c.resolvedFaces[c.nextResolvedFace];
            c.nextResolvedFace = (c.nextResolvedFace + 1) % kResolvedFaces;
            r.sourceEncoding = encoding;
            copyText(r.written, kPendingFaceBytes, c.pendingFace);
            copyText(r.faceName, kFaceNameBytes, s.faceName);
            r.convertRun = s.convertRun;
        }
    }
    if (c.pendingSize[0] != '\0') copyText(s.sizeText, kSizeTextBytes, c.pendingSize);
    c.pendingFace[0] = '\0';
    c.pendingSize[0] = '\0';
}

void popStyle(Conversion& c) {
    char name[kSelectorBytes];
    const char* tag = c.tagReader.tagName;
    copyText(name, kSelectorBytes, tag[0] == '/' ? tag + 1 : tag);
    if (equalIgnoringCase(c.currentStyle.selector, name)) {
        if (c.styleDepth > 0) --c.styleDepth;
        c.currentStyle = c.styleStack[c.styleDepth];
        return;
    }
    for (int i = c.styleDepth - 1; i >= 0; --i) {
        if (equalIgnoringCase(c.styleStack[i].selector, name)) {
            c.styleDepth = i;
            c.currentStyle = c.styleStack[i];
            return;
        }
    }
}

void saveStyledTag(Conversion& c) {
    const TagReaderState& t = c.tagReader;
    if (c.heldTagCount >= static_cast<int>(c.heldStyledTags.size())) c.heldStyledTags.emplace_back();
    HeldStyledTag& held = c.heldStyledTags[static_cast<std::size_t>(c.heldTagCount++)];
    held.name = t.tagName;
    held.text.assign(t.tagText.data(), static_cast<std::size_t>(t.tagTextLength));
    held.attributes.assign(t.tagAttributes.begin(), t.tagAttributes.begin() + t.attributeCount);
    held.selfClosing = t.selfClosing;
    held.styleKind = c.styleKind;
    held.sizeText = c.currentStyle.sizeText;
}

}  // namespace brellin
