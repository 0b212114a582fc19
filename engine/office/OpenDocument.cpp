// SPDX-License-Identifier: Apache-2.0
// OpenDocument text packages: content.xml (the body) and styles.xml (headers
// and footers of the master pages). Each paragraph (text:p, text:h) is read
// as a small tree; its text is taken leaf by leaf with the font each leaf is
// set in (the innermost text:span's text style, its parents, the paragraph's
// style, its parents, the default paragraph style); converted text is put in
// spans of styles Brellin adds to the part's automatic styles, one per font,
// with the fonts declared in office:font-face-decls. The spans nest inside
// the document's own, so bold, size and the rest still apply.
#include <map>
#include <set>
#include <string_view>

#include "engine/office/OfficePackage.h"
#include "engine/office/RunPieces.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

constexpr char kOpenDocumentTextType[] = "application/vnd.oasis.opendocument.text";
constexpr char kStylePrefix[] = "Brellin_";

struct TextStyle {
    std::string parent;
    std::string font;  // western font family, resolved through the font-face declarations
};

class OdfStyles {
public:
    void addFontFace(const XmlNode& face) {
        const std::string* name = face.attribute("style:name");
        const std::string* family = face.attribute("svg:font-family");
        if (name != nullptr) families_[*name] = family != nullptr ? unquoted(*family) : *name;
        // A Latin family (as RTF's \froman ... \fscript): the fonts of a
        // transliteration source's text.
        const std::string* generic = face.attribute("style:font-family-generic");
        if (name != nullptr && generic != nullptr &&
            (*generic == "roman" || *generic == "swiss" || *generic == "modern" || *generic == "script" ||
             *generic == "decorative"))
            latinFamilies_.push_back(families_[*name]);
    }
    const std::vector<std::string>& latinFamilies() const { return latinFamilies_; }
    void addStyle(const XmlNode& style, bool isDefault) {
        const std::string* family = style.attribute("style:family");
        if (family == nullptr) return;
        TextStyle s;
        if (const std::string* p = style.attribute("style:parent-style-name")) s.parent = *p;
        if (const XmlNode* props = style.child("style:text-properties")) {
            if (const std::string* n = props->attribute("style:font-name")) s.font = familyOf(*n);
            else if (const std::string* f = props->attribute("fo:font-family")) s.font = unquoted(*f);
        }
        if (isDefault) {
            if (*family == "paragraph") defaultParagraph_ = s;
            return;
        }
        const std::string* name = style.attribute("style:name");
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

bool isParagraph(const std::string& name) { return name == "text:p" || name == "text:h"; }

class PartConverter {
public:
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
    std::string styleName(int font) const {
        return std::string(kStylePrefix) + (font == kUnicodeSegment ? "Unicode" : "Font" + std::to_string(font));
    }
    std::string fontName(int font) const {
        return font == kUnicodeSegment ? kUnicodeTibetanFont : RunConverter::packageFontName(c_.targetEncoding, font);
    }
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
    std::set<std::string> declaredHere_;  // font faces this part declares itself
    bool changed_ = false;
};

void PartConverter::appendFontFaces(std::string& out) const {
    for (int font : targetFonts()) {
        const std::string name = fontName(font);
        if (declaredHere_.count(name) != 0) continue;
        out += "<style:font-face style:name=\"";
        appendEscapedAttribute(out, name);
        out += "\" svg:font-family=\"'";
        appendEscapedAttribute(out, name);
        out += "'\"/>";
    }
}

void PartConverter::appendStyles(std::string& out) const {
    for (int font : targetFonts()) {
        const std::string name = fontName(font);
        out += "<style:style style:name=\"" + styleName(font) + "\" style:family=\"text\"><style:text-properties";
        for (const char* attribute : {"style:font-name", "style:font-name-asian", "style:font-name-complex"}) {
            out += ' ';
            out += attribute;
            out += "=\"";
            appendEscapedAttribute(out, name);
            out += '"';
        }
        if (font == kUnicodeSegment) out += " style:language-complex=\"bo\" style:country-complex=\"CN\"";
        out += "/></style:style>";
    }
}

void PartConverter::collect(const XmlNode& node, const std::string& paragraphFont, std::vector<std::string>& spanFonts,
                            std::vector<Leaf>& leaves) {
    for (const XmlNode& child : node.children) {
        if (child.kind == XmlNodeKind::Markup) continue;
        if (child.kind == XmlNodeKind::Text) {
            std::string font = paragraphFont;
            for (auto it = spanFonts.rbegin(); it != spanFonts.rend(); ++it) {
                if (!it->empty()) {
                    font = *it;
                    break;
                }
            }
            Leaf leaf;
            for (char32_t ch : decodeUtf8(child.text)) units_.add(leaf.pieces, ch, 0, font);
            leaves.push_back(std::move(leaf));
            continue;
        }
        if (isParagraph(child.name)) continue;  // a paragraph inside (a note's body) is converted on its own
        if (child.name == "text:span") {
            const std::string* style = child.attribute("text:style-name");
            spanFonts.push_back(style != nullptr ? styles_.fontOf("text", *style) : std::string());
            collect(child, paragraphFont, spanFonts, leaves);
            spanFonts.pop_back();
            continue;
        }
        if (child.children.empty()) {
            Leaf barrier;
            barrier.barrier = true;
            RunPiece blank;
            blank.code = ' ';
            barrier.pieces.push_back(blank);
            leaves.push_back(std::move(barrier));
            continue;
        }
        collect(child, paragraphFont, spanFonts, leaves);
    }
}

void PartConverter::rebuild(XmlNode& node, std::vector<Leaf>& leaves, std::size_t& next, bool& ok) {
    std::vector<XmlNode> children;
    children.reserve(node.children.size());
    for (XmlNode& child : node.children) {
        if (child.kind == XmlNodeKind::Markup) {
            children.push_back(std::move(child));
            continue;
        }
        if (child.kind == XmlNodeKind::Text) {
            Leaf& leaf = leaves[next++];
            std::vector<RunSegment> segments;
            ok = convertRunPieces(runs_, c_.direction, leaf.pieces, segments) && ok;
            for (const RunSegment& segment : segments) {
                std::string text;
                for (const SegmentItem& item : segment.items)
                    if (item.isText) text += item.text;
                XmlNode t;
                t.kind = XmlNodeKind::Text;
                t.text = std::move(text);
                if (segment.font == kOriginalSegment) {
                    children.push_back(std::move(t));
                    continue;
                }
                XmlNode span;
                span.name = "text:span";
                span.attributes.emplace_back("text:style-name", styleName(segment.font));
                span.children.push_back(std::move(t));
                children.push_back(std::move(span));
                changed_ = true;
            }
            continue;
        }
        if (isParagraph(child.name)) {
            ok = convertParagraph(child) && ok;
        } else if (child.name == "text:span" || !child.children.empty()) {
            rebuild(child, leaves, next, ok);
        } else {
            ++next;  // the barrier leaf of an empty element
        }
        children.push_back(std::move(child));
    }
    node.children = std::move(children);
}

bool PartConverter::convertParagraph(XmlNode& paragraph) {
    const std::string* style = paragraph.attribute("text:style-name");
    std::string font = style != nullptr ? styles_.fontOf("paragraph", *style) : std::string();
    if (font.empty()) font = styles_.defaultFont();
    units_.setDefaultFont(styles_.defaultFont());
    std::vector<Leaf> leaves;
    std::vector<std::string> spanFonts;
    collect(paragraph, font, spanFonts, leaves);
    bool any = false;
    for (const Leaf& leaf : leaves) any = any || (!leaf.barrier && hasUnits(leaf.pieces));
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
                if (isParagraph(n->name)) {
                    ok = convertParagraph(*n) && ok;
                    continue;
                }
                for (XmlNode& k : n->children) stack.push_back(&k);
            }
        }
        return ok;
    }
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

