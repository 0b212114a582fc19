// SPDX-License-Identifier: Apache-2.0
// OpenDocument text packages: content.xml (the body) and styles.xml (headers
// and footers of the master pages). Each paragraph (text:p, text:h) is read
// as a small tree; its text is taken leaf by leaf with the font each leaf is
// set in (the innermost text:span's text style, its parents, the paragraph's
// style, its parents, the default paragraph style); converted text is put in
// spans of styles Brellin adds to the part's automatic styles, one per font,
// with the fonts declared in office:font-face-decls. The spans nest inside
// the document's own, so bold, size and the rest still apply.
//
// Names are matched by namespace, not by prefix: each part's root element
// says which prefixes it binds to the OpenDocument namespaces (a document
// may use others than office:, style:, text: ...), and what Brellin writes
// uses the same prefixes. Elements and paragraphs left as they were are
// copied as the bytes they were read from.
#include <map>
#include <set>
#include <string_view>

#include "engine/office/OfficePackage.h"
#include "engine/office/RunPieces.h"
#include "engine/office/WordStyles.h"
#include "engine/package/XmlScanner.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

// Compared with the exact bytes of the mimetype entry; a trailing newline or another subtype is
// refused.
constexpr char kOpenDocumentTextType[] = "application/vnd.oasis.opendocument.text";
// Names of the styles Brellin adds, as in "Brellin_Unicode" and "Brellin_Font2".
constexpr char kStylePrefix[] = "Brellin_";

