// SPDX-License-Identifier: Apache-2.0
#include "engine/package/XmlStream.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include "engine/package/PackageLibraries.h"

namespace brellin {

namespace {

// Turns a libxml2 string into a C string and maps null to an empty string, so callers can assign
// or append the result without a check.
const char* chars(const xmlChar* s) { return s != nullptr ? reinterpret_cast<const char*>(s) : ""; }

// Input callback for xmlReaderForIO. The context is the PackageEntryStream handed over in open(),
// and each call inflates up to length bytes. A negative result from the entry, such as an entry
// inflating past its declared size, is passed on as -1, which libxml2 takes as a read error; the
// entry keeps the reason in its own problem().
int readEntry(void* context, char* buffer, int length) {
    auto* entry = static_cast<PackageEntryStream*>(context);
    const long n = entry->read(buffer, static_cast<std::size_t>(length));
    return n < 0 ? -1 : static_cast<int>(n);
}

// Does nothing on close because the entry stream is a member of XmlStream and is closed by its own
// destructor.
int closeNothing(void*) { return 0; }

void structuredError(void* context, xmlErrorPtr error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    auto* stream = static_cast<XmlStream*>(context);
    std::string text = error->message != nullptr ? error->message : "XML error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (error->line > 0) text += " at line " + std::to_string(error->line);
    stream->noteError(text.c_str());
}

// NONET keeps libxml2 from fetching anything over the network. NOXINCNODE keeps XInclude start and
// end nodes out of the stream. No entity-substitution or DTD-loading option is set.
constexpr int kReaderOptions = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;

}  // namespace

// Searches in written order and returns the first exact match, so "w:val" and "val" count as
// different names.
const std::string* XmlNode::attribute(std::string_view qualifiedName) const {
    for (const auto& a : attributes)
        if (a.first == qualifiedName) return &a.second;
    return nullptr;
}

// An existing attribute is changed in place and keeps its position in the start tag; a new one is
// appended last.
void XmlNode::setAttribute(std::string_view qualifiedName, std::string_view value) {
    for (auto& a : attributes) {
        if (a.first == qualifiedName) {
            a.second = value;
            return;
        }
    }
    attributes.emplace_back(std::string(qualifiedName), std::string(value));
}

// Removes only the first attribute of that name, and does nothing when there is none.
void XmlNode::removeAttribute(std::string_view qualifiedName) {
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it->first == qualifiedName) {
            attributes.erase(it);
            return;
        }
    }
}

// Compares only element children; text and markup children are skipped.
XmlNode* XmlNode::child(std::string_view qualifiedName) {
    for (XmlNode& n : children)
        if (n.kind == XmlNodeKind::Element && n.name == qualifiedName) return &n;
    return nullptr;
}

const XmlNode* XmlNode::child(std::string_view qualifiedName) const {
    for (const XmlNode& n : children)
        if (n.kind == XmlNodeKind::Element && n.name == qualifiedName) return &n;
    return nullptr;
}

// Cuts at the first colon, so a name without a prefix comes back whole.
std::string_view XmlNode::localName() const {
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? std::string_view(name) : std::string_view(name).substr(colon + 1);
}

// '>' is escaped so "]]>" can never appear in content. A carriage return goes out as a reference
// so a reader's line-end normalisation does not turn it into a line feed.
void appendEscapedText(std::string& out, std::string_view text) {
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\r': out += "&#13;"; break;
            default: out += ch;
        }
    }
}

// Tab, line feed and carriage return go out as references because a reader normalises literal ones
// in a value to spaces. Only the double quote is escaped, since values are always written in
// double quotes.
void appendEscapedAttribute(std::string& out, std::string_view value) {
    for (char ch : value) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += ch;
        }
    }
}

// Writes the attributes in vector order with single spaces, whatever spacing or quote style the
// part first had.
void appendStartTag(std::string& out, const XmlNode& element, bool empty) {
    out += '<';
    out += element.name;
    for (const auto& [name, value] : element.attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        appendEscapedAttribute(out, value);
        out += '"';
    }
    out += empty ? "/>" : ">";
}

void appendEndTag(std::string& out, std::string_view name) {
    out += "</";
    out += name;
    out += '>';
}

// Text is escaped and markup is copied as it stands. An element with no children is written as an
// empty-element tag, even if it was read as a start and end tag pair.
void appendNode(std::string& out, const XmlNode& node) {
    switch (node.kind) {
        case XmlNodeKind::Text: appendEscapedText(out, node.text); return;
        case XmlNodeKind::Markup: out += node.text; return;
        case XmlNodeKind::Element: break;
    }
    if (node.children.empty()) {
        appendStartTag(out, node, true);
        return;
    }
    appendStartTag(out, node, false);
    for (const XmlNode& child : node.children) appendNode(out, child);
    appendEndTag(out, node.name);
}

