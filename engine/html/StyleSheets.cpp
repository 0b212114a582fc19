// The style-rule parser shared by style blocks and external stylesheets, the
// style table it fills and the look-ups of the body loop.
//
// The parser reads a byte at a time and keeps only font-family declarations.
// It is deliberately small: comments, selector lists and declarations are
// understood; at-rules, child selectors and other CSS are read over (a ">"
// outside a tag ends the parse, which is where the comment wrapping a page's
// rules closes).
#include "engine/html/StyleSheets.h"

#include <cstring>

#include "engine/html/HtmlTags.h"

namespace brellin {

namespace {

inline constexpr int kRuleSelectorSlots = 10;   // the tenth is overwritten and never stored
inline constexpr int kCountedSelectors = 9;
inline constexpr int kSelectorTextBytes = 90;   // 89 characters and NUL
inline constexpr int kDeclarationBytes = 29;    // property or value: 28 characters and NUL

// Copies at most size - 1 bytes of [from, from + length) and terminates.
void copyBounded(char* to, int size, const char* from, int length) {
    if (length > size - 1) length = size - 1;
    std::memcpy(to, from, static_cast<std::size_t>(length));
    to[length] = '\0';
}

// Slot of `name` among names 1..count, or 0.
int findName(const char (*names)[kStyleNameBytes], int count, const char* name) {
    for (int i = 1; i <= count; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return 0;
}

// Slot of a name, written into the next free slot when new. Beyond the
// counted slots every new name lands in the last slot, which no look-up reaches.
int findOrAddName(char (*names)[kStyleNameBytes], int& count, const char* name) {
    const int found = findName(names, count, name);
    if (found != 0) return found;
    const int slot = count + 1;
    copyBounded(names[slot], kStyleNameBytes, name, static_cast<int>(std::strlen(name)));
    if (count < kCountedStyleNames) ++count;
    return slot;
}

void storeFontFamily(StyleTable& table, const char* selector, const char* family) {
    const char* dot = std::strchr(selector, '.');
    const int tagLength = dot != nullptr ? static_cast<int>(dot - selector) : static_cast<int>(std::strlen(selector));
    char tag[kStyleNameBytes];
    copyBounded(tag, kStyleNameBytes, selector, tagLength);
    char className[kStyleNameBytes] = "";
    if (dot != nullptr) copyBounded(className, kStyleNameBytes, dot + 1, static_cast<int>(std::strlen(dot + 1)));

    const int row = tag[0] == '\0' ? 0 : findOrAddName(table.selectorTags, table.selectorTagCount, tag);
    const int column = className[0] == '\0' ? 0 : findOrAddName(table.classNames, table.classNameCount, className);
    copyBounded(table.cells[row][column], kStyleCellBytes, family, static_cast<int>(std::strlen(family)));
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
            if (b == '*') {
                put(b);
                const int next = in_.get();
                if (next == '/') {
                    put(next);
                    inComment_ = false;
                } else {
                    in_.unget(next);
                }
                continue;
            }
            if (inComment_) {
                put(b);
                continue;
            }
            if (b == '<') {
                const StatusCode s = tag();
                if (s != kTagCopied) return s;
                continue;
            }
            if (b == '>') {
                put(b);
                return kTagCopied;
            }
            if (b < 32) {
                put(b);
                continue;
            }
            if (b == '/') {
                put(b);
                const int next = in_.get();
                if (next == '*') {
                    put(next);
                    inComment_ = true;
                } else {
                    in_.unget(next);
                }
                continue;
            }
            put(b);
            if (inSelector_) selectorByte(b);
            else if (inValue_) valueByte(b);
            else propertyByte(b);
        }
    }

private:
    void put(int b) {
        if (copy_) c_.targetFile.put(b);
    }

