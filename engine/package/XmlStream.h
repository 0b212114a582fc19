// SPDX-License-Identifier: Apache-2.0
// The XML parts of a package, read as a stream of nodes (libxml2's
// xmlTextReader: a part is parsed as it is inflated, never held whole as a
// tree) and written back node by node. A part with a document type
// declaration or an entity reference is refused: package parts have none,
// and refusing them shuts out entity expansion attacks.
//
// Small subtrees that a converter rewrites (a run of text with its
// properties) are read into XmlNode trees; the rest is copied as it streams.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/package/ZipPackage.h"

typedef struct _xmlTextReader* xmlTextReaderPtr;

namespace brellin {

enum class XmlNodeKind { Element, Text, Markup };

// An element with its attributes (names as written, prefixes included) and
// children; a text node; or markup copied as written (a comment, a
// processing instruction, a CDATA section).
struct XmlNode {
    XmlNodeKind kind = XmlNodeKind::Element;
    std::string name;  // element: qualified name
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlNode> children;
    std::string text;  // text node: the characters (UTF-8); markup: as written

    const std::string* attribute(std::string_view qualifiedName) const;
    void setAttribute(std::string_view qualifiedName, std::string_view value);
    void removeAttribute(std::string_view qualifiedName);
    // First child element of this qualified name, or nullptr.
    XmlNode* child(std::string_view qualifiedName);
    const XmlNode* child(std::string_view qualifiedName) const;
    // The local part of the name ("rFonts" of "w:rFonts").
    std::string_view localName() const;
};

// Appends text escaped for element content / an attribute value in quotes.
void appendEscapedText(std::string& out, std::string_view text);
void appendEscapedAttribute(std::string& out, std::string_view value);
void appendNode(std::string& out, const XmlNode& node);
// "<name a="v" ...>" or "<name .../>".
void appendStartTag(std::string& out, const XmlNode& element, bool empty);
void appendEndTag(std::string& out, std::string_view name);

class XmlStream {
public:
    XmlStream();
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Reads the package entry as it inflates.
    bool open(ZipPackage& package, int entry);
    // Reads XML held in memory (which must outlive the stream).
    bool openMemory(std::string_view xml, const std::string& name);

    enum class Kind { Start, End, Text, Markup, Declaration };
    // Moves to the next node: true, or false at the end of the part or on an
    // error (problem() is then set).
    bool next();
    const std::string& problem() const { return problem_; }

    Kind kind() const { return kind_; }
    // Start and End: the qualified name. Text: the characters. Markup: as written.
    const std::string& name() const { return name_; }
    const std::string& text() const { return text_; }
    bool isEmptyElement() const { return empty_; }
    int depth() const { return depth_; }
    // The attributes of the current start tag, read on demand.
    const std::vector<std::pair<std::string, std::string>>& attributes();
    const std::string* attribute(std::string_view qualifiedName);
    // The attributes of the current start tag moved out (no copy).
    std::vector<std::pair<std::string, std::string>> takeAttributes();

    // The current start tag as written back, and the XML declaration to
    // start a rewritten part with.
    void appendCurrent(std::string& out);
    std::string declaration() const;
    // Reads the element whose start tag is current (with its subtree) into a
    // node; the stream is then at its end tag.
    bool readSubtree(XmlNode& node);

private:
    bool fail(const std::string& why);
    xmlTextReaderPtr reader_ = nullptr;
    PackageEntryStream entry_;
    std::string partName_;
    std::string problem_;
    Kind kind_ = Kind::Markup;
    std::string name_;
    std::string text_;
    bool empty_ = false;
    int depth_ = 0;
    bool attributesRead_ = false;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::string errorText_;
    int standalone_ = -1;

    friend void xmlStreamError(void*, const char*);
public:
    void noteError(const char* message);
};

}  // namespace brellin
