// SPDX-License-Identifier: Apache-2.0
#include "engine/package/XmlScanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "engine/io/Utf8.h"
#include "engine/package/PackageLibraries.h"

namespace brellin {

namespace {

// Reads one XML part, from a package entry or from memory, as a stream of tokens (start tag, end
// tag, text, markup) while checking well-formedness itself, and feeds the same bytes to a libxml2
// push parser whose verdict is asked for when the part ends. open or openMemory comes first: it
// loads the libraries and, through transcodeIfNeeded, turns a non-UTF-8 part into UTF-8. Each next
// scans one token in buffer_, calling fill for more bytes, which feeds the parser check and runs
// the character checks once per arrived stretch. The first problem is kept in problem_ and ends
// scanning; text, attributes and readSubtree decode the current token lazily.
constexpr std::size_t kReadBytes = 64u << 10;
// The consumed front of the buffer is dropped once it is this long.
constexpr std::size_t kCompactFrom = 256u << 10;

// Byte tables for XML names: which bytes may start a name and which may continue one. Every byte
// from 0x80 counts as a letter, so a multi-byte UTF-8 name passes byte by byte without decoding,
// and the colon is a letter, so "w:p" is scanned as one name.
struct NameTable {
    bool start[256] = {};
    bool part[256] = {};
    constexpr NameTable() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
            start[c] = letter;
            part[c] = letter || (c >= '0' && c <= '9') || c == '.' || c == '-';
        }
    }
};
constexpr NameTable kNames;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The part after the first colon: "w:p" gives "p", and a name with no colon is returned whole.
std::string_view localOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The characters XML 1.0 allows: tab, newline and carriage return, then all else from U+0020
// except the surrogates D800 to DFFF and U+FFFE and U+FFFF, up to U+10FFFF.
bool isXmlCharacter(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Case folds only ASCII letters; bytes from 0x80 must match exactly, which is enough for encoding
// names such as "UTF-8" against "utf-8".
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The value of a pseudo-attribute of an XML declaration ("" when absent).
std::string_view declarationValue(std::string_view declaration, std::string_view name, std::size_t* at = nullptr) {
    // A match counts only with a blank before it, so the name is not taken from inside another
    // word; a rejected match resumes searching after it. For `version="1.0" encoding='UTF-16'`
    // this returns UTF-16, and *at is the offset of its U. A value whose closing quote is missing
    // gives "".
    std::size_t from = 0;
    for (;;) {
        const std::size_t i = declaration.find(name, from);
        if (i == std::string_view::npos) return {};
        std::size_t j = i + name.size();
        from = j;
        if (i == 0 || !isBlank(declaration[i - 1])) continue;
        while (j < declaration.size() && isBlank(declaration[j])) ++j;
        if (j >= declaration.size() || declaration[j] != '=') continue;
        ++j;
        while (j < declaration.size() && isBlank(declaration[j])) ++j;
        if (j >= declaration.size() || (declaration[j] != '"' && declaration[j] != '\'')) continue;
        const std::size_t close = declaration.find(declaration[j], j + 1);
        if (close == std::string_view::npos) return {};
        if (at != nullptr) *at = j + 1;
        return declaration.substr(j + 1, close - j - 1);
    }
}

// The value of a character reference's digits, or -1.
long referenceValue(std::string_view digits, bool hex) {
    // At most eight digits, so a long run of digits is refused before v can grow past what a
    // character needs. Hex digits are accepted only when hex is set; "1F600" in hex gives 128512.
    if (digits.empty() || digits.size() > 8) return -1;
    long v = 0;
    for (char h : digits) {
        int d;
        if (h >= '0' && h <= '9') d = h - '0';
        else if (hex && h >= 'a' && h <= 'f') d = h - 'a' + 10;
        else if (hex && h >= 'A' && h <= 'F') d = h - 'A' + 10;
        else return -1;
        v = v * (hex ? 16 : 10) + d;
    }
    return v;
}

}  // namespace

