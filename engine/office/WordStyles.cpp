// SPDX-License-Identifier: Apache-2.0
#include "engine/office/WordStyles.h"

namespace brellin {

namespace {

// A chain of w:basedOn longer than this is a loop.
constexpr int kMaxStyleChain = 32;

}  // namespace

// Returns the part of the first matching attribute name after "xmlns:" (six characters), e.g.
// xmlns:w declaring this URI gives "w". A default declaration (bare "xmlns") never matches, so it
// yields "".
std::string namespacePrefix(const std::vector<std::pair<std::string, std::string>>& attributes, const char* uri) {
    for (const auto& [name, value] : attributes)
        if (value == uri && name.rfind("xmlns:", 0) == 0) return name.substr(6);
    return "";
}

// Each attribute is filled separately, and a non-empty value is never overwritten. Calling it
// nearest source first therefore lets the nearest non-empty value win per attribute.
void RunFonts::inherit(const RunFonts& from) {
    if (ascii.empty()) ascii = from.ascii;
    if (hAnsi.empty()) hAnsi = from.hAnsi;
    if (cs.empty()) cs = from.cs;
    if (eastAsia.empty()) eastAsia = from.eastAsia;
    if (hint.empty()) hint = from.hint;
}

// An absent attribute becomes "", which inherit treats as unset.
RunFonts RunFonts::of(const XmlNode* rFonts, const std::string& prefix) {
    RunFonts f;
    if (rFonts == nullptr) return f;
    auto get = [&](const char* local) {
        const std::string* v = rFonts->attribute(prefix + ":" + local);
        return v != nullptr ? *v : std::string();
    };
    f.ascii = get("ascii");
    f.hAnsi = get("hAnsi");
    f.cs = get("cs");
    f.eastAsia = get("eastAsia");
    f.hint = get("hint");
    return f;
}

// One pass over the element's attributes against names built once by the caller. Unknown
// attributes are ignored, and a repeated one keeps its last value.
RunFonts RunFonts::of(const XmlNode* rFonts, const Names& names) {
    RunFonts f;
    if (rFonts == nullptr) return f;
    for (const auto& [name, value] : rFonts->attributes) {
        if (name == names.ascii) f.ascii = value;
        else if (name == names.hAnsi) f.hAnsi = value;
        else if (name == names.cs) f.cs = value;
        else if (name == names.eastAsia) f.eastAsia = value;
        else if (name == names.hint) f.hint = value;
    }
    return f;
}

// Below U+0080 ascii is returned even when empty. For U+0F40 with hint "eastAsia" and a non-empty
// eastAsia, that font is returned; otherwise hAnsi is used, or ascii when hAnsi is empty. cs is
// never returned.
const std::string& RunFonts::fontOf(char32_t ch) const {
    if (ch < 0x80) return ascii;
    if (hint == "eastAsia" && !eastAsia.empty()) return eastAsia;
    return hAnsi.empty() ? ascii : hAnsi;
}

// Reads styles.xml; call it before readFontTable, because the prefix it takes from the root also
// qualifies the font table's names. A later style with the same styleId replaces an earlier one,
// and the last paragraph style marked default wins.
bool WordStyles::read(ZipPackage& package, int entry, std::string& problem) {
    XmlStream x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    bool rootSeen = false;
    while (x.next()) {
        if (x.kind() != XmlStream::Kind::Start) continue;
        // The first start element is the root; if it declares no prefix for the namespace, prefix_
        // keeps "w".
        if (!rootSeen) {
            rootSeen = true;
            const std::string p = namespacePrefix(x.attributes(), kWordprocessingNamespace);
            if (!p.empty()) prefix_ = p;
            continue;
        }
        const std::string& name = x.name();
        if (name == prefix_ + ":docDefaults") {
            XmlNode defaults;
            if (!x.readSubtree(defaults)) break;
            if (XmlNode* d = defaults.child(prefix_ + ":rPrDefault"))
                if (XmlNode* r = d->child(prefix_ + ":rPr")) defaults_ = RunFonts::of(r->child(prefix_ + ":rFonts"), prefix_);
        } else if (name == prefix_ + ":style") {
            XmlNode style;
            if (!x.readSubtree(style)) break;
            const std::string* id = style.attribute(prefix_ + ":styleId");
            // A style without a styleId cannot be referred to, so it is dropped.
            if (id == nullptr) continue;
            Style s;
            if (const XmlNode* b = style.child(prefix_ + ":basedOn"))
                if (const std::string* v = b->attribute(prefix_ + ":val")) s.basedOn = *v;
            if (const XmlNode* r = style.child(prefix_ + ":rPr")) s.fonts = RunFonts::of(r->child(prefix_ + ":rFonts"), prefix_);
            const std::string* type = style.attribute(prefix_ + ":type");
            const std::string* isDefault = style.attribute(prefix_ + ":default");
            if (type != nullptr && *type == "paragraph" && isDefault != nullptr && (*isDefault == "1" || *isDefault == "true"))
                defaultParagraphStyle_ = *id;
            styles_[*id] = std::move(s);
        }
    }
    // The loop also ends when a subtree fails to read; the stream's problem tells that apart from
    // a normal end.
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    return true;
}

bool WordStyles::readFontTable(ZipPackage& package, int entry, std::string& problem) {
    XmlStream x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    const std::string font = prefix_ + ":font";
    const std::string name = prefix_ + ":name";
    const std::string family = prefix_ + ":family";
    const std::string val = prefix_ + ":val";
    while (x.next()) {
        if (x.kind() != XmlStream::Kind::Start || x.name() != font) continue;
        XmlNode node;
        if (!x.readSubtree(node)) break;
        const std::string* n = node.attribute(name);
        const XmlNode* f = node.child(family);
        const std::string* v = f != nullptr ? f->attribute(val) : nullptr;
        // A font needs both a name and a family value to be listed; a repeated name is pushed
        // again.
        if (n == nullptr || v == nullptr) continue;
        if (*v == "roman" || *v == "swiss" || *v == "modern" || *v == "script" || *v == "decorative")
            latinFonts_.push_back(*n);
    }
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    return true;
}

// Walks the basedOn chain from the named style outward, so nearer styles win. It stops at an empty
// or unknown id, or after 32 steps. A loop A→B→A thus ends after 32 look-ups instead of running
// forever.
RunFonts WordStyles::resolve(const std::string& styleId) const {
    RunFonts f;
    std::string id = styleId;
    for (int depth = 0; depth < kMaxStyleChain && !id.empty(); ++depth) {
        const auto it = styles_.find(id);
        if (it == styles_.end()) break;
        f.inherit(it->second.fonts);
        id = it->second.basedOn;
    }
    return f;
}

// The precedence is the character style chain, then the paragraph style chain, then docDefaults.
// An empty character style contributes nothing, because resolve("") never enters its loop.
RunFonts WordStyles::inherited(const std::string& characterStyle, const std::string& paragraphStyle) const {
    RunFonts f = resolve(characterStyle);
    f.inherit(resolve(paragraphStyle.empty() ? defaultParagraphStyle_ : paragraphStyle));
    f.inherit(defaults_);
    return f;
}

}  // namespace brellin