    // After "<": an opening comment mark that wraps the rules, or a tag.
    // kTagCopied to go on, or the parse's result.
    StatusCode tag() {
        const int next = in_.get();
        if (next == '!') {
            put('<');
            put('!');
            int b = in_.get();
            while (b == '-' || b == ' ' || b == '\n') {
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
        if (s == kClosingTag && std::strcmp(c_.tagReader.tagName, "/style") == 0) return kClosingTag;
        return kTagCopied;
    }

    void endSelector() {
        selectors_[selectorCount_][selectorLength_] = '\0';
        selectorLength_ = 0;
        if (selectorCount_ < kCountedSelectors) ++selectorCount_;
    }

    void endRule() {
        inSelector_ = true;
        inValue_ = false;
        fontFamily_ = false;
        selectorCount_ = 0;
        selectorLength_ = 0;
        propertyLength_ = 0;
    }

    void endDeclaration() {
        value_[valueLength_] = '\0';
        inValue_ = false;
        if (fontFamily_) {
            for (int i = 0; i < selectorCount_; ++i) storeFontFamily(c_.styleTable, selectors_[i], value_);
        }
        fontFamily_ = false;
        propertyLength_ = 0;
    }

    void selectorByte(int b) {
        if (b == '{') {
            endSelector();
            inSelector_ = false;
            propertyLength_ = 0;
        } else if (b == ' ') {
        } else if (b == ',') {
            endSelector();
        } else if (selectorLength_ >= kSelectorTextBytes - 1) {
            endSelector();
        } else {
            selectors_[selectorCount_][selectorLength_++] = static_cast<char>(b);
        }
    }

    void valueByte(int b) {
        if (b == '"') return;
        if (b == ';' || b == '}') {
            endDeclaration();
            if (b == '}') endRule();
            return;
        }
        if (b == ' ' && valueLength_ == 0) return;
        if (valueLength_ < kDeclarationBytes - 1) value_[valueLength_++] = static_cast<char>(b);
    }

    void propertyByte(int b) {
        if (b == ':') {
            property_[propertyLength_] = '\0';
            inValue_ = true;
            valueLength_ = 0;
            fontFamily_ = std::strcmp(property_, "font-family") == 0;
        } else if (b <= 32) {
        } else if (b == '}') {
            endRule();
        } else if (propertyLength_ < kDeclarationBytes - 1) {
            property_[propertyLength_++] = static_cast<char>(b);
        }
    }

    Conversion& c_;
    ByteReader& in_;
    const bool styleBlock_;
    const bool copy_;
    bool inComment_ = false;
    bool inSelector_ = true;
    bool inValue_ = false;
    bool fontFamily_ = false;
    char selectors_[kRuleSelectorSlots][kSelectorTextBytes] = {};
    int selectorCount_ = 0;
    int selectorLength_ = 0;
    char property_[kDeclarationBytes] = {};
    int propertyLength_ = 0;
    char value_[kDeclarationBytes] = {};
    int valueLength_ = 0;
};

}  // namespace

void clearStyleTable(Conversion& c) {
    StyleTable& t = c.styleTable;
    for (auto& row : t.cells)
        for (auto& cell : row) cell[0] = '\0';
    t.selectorTagCount = 0;
    t.classNameCount = 0;
}

StatusCode parseStyleBlock(Conversion& c) { return RuleParser(c, c.sourceFile, true).run(); }

StatusCode parseStylesheetFile(Conversion& c, ByteReader& file) { return RuleParser(c, file, false).run(); }

StatusCode loadExternalStylesheet(Conversion& c) {
    ByteReader file;
    if (!file.open(c.stylesheetPath.c_str())) return kNoStyleSheetFile;
    // The whole file. A ">" (a child selector) ends one parse; the rule it
    // stands in is read over through its "}" and the parse begins again, so
    // the rules after it still count and its declarations go to no selector.
    while (parseStylesheetFile(c, file) != kEndOfFile) {
        int b = file.get();
        while (b != '}' && b != ByteReader::kEndOfFile) b = file.get();
        if (b == ByteReader::kEndOfFile) break;
    }
    file.close();
    return kTagCopied;
}

int isStyleSelector(const Conversion& c, const char* tag) {
    const StyleTable& t = c.styleTable;
    return findName(t.selectorTags, t.selectorTagCount, tag) != 0 ? 1 : 0;
}

int lookupStyleFace(Conversion& c, const char* tag, const char* className) {
    const StyleTable& t = c.styleTable;
    if (tag == nullptr || tag[0] == '\0') return 0;
    const int row = findName(t.selectorTags, t.selectorTagCount, tag);
    int column = 0;
    if (className != nullptr && className[0] != '\0') {
        column = findName(t.classNames, t.classNameCount, className);
        if (column == 0) return 0;
    }
    const char* cell = t.cells[row][column];
    if (cell[0] == '\0') return 0;
    copyBounded(c.pendingFace, kPendingFaceBytes, cell, static_cast<int>(std::strlen(cell)));
    return 1;
}

}  // namespace brellin
