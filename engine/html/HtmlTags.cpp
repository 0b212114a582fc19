// SPDX-License-Identifier: Apache-2.0
// The tag reader: splits a tag into its name and attributes and reports its
// kind; and the writers that put tags, declarations and comments back into a
// web-page target.
//
// The reader follows HTML where a page's markup would otherwise be damaged:
// blanks, tabs and line breaks all separate the name and the attributes; an
// attribute without "=" (<td nowrap>) is an attribute of its own and is
// written back as it was; a ">" inside a quoted value belongs to the value;
// "/>" ends a tag as it does in XHTML (<br/> is a br tag). A tag is written
// back re-serialised: one blank between attributes, each value with the quote
// it had.
#include "engine/html/HtmlTags.h"

#include <cstdio>
#include <cstring>

#include "engine/clusters/Flush.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

inline bool isSpace(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f'; }
inline bool isQuote(int b) { return b == '"' || b == '\''; }

// Reads the bytes of one tag. Line feeds read from the source are kept for
// the re-written tag, which writes them before its ">": a line break inside
// a tag stays inside it (outside, it would be a blank in the page's text).
class TagInput {
public:
    TagInput(Conversion& c, ByteReader& in)
        : c_(c), in_(in), echo_(&in == &c.sourceFile && c.targetFormat == FileFormat::WebPage) {}
    int get() {
        if (hasSaved_) {
            hasSaved_ = false;
            return saved_;
        }
        const int b = in_.get();
        if (b == '\n' && echo_) c_.tagReader.lineBreaks += '\n';
        return b;
    }
    // One byte of look-ahead, read again by the next get() (and not echoed twice).
    void unget(int b) {
        saved_ = b;
        hasSaved_ = true;
    }
    // The next byte without echoing it.
    int raw() { return hasSaved_ ? (hasSaved_ = false, saved_) : in_.get(); }
    // The bytes up to the next `stop` when they and it are in the reader's
    // buffer and hold no line break (which get() would echo): `count` of
    // them at the returned place, taken with the stop byte by take(count).
    // nullptr otherwise, nothing taken.
    const uint8_t* bufferedUpTo(int stop, std::size_t& count) const {
        if (hasSaved_) return nullptr;
        std::size_t available = 0;
        const uint8_t* p = in_.available(available);
        const void* end = available > 0 ? std::memchr(p, stop, available) : nullptr;
        if (end == nullptr) return nullptr;
        count = static_cast<std::size_t>(static_cast<const uint8_t*>(end) - p);
        if (std::memchr(p, '\n', count) != nullptr) return nullptr;
        return p;
    }
    void take(std::size_t count) { in_.skip(count + 1); }
    bool writesToTarget() const { return echo_; }

private:
    Conversion& c_;
    ByteReader& in_;
    bool echo_;
    int saved_ = 0;
    bool hasSaved_ = false;
};

// The tag's text pool: names and values, each NUL-terminated. It grows with
// the tag; its room is kept for the next tag.
[[gnu::noinline]] void growPool(TagReaderState& t) { t.tagText.resize(t.tagText.size() * 2 + 256); }

struct PoolWriter {
    TagReaderState& t;
    void append(int b) {
        if (t.tagTextLength >= static_cast<int>(t.tagText.size())) [[unlikely]]
            growPool(t);
        t.tagText.data()[t.tagTextLength++] = static_cast<char>(b);
    }
    void append(const uint8_t* bytes, std::size_t count) {
        while (static_cast<std::size_t>(t.tagTextLength) + count > t.tagText.size()) growPool(t);
        std::memcpy(t.tagText.data() + t.tagTextLength, bytes, count);
        t.tagTextLength += static_cast<int>(count);
    }
    int start() const { return t.tagTextLength; }
    void terminate() { append('\0'); }
};

// The next attribute slot of the tag, emptied; the list grows as needed.
TagAttribute& nextAttribute(TagReaderState& t) {
    if (t.attributeCount >= static_cast<int>(t.tagAttributes.size())) t.tagAttributes.resize(t.tagAttributes.size() * 2 + 16);
    TagAttribute& a = t.tagAttributes[t.attributeCount];
    a = TagAttribute{};
    return a;
}

void writeAttributes(ByteWriter& out, const TagReaderState& t, int count) {
    for (int i = 0; i < count; ++i) {
        const TagAttribute& a = t.tagAttributes[i];
        out.put(' ');
        out.write(t.tagText.data() + a.name);
        if (a.bare) continue;
        out.put('=');
        if (isQuote(a.quote)) out.put(a.quote);
        out.write(t.tagText.data() + a.value);
        if (isQuote(a.quote)) out.put(a.quote);
    }
}

// A tag name longer than the name field: the tag is written (to a web-page
// target, when reading the source) as it stands, from the part of the name
// that was read through the ">" that ends the tag. Returns false at the end
// of the stream.
bool carryOverRestOfTag(Conversion& c, TagInput& in, int first) {
    TagReaderState& t = c.tagReader;
    const bool write = in.writesToTarget();
    ByteWriter& out = c.targetFile;
    int quote = 0;
    if (write) {
        releaseHeldCluster(c);
        out.put('<');
        out.write(t.tagName);
    }
    t.tagWrittenWhileRead = 1;
    enum class State { Normal, AfterEquals, Quoted } state = State::Normal;
    for (int b = first;; b = in.raw()) {
        if (b == ByteReader::kEndOfFile) return false;
        if (write) out.put(b);
        switch (state) {
            case State::Normal:
                if (b == '>') return true;
                if (b == '=') state = State::AfterEquals;
                break;
            case State::AfterEquals:
                if (b == '>') return true;
                if (isQuote(b)) {
                    quote = b;
                    state = State::Quoted;
                } else if (!isSpace(b)) {
                    state = State::Normal;
                }
                break;
            case State::Quoted:
                if (b == quote) state = State::Normal;
                break;
        }
    }
}

}  // namespace