// libxml2's push parser over the same bytes, with no content handlers: it
// builds nothing and only checks. A document type declaration is parsed but
// nothing of it is kept (no entity is declared, no external subset loaded),
// so an entity reference is an error, never an expansion.
class XmlScanner::ParserCheck {
public:
    // The SAX handler is zeroed except for the SAX2 marker and serror, so libxml2 calls no content
    // callback and only reports errors; `this` is the user data that onError gets back.
    // XML_PARSE_NONET keeps the parser off the network. When the libraries cannot be loaded,
    // error_ holds the reason and context_ stays null, and feed and finish then do nothing, since
    // both stop on a non-empty error_.
    ParserCheck() {
        if (!loadPackageLibraries(error_)) return;
        xmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.serror = &ParserCheck::onError;
        context_ = libxml2().xmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr);
        if (context_ != nullptr) libxml2().xmlCtxtUseOptions(context_, XML_PARSE_NONET);
        else error_ = "the XML parser could not be started";
    }
    ~ParserCheck() {
        if (context_ == nullptr) return;
        // A document type declaration's entities are kept in a document the
        // parser makes for them; the context does not free it.
        if (context_->myDoc != nullptr) libxml2().xmlFreeDoc(context_->myDoc);
        context_->myDoc = nullptr;
        libxml2().xmlFreeParserCtxt(context_);
    }
    ParserCheck(const ParserCheck&) = delete;
    ParserCheck& operator=(const ParserCheck&) = delete;

    // xmlParseChunk takes an int size, so the bytes go in pieces of at most 1 GiB (3 GiB is fed as
    // three pieces). Feeding stops at the first error, so later bytes are not parsed.
    void feed(const char* bytes, std::size_t size) {
        while (error_.empty() && size > 0) {
            const int piece = static_cast<int>(std::min<std::size_t>(size, 1u << 30));
            libxml2().xmlParseChunk(context_, bytes, piece, 0);
            bytes += piece;
            size -= static_cast<std::size_t>(piece);
            note();
        }
    }
    // Runs at most once and not after an error. The terminating call makes libxml2 judge the end
    // of the document, for example an element left open.
    void finish() {
        if (finished_ || !error_.empty()) return;
        finished_ = true;
        libxml2().xmlParseChunk(context_, nullptr, 0, 1);
        note();
    }
    bool finished() const { return finished_; }
    const std::string& error() const { return error_; }

private:
    // Keeps only the first error of level XML_ERR_ERROR or above; warnings are ignored. Trailing
    // newlines and spaces are cut from libxml2's message before the line number is added.
    static void onError(void* self, xmlError* e) {
        auto* check = static_cast<ParserCheck*>(self);
        if (check->error_.empty() && e != nullptr && e->level >= XML_ERR_ERROR) {
            std::string message = e->message != nullptr ? e->message : "an error";
            while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
            check->error_ = message + " (line " + std::to_string(e->line) + ")";
        }
    }
    // Covers a chunk after which the context is marked not well-formed while no error reached
    // onError, so a refusal is never lost.
    void note() {
        if (error_.empty() && context_->wellFormed == 0) error_ = "the XML parser refused it";
    }

    xmlParserCtxtPtr context_ = nullptr;
    std::string error_;
    bool finished_ = false;
};

// The parser check exists from construction on, so it sees every byte that fill or openMemory
// brings in, from the first.
XmlScanner::XmlScanner() : check_(std::make_unique<ParserCheck>()) {}
XmlScanner::~XmlScanner() = default;

// Called at the end of the part: libxml2's verdict on the whole of it.
bool XmlScanner::checkedByParser() {
    // Ends the parse, which may report what only the end shows. A problem the scanner found
    // earlier is kept in place of the parser's message.
    check_->finish();
    if (check_->error().empty()) return true;
    if (problem_.empty()) problem_ = "the part " + partName_ + " is not well-formed XML: " + check_->error();
    return false;
}

// Keeps only the first problem and always returns false, so callers can write `return fail(...)`.
// The byte offset is counted from the start of the part: discarded_ plus the index in buffer_,
// which is pos_ (the start of the current token) when at is npos. With discarded_ 262144 and at
// 10, the message says "at byte 262154".
bool XmlScanner::fail(const std::string& why, std::size_t at) {
    if (problem_.empty())
        problem_ = "the part " + partName_ + " is not well-formed XML: " + why + " (at byte " +
                   std::to_string(discarded_ + (at == std::string::npos ? pos_ : at)) + ")";
    return false;
}

bool XmlScanner::open(ZipPackage& package, int entry) {
    // The part name is set first so that every later message names the part. fromEntry_ makes
    // transcodeIfNeeded read the first stretch from the entry.
    partName_ = package.nameOf(entry);
    if (!loadPackageLibraries(problem_)) return false;
    if (!package.openStream(entry, entry_)) {
        problem_ = package.problem();
        return false;
    }
    fromEntry_ = true;
    return transcodeIfNeeded();
}

bool XmlScanner::openMemory(std::string_view xml, const std::string& name) {
    partName_ = name;
    if (!loadPackageLibraries(problem_)) return false;
    // The whole string is copied and fed to the parser check at once; atEnd_ then makes fill
    // return without reading, so the entry is never used.
    buffer_.assign(xml);
    check_->feed(xml.data(), xml.size());
    atEnd_ = true;
    return transcodeIfNeeded();
}

