// SPDX-License-Identifier: Apache-2.0
// The style-rule parser shared by style blocks and external stylesheets, the
// style table it fills and the look-ups of the body loop.
//
// The parser reads a byte at a time and keeps only font-family declarations
// of rules whose selector the table can hold: a tag, a class, a tag with a
// class, an id, or a tag with an id. A rule with any other selector (child,
// sibling, descendant, attribute selectors) is read over with its block, and
// reading goes on.
// Property names match in any case; the value of font-family is kept as
// written (quotes and lists are read where a style is applied). Blocks of
// @media and @supports hold rules; other at-rules are read over.
#include "engine/html/StyleSheets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/html/HtmlTags.h"

namespace brellin {

namespace {

bool equalIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        int x = static_cast<unsigned char>(a[i]);
        int y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x |= 0x20;
        if (y >= 'A' && y <= 'Z') y |= 0x20;
        if (x != y) return false;
    }
    return i == a.size() && b[i] == '\0';
}

bool isNameByte(int b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
           b >= 0x80;
}

bool isBlank(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f'; }

std::string trimmed(const std::string& text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && isBlank(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && isBlank(static_cast<unsigned char>(text[to - 1]))) --to;
    return text.substr(from, to - from);
}

std::string lowerCase(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch | 0x20);
    return text;
}

// Splits a selector the table can hold into its tag (lower case) and class.
// False for any other selector.
bool splitSelector(const std::string& selector, std::string& tag, std::string& className, std::string& id) {
    id.clear();
    const std::size_t hash = selector.find('#');
    if (hash != std::string::npos) {
        tag = lowerCase(selector.substr(0, hash));
        id = selector.substr(hash + 1);
        className.clear();
        if (id.empty()) return false;
        for (const char ch : tag)
            if (!isNameByte(static_cast<unsigned char>(ch))) return false;
        for (const char ch : id)
            if (!isNameByte(static_cast<unsigned char>(ch))) return false;
        return true;
    }
    const std::size_t dot = selector.find('.');
    tag = lowerCase(selector.substr(0, dot));
    className = dot == std::string::npos ? std::string() : selector.substr(dot + 1);
    if (tag.empty() && className.empty()) return false;
    if (dot != std::string::npos && className.empty()) return false;
    for (const char ch : tag)
        if (!isNameByte(static_cast<unsigned char>(ch))) return false;
    for (const char ch : className)
        if (!isNameByte(static_cast<unsigned char>(ch))) return false;
    return true;
}

// One rule parser over a stream. A style block of the source copies every
// byte to a web-page target and re-writes its tags; a stylesheet file copies
// nothing.
class RuleParser {
public:
    RuleParser(Conversion& c, ByteReader& in, bool styleBlock)
        : c_(c), in_(in), styleBlock_(styleBlock), copy_(styleBlock && c.targetFormat == FileFormat::WebPage) {}

    StatusCode run() {
        for (;;) {
            const int b = in_.get();
            if (b == ByteReader::kEndOfFile) return kEndOfFile;
            if (inComment_) {
                put(b);
                if (b == '*') {
                    const int next = in_.get();
                    if (next == '/') {
                        put(next);
                        inComment_ = false;
                    } else {
                        in_.unget(next);
                    }
                }
                continue;
            }
            if (b == '<' && quote_ == 0) {
                const StatusCode s = tag();
                if (s != kTagCopied) return s;
                continue;
            }
            if (b == '/' && quote_ == 0) {
                put(b);
                const int next = in_.get();
                if (next == '*') {
                    put(next);
                    inComment_ = true;
                } else {
                    in_.unget(next);
                    byte(b);
                }
                continue;
            }
            put(b);
            byte(b);
        }
    }

private:
    enum class Mode { Selector, Property, Value, Skip };

    void put(int b) {
        if (copy_) c_.targetFile.put(b);
    }