XmlStream::XmlStream() = default;

XmlStream::~XmlStream() {
    if (reader_ != nullptr) libxml2().xmlFreeTextReader(reader_);
}

// Keeps only the first error libxml2 reports for the part.
void XmlStream::noteError(const char* message) {
    if (errorText_.empty()) errorText_ = message;
}

// Like noteError, keeps only the first reason. It always returns false, so callers can return its
// result directly.
bool XmlStream::fail(const std::string& why) {
    if (problem_.empty()) problem_ = "the part " + partName_ + " is not well-formed XML: " + why;
    return false;
}

// The entry stream must be open before the reader is created, because the reader pulls bytes from
// it through readEntry.
bool XmlStream::open(ZipPackage& package, int entry) {
    partName_ = package.nameOf(entry);
    if (!loadPackageLibraries(problem_)) return false;
    if (!package.openStream(entry, entry_)) {
        problem_ = package.problem();
        return false;
    }
    reader_ = libxml2().xmlReaderForIO(readEntry, closeNothing, &entry_, partName_.c_str(), nullptr, kReaderOptions);
    if (reader_ == nullptr) {
        problem_ = "the part " + partName_ + " cannot be read";
        return false;
    }
    libxml2().xmlTextReaderSetStructuredErrorHandler(reader_, structuredError, this);
    return true;
}

bool XmlStream::openMemory(std::string_view xml, const std::string& name) {
    partName_ = name;
    if (!loadPackageLibraries(problem_)) return false;
    // The reader reads the caller's bytes in place, which is why they must outlive the stream.
    reader_ = libxml2().xmlReaderForMemory(xml.data(), static_cast<int>(xml.size()), name.c_str(), nullptr, kReaderOptions);
    if (reader_ == nullptr) {
        problem_ = "the part " + partName_ + " cannot be read";
        return false;
    }
    libxml2().xmlTextReaderSetStructuredErrorHandler(reader_, structuredError, this);
    return true;
}

// Steps the reader until it reaches a node of a kind this stream reports; any other node type
// falls to the default branch and is passed over.
bool XmlStream::next() {
    if (reader_ == nullptr) return false;
    for (;;) {
        const int r = libxml2().xmlTextReaderRead(reader_);
        // When the reader ends while the entry holds a problem, that problem is reported, so a
        // damaged entry is not taken for the end of the part.
        if (r == 0) {
            if (!entry_.problem().empty()) {
                problem_ = entry_.problem();
                return false;
            }
            return false;
        }
        // On a reader failure the entry's inflate problem is reported first; otherwise the first
        // libxml2 message is used, or a generic one.
        if (r < 0) {
            if (!entry_.problem().empty()) {
                problem_ = entry_.problem();
                return false;
            }
            return fail(errorText_.empty() ? "parse error" : errorText_);
        }
        // Reads the standalone flag once, on the first node, for declaration() to use later.
        if (standalone_ == -1) standalone_ = libxml2().xmlTextReaderStandalone(reader_) == 1 ? 1 : 0;
        // Reset on every node, so attributes() reads the new start tag and only an empty start tag
        // reports isEmptyElement().
        attributesRead_ = false;
        empty_ = false;
        depth_ = libxml2().xmlTextReaderDepth(reader_);
        switch (libxml2().xmlTextReaderNodeType(reader_)) {
            case XML_READER_TYPE_ELEMENT:
                kind_ = Kind::Start;
                name_ = chars(libxml2().xmlTextReaderConstName(reader_));
                empty_ = libxml2().xmlTextReaderIsEmptyElement(reader_) == 1;
                return true;
            case XML_READER_TYPE_END_ELEMENT:
                kind_ = Kind::End;
                name_ = chars(libxml2().xmlTextReaderConstName(reader_));
                return true;
            // All whitespace node types come through as Text, so whitespace between elements is
            // copied too. libxml2 has already decoded the value.
            case XML_READER_TYPE_TEXT:
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                kind_ = Kind::Text;
                text_ = chars(libxml2().xmlTextReaderConstValue(reader_));
                return true;
            // Comments, CDATA sections and processing instructions are rebuilt from their values.
            // For example, a PI named "a" with value "b" becomes "<?a b?>", and a PI with an empty
            // value gets no space.
            case XML_READER_TYPE_CDATA:
                kind_ = Kind::Markup;
                text_ = "<![CDATA[";
                text_ += chars(libxml2().xmlTextReaderConstValue(reader_));
                text_ += "]]>";
                return true;
            case XML_READER_TYPE_COMMENT:
                kind_ = Kind::Markup;
                text_ = "<!--";
                text_ += chars(libxml2().xmlTextReaderConstValue(reader_));
                text_ += "-->";
                return true;
            case XML_READER_TYPE_PROCESSING_INSTRUCTION:
                kind_ = Kind::Markup;
                text_ = "<?";
                text_ += chars(libxml2().xmlTextReaderConstName(reader_));
                if (const char* v = chars(libxml2().xmlTextReaderConstValue(reader_)); *v != '\0') {
                    text_ += ' ';
                    text_ += v;
                }
                text_ += "?>";
                return true;
            // Refusing these node types is what keeps DTDs and entity expansion out of every part
            // read here.
            case XML_READER_TYPE_DOCUMENT_TYPE:
                return fail("a document type declaration (package parts have none)");
            case XML_READER_TYPE_ENTITY_REFERENCE:
            case XML_READER_TYPE_ENTITY:
                return fail("an entity reference (package parts have none)");
            default: continue;
        }
    }
}