void releaseHeldCluster(Conversion& c) {
    if (c.holdCluster != 1) return;
    c.holdCluster = 0;
    flushClusterIfAny(c);
}

StatusCode readTag(Conversion& c, ByteReader& stream) {
    TagReaderState& t = c.tagReader;
    TagInput in(c, stream);
    t.attributeCount = 0;
    t.tagTextLength = 0;
    t.selfClosing = 0;
    t.tagWrittenWhileRead = 0;
    t.lineBreaks.clear();
    StatusCode result = kSimpleTag;

    // Before the name.
    int b = in.get();
    while (b == ' ') b = in.get();
    if (b == ByteReader::kEndOfFile) return kEndOfFile;
    if (b == '!') {
        // A declaration or a comment: left for the copiers, which write it
        // whole, from after "<!".
        const int first = stream.get();
        if (first != '-') {
            stream.unget(first);
            return kDoctypeTag;
        }
        const int second = stream.get();
        stream.unget(second);
        stream.unget('-');
        return second == '-' ? kCommentTag : kDoctypeTag;
    }

    // The name.
    const bool closing = b == '/';
    if (closing) result = kClosingTag;
    int nameLength = 0;
    for (;; b = in.get()) {
        if (b == ByteReader::kEndOfFile) {
            t.tagName[nameLength] = '\0';
            return kEndOfFile;
        }
        if (b == '>') {
            t.tagName[nameLength] = '\0';
            return result;
        }
        if (isSpace(b)) {
            if (closing) continue;  // </p > is the closing tag /p
            break;
        }
        if (b == '/' && nameLength > 0) {
            const int next = in.get();
            if (next == '>') {  // <br/>
                t.tagName[nameLength] = '\0';
                t.selfClosing = 1;
                return result;
            }
            if (next == ByteReader::kEndOfFile) {
                t.tagName[nameLength] = '\0';
                return kEndOfFile;
            }
            in.unget(next);
        }
        if (nameLength >= kTagNameBytes - 1) {
            t.tagName[nameLength] = '\0';
            return carryOverRestOfTag(c, in, b) ? result : kEndOfFile;
        }
        t.tagName[nameLength++] = static_cast<char>(b);
    }
    t.tagName[nameLength] = '\0';

    // The attributes.
    PoolWriter pool{t};
    for (;;) {
        b = in.get();
        while (isSpace(b)) b = in.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b == '>') return result;
        if (b == '/') {
            const int next = in.get();
            if (next == '>') {
                t.selfClosing = 1;
                return result;
            }
            if (next == ByteReader::kEndOfFile) return kEndOfFile;
            in.unget(next);
        }
        TagAttribute& a = nextAttribute(t);
        a.name = pool.start();

        // The name, up to "=", a blank or ">".
        for (; b != '=' && b != '>' && !isSpace(b); b = in.get()) {
            if (b == ByteReader::kEndOfFile) return kEndOfFile;
            if (b == '/') {  // "/>" after a bare name ends the tag
                const int next = in.get();
                in.unget(next);
                if (next == '>') break;
            }
            pool.append(b);
        }
        pool.terminate();
        while (isSpace(b)) b = in.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b != '=') {
            // An attribute without a value; the byte begins the next one or ends the tag.
            a.bare = 1;
            a.value = a.name + static_cast<int>(std::strlen(t.tagText.data() + a.name));
            ++t.attributeCount;
            in.unget(b);
            continue;
        }
        result = kTagWithAttributes;

        // The value.
        b = in.get();
        while (isSpace(b)) b = in.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        a.value = pool.start();
        if (b == '>') {  // name= with nothing after it
            pool.terminate();
            ++t.attributeCount;
            return result;
        }
        bool endsTag = false;
        if (isQuote(b)) {
            a.quote = b;
            // Mostly a face or size in the buffered bytes: one scan and one copy.
            std::size_t count = 0;
            if (const uint8_t* value = in.bufferedUpTo(b, count)) {
                pool.append(value, count);
                in.take(count);
            } else {
                for (b = in.get(); b != a.quote; b = in.get()) {
                    if (b == ByteReader::kEndOfFile) return kEndOfFile;
                    if (b == '\n') continue;  // written before the tag's ">"
                    pool.append(b);
                }
            }
            b = a.quote;
        } else {
            for (; !isSpace(b) && b != '>'; b = in.get()) {
                if (b == ByteReader::kEndOfFile) return kEndOfFile;
                pool.append(b);
            }
            endsTag = b == '>';
        }
        pool.terminate();
        ++t.attributeCount;
        if (endsTag) return result;
    }
}