    // After "<": the comment marks that wrap the rules, or a tag.
    // kTagCopied to go on, or the parse's result.
    StatusCode tag() {
        const int next = in_.get();
        if (next == '!') {
            put('<');
            put('!');
            int b = in_.get();
            while (b == '-' || b == ' ' || b == '\n' || b == '\r') {
                put(b);
                b = in_.get();
            }
            in_.unget(b);
            return kTagCopied;
        }
        in_.unget(next);
        const StatusCode s = readTag(c_, in_);
        if (s == kEndOfFile) return kEndOfFile;
        if (s == kCommentTag || s == kDoctypeTag) {
            // "< !": only the source has copiers; a stylesheet file reads over it.
            if (styleBlock_) return s == kCommentTag ? copyComment(c_) : copyDeclaration(c_);
            return kTagCopied;
        }
        if (styleBlock_) writeTag(c_);
        if (s == kClosingTag && isNamed(c_.tagReader.tagName, "/style")) return kClosingTag;
        return kTagCopied;
    }

    void byte(int b) {
        switch (mode_) {
            case Mode::Selector: selectorByte(b); break;
            case Mode::Property: propertyByte(b); break;
            case Mode::Value: valueByte(b); break;
            case Mode::Skip: skipByte(b); break;
        }
    }

    void endSelector() {
        const std::string selector = trimmed(selector_);
        selector_.clear();
        std::string tag;
        std::string className;
        std::string id;
        if (splitSelector(selector, tag, className, id)) {
            selectors_.push_back(StyleRule{tag, className, std::string(), id});
        } else if (!selector.empty() && selector != "-->" && selector != "<!--") {
            unholdable_ = true;
        }
    }

    void endRule() {
        mode_ = Mode::Selector;
        selectors_.clear();
        selector_.clear();
        unholdable_ = false;
        property_.clear();
        value_.clear();
        quote_ = 0;
    }

    void selectorByte(int b) {
        if (b == '{') {
            const std::string text = trimmed(selector_);
            if (!text.empty() && text[0] == '@') {
                const std::string at = lowerCase(text);
                selector_.clear();
                // Rules inside @media and @supports count; the blocks of
                // other at-rules (@font-face, @page) are read over.
                if (at.rfind("@media", 0) != 0 && at.rfind("@supports", 0) != 0) {
                    mode_ = Mode::Skip;
                    skipDepth_ = 1;
                }
                return;
            }
            endSelector();
            mode_ = selectors_.empty() ? Mode::Skip : Mode::Property;
            skipDepth_ = 1;
            property_.clear();
        } else if (b == ',') {
            endSelector();
        } else if (b == ';' && !trimmed(selector_).empty() && trimmed(selector_)[0] == '@') {
            selector_.clear();  // @import, @charset
        } else if (b == '}') {
            selector_.clear();  // the end of an @media block
        } else {
            selector_ += static_cast<char>(b);
        }
    }

    void skipByte(int b) {
        if (quote_ != 0) {
            if (b == quote_) quote_ = 0;
            return;
        }
        if (b == '"' || b == '\'') quote_ = b;
        else if (b == '{') ++skipDepth_;
        else if (b == '}' && --skipDepth_ == 0) endRule();
    }

    void propertyByte(int b) {
        if (b == ':') {
            mode_ = Mode::Value;
            value_.clear();
            quote_ = 0;
        } else if (b == '}') {
            endRule();
        } else if (b == ';') {
            property_.clear();
        } else if (!isBlank(b)) {
            property_ += static_cast<char>(b);
        }
    }

    void valueByte(int b) {
        if (quote_ != 0) {
            if (b == quote_) quote_ = 0;
            value_ += static_cast<char>(b);
            return;
        }
        if (b == '"' || b == '\'') quote_ = b;
        if (b == ';' || b == '}') {
            if (equalIgnoringCase(property_, "font-family")) {
                const std::string family = trimmed(value_);
                for (StyleRule rule : selectors_) {
                    rule.family = family;
                    c_.styleTable.rules.push_back(std::move(rule));
                }
            }
            property_.clear();
            value_.clear();
            mode_ = Mode::Property;
            if (b == '}') endRule();
            return;
        }
        value_ += static_cast<char>(b);
    }

