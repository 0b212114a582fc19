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

#include <cstring>

#include "engine/clusters/Flush.h"

namespace brellin {

namespace {

inline bool isSpace(int b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f'; }
inline bool isQuote(int b) { return b == '"' || b == '\''; }

// Reads the bytes of one tag. Line breaks read from the source go to a
// web-page target at once (ahead of the re-written tag), except while the
// rest of an oversized tag is copied in place.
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
        if ((b == '\r' || b == '\n') && echo_) c_.targetFile.put(b);
        return b;
    }
    // One byte of look-ahead, read again by the next get() (and not echoed twice).
    void unget(int b) {
        saved_ = b;
        hasSaved_ = true;
    }
    // The next byte without echoing it.
    int raw() { return hasSaved_ ? (hasSaved_ = false, saved_) : in_.get(); }
    bool writesToTarget() const { return echo_; }

private:
    Conversion& c_;
    ByteReader& in_;
    bool echo_;
    int saved_ = 0;
    bool hasSaved_ = false;
};

// The tag's text pool: names and values, each NUL-terminated.
struct PoolWriter {
    TagReaderState& t;
    // False when the pool is full. Two bytes stay free: the terminator of
    // this text and the (empty) start of the next one always fit.
    bool append(int b) {
        if (t.tagTextLength >= kTagTextBytes - 2) return false;
        t.tagText[t.tagTextLength++] = static_cast<char>(b);
        return true;
    }
    int start() const { return t.tagTextLength; }
    void terminate() { t.tagText[t.tagTextLength++] = '\0'; }
};

void writeAttributes(ByteWriter& out, const TagReaderState& t, int count) {
    for (int i = 0; i < count; ++i) {
        const TagAttribute& a = t.tagAttributes[i];
        out.put(' ');
        out.write(t.tagText + a.name);
        if (a.bare) continue;
        out.put('=');
        if (isQuote(a.quote)) out.put(a.quote);
        out.write(t.tagText + a.value);
        if (isQuote(a.quote)) out.put(a.quote);
    }
}

// What was taken of the attribute in progress when the tag ran out of room.
// None: the name of the tag is being read; NextAttribute: the blank before
// the next attribute was read.
enum class Partial { None, NextAttribute, Name, Value };

// The part of a tag that did not fit: written (to a web-page target, when
// reading the source) as it stands, from the first byte that did not fit
// through the ">" that ends the tag, after the part that was read. Returns
// false at the end of the stream.
bool carryOverRestOfTag(Conversion& c, TagInput& in, int first, Partial partial = Partial::None) {
    TagReaderState& t = c.tagReader;
    const bool write = in.writesToTarget();
    ByteWriter& out = c.targetFile;
    int quote = 0;
    if (write) {
        releaseHeldCluster(c);
        out.put('<');
        out.write(t.tagName);
        writeAttributes(out, t, t.attributeCount);
        if (partial == Partial::NextAttribute) out.put(' ');
        if (partial == Partial::Name || partial == Partial::Value) {
            // The pool is full; its last byte is free for the terminator.
            const TagAttribute& a = t.tagAttributes[t.attributeCount];
            t.tagText[t.tagTextLength < kTagTextBytes ? t.tagTextLength : kTagTextBytes - 1] = '\0';
            out.put(' ');
            out.write(t.tagText + a.name);
            if (partial == Partial::Value) {
                out.put('=');
                if (isQuote(a.quote)) out.put(a.quote);
                out.write(t.tagText + a.value);
            }
        }
    }
    if (partial == Partial::Value) quote = t.tagAttributes[t.attributeCount].quote;
    t.tagWrittenWhileRead = 1;
    enum class State { Normal, AfterEquals, Quoted } state = isQuote(quote) ? State::Quoted : State::Normal;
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
        if (t.attributeCount >= kTagAttributeSlots) {
            if (b == '=') result = kTagWithAttributes;
            return carryOverRestOfTag(c, in, b, Partial::NextAttribute) ? result : kEndOfFile;
        }
        TagAttribute& a = t.tagAttributes[t.attributeCount];
        a = TagAttribute{};
        a.name = pool.start();

        // The name, up to "=", a blank or ">".
        for (; b != '=' && b != '>' && !isSpace(b); b = in.get()) {
            if (b == ByteReader::kEndOfFile) return kEndOfFile;
            if (b == '/') {  // "/>" after a bare name ends the tag
                const int next = in.get();
                in.unget(next);
                if (next == '>') break;
            }
            if (!pool.append(b)) return carryOverRestOfTag(c, in, b, Partial::Name) ? result : kEndOfFile;
        }
        pool.terminate();
        while (isSpace(b)) b = in.get();
        if (b == ByteReader::kEndOfFile) return kEndOfFile;
        if (b != '=') {
            // An attribute without a value; the byte begins the next one or ends the tag.
            a.bare = 1;
            a.value = a.name + static_cast<int>(std::strlen(t.tagText + a.name));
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
            for (b = in.get(); b != a.quote; b = in.get()) {
                if (b == ByteReader::kEndOfFile) return kEndOfFile;
                if (b == '\n') continue;  // written ahead of the tag
                if (!pool.append(b)) return carryOverRestOfTag(c, in, b, Partial::Value) ? result : kEndOfFile;
            }
        } else {
            for (; !isSpace(b) && b != '>'; b = in.get()) {
                if (b == ByteReader::kEndOfFile) return kEndOfFile;
                if (!pool.append(b)) return carryOverRestOfTag(c, in, b, Partial::Value) ? result : kEndOfFile;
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
    if (t.selfClosing) out.write(t.attributeCount > 0 ? " />" : "/>");
    else out.put('>');
    return 1;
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
    return std::strcmp(n, "br") == 0 || std::strcmp(n, "p") == 0 || std::strcmp(n, "/p") == 0 ||
                   std::strcmp(n, "/div") == 0
               ? 1
               : 0;
}

const char* attributeName(const Conversion& c, int i) { return c.tagReader.tagText + c.tagReader.tagAttributes[i].name; }
const char* attributeValue(const Conversion& c, int i) {
    return c.tagReader.tagText + c.tagReader.tagAttributes[i].value;
}

int findValuedAttribute(const Conversion& c, const char* name) {
    for (int i = 0; i < c.tagReader.attributeCount; ++i)
        if (!c.tagReader.tagAttributes[i].bare && std::strcmp(attributeName(c, i), name) == 0) return i;
    return -1;
}

}  // namespace brellin