bool XmlScanner::fill(std::size_t atLeast) {
    while (buffer_.size() < atLeast) {
        if (atEnd_) return false;
        // Reads at least kReadBytes and otherwise as much as is still unconsumed, so a token
        // longer than one read makes the buffer roughly double per call: 64 KiB unconsumed reads
        // 64 KiB, then 128 KiB reads 128 KiB. Each NeedMore rescans the token from its start, and
        // this growth keeps the total rescanning linear.
        const std::size_t want = std::max(kReadBytes, buffer_.size() - pos_);
        const std::size_t old = buffer_.size();
        buffer_.resize(old + want);
        const long n = entry_.read(&buffer_[old], want);
        // On a failed read, the bytes reserved for it are dropped and the entry's problem is kept;
        // the part counts as ended.
        if (n < 0) {
            buffer_.resize(old);
            atEnd_ = true;
            problem_ = entry_.problem();
            return false;
        }
        buffer_.resize(old + static_cast<std::size_t>(n));
        check_->feed(buffer_.data() + old, static_cast<std::size_t>(n));
        // A read of zero bytes marks the end. fill returns false at the end without setting
        // problem_, so callers tell a clean end from a failure by problem_.
        if (n == 0) atEnd_ = true;
        if (!checkArrived()) return false;
    }
    return true;
}

// The bytes that came in are checked once, in long stretches, not token by
// token; a character cut at the end of the buffer waits for its rest.
bool XmlScanner::checkArrived() {
    // While the encoding is unknown or the part is being read whole for transcoding, nothing is
    // checked, since the bytes may not be UTF-8.
    if (transcoding_) return true;
    std::size_t to = buffer_.size();
    if (!atEnd_) {
        std::size_t back = 0;
        // Before the end, a UTF-8 sequence that may be cut off is held back. The walk goes back
        // over up to three continuation bytes, and if a lead byte (0xC0 or more) comes before
        // them, it and they wait. A buffer ending in E2 82 gives back 1, and the lead byte E2
        // moves `to` two bytes back. At the end, nothing is held back, so a truncated character
        // fails.
        while (back < 3 && to - back > checked_ &&
               (static_cast<unsigned char>(buffer_[to - back - 1]) & 0xC0) == 0x80)
            ++back;
        if (to - back > checked_ && static_cast<unsigned char>(buffer_[to - back - 1]) >= 0xC0) to -= back + 1;
    }
    if (to <= checked_) return true;
    const std::size_t from = checked_;
    checked_ = to;
    return checkCharacters(from, to);
}

// Package parts are UTF-8 in practice; one that says otherwise (a byte order
// mark of UTF-16, an encoding declared) is read whole and transcoded.
bool XmlScanner::transcodeIfNeeded() {
    // Byte order marks and declarations are looked for in the first stretch only.
    transcoding_ = true;  // nothing is checked before the encoding is known
    if (fromEntry_) fill(kReadBytes);
    if (!problem_.empty()) return false;
    std::string from;
    // Past the end, b gives 0x100, which equals no byte, so a short buffer matches no pattern.
    // "UTF-16" after a byte order mark lets iconv take the byte order from the mark; without a
    // mark, the bytes "<\0?\0" show little-endian and "\0<\0?" big-endian.
    const auto b = [&](std::size_t i) { return i < buffer_.size() ? static_cast<unsigned char>(buffer_[i]) : 0x100u; };
    if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) from = "UTF-16";
    else if (b(0) == '<' && b(1) == 0 && b(2) == '?' && b(3) == 0) from = "UTF-16LE";
    else if (b(0) == 0 && b(1) == '<' && b(2) == 0 && b(3) == '?') from = "UTF-16BE";
    else {
        // A UTF-8 byte order mark is skipped when looking for the declaration. An encoding that is
        // declared and is neither "utf-8" nor "utf8" in any case makes the part transcoded.
        const std::size_t start = b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF ? 3 : 0;
        if (buffer_.compare(start, 5, "<?xml") == 0) {
            const std::size_t close = buffer_.find("?>", start);
            if (close != std::string::npos) {
                const std::string_view encoding =
                    declarationValue(std::string_view(buffer_).substr(start, close - start), "encoding");
                if (!encoding.empty() && !equalsIgnoringCase(encoding, "utf-8") &&
                    !equalsIgnoringCase(encoding, "utf8"))
                    from = encoding;
            }
        }
    }
    // transcoding_ stays set while the rest is read, so checkArrived does not check the bytes
    // before they are converted.
    transcoding_ = from.empty() ? false : true;
    if (from.empty()) return checkArrived();
    // Reads the rest of the part; fill returns false at its end or on a failed read, and the
    // failed read leaves problem_ set.
    while (fill(buffer_.size() + 1)) {
    }
    transcoding_ = false;
    if (!problem_.empty()) return false;
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return fail("an encoding this reader does not know (" + from + ")");
    // The output starts at twice the input plus 16 bytes. On E2BIG the output doubles, and the
    // bytes written so far are kept by moving o to the same offset in the grown string. Any other
    // iconv error, including input cut inside a character, refuses the part.
    std::string out(buffer_.size() * 2 + 16, '\0');
    char* in = buffer_.data();
    std::size_t inLeft = buffer_.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1)) continue;
        if (errno != E2BIG) {
            ok = false;
            break;
        }
        const std::size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        o = out.data() + used;
        outLeft = out.size() - used;
    }
    iconv_close(cd);
    if (!ok) return fail("bytes that are not " + from);
    out.resize(out.size() - outLeft);
    // The converted text drops its UTF-8 byte order mark, and a declared encoding is rewritten to
    // "UTF-8", so the declaration matches the bytes that later readers see.
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    if (out.compare(0, 5, "<?xml") == 0) {
        const std::size_t close = out.find("?>");
        std::size_t at = 0;
        const std::string_view encoding = declarationValue(std::string_view(out).substr(0, close), "encoding", &at);
        if (!encoding.empty()) out.replace(at, encoding.size(), "UTF-8");
    }
    buffer_ = std::move(out);
    // The converted buffer holds the whole part; positions restart at 0, and the check then runs
    // over all of it at once.
    atEnd_ = true;
    pos_ = 0;
    checked_ = 0;
    return checkArrived();
}