// The namespace URIs matched against the root element's xmlns attributes.
constexpr char kOfficeNamespace[] = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr char kStyleNamespace[] = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr char kTextNamespace[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr char kFoNamespace[] = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr char kSvgNamespace[] = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

// The qualified names of a part, made from the prefixes its root element
// binds to the OpenDocument namespaces. An element may be in a namespace
// bound as the default one (no prefix); an attribute needs a prefix, so a
// namespace Brellin writes attributes of, bound to none, gets one declared.
struct OdfNames {
    // Element names, made with a namespace's element prefix.
    std::string p, h, span, textStyleName;
    // Element names of the style namespace, then attribute names made with its attribute prefix.
    std::string fontFace, style, defaultStyle, styleName, family, parentStyleName, textProperties, fontName,
        fontNameAsian, fontNameComplex, fontFamilyGeneric, languageComplex, countryComplex;
    std::string svgFontFamily, foFontFamily;
    std::string fontFaceDecls, automaticStyles, body, masterStyles;
    // Filled by bind() with one declaration for each namespace the root does not bind to a prefix.
    std::string declarations;  // xmlns attributes the root tag lacks (" xmlns:x=...")

    // With no root attributes every namespace gets its standard prefix and no declaration, since
    // 703 skips declarations for an empty root.
    OdfNames() { bind({}); }
    void bind(const std::vector<std::pair<std::string, std::string>>& root) {
        declarations.clear();
        // Element and attribute prefixes of a namespace.
        auto prefixes = [&](const char* uri, const char* standard) {
            // An empty result is treated as the namespace having no prefix on the root.
            std::string attributePrefix = namespacePrefix(root, uri);
            std::string elementPrefix = attributePrefix;
            if (attributePrefix.empty()) {
                bool isDefault = false;
                for (const auto& [name, value] : root) isDefault = isDefault || (name == "xmlns" && value == uri);
                bool taken = false;
                // When the standard prefix is bound to something else, "text_" (and likewise for
                // the others) is declared instead.
                for (const auto& [name, value] : root) taken = taken || name == std::string("xmlns:") + standard;
                attributePrefix = taken ? std::string(standard) + "_" : standard;
                // A namespace bound as the default keeps unprefixed element names, yet its
                // attributes still get the declared prefix.
                if (!isDefault) elementPrefix = attributePrefix;
                if (!root.empty()) {
                    declarations += " xmlns:" + attributePrefix + "=\"";
                    declarations += uri;
                    declarations += '"';
                }
            }
            // The first member names elements, the second attributes.
            return std::make_pair(elementPrefix, attributePrefix);
        };
        auto q = [](const std::string& prefix, const char* local) {
            return prefix.empty() ? std::string(local) : prefix + ":" + local;
        };
        const auto office = prefixes(kOfficeNamespace, "office");
        const auto style = prefixes(kStyleNamespace, "style");
        const auto text = prefixes(kTextNamespace, "text");
        const auto fo = prefixes(kFoNamespace, "fo");
        const auto svg = prefixes(kSvgNamespace, "svg");
        // Element names take the first prefix, attribute names the second.
        p = q(text.first, "p");
        h = q(text.first, "h");
        span = q(text.first, "span");
        textStyleName = q(text.second, "style-name");
        fontFace = q(style.first, "font-face");
        this->style = q(style.first, "style");
        defaultStyle = q(style.first, "default-style");
        textProperties = q(style.first, "text-properties");
        styleName = q(style.second, "name");
        family = q(style.second, "family");
        parentStyleName = q(style.second, "parent-style-name");
        fontName = q(style.second, "font-name");
        fontNameAsian = q(style.second, "font-name-asian");
        fontNameComplex = q(style.second, "font-name-complex");
        fontFamilyGeneric = q(style.second, "font-family-generic");
        languageComplex = q(style.second, "language-complex");
        countryComplex = q(style.second, "country-complex");
        svgFontFamily = q(svg.second, "font-family");
        foFontFamily = q(fo.second, "font-family");
        fontFaceDecls = q(office.first, "font-face-decls");
        automaticStyles = q(office.first, "automatic-styles");
        body = q(office.first, "body");
        masterStyles = q(office.first, "master-styles");
    }
    bool isParagraph(const std::string& name) const { return name == p || name == h; }
};

struct TextStyle {
    std::string parent;
    std::string font;  // western font family, resolved through the font-face declarations
};

class OdfStyles {
public:
    // Maps a face's style:name to its svg:font-family without quotes, or to the name itself when
    // no family is given.
    void addFontFace(const XmlNode& face, const OdfNames& n) {
        const std::string* name = face.attribute(n.styleName);
        const std::string* family = face.attribute(n.svgFontFamily);
        if (name != nullptr) families_[*name] = family != nullptr ? unquoted(*family) : *name;
        // A Latin family (as RTF's \froman ... \fscript): the fonts of a
        // transliteration source's text.
        const std::string* generic = face.attribute(n.fontFamilyGeneric);
        // Only the five generic family kinds listed mark a face as Latin; its resolved family is
        // recorded.
        if (name != nullptr && generic != nullptr &&
            (*generic == "roman" || *generic == "swiss" || *generic == "modern" || *generic == "script" ||
             *generic == "decorative"))
            latinFamilies_.push_back(families_[*name]);
    }
    const std::vector<std::string>& latinFamilies() const { return latinFamilies_; }
    // A style without a family attribute is ignored; the font comes from style:font-name resolved
    // through the faces, else from fo:font-family; of default styles only the paragraph one is
    // kept.
    void addStyle(const XmlNode& style, bool isDefault, const OdfNames& names) {
        const std::string* family = style.attribute(names.family);
        if (family == nullptr) return;
        TextStyle s;
        if (const std::string* p = style.attribute(names.parentStyleName)) s.parent = *p;
        if (const XmlNode* props = style.child(names.textProperties)) {
            // familyOf() knows only faces added before this style; otherwise the font name stands
            // as it is.
            if (const std::string* n = props->attribute(names.fontName)) s.font = familyOf(*n);
            else if (const std::string* f = props->attribute(names.foFontFamily)) s.font = unquoted(*f);
        }
        if (isDefault) {
            if (*family == "paragraph") defaultParagraph_ = s;
            return;
        }
        const std::string* name = style.attribute(names.styleName);
        // Keyed by family and name, so a text style and a paragraph style of the same name stay
        // apart.
        if (name != nullptr) styles_[*family + ":" + *name] = s;
    }
    // The western font of a style of this family through its parents ("" none).
    std::string fontOf(const std::string& family, const std::string& name) const {
        std::string n = name;
        for (int depth = 0; depth < 32 && !n.empty(); ++depth) {
            const auto it = styles_.find(family + ":" + n);
            if (it == styles_.end()) break;
            if (!it->second.font.empty()) return it->second.font;
            n = it->second.parent;
        }
        return "";
    }
    const std::string& defaultFont() const { return defaultParagraph_.font; }

private:
    // "'Times New Roman'" becomes "Times New Roman"; quotes that do not match on both ends are
    // left.
    static std::string unquoted(const std::string& s) {
        if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
            return s.substr(1, s.size() - 2);
        return s;
    }
    std::string familyOf(const std::string& fontName) const {
        const auto it = families_.find(fontName);
        return it != families_.end() ? it->second : fontName;
    }
    std::map<std::string, std::string> families_;
    std::vector<std::string> latinFamilies_;
    std::map<std::string, TextStyle> styles_;
    TextStyle defaultParagraph_;
};

class PartConverter {
public:
    // units_ keeps a pointer to the member styles_, not to the argument; styles_ must stay
    // declared before units_ so it is built first.
    PartConverter(Conversion& c, RunConverter& runs, OdfStyles styles)
        : c_(c), runs_(runs), styles_(std::move(styles)), units_(c, &styles_.latinFamilies()) {}

    bool convert(ZipPackage& package, int entry, PartOutput& output, bool& changed, std::string& problem);

private:
    struct Leaf {
        std::vector<RunPiece> pieces;
        bool barrier = false;  // an element between texts (text:s, text:tab ...)
    };
    void collect(const XmlNode& node, const std::string& paragraphFont, std::vector<std::string>& spanFonts,
                 std::vector<Leaf>& leaves);
    void rebuild(XmlNode& node, std::vector<Leaf>& leaves, std::size_t& next, bool& ok);
    bool convertParagraph(XmlNode& paragraph);
    // Font 2 gives "Brellin_Font2", the Unicode segment "Brellin_Unicode".
    std::string styleName(int font) const {
        return std::string(kStylePrefix) + (font == kUnicodeSegment ? "Unicode" : "Font" + std::to_string(font));
    }
    std::string fontName(int font) const {
        return font == kUnicodeSegment ? kUnicodeTibetanFont : RunConverter::packageFontName(c_.targetEncoding, font);
    }
    // Toward Unicode only the Unicode font is written; toward a legacy encoding every font of the
    // target family is, whether or not the text ends up using it.
    std::vector<int> targetFonts() const {
        std::vector<int> fonts;
        if (c_.direction == Direction::LegacyToUnicode) fonts.push_back(kUnicodeSegment);
        else
            for (int i = 0; i < familySize(c_.targetEncoding); ++i) fonts.push_back(i);
        return fonts;
    }
    void appendFontFaces(std::string& out) const;
    void appendStyles(std::string& out) const;

    Conversion& c_;
    RunConverter& runs_;
    OdfStyles styles_;
    SourceUnits units_;  // which characters of a paragraph are source text
    OdfNames names_;
    // Holds the style:name of each face read in this part, so appendFontFaces() does not declare a
    // name twice.
    std::set<std::string> declaredHere_;  // font faces this part declares itself
    // Set when a converted segment is wrapped in a Brellin span.
    bool changed_ = false;
};

// The font name serves both as the face's style:name and, in single quotes, as its
// svg:font-family.
void PartConverter::appendFontFaces(std::string& out) const {
    for (int font : targetFonts()) {
        const std::string name = fontName(font);
        if (declaredHere_.count(name) != 0) continue;
        out += "<" + names_.fontFace + " " + names_.styleName + "=\"";
        appendEscapedAttribute(out, name);
        out += "\" " + names_.svgFontFamily + "=\"'";
        appendEscapedAttribute(out, name);
        out += "'\"/>";
    }
}

// One text style per target font, naming it as western, Asian and complex font; the Unicode style
// also marks complex text as Tibetan of China.
void PartConverter::appendStyles(std::string& out) const {
    for (int font : targetFonts()) {
        const std::string name = fontName(font);
        out += "<" + names_.style + " " + names_.styleName + "=\"" + styleName(font) + "\" " + names_.family +
               "=\"text\"><" + names_.textProperties;
        for (const std::string* attribute : {&names_.fontName, &names_.fontNameAsian, &names_.fontNameComplex}) {
            out += ' ';
            out += *attribute;
            out += "=\"";
            appendEscapedAttribute(out, name);
            out += '"';
        }
        if (font == kUnicodeSegment)
            out += " " + names_.languageComplex + "=\"bo\" " + names_.countryComplex + "=\"CN\"";
        out += "/></" + names_.style + ">";
    }
}

// One leaf per text node and per empty element, in document order; rebuild() consumes them in
// exactly this order, so both walks must skip and descend into the same nodes.
void PartConverter::collect(const XmlNode& node, const std::string& paragraphFont, std::vector<std::string>& spanFonts,
                            std::vector<Leaf>& leaves) {
    for (const XmlNode& child : node.children) {
        if (child.kind == XmlNodeKind::Markup) continue;
        if (child.kind == XmlNodeKind::Text) {
            std::string font = paragraphFont;
            // The innermost span that resolves to a font wins; spans that resolve to none are
            // passed over, and without any the paragraph's font applies.
            for (auto it = spanFonts.rbegin(); it != spanFonts.rend(); ++it) {
                if (!it->empty()) {
                    font = *it;
                    break;
                }
            }
            Leaf leaf;
            // Each character of the text is offered to units_ with the font it is set in, building
            // the leaf's pieces.
            for (char32_t ch : decodeUtf8(child.text)) units_.add(leaf.pieces, ch, 0, font);
            leaves.push_back(std::move(leaf));
            continue;
        }
        if (names_.isParagraph(child.name)) continue;  // a paragraph inside (a note's body) is converted on its own
        if (child.name == names_.span) {
            const std::string* style = child.attribute(names_.textStyleName);
            // An empty entry keeps the stack matched with the nesting even when the span has no
            // style or its style no font.
            spanFonts.push_back(style != nullptr ? styles_.fontOf("text", *style) : std::string());
            collect(child, paragraphFont, spanFonts, leaves);
            spanFonts.pop_back();
            continue;
        }
        // An empty element (text:s, text:tab ...) stands between texts as a blank, marked as a
        // barrier.
        if (child.children.empty()) {
            Leaf barrier;
            barrier.barrier = true;
            RunPiece blank;
            blank.code = ' ';
            barrier.pieces.push_back(blank);
            leaves.push_back(std::move(barrier));
            continue;
        }
        // Other elements with content are walked through without changing the font.
        collect(child, paragraphFont, spanFonts, leaves);
    }
}

// Builds a new child list: markup is kept, each text node is replaced by its converted segments,
// and the children of other elements are rebuilt in place.
void PartConverter::rebuild(XmlNode& node, std::vector<Leaf>& leaves, std::size_t& next, bool& ok) {
    std::vector<XmlNode> children;
    children.reserve(node.children.size());
    for (XmlNode& child : node.children) {
        if (child.kind == XmlNodeKind::Markup) {
            children.push_back(std::move(child));
            continue;
        }
        if (child.kind == XmlNodeKind::Text) {
            // `next` must advance exactly as collect() pushed leaves: once per text node and once
            // per empty element.
            Leaf& leaf = leaves[next++];
            std::vector<RunSegment> segments;
            // `&& ok` after the call keeps converting the rest after a failure while remembering
            // it.
            ok = convertRunPieces(runs_, c_.direction, leaf.pieces, segments) && ok;
            for (const RunSegment& segment : segments) {
                std::string text;
                for (const SegmentItem& item : segment.items)
                    if (item.isText) text += item.text;
                XmlNode t;
                t.kind = XmlNodeKind::Text;
                t.text = std::move(text);
                // Text kept in its original font stays a bare text node; every other segment is
                // wrapped in a span of the Brellin style for its font.
                if (segment.font == kOriginalSegment) {
                    children.push_back(std::move(t));
                    continue;
                }
                XmlNode span;
                span.name = names_.span;
                span.attributes.emplace_back(names_.textStyleName, styleName(segment.font));
                span.children.push_back(std::move(t));
                children.push_back(std::move(span));
                changed_ = true;
            }
            continue;
        }
        // A nested paragraph gave no leaves to this one, so it is converted on its own with its
        // own style.
        if (names_.isParagraph(child.name)) {
            ok = convertParagraph(child) && ok;
        } else if (child.name == names_.span || !child.children.empty()) {
            rebuild(child, leaves, next, ok);
        } else {
            // The barrier leaf of an empty element is skipped here without being converted.
            ++next;  // the barrier leaf of an empty element
        }
        children.push_back(std::move(child));
    }
    node.children = std::move(children);
}

// The paragraph's font comes from its paragraph style through its parents, else from the default
// paragraph style.
bool PartConverter::convertParagraph(XmlNode& paragraph) {
    const std::string* style = paragraph.attribute(names_.textStyleName);
    std::string font = style != nullptr ? styles_.fontOf("paragraph", *style) : std::string();
    if (font.empty()) font = styles_.defaultFont();
    units_.setDefaultFont(styles_.defaultFont());
    std::vector<Leaf> leaves;
    std::vector<std::string> spanFonts;
    collect(paragraph, font, spanFonts, leaves);
    bool any = false;
    // Barrier blanks never count: only a text leaf holding source units makes the paragraph worth
    // converting.
    for (const Leaf& leaf : leaves) any = any || (!leaf.barrier && hasUnits(leaf.pieces));
    // The paragraph itself is left untouched, so changed_ stays false and its source bytes can be
    // copied as they are.
    if (!any) {
        // Paragraphs inside this one (a note's body) may still hold some.
        bool ok = true;
        for (XmlNode& child : paragraph.children) {
            if (child.kind != XmlNodeKind::Element) continue;
            std::vector<XmlNode*> stack{&child};
            while (!stack.empty()) {
                XmlNode* n = stack.back();
                stack.pop_back();
                if (n->kind != XmlNodeKind::Element) continue;
                if (names_.isParagraph(n->name)) {
                    ok = convertParagraph(*n) && ok;
                    continue;
                }
                for (XmlNode& k : n->children) stack.push_back(&k);
            }
        }
        return ok;
    }
    // Toward a legacy encoding the pieces of all leaves are handled together before conversion, so
    // a syllable split over spans can be treated as one.
    if (c_.direction == Direction::UnicodeToLegacy) {
        std::vector<std::vector<RunPiece>*> runs;
        for (Leaf& leaf : leaves) runs.push_back(&leaf.pieces);
        keepSyllablesWhole(runs);
        spellBlanks(runs, runs_);
    }
    std::size_t next = 0;
    bool ok = true;
    rebuild(paragraph, leaves, next, ok);
    return ok;
}

// Streams the part event by event into the output, reading each paragraph and each style or font
// face as a whole subtree; the Brellin faces and styles go into the part's own declarations or are
// added where they are missing.
bool PartConverter::convert(ZipPackage& package, int entry, PartOutput& output, bool& changed, std::string& problem) {
    std::string& out = output.buffer();
    XmlScanner x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    out.clear();
    bool ok = true;
    bool facesWritten = false;
    bool stylesWritten = false;
    const OdfNames& n = names_;
    auto writeFontFaces = [&]() {
        out += "<" + n.fontFaceDecls + ">";
        appendFontFaces(out);
        out += "</" + n.fontFaceDecls + ">";
        facesWritten = true;
    };
    while (x.next()) {
        if (x.kind() == XmlStream::Kind::Start) {
            const std::string& name = x.name();
            // The root's bindings set the names used for the rest of the part.
            if (x.depth() == 0) {
                names_.bind(x.attributes());
                if (!n.declarations.empty()) {
                    // The root tag with the namespaces Brellin writes in.
                    XmlNode root;
                    root.name = name;
                    root.attributes = x.attributes();
                    std::string tag;
                    appendStartTag(tag, root, x.isEmptyElement());
                    // Cuts the closing ">" or "/>" off the rebuilt tag so the added declarations
                    // go inside it.
                    out += tag.substr(0, tag.size() - (x.isEmptyElement() ? 2 : 1));
                    out += n.declarations;
                    out += x.isEmptyElement() ? "/>" : ">";
                    continue;
                }
            }
            // Only a style:style at depth 2 (a child of the root's style containers) is recorded;
            // every subtree read here is copied back as its raw bytes.
            if (name == n.fontFace || (name == n.style && x.depth() <= 2) || name == n.defaultStyle) {
                XmlNode style;
                std::string raw;
                if (x.readSubtree(style, &raw) != XmlScanner::Subtree::Done) break;
                if (name == n.fontFace) {
                    styles_.addFontFace(style, n);
                    if (const std::string* s = style.attribute(n.styleName)) declaredHere_.insert(*s);
                } else {
                    styles_.addStyle(style, name == n.defaultStyle, n);
                }
                out += raw;
                continue;
            }
            if (n.isParagraph(name)) {
                XmlNode paragraph;
                std::string raw;
                if (x.readSubtree(paragraph, &raw) != XmlScanner::Subtree::Done) break;
                // changed_ is cleared so it tells whether this paragraph alone changed, then
                // merged back so the part's flag keeps earlier changes.
                const bool changedBefore = changed_;
                changed_ = false;
                ok = convertParagraph(paragraph) && ok;
                // An unchanged paragraph is copied as the bytes it was read from, never
                // re-serialized.
                if (changed_) appendNode(out, paragraph);
                else out += raw;
                changed_ = changed_ || changedBefore;
                // The output gets a chance to spill after each paragraph as after every other
                // event; a false return ends the part with the output's problem.
                if (!output.spillIfLarge()) {
                    problem = output.problem();
                    return false;
                }
                continue;
            }
            const bool empty = x.isEmptyElement();
            // An existing declaration list receives the Brellin faces before its end tag (1094);
            // an empty one is replaced by a full element holding them.
            if (name == n.fontFaceDecls) {
                facesWritten = true;
                if (empty) {
                    writeFontFaces();
                    continue;
                }
            } else if (name == n.automaticStyles) {
                if (!facesWritten) writeFontFaces();
                stylesWritten = true;
                if (empty) {
                    out += "<" + n.automaticStyles + ">";
                    appendStyles(out);
                    out += "</" + n.automaticStyles + ">";
                    continue;
                }
            } else if ((name == n.body || name == n.masterStyles) && !stylesWritten) {
                if (!facesWritten) writeFontFaces();
                out += "<" + n.automaticStyles + ">";
                appendStyles(out);
                out += "</" + n.automaticStyles + ">";
                stylesWritten = true;
            }
        } else if (x.kind() == XmlStream::Kind::End) {
            // Added before the end tag, which is copied below.
            if (x.name() == n.fontFaceDecls) appendFontFaces(out);
            else if (x.name() == n.automaticStyles) appendStyles(out);
        }
        // Every other event is copied as read.
        x.appendCurrent(out);
        if (!output.spillIfLarge()) {
            problem = output.problem();
            return false;
        }
    }
    // `ok` is false when any run's converted text could not be read back.
    if (!finishConvertedPart(x, ok, package, entry, output, problem)) return false;
    // `changed` is reported only after the part finished without a refusal.
    changed = changed_;
    return true;
}

// The common styles and fonts of styles.xml, which content.xml uses too.
bool readCommonStyles(ZipPackage& package, int entry, OdfStyles& styles, std::string& problem) {
    XmlScanner x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    OdfNames n;
    bool inAutomatic = false;
    while (x.next()) {
        // Checked before the start-only filter, since it needs the end tag.
        if (x.kind() == XmlStream::Kind::End && x.name() == n.automaticStyles) inAutomatic = false;
        if (x.kind() != XmlStream::Kind::Start) continue;
        // Until the root is seen, `n` uses the standard prefixes.
        if (x.depth() == 0) n.bind(x.attributes());
        const std::string& name = x.name();
        if (name == n.automaticStyles && !x.isEmptyElement()) inAutomatic = true;
        if (name == n.fontFace || ((name == n.style || name == n.defaultStyle) && !inAutomatic)) {
            XmlNode node;
            if (!x.readSubtree(node)) break;
            if (name == n.fontFace) styles.addFontFace(node, n);
            else styles.addStyle(node, name == n.defaultStyle, n);
        }
    }
    // A scanner refusal here refuses the whole package.
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    return true;
}

}  // namespace