int writeTag(Conversion& c) {
    if (c.targetFormat != FileFormat::WebPage) return 0;
    TagReaderState& t = c.tagReader;
    ByteWriter& out = c.targetFile;
    if (c.holdCluster == 1) {
        releaseHeldCluster(c);
        if (t.heldClosingTag[0] != '\0') {
            out.put('<');
            out.write(t.heldClosingTag);
            out.put('>');
        }
    }
    if (t.tagWrittenWhileRead) return 1;
    out.put('<');
    out.write(t.tagName);
    writeAttributes(out, t, t.attributeCount);
    out.write(t.lineBreaks.c_str());
    if (t.breakLine && t.lineBreaks.empty()) out.put('\n');
    t.breakLine = 0;
    if (t.selfClosing) out.write(t.attributeCount > 0 ? " />" : "/>");
    else out.put('>');
    return 1;
}

namespace {

// Copies at most size - 1 bytes of the text and terminates.
void copyName(char* to, int size, const std::string& from) {
    const std::size_t length = from.size() < static_cast<std::size_t>(size - 1) ? from.size() : size - 1;
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

}  // namespace

void writeHeldStyledTags(Conversion& c, bool withTargetFont) {
    if (c.heldTagCount == 0) return;
    if (c.targetFormat != FileFormat::WebPage) {
        c.heldTagCount = 0;
        c.styleKind = 0;
        return;
    }
    ByteWriter& out = c.targetFile;
    for (int i = 0; i < c.heldTagCount; ++i) {
        const HeldStyledTag& held = c.heldStyledTags[static_cast<std::size_t>(i)];
        if (withTargetFont && held.styleKind != 0) {
            // Written by the saved-tag writer: the target's font in place of
            // the source's, the other attributes kept.
            SavedStyledTag& saved = c.savedStyledTag;
            copyName(saved.name, kTagNameBytes, held.name);
            saved.text = held.text;
            saved.attributes.clear();
            for (const TagAttribute& a : held.attributes)
                saved.attributes.push_back(
                    SavedAttribute{saved.text.data() + a.name, saved.text.data() + a.value, a.quote, a.bare});
            saved.attributeCount = static_cast<int>(saved.attributes.size());
            c.styleKind = held.styleKind;
            // The size of the tag's own style, not of the tags inside it.
            char size[kSizeTextBytes];
            std::memcpy(size, c.currentStyle.sizeText, sizeof size);
            copyName(c.currentStyle.sizeText, kSizeTextBytes, held.sizeText);
            writeSavedStyledTag(c);
            std::memcpy(c.currentStyle.sizeText, size, sizeof size);
            continue;
        }
        out.put('<');
        out.write(held.name.c_str());
        for (const TagAttribute& a : held.attributes) {
            out.put(' ');
            out.write(held.text.data() + a.name);
            if (a.bare) continue;
            out.put('=');
            if (isQuote(a.quote)) out.put(a.quote);
            out.write(held.text.data() + a.value);
            if (isQuote(a.quote)) out.put(a.quote);
        }
        if (held.selfClosing) out.write(held.attributes.empty() ? "/>" : " />");
        else out.put('>');
    }
    c.heldTagCount = 0;
    c.styleKind = 0;
}

StatusCode copyDeclaration(Conversion& c) {
    releaseHeldCluster(c);
    const bool write = c.targetFormat == FileFormat::WebPage;
    ByteWriter& out = c.targetFile;
    if (write) out.write("<!");
    for (;;) {
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (write) out.put(b);
        if (b == '>') return kTagCopied;
    }
}

StatusCode copyComment(Conversion& c) {
    releaseHeldCluster(c);
    const bool write = c.targetFormat == FileFormat::WebPage;
    ByteWriter& out = c.targetFile;
    int* before = c.tagReader.commentBefore;
    if (write) out.write("<!");
    for (;;) {
        const int b = c.sourceFile.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (write) out.put(b);
        if (b == '>' && before[0] == '-' && before[1] == '-') return kTagCopied;
        before[0] = before[1];
        before[1] = b;
    }
}

int isLineBreakTag(const Conversion& c) {
    const char* n = c.tagReader.tagName;
    return isNamed(n, "br") || isNamed(n, "p") || isNamed(n, "/p") || isNamed(n, "/div") ? 1 : 0;
}

const char* attributeName(const Conversion& c, int i) {
    return c.tagReader.tagText.data() + c.tagReader.tagAttributes[i].name;
}
const char* attributeValue(const Conversion& c, int i) {
    return c.tagReader.tagText.data() + c.tagReader.tagAttributes[i].value;
}


int findValuedAttribute(const Conversion& c, const char* name) {
    for (int i = 0; i < c.tagReader.attributeCount; ++i)
        if (!c.tagReader.tagAttributes[i].bare && isNamed(attributeName(c, i), name)) return i;
    return -1;
}

}  // namespace brellin