bool XmlScanner::checkCharacters(std::size_t from, std::size_t to) {
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data()) + from;
    const auto* e = reinterpret_cast<const unsigned char*>(buffer_.data()) + to;
    while (p < e) {
        // Fast path over eight bytes at a time. When every byte is from 0x20 to 0x7F, no
        // subtraction borrows and no top bit is set. A byte below 0x20 wraps and sets its own top
        // bit, and a byte from 0x80 sets it through the OR.
        if (e - p >= 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            // No byte below 0x20 or from 0x80: printable ASCII, all eight.
            if ((((v - 0x2020202020202020ull) | v) & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%02X", c);
                return fail(std::string("a control character (U+00") + hex + ") XML does not allow",
                            static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(buffer_.data())));
            }
            ++p;
            continue;
        }
        int length = 0;
        uint32_t code = 0;
        // The lead byte ranges leave out C0 and C1, which could only start overlong forms, and F5
        // and above. The minimum code checks below refuse overlong three- and four-byte forms, and
        // isXmlCharacter refuses surrogates and anything above U+10FFFF. E2 82 AC decodes to
        // 0x20AC and passes.
        if (c >= 0xC2 && c <= 0xDF) length = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, code = c & 0x07;
        // A sequence cut by the end of the checked range fails here; before the end of the data,
        // checkArrived has already held such bytes back.
        bool ok = length > 0 && e - p >= length;
        for (int i = 1; ok && i < length; ++i) {
            ok = (p[i] & 0xC0) == 0x80;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (ok) ok = (length != 3 || code >= 0x800) && (length != 4 || code >= 0x10000) && isXmlCharacter(code);
        if (!ok)
            return fail("bytes that are not UTF-8 (or a character XML does not allow)",
                        static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(buffer_.data())));
        p += length;
    }
    return true;
}

bool XmlScanner::checkReferences(std::size_t from, std::size_t to) {
    const char* base = buffer_.data();
    std::size_t i = from;
    for (;;) {
        // Each & must have a ; within the 40 bytes starting at the &. The error is reported at the
        // start of the token, not at the &.
        const void* hit = std::memchr(base + i, '&', to - i);
        if (hit == nullptr) return true;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        const char* semi = static_cast<const char*>(std::memchr(base + i, ';', std::min<std::size_t>(to - i, 40)));
        if (semi == nullptr) return fail("an & that starts no reference (write &amp;)");
        const std::string_view ref(base + i + 1, static_cast<std::size_t>(semi - base) - i - 1);
        if (!ref.empty() && ref[0] == '#') {
            // Only lowercase x starts a hex reference, so "&#X41;" reads "X41" as decimal digits
            // and is refused. "&#x1F600;" passes, and "&#0;" fails, since U+0000 is no XML
            // character.
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            const long v = referenceValue(ref.substr(hex ? 2 : 1), hex);
            if (v < 0 || !isXmlCharacter(static_cast<uint32_t>(v)))
                return fail("a character reference to no character XML allows");
        } else if (ref != "lt" && ref != "gt" && ref != "amp" && ref != "quot" && ref != "apos") {
            // Any name other than the five predefined ones is an entity reference, which is
            // refused; "&nbsp;" gets the entity message and "& b;" gets the bare-& message.
            bool name = !ref.empty() && kNames.start[static_cast<unsigned char>(ref[0])];
            for (char ch : ref) name = name && kNames.part[static_cast<unsigned char>(ch)];
            return fail(name ? "an entity reference (package parts have none)"
                             : "an & that starts no reference (write &amp;)");
        }
        i = static_cast<std::size_t>(semi - base) + 1;
    }
}