// Requires the exact OpenDocument text mimetype and a content.xml; styles.xml is optional, and
// when present its common styles serve both parts.
bool convertOpenDocumentPackage(Conversion& c, RunConverter& runs, ZipPackage& package, PackageWriter& writer,
                                std::string& problem) {
    const int mimetype = package.find("mimetype");
    std::string type;
    if (mimetype < 0 || !package.read(mimetype, type) || type != kOpenDocumentTextType) {
        problem = "its mimetype entry is missing or names another kind of document";
        return false;
    }
    const int content = package.find("content.xml");
    if (content < 0) {
        problem = "the package lacks its part content.xml";
        return false;
    }
    const int stylesEntry = package.find("styles.xml");
    OdfStyles common;
    if (stylesEntry >= 0 && !readCommonStyles(package, stylesEntry, common, problem)) return false;
    // content.xml first, then styles.xml; a missing styles.xml (-1) is skipped.
    for (int entry : {content, stylesEntry}) {
        if (entry < 0) continue;
        PartConverter part(c, runs, common);
        PartOutput xml;
        bool changed = false;
        if (!part.convert(package, entry, xml, changed, problem)) return false;
        // Only a changed part is replaced; an unchanged one keeps its source bytes in the target
        // package.
        if (changed) writer.replace(entry, std::move(xml));
    }
    return true;
}

}  // namespace brellin