bool PartConverter::convert(ZipPackage& package, int entry, PartOutput& output, bool& changed, std::string& problem) {
    std::string& out = output.buffer();
    XmlStream x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    out.clear();
    bool first = true;
    bool ok = true;
    bool facesWritten = false;
    bool stylesWritten = false;
    while (x.next()) {
        if (first) {
            out += x.declaration();
            first = false;
        }
        if (x.kind() == XmlStream::Kind::Start) {
            const std::string& name = x.name();
            if (name == "style:font-face" || (name == "style:style" && x.depth() <= 2) || name == "style:default-style") {
                XmlNode style;
                if (!x.readSubtree(style)) break;
                if (name == "style:font-face") {
                    styles_.addFontFace(style);
                    if (const std::string* n = style.attribute("style:name")) declaredHere_.insert(*n);
                } else {
                    styles_.addStyle(style, name == "style:default-style");
                }
                appendNode(out, style);
                continue;
            }
            if (isParagraph(name)) {
                XmlNode paragraph;
                if (!x.readSubtree(paragraph)) break;
                ok = convertParagraph(paragraph) && ok;
                appendNode(out, paragraph);
                continue;
            }
            const bool empty = x.isEmptyElement();
            if (name == "office:font-face-decls") {
                facesWritten = true;
                if (empty) {
                    out += "<office:font-face-decls>";
                    appendFontFaces(out);
                    out += "</office:font-face-decls>";
                    continue;
                }
            } else if (name == "office:automatic-styles") {
                if (!facesWritten) {
                    out += "<office:font-face-decls>";
                    appendFontFaces(out);
                    out += "</office:font-face-decls>";
                    facesWritten = true;
                }
                stylesWritten = true;
                if (empty) {
                    out += "<office:automatic-styles>";
                    appendStyles(out);
                    out += "</office:automatic-styles>";
                    continue;
                }
            } else if ((name == "office:body" || name == "office:master-styles") && !stylesWritten) {
                if (!facesWritten) {
                    out += "<office:font-face-decls>";
                    appendFontFaces(out);
                    out += "</office:font-face-decls>";
                    facesWritten = true;
                }
                out += "<office:automatic-styles>";
                appendStyles(out);
                out += "</office:automatic-styles>";
                stylesWritten = true;
            }
        } else if (x.kind() == XmlStream::Kind::End) {
            if (x.name() == "office:font-face-decls") appendFontFaces(out);
            else if (x.name() == "office:automatic-styles") appendStyles(out);
        }
        x.appendCurrent(out);
        if (!output.spillIfLarge()) {
            problem = output.problem();
            return false;
        }
    }
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    if (!ok) {
        problem = "the converted text of " + package.entries()[static_cast<std::size_t>(entry)].name +
                  " could not be read back from the emitter";
        return false;
    }
    if (!output.finish()) {
        problem = output.problem();
        return false;
    }
    changed = changed_;
    return true;
}

// The common styles and fonts of styles.xml, which content.xml uses too.
bool readCommonStyles(ZipPackage& package, int entry, OdfStyles& styles, std::string& problem) {
    XmlStream x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    bool inAutomatic = false;
    while (x.next()) {
        if (x.kind() == XmlStream::Kind::End && x.name() == "office:automatic-styles") inAutomatic = false;
        if (x.kind() != XmlStream::Kind::Start) continue;
        const std::string& name = x.name();
        if (name == "office:automatic-styles" && !x.isEmptyElement()) inAutomatic = true;
        if (name == "style:font-face" || ((name == "style:style" || name == "style:default-style") && !inAutomatic)) {
            XmlNode node;
            if (!x.readSubtree(node)) break;
            if (name == "style:font-face") styles.addFontFace(node);
            else styles.addStyle(node, name == "style:default-style");
        }
    }
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    return true;
}

}  // namespace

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
    for (int entry : {content, stylesEntry}) {
        if (entry < 0) continue;
        PartConverter part(c, runs, common);
        PartOutput xml;
        bool changed = false;
        if (!part.convert(package, entry, xml, changed, problem)) return false;
        if (changed) writer.replace(entry, std::move(xml));
    }
    return true;
}

}  // namespace brellin