// Works in two passes. The first finds the end of the tag and records each attribute's name and
// value bounds in ranges_, returning NeedMore whenever the buffer ends first; the tag is then
// scanned again from `at` after fill. Only once the whole tag is present are values and names
// checked. An element name must be followed by something, so a tag cut right after its name also
// waits.
XmlScanner::Scan XmlScanner::scanStartTag(std::size_t at) {
    const std::size_t size = buffer_.size();
    const char* s = buffer_.data();
    std::size_t i = at + 1;
    if (i >= size) return Scan::NeedMore;
    if (!kNames.start[static_cast<unsigned char>(s[i])]) return fail("a < that starts no tag (write &lt;)"), Scan::Failed;
    while (i < size && kNames.part[static_cast<unsigned char>(s[i])]) ++i;
    if (i >= size) return Scan::NeedMore;
    const std::size_t nameEnd = i;
    ranges_.clear();
    for (;;) {
        const std::size_t blankFrom = i;
        while (i < size && isBlank(s[i])) ++i;
        if (i >= size) return Scan::NeedMore;
        if (s[i] == '>') {
            end_ = i + 1;
            empty_ = false;
            break;
        }
        if (s[i] == '/') {
            if (i + 1 >= size) return Scan::NeedMore;
            if (s[i + 1] != '>') return fail("a / inside a tag"), Scan::Failed;
            end_ = i + 2;
            empty_ = true;
            break;
        }
        // An attribute needs a blank before it: `<a x="1"y="2">` fails here.
        if (i == blankFrom) return fail("attributes not parted by blanks"), Scan::Failed;
        Range r;
        r.nameBegin = i;
        if (!kNames.start[static_cast<unsigned char>(s[i])]) return fail("a tag that is not closed"), Scan::Failed;
        while (i < size && kNames.part[static_cast<unsigned char>(s[i])]) ++i;
        r.nameEnd = i;
        while (i < size && isBlank(s[i])) ++i;
        if (i >= size) return Scan::NeedMore;
        if (s[i] != '=') return fail("an attribute without a value"), Scan::Failed;
        ++i;
        while (i < size && isBlank(s[i])) ++i;
        if (i >= size) return Scan::NeedMore;
        if (s[i] != '"' && s[i] != '\'') return fail("an attribute value not in quotes"), Scan::Failed;
        const char quote = s[i];
        std::size_t j = i + 1;
        // special records whether the value holds < or &, so that values without either are not
        // searched again below.
        bool special = false;
        while (j < size && s[j] != quote) {
            special = special || s[j] == '<' || s[j] == '&';
            ++j;
        }
        if (j >= size) return Scan::NeedMore;
        r.valueBegin = i + 1;
        r.valueEnd = j;
        r.special = special;
        i = j + 1;
        ranges_.push_back(r);
    }
    // The whole tag is here: check it.
    name_.assign(s + at + 1, nameEnd - at - 1);
    const auto nameOf = [&](const Range& r) { return std::string_view(s + r.nameBegin, r.nameEnd - r.nameBegin); };
    for (std::size_t a = 0; a < ranges_.size(); ++a) {
        const Range& r = ranges_[a];
        if (r.special) {
            if (std::memchr(s + r.valueBegin, '<', r.valueEnd - r.valueBegin) != nullptr)
                return fail("a < inside an attribute value"), Scan::Failed;
            if (!checkReferences(r.valueBegin, r.valueEnd)) return Scan::Failed;
        }
        // Duplicate names are checked pair by pair for up to 32 attributes, and by sorting the
        // names for more.
        if (ranges_.size() <= 32) {
            for (std::size_t b2 = 0; b2 < a; ++b2)
                if (nameOf(ranges_[b2]) == nameOf(r))
                    return fail("the attribute " + std::string(nameOf(r)) + " twice in one tag"), Scan::Failed;
        }
    }
    if (ranges_.size() > 32) {
        std::vector<std::string_view> names;
        for (const Range& r : ranges_) names.push_back(nameOf(r));
        std::sort(names.begin(), names.end());
        if (std::adjacent_find(names.begin(), names.end()) != names.end())
            return fail("an attribute twice in one tag"), Scan::Failed;
    }
    // An empty stack after a root was seen means the root has closed, so this start tag would be a
    // second root.
    if (open_.empty() && rootSeen_) return fail("a second root element"), Scan::Failed;
    rootSeen_ = true;
    kind_ = Kind::Start;
    // depth_ is the depth before this element opens, so the root's start tag has depth 0. An
    // empty-element tag is not pushed, so no End token follows it.
    depth_ = static_cast<int>(open_.size());
    if (!empty_) open_.push_back(name_);
    attributesRead_ = false;
    return Scan::Token;
}