    Conversion& c_;
    ByteReader& in_;
    const bool styleBlock_;
    const bool copy_;
    bool inComment_ = false;
    Mode mode_ = Mode::Selector;
    int quote_ = 0;
    int skipDepth_ = 0;
    bool unholdable_ = false;
    std::string selector_;
    std::vector<StyleRule> selectors_;
    std::string property_;
    std::string value_;
};

}  // namespace

void clearStyleTable(Conversion& c) { c.styleTable.rules.clear(); }

StatusCode parseStyleBlock(Conversion& c) { return RuleParser(c, c.sourceFile, true).run(); }

StatusCode parseStylesheetFile(Conversion& c, ByteReader& file) { return RuleParser(c, file, false).run(); }

StatusCode loadExternalStylesheet(Conversion& c) {
    // Opened without waiting for a writer and read only when it is a regular
    // file, so that a FIFO put in its place after set-up's check cannot hang
    // the run.
    const int fd = ::open(c.stylesheetPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return kNoStyleSheetFile;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoStyleSheetFile;
    }
    ByteReader file;
    file.adopt(fd);
    // The whole file; a closing style tag in it ends one parse only.
    while (parseStylesheetFile(c, file) != kEndOfFile) {
    }
    file.close();
    return kTagCopied;
}

int isStyleSelector(const Conversion& c, const char* tag) {
    for (const StyleRule& rule : c.styleTable.rules)
        if (rule.className.empty() && rule.id.empty() && !rule.tag.empty() && equalIgnoringCase(rule.tag, tag))
            return 1;
    return 0;
}

int lookupIdStyleFace(Conversion& c, const char* tag, const char* id) {
    if (tag == nullptr || id == nullptr || id[0] == '\0') return 0;
    // Ids match as written; of the rules for this id the later wins.
    const StyleRule* best = nullptr;
    for (const StyleRule& rule : c.styleTable.rules) {
        if (rule.id.empty() || rule.id != id) continue;
        if (!rule.tag.empty() && !equalIgnoringCase(rule.tag, tag)) continue;
        best = &rule;
    }
    if (best == nullptr) return 0;
    std::snprintf(c.pendingFace, kPendingFaceBytes, "%s", best->family.c_str());
    return 1;
}

int lookupStyleFace(Conversion& c, const char* tag, const char* className) {
    if (tag == nullptr || tag[0] == '\0') return 0;
    if (className == nullptr) className = "";
    // The classes of the class attribute, separated by blanks.
    auto hasClass = [&](const std::string& name) {
        const char* p = className;
        for (;;) {
            while (isBlank(static_cast<unsigned char>(*p))) ++p;
            if (*p == '\0') return false;
            const char* end = p;
            while (*end != '\0' && !isBlank(static_cast<unsigned char>(*end))) ++end;
            if (static_cast<std::size_t>(end - p) == name.size() &&
                equalIgnoringCase(name, std::string(p, end).c_str()))
                return true;
            p = end;
        }
    };
    // As a browser decides: of the rules that apply, a class outweighs a
    // tag, and of equal weight the later rule wins.
    const StyleRule* best = nullptr;
    int bestWeight = -1;
    for (const StyleRule& rule : c.styleTable.rules) {
        if (!rule.id.empty()) continue;
        if (!rule.tag.empty() && !equalIgnoringCase(rule.tag, tag)) continue;
        if (!rule.className.empty() && !hasClass(rule.className)) continue;
        const int weight = (rule.className.empty() ? 0 : 10) + (rule.tag.empty() ? 0 : 1);
        if (weight >= bestWeight) {
            best = &rule;
            bestWeight = weight;
        }
    }
    if (best == nullptr) return 0;
    std::snprintf(c.pendingFace, kPendingFaceBytes, "%s", best->family.c_str());
    return 1;
}

}  // namespace brellin