const std::vector<std::pair<std::string, std::string>>& XmlStream::attributes() {
    if (attributesRead_) return attributes_;
    attributesRead_ = true;
    attributes_.clear();
    if (kind_ != Kind::Start) return attributes_;
    // Walks the reader's attribute cursor, then moves it back to the element so the reader is left
    // on the node next() stepped to.
    while (libxml2().xmlTextReaderMoveToNextAttribute(reader_) == 1)
        attributes_.emplace_back(chars(libxml2().xmlTextReaderConstName(reader_)), chars(libxml2().xmlTextReaderConstValue(reader_)));
    libxml2().xmlTextReaderMoveToElement(reader_);
    return attributes_;
}

std::vector<std::pair<std::string, std::string>> XmlStream::takeAttributes() {
    // Fills the cache, then clears the flag so that a later attributes() call reads from the
    // reader again instead of returning the moved-from vector.
    attributes();
    attributesRead_ = false;  // read again from the reader if asked for
    return std::move(attributes_);
}

const std::string* XmlStream::attribute(std::string_view qualifiedName) {
    for (const auto& a : attributes())
        if (a.first == qualifiedName) return &a.second;
    return nullptr;
}

// Start tags are rebuilt from decoded attribute values and escaped again, so they come out in this
// writer's form rather than as written. Declaration writes nothing, because declaration() supplies
// it.
void XmlStream::appendCurrent(std::string& out) {
    switch (kind_) {
        case Kind::Start: {
            out += '<';
            out += name_;
            for (const auto& [name, value] : attributes()) {
                out += ' ';
                out += name;
                out += "=\"";
                appendEscapedAttribute(out, value);
                out += '"';
            }
            out += empty_ ? "/>" : ">";
            return;
        }
        case Kind::End: appendEndTag(out, name_); return;
        case Kind::Text: appendEscapedText(out, text_); return;
        case Kind::Markup: out += text_; return;
        case Kind::Declaration: return;
    }
}

std::string XmlStream::declaration() const {
    return standalone_ == 1 ? "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                            : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

bool XmlStream::readSubtree(XmlNode& node) {
    node = XmlNode{};
    node.kind = XmlNodeKind::Element;
    node.name = name_;
    node.attributes = attributes();
    if (empty_) return true;
    // A stack of the open elements, root first. Children are only added to the top element, and
    // every other pointer is to an ancestor whose place in its parent's vector stays fixed while
    // it is open, so the pointers stay valid.
    std::vector<XmlNode*> open{&node};
    while (!open.empty()) {
        // A false next() with no problem set means the part ended before the root's end tag.
        if (!next()) return problem_.empty() ? fail("the part ends inside an element") : false;
        XmlNode* parent = open.back();
        switch (kind_) {
            case Kind::Start: {
                XmlNode child;
                child.name = name_;
                child.attributes = takeAttributes();
                parent->children.push_back(std::move(child));
                // The reader gives no end node for an empty element, so it is not pushed; pushing
                // it would leave it open forever.
                if (!empty_) open.push_back(&parent->children.back());
                break;
            }
            // When the root's end tag pops the last entry, the loop ends with the stream on that
            // end tag.
            case Kind::End: open.pop_back(); break;
            case Kind::Text: {
                XmlNode child;
                child.kind = XmlNodeKind::Text;
                child.text = text_;
                parent->children.push_back(std::move(child));
                break;
            }
            case Kind::Markup: {
                XmlNode child;
                child.kind = XmlNodeKind::Markup;
                child.text = text_;
                parent->children.push_back(std::move(child));
                break;
            }
            case Kind::Declaration: break;
        }
    }
    return true;
}

}  // namespace brellin