// The name must equal the innermost open name exactly, prefix included; "</>" has an empty name
// and so never matches. Blanks are allowed before the >. depth_ after the pop equals that of the
// matching start tag.
XmlScanner::Scan XmlScanner::scanEndTag(std::size_t at) {
    const std::size_t size = buffer_.size();
    const char* s = buffer_.data();
    std::size_t i = at + 2;
    while (i < size && kNames.part[static_cast<unsigned char>(s[i])]) ++i;
    const std::size_t nameEnd = i;
    while (i < size && isBlank(s[i])) ++i;
    if (i >= size) return Scan::NeedMore;
    if (s[i] != '>') return fail("an end tag that is not closed"), Scan::Failed;
    const std::string_view name(s + at + 2, nameEnd - at - 2);
    if (open_.empty() || open_.back() != name)
        return fail("the end tag </" + std::string(name) + "> where " +
                    (open_.empty() ? std::string("no element is open") : "<" + open_.back() + "> is open")),
               Scan::Failed;
    name_.assign(name);
    open_.pop_back();
    kind_ = Kind::End;
    depth_ = static_cast<int>(open_.size());
    end_ = i + 1;
    return Scan::Token;
}

XmlScanner::Scan XmlScanner::scanToken() {
    const std::size_t size = buffer_.size();
    const char* s = buffer_.data();
    const std::size_t at = pos_;
    begin_ = at;
    empty_ = false;
    textDecoded_ = false;
    // Text runs up to the next <. Without a < and before the end of the data the token waits, so a
    // text token is never split across reads. Outside the root only blanks may appear.
    if (s[at] != '<') {
        const void* lt = std::memchr(s + at, '<', size - at);
        if (lt == nullptr && !atEnd_) return Scan::NeedMore;
        end_ = lt != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lt) - s) : size;
        if (open_.empty()) {
            for (std::size_t i = at; i < end_; ++i)
                if (!isBlank(s[i])) return fail(rootSeen_ ? "text after the root element" : "text before the root element"), Scan::Failed;
        }
        if (!checkReferences(at, end_)) return Scan::Failed;
        // The search for "]]>" runs only when the text holds a >, which the cheaper memchr finds
        // first.
        if (std::memchr(s + at, '>', end_ - at) != nullptr &&
            std::string_view(s + at, end_ - at).find("]]>") != std::string_view::npos)
            return fail("]]> in text"), Scan::Failed;
        kind_ = Kind::Text;
        depth_ = static_cast<int>(open_.size());
        return Scan::Token;
    }
    if (at + 1 >= size) return Scan::NeedMore;
    const char c = s[at + 1];
    const auto closing = [&](std::string_view close, std::size_t from) -> std::size_t {
        const std::size_t f = std::string_view(s, size).find(close, from);
        return f == std::string_view::npos ? f : f + close.size();
    };
    if (c == '/') {
        return scanEndTag(at);
    }
    if (c == '?') {
        const std::size_t e = closing("?>", at + 2);
        if (e == std::string_view::npos) return Scan::NeedMore;
        // The target runs up to the first blank or the "?>". A target "xml" in any case is allowed
        // only in lowercase at declarationAt_, counted from the start of the part (3 after a byte
        // order mark), so "XML" or a later "<?xml" fails while "xml-stylesheet" passes.
        std::size_t t = at + 2;
        while (t < e - 2 && !isBlank(s[t])) ++t;
        const std::string_view target(s + at + 2, t - at - 2);
        if (target.empty()) return fail("a processing instruction without a name"), Scan::Failed;
        if (equalsIgnoringCase(target, "xml") && (discarded_ + at != declarationAt_ || target != "xml"))
            return fail("an XML declaration that is not at the start"), Scan::Failed;
        end_ = e;
        kind_ = Kind::Markup;
        depth_ = static_cast<int>(open_.size());
        return Scan::Token;
    }
    if (c == '!') {
        // Nine bytes are needed to tell "<![CDATA[" from the other forms; at the end of the data
        // fewer are allowed and fall through to the checks below.
        if (size - at < 9) {
            if (!atEnd_) return Scan::NeedMore;
        }
        const std::string_view head(s + at, std::min<std::size_t>(9, size - at));
        if (head.substr(0, 4) == "<!--") {
            const std::size_t e = closing("-->", at + 4);
            if (e == std::string_view::npos) return Scan::NeedMore;
            // The comment body is the text between "<!--" and "-->", and "--" may not appear in
            // it.
            if (std::string_view(s + at + 4, e - 3 - at - 4).find("--") != std::string_view::npos)
                return fail("-- inside a comment"), Scan::Failed;
            end_ = e;
        } else if (head == "<![CDATA[") {
            if (open_.empty()) return fail("a CDATA section outside the root element"), Scan::Failed;
            const std::size_t e = closing("]]>", at + 9);
            if (e == std::string_view::npos) return Scan::NeedMore;
            end_ = e;
        } else if (head == "<!DOCTYPE") {
            return fail("a document type declaration (package parts have none)"), Scan::Failed;
        } else {
            return fail("a <! that starts no comment or CDATA section"), Scan::Failed;
        }
        kind_ = Kind::Markup;
        depth_ = static_cast<int>(open_.size());
        return Scan::Token;
    }
    return scanStartTag(at);
}

