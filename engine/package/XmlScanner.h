// SPDX-License-Identifier: Apache-2.0
// The large XML parts of a package (a Word story part, an OpenDocument
// content.xml) read as a stream of tokens that keep their bytes as written:
// a converter copies every token it does not rewrite straight into the new
// part, so the XML it leaves alone comes out byte for byte and costs a copy,
// not a parse and a new serialisation. Only the small subtrees a converter
// rewrites (a run of text) are read into XmlNode trees.
//
// Every byte of the part also goes through libxml2's parser (a push parser
// with no handlers, so it only checks): the part is taken only when libxml2
// finds it well-formed, whatever the scanner itself accepted. The scanner's
// own checks below come first and name the fault in the reader's terms; they
// keep the scanner's cuts sound on any input.
//
// The scanner checks the part while it streams, as strictly as a parser
// would for what a package part may hold: one root element, matching end tags, quoted
// attributes and no attribute twice, valid UTF-8 without the control
// characters XML leaves out, only the five predefined entities and character
// references, comments, CDATA sections and processing instructions in their
// forms. A document type declaration or any other entity reference is
// refused (package parts have none; refusing them shuts out entity
// expansion attacks). A part declared in another encoding than UTF-8 (UTF-16,
// which packages may use) is transcoded to UTF-8 first, its declaration
// rewritten to say so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/package/XmlStream.h"
#include "engine/package/ZipPackage.h"

namespace brellin {

class XmlScanner {
public:
    using Kind = XmlStream::Kind;

    XmlScanner();
    ~XmlScanner();
    XmlScanner(const XmlScanner&) = delete;
    XmlScanner& operator=(const XmlScanner&) = delete;

    // Reads the package entry as it inflates.
    bool open(ZipPackage& package, int entry);
    // Reads XML held in memory (copied).
    bool openMemory(std::string_view xml, const std::string& name);

    // Moves to the next token: true, or false at the end of the part or on
    // an error (problem() is then set).
    bool next();
    const std::string& problem() const { return problem_; }

    Kind kind() const { return kind_; }
    // Start and End: the qualified name.
    const std::string& name() const { return name_; }
    // Text: the characters (references replaced, line ends made "\n");
    // Markup: as written.
    const std::string& text();
    // The current token's bytes as they stand in the part (valid until the
    // next call of next()).
    std::string_view raw() const { return std::string_view(buffer_).substr(begin_, end_ - begin_); }
    bool isEmptyElement() const { return empty_; }
    // Start: the number of elements around it; End: the same as its start.
    int depth() const { return depth_; }
    const std::vector<std::pair<std::string, std::string>>& attributes();
    const std::string* attribute(std::string_view qualifiedName);

    // The current token as written back: its own bytes.
    void appendCurrent(std::string& out) const { out.append(raw()); }
    // The XML declaration comes through as a token of its own.
    std::string declaration() const { return std::string(); }

    enum class Subtree { Done, Stopped, Failed };
    // Reads the element whose start tag is current (with its subtree) into a
    // node; the scanner is then at its end tag. `raw` (when given) receives
    // the bytes of the whole element as written. When `stopAtLocal` is set
    // and an element of that local name starts inside, reading stops there
    // (Stopped): `raw` then holds the bytes before it, the scanner is at its
    // start tag. A child element named `asMarkup` is not taken apart: it
    // comes as a Markup node of that name holding its bytes as written.
    Subtree readSubtree(XmlNode& node, std::string* raw, std::string_view stopAtLocal = {},
                        std::string_view asMarkup = {});
    bool readSubtree(XmlNode& node) { return readSubtree(node, nullptr) == Subtree::Done; }

    // Replaces the references of a text or attribute value and normalises
    // its line ends (an attribute's blanks become spaces, as parsers do).
    static void decode(std::string_view raw, bool attributeValue, std::string& out);

private:
    enum class Scan { Token, NeedMore, Failed };
    bool fail(const std::string& why, std::size_t at = std::string::npos);
    bool fill(std::size_t atLeast);
    Scan scanToken();
    Scan scanStartTag(std::size_t at);
    Scan scanEndTag(std::size_t at);
    bool checkCharacters(std::size_t from, std::size_t to);
    bool checkArrived();
    bool checkReferences(std::size_t from, std::size_t to);
    bool transcodeIfNeeded();

    // libxml2's verdict on the bytes read so far; at the end of the part, on
    // the whole of it.
    class ParserCheck;
    std::unique_ptr<ParserCheck> check_;
    bool checkedByParser();

    PackageEntryStream entry_;
    bool fromEntry_ = false;
    bool atEnd_ = false;
    std::string partName_;
    std::string problem_;
    std::string buffer_;
    std::size_t pos_ = 0;    // start of the next token
    std::size_t begin_ = 0;  // the current token
    std::size_t end_ = 0;
    uint64_t discarded_ = 0;  // bytes dropped from the front of buffer_
    std::size_t declarationAt_ = 0;
    std::size_t checked_ = 0;  // buffer_ up to here holds only allowed characters
    bool transcoding_ = false;
    Kind kind_ = Kind::Markup;
    std::string name_;
    std::string text_;
    bool textDecoded_ = false;
    bool empty_ = false;
    int depth_ = 0;
    bool rootSeen_ = false;
    std::vector<std::string> open_;  // names of the open elements
    // The attributes of the current start tag: name and value ranges.
    struct Range {
        std::size_t nameBegin, nameEnd, valueBegin, valueEnd;
        bool special;  // the value holds a < or an &
    };
    std::vector<Range> ranges_;
    bool attributesRead_ = false;
    std::vector<std::pair<std::string, std::string>> attributes_;
};

}  // namespace brellin