bool XmlScanner::next() {
    if (!problem_.empty()) return false;
    // The consumed front is erased only once it reaches kCompactFrom, so the cost of erasing is
    // spread over many tokens. discarded_ keeps byte offsets counted from the start of the part,
    // and checked_ shifts with the buffer.
    if (pos_ >= kCompactFrom) {
        buffer_.erase(0, pos_);
        discarded_ += pos_;
        checked_ -= pos_;
        pos_ = 0;
    }
    for (;;) {
        // At the end of the data: an open element or a missing root is a problem. Otherwise
        // libxml2's verdict is taken, which sets problem_ when it refuses the part, and next
        // returns false either way. False with an empty problem_ means the part ended cleanly.
        if (pos_ >= buffer_.size() && !fill(pos_ + 1)) {
            if (!problem_.empty()) return false;
            if (!open_.empty()) return fail("the part ends inside the element " + open_.back());
            if (!rootSeen_) return fail("the part has no root element");
            checkedByParser();
            return false;
        }
        // A UTF-8 byte order mark becomes a Markup token of its own, three bytes long, and moves
        // the place where an XML declaration may stand to byte 3.
        if (pos_ == 0 && discarded_ == 0 && buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            // A byte order mark: kept as it is.
            begin_ = 0;
            end_ = pos_ = 3;
            declarationAt_ = 3;
            kind_ = Kind::Markup;
            depth_ = 0;
            textDecoded_ = false;
            return true;
        }
        const Scan s = scanToken();
        if (s == Scan::Failed) return false;
        if (s == Scan::Token) {
            pos_ = end_;
            return true;
        }
        // NeedMore: fill asks for one byte more, which reads a whole stretch. If none comes, the
        // token is cut off by the end of the part.
        if (!fill(buffer_.size() + 1)) {
            if (!problem_.empty()) return false;
            return fail(open_.empty() ? "the part ends inside a tag" : "the part ends inside the element " + open_.back());
        }
    }
}

const std::string& XmlScanner::text() {
    // Decoded once per token and cached until the next token. Only Text tokens are decoded; other
    // kinds give the token's raw bytes unchanged.
    if (!textDecoded_) {
        textDecoded_ = true;
        if (kind_ == Kind::Text) decode(raw(), false, text_);
        else text_.assign(raw());
    }
    return text_;
}

void XmlScanner::decode(std::string_view raw, bool attributeValue, std::string& out) {
    out.clear();
    // Fast path: without &, carriage returns, or (in attribute values) tabs and newlines, the raw
    // bytes are the result.
    bool plain = true;
    for (char ch : raw) {
        if (ch == '&' || ch == '\r' || (attributeValue && (ch == '\t' || ch == '\n'))) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.assign(raw);
        return;
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char ch = raw[i];
        // Line ends are normalised: "\r\n" and a lone "\r" become "\n" in text and one space in
        // attribute values, where tab and newline also become a space. "x\r\ny" gives "x\ny" as
        // text and "x y" as a value.
        if (ch == '\r') {
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            out += attributeValue ? ' ' : '\n';
            continue;
        }
        if (attributeValue && (ch == '\t' || ch == '\n')) {
            out += ' ';
            continue;
        }
        if (ch != '&') {
            out += ch;
            continue;
        }
        const std::size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos) {  // checked before: cannot happen
            out += ch;
            continue;
        }
        // References are replaced by their characters. References were checked when the token was
        // scanned, so any other name does not occur here. "a&#x41;&amp;b" gives "aA&b".
        const std::string_view ref = raw.substr(i + 1, semi - i - 1);
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (!ref.empty() && ref[0] == '#') {
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            const long v = referenceValue(ref.substr(hex ? 2 : 1), hex);
            if (v >= 0) appendUtf8(out, static_cast<char32_t>(v));
        }
        i = semi;
    }
}

const std::vector<std::pair<std::string, std::string>>& XmlScanner::attributes() {
    // The list is built from ranges_ once per start tag and cached, because scanStartTag clears
    // attributesRead_. Names keep their prefix, and values are decoded as attribute values.
    if (attributesRead_) return attributes_;
    attributesRead_ = true;
    attributes_.clear();
    if (kind_ != Kind::Start) return attributes_;
    const std::string_view s(buffer_);
    for (const Range& r : ranges_) {
        attributes_.emplace_back(std::string(s.substr(r.nameBegin, r.nameEnd - r.nameBegin)), std::string());
        decode(s.substr(r.valueBegin, r.valueEnd - r.valueBegin), true, attributes_.back().second);
    }
    return attributes_;
}

// Matches the qualified name exactly, prefix included, in tag order, and gives nullptr when the
// attribute is absent. The pointer refers into the cached list.
const std::string* XmlScanner::attribute(std::string_view qualifiedName) {
    for (const auto& a : attributes())
        if (a.first == qualifiedName) return &a.second;
    return nullptr;
}

// Called on a start token: builds that element with all of its content in node, and appends the
// raw bytes of every token read to raw when raw is given. A start tag anywhere inside whose local
// name is stopAtLocal ends the read with Stopped, leaving node partly built and the scanner on
// that tag. A direct child named exactly asMarkup is kept whole as one Markup node of raw bytes.
XmlScanner::Subtree XmlScanner::readSubtree(XmlNode& node, std::string* raw, std::string_view stopAtLocal,
                                            std::string_view asMarkup) {
    node = XmlNode{};
    node.kind = XmlNodeKind::Element;
    node.name = name_;
    node.attributes = attributes();
    if (raw != nullptr) raw->append(this->raw());
    if (empty_) return Subtree::Done;
    // open holds pointers into the children vectors. Children are added only to the innermost open
    // node, so no vector holding a pointed-to ancestor grows while that pointer is in use.
    std::vector<XmlNode*> open{&node};
    while (!open.empty()) {
        if (!next()) {
            if (problem_.empty()) fail("the part ends inside an element");
            return Subtree::Failed;
        }
        XmlNode* parent = open.back();
        switch (kind_) {
            case Kind::Start: {
                if (!stopAtLocal.empty() && localOf(name_) == stopAtLocal) return Subtree::Stopped;
                if (open.size() == 1 && !asMarkup.empty() && name_ == asMarkup) {
                    XmlNode child;
                    child.kind = XmlNodeKind::Markup;
                    child.name = name_;
                    child.text.assign(this->raw());
                    // Counts nested start tags against end tags to find the end of the child kept
                    // as markup. An empty-element child gives inside 0 and reads nothing more.
                    for (std::size_t inside = empty_ ? 0 : 1; inside > 0;) {
                        if (!next()) {
                            if (problem_.empty()) fail("the part ends inside an element");
                            return Subtree::Failed;
                        }
                        if (kind_ == Kind::Start && !empty_) ++inside;
                        if (kind_ == Kind::End) --inside;
                        child.text.append(this->raw());
                    }
                    // The child's bytes go to raw here, and continue skips the append at the end
                    // of the loop, so they are not added twice.
                    if (raw != nullptr) raw->append(child.text);
                    parent->children.push_back(std::move(child));
                    continue;
                }
                XmlNode child;
                child.name = name_;
                attributes();
                // The decoded attributes are moved out, and clearing attributesRead_ keeps
                // attributes() from handing back the emptied cache.
                child.attributes = std::move(attributes_);
                attributesRead_ = false;
                parent->children.push_back(std::move(child));
                if (!empty_) open.push_back(&parent->children.back());
                break;
            }
            // Popping the element this read started with ends the loop, so its end tag is
            // consumed.
            case Kind::End: open.pop_back(); break;
            case Kind::Text: {
                XmlNode child;
                child.kind = XmlNodeKind::Text;
                decode(this->raw(), false, child.text);
                parent->children.push_back(std::move(child));
                break;
            }
            case Kind::Markup: {
                XmlNode child;
                child.kind = XmlNodeKind::Markup;
                child.text.assign(this->raw());
                parent->children.push_back(std::move(child));
                break;
            }
            case Kind::Declaration: break;
        }
        if (raw != nullptr) raw->append(this->raw());
    }
    return Subtree::Done;
}

}  // namespace brellin
