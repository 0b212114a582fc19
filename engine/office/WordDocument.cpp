// SPDX-License-Identifier: Apache-2.0
// Word packages: the story parts (document, headers, footers, footnotes,
// endnotes, comments) are streamed through; each text run (w:r) is read as a
// small tree, converted when it holds text of the source encoding, and
// written back as one run per font; everything else, and every run left as it
// was, is copied as the bytes it was read from. The paragraphs of a text box
// (w:txbxContent, in a drawing, a VML shape or either branch of
// mc:AlternateContent) sit inside a run: that run is copied around them and
// they are converted as the story's own. fontTable.xml gains the fonts the
// converted runs use.
#include <memory>
#include <set>
#include <string_view>

#include "engine/office/OfficePackage.h"
#include "engine/office/RunPieces.h"
#include "engine/office/WordStyles.h"
#include "engine/package/XmlScanner.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

constexpr std::string_view kMainDocumentTypes[] = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};
constexpr std::string_view kStoryTypeEndings[] = {
    "wordprocessingml.header+xml",   "wordprocessingml.footer+xml",  "wordprocessingml.footnotes+xml",
    "wordprocessingml.endnotes+xml", "wordprocessingml.comments+xml",
};
constexpr std::string_view kStylesType = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
constexpr std::string_view kFontTableType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml";

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The text elements of a run: their characters are converted, and a
// converted piece goes back into an element of the same name.
enum TextSlot { kTextSlot = 0, kDeletedTextSlot = 1 };

struct WordParts {
    std::string mainDocument;
    std::vector<std::string> stories;  // main document first
    std::string styles;
    std::string fontTable;
};

bool readContentTypes(ZipPackage& package, WordParts& parts, std::string& problem) {
    const int entry = package.find("[Content_Types].xml");
    if (entry < 0) {
        problem = "the package has no [Content_Types].xml";
        return false;
    }
    XmlStream x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    std::vector<std::string> others;
    while (x.next()) {
        if (x.kind() != XmlStream::Kind::Start) continue;
        const std::string_view local = std::string_view(x.name()).substr(x.name().find(':') + 1);
        if (local != "Override") continue;
        const std::string* partName = x.attribute("PartName");
        const std::string* type = x.attribute("ContentType");
        if (partName == nullptr || type == nullptr) continue;
        std::string name = partName->size() > 0 && (*partName)[0] == '/' ? partName->substr(1) : *partName;
        for (std::string_view t : kMainDocumentTypes)
            if (*type == t && parts.mainDocument.empty()) parts.mainDocument = name;
        for (std::string_view t : kStoryTypeEndings)
            if (endsWith(*type, t)) others.push_back(name);
        if (*type == kStylesType) parts.styles = name;
        if (*type == kFontTableType) parts.fontTable = name;
    }
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    if (parts.mainDocument.empty()) {
        problem = "its [Content_Types].xml names no main document";
        return false;
    }
    parts.stories.push_back(parts.mainDocument);
    parts.stories.insert(parts.stories.end(), others.begin(), others.end());
    return true;
}

// One story part streamed through with its runs converted.
class StoryConverter {
public:
    StoryConverter(Conversion& c, RunConverter& runs, const WordStyles& styles, std::set<std::string>& usedFonts)
        : c_(c), runs_(runs), styles_(styles), usedFonts_(usedFonts), units_(c, &styles.latinFonts()) {
        setPrefix(styles.prefix());
        units_.setDefaultFont(styles.defaults().ascii);
    }

    bool convert(ZipPackage& package, int entry, PartOutput& output, bool& changed, std::string& problem);

private:
    std::string q(const char* local) const { return w_ + ":" + local; }
    bool isRun(const std::string& name) const { return name == names_.r; }
    // The qualified names looked up for every run, made once per prefix.
    struct Names {
        std::string rPrOpen, rPrClose;  // "<w:rPr", "</w:rPr>"
        std::string r, rPr, rFonts, rStyle, val, t, delText, sym, font, charCode, p, pStyle;
        // Written into converted runs' properties.
        std::string cs, lang, bidi, ascii, hAnsi, eastAsia, hint;
        std::string themes[4];        // asciiTheme, hAnsiTheme, eastAsiaTheme, cstheme
        std::string afterCs[6];       // the w:rPr elements w:cs comes before
        std::string afterLang[4];     // the w:rPr elements w:lang comes before
    };
    void setPrefix(const std::string& prefix) {
        w_ = prefix;
        names_ = {"<" + q("rPr"), "</" + q("rPr") + ">", q("r"), q("rPr"), q("rFonts"), q("rStyle"), q("val"), q("t"), q("delText"), q("sym"), q("font"),
                  q("char"), q("p"), q("pStyle"), q("cs"), q("lang"), q("bidi"), q("ascii"), q("hAnsi"),
                  q("eastAsia"), q("hint"),
                  {q("asciiTheme"), q("hAnsiTheme"), q("eastAsiaTheme"), q("cstheme")},
                  {q("em"), q("lang"), q("eastAsianLayout"), q("specVanish"), q("oMath"), q("rPrChange")},
                  {q("eastAsianLayout"), q("specVanish"), q("oMath"), q("rPrChange")}};
        fontAttributes_ = {names_.ascii, names_.hAnsi, names_.cs, names_.eastAsia, names_.hint};
    }
    // Appends a written run, merged into the run written just before it when
    // both hold converted text in the same properties (consecutive glyph runs
    // of one syllable become one Unicode run).
    // `properties` is the written w:rPr of a converted run (absent from
    // `run`), else null.
    struct WrittenProperties {
        std::string sourceText;  // the source run's w:rPr as written ("" when it has none)
        int font = 0;
        XmlNode rPr;
        std::string text;  // rPr as written
    };
    void emitRun(std::string& out, XmlNode run, const WrittenProperties* properties);
    // The properties of a converted segment: the source run's with the
    // segment's fonts; the last few made are kept, since the runs of a
    // document share a handful of property sets.
    const WrittenProperties& writtenProperties(const XmlNode* sourceRPr, const std::string& sourceText, int font);
    void flushWritten(std::string& out);
    // Elements that may sit between the runs of one syllable without
    // ending it: proofing marks, bookmarks, comment ranges, permissions.
    bool isTransparent(const XmlScanner& x) const;
    // A run's w:rPr as written, read once for the runs that share it (a
    // document's runs share a handful of property sets).
    struct RunProperties {
        std::string raw;
        XmlNode node;
        RunFonts fonts;
        std::string characterStyle;
        // The fonts with the styles' under the paragraph style last met.
        mutable RunFonts resolved;
        mutable std::string resolvedFor;
        mutable bool resolvedMade = false;
    };
    std::shared_ptr<const RunProperties> propertiesOf(const std::string& raw);
    // A run or a mark waiting in the group, with the bytes it was read from.
    // A run's w:rPr stays in its tree as a Markup node of its bytes.
    struct GroupItem {
        XmlNode node;
        std::string raw;
        std::shared_ptr<const RunProperties> properties;
    };
    void piecesOf(const GroupItem& run, std::vector<RunPiece>& pieces) const;
    bool flushGroup(std::string& out);
    void writeRun(std::string& out, const GroupItem& run, const std::vector<RunSegment>& segments);
    void setFonts(XmlNode& rPr, const std::string& font, bool unicode) const;

    Conversion& c_;
    RunConverter& runs_;
    const WordStyles& styles_;
    std::set<std::string>& usedFonts_;
    std::string w_;
    Names names_;
    RunFonts::Names fontAttributes_;
    SourceUnits units_;  // which characters of a run are source text
    // The font index of the last few font names looked up (a document uses
    // a handful of fonts).
    mutable std::vector<std::pair<std::string, int>> glyphFonts_;
    int glyphFontOf(const std::string& name) const;
    std::string paragraphStyle_;
    std::vector<std::string> outerParagraphStyles_;  // of the paragraphs around a text box's
    XmlNode lastRun_;           // the last converted run, not yet written
    std::string lastRunProperties_;
    bool haveLastRun_ = false;
    static constexpr std::size_t kWrittenKept = 8;
    std::vector<WrittenProperties> written_;  // up to kWrittenKept, replaced in turn
    std::size_t nextWritten_ = 0;
    std::vector<std::shared_ptr<const RunProperties>> propertiesSeen_;  // up to kWrittenKept, replaced in turn
    std::size_t nextProperties_ = 0;
    std::vector<GroupItem> group_;  // runs and transparent elements waiting for the end of the syllable
    bool changed_ = false;
};

std::shared_ptr<const StoryConverter::RunProperties> StoryConverter::propertiesOf(const std::string& raw) {
    for (const auto& p : propertiesSeen_)
        if (p->raw == raw) return p;
    auto p = std::make_shared<RunProperties>();
    p->raw = raw;
    XmlScanner x;
    if (x.openMemory(raw, "w:rPr") && x.next()) x.readSubtree(p->node);
    p->fonts = RunFonts::of(p->node.child(names_.rFonts), fontAttributes_);
    if (const XmlNode* rStyle = p->node.child(names_.rStyle))
        if (const std::string* v = rStyle->attribute(names_.val)) p->characterStyle = *v;
    if (propertiesSeen_.size() < kWrittenKept) {
        propertiesSeen_.push_back(p);
    } else {
        propertiesSeen_[nextProperties_] = p;
        nextProperties_ = (nextProperties_ + 1) % kWrittenKept;
    }
    return p;
}

bool StoryConverter::isTransparent(const XmlScanner& x) const {
    if (!x.isEmptyElement()) return false;
    static constexpr std::string_view kLocal[] = {"proofErr",          "bookmarkStart",   "bookmarkEnd",
                                                  "commentRangeStart", "commentRangeEnd", "permStart",
                                                  "permEnd",           "lastRenderedPageBreak"};
    const std::string& name = x.name();
    if (name.size() <= w_.size() + 1 || name.compare(0, w_.size(), w_) != 0 || name[w_.size()] != ':') return false;
    const std::string_view local = std::string_view(name).substr(w_.size() + 1);
    for (std::string_view l : kLocal)
        if (local == l) return true;
    return false;
}

int StoryConverter::glyphFontOf(const std::string& name) const {
    if (name.empty()) return -1;
    for (const auto& [known, index] : glyphFonts_)
        if (known == name) return index;
    const int index = matchFamilyFont(c_.sourceEncoding, name.c_str());
    if (glyphFonts_.size() < 16) glyphFonts_.emplace_back(name, index);
    return index;
}

void StoryConverter::piecesOf(const GroupItem& item, std::vector<RunPiece>& pieces) const {
    const XmlNode& run = item.node;
    const bool fromUnicode = c_.direction == Direction::UnicodeToLegacy;
    const EncodingId source = c_.sourceEncoding;
    const int lastCode = 32 + encodingInfo(source).glyphSlots.glyphsPerFont;
    // The fonts with what the styles give, made once per property set and
    // paragraph style.
    static const RunFonts kNoFonts;
    const RunFonts* resolved = item.properties != nullptr ? &item.properties->fonts : &kNoFonts;
    RunFonts fonts;
    if (!fromUnicode) {
        if (item.properties != nullptr && item.properties->resolvedFor == paragraphStyle_ &&
            item.properties->resolvedMade) {
            resolved = &item.properties->resolved;
        } else {
            fonts = *resolved;
            fonts.inherit(styles_.inherited(
                item.properties != nullptr ? item.properties->characterStyle : std::string(), paragraphStyle_));
            if (item.properties != nullptr) {
                item.properties->resolved = fonts;
                item.properties->resolvedFor = paragraphStyle_;
                item.properties->resolvedMade = true;
                resolved = &item.properties->resolved;
            } else {
                resolved = &fonts;
            }
        }
    }
    const RunFonts& runFonts = *resolved;
    pieces.reserve(16);

    // A run's characters are in one to three fonts: each is looked up once.
    const std::string* lastName = nullptr;
    int lastIndex = -1;
    auto glyphFont = [&](const std::string& name) {
        if (&name != lastName) {
            lastName = &name;
            lastIndex = glyphFontOf(name);
        }
        return lastIndex;
    };
    auto addNode = [&](const XmlNode& n) {
        RunPiece p;
        p.kind = RunPiece::Kind::Node;
        p.node = &n;
        pieces.push_back(std::move(p));
    };

    for (const XmlNode& child : run.children) {
        if (child.name == names_.rPr) continue;
        if (child.kind != XmlNodeKind::Element) {
            addNode(child);
            continue;
        }
        const bool text = child.name == names_.t;
        const bool deleted = child.name == names_.delText;
        if (text || deleted) {
            std::string chars;
            for (const XmlNode& t : child.children)
                if (t.kind == XmlNodeKind::Text) chars += t.text;
            static const std::string kNoFont;
            for (char32_t ch : decodeUtf8(chars))
                units_.add(pieces, ch, deleted ? kDeletedTextSlot : kTextSlot,
                           fromUnicode ? kNoFont : runFonts.fontOf(ch), &runFonts.eastAsia);
            continue;
        }
        if (child.name == names_.sym && !fromUnicode) {
            // Text typed in a symbol font: the glyph byte is the character
            // code less 0xF000.
            const std::string* font = child.attribute(names_.font);
            const std::string* code = child.attribute(names_.charCode);
            const int index = font != nullptr ? glyphFont(*font) : -1;
            int value = -1;
            if (code != nullptr && !code->empty() && code->size() <= 4) {
                value = 0;
                for (char h : *code) {
                    const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
                    if (d < 0) {
                        value = -1;
                        break;
                    }
                    value = value * 16 + d;
                }
            }
            if (value >= 0xF000) value -= 0xF000;
            if (index >= 0 && value >= 0x21 && value <= lastCode) {
                RunPiece p;
                p.kind = RunPiece::Kind::Unit;
                p.code = value;
                p.font = index;
                pieces.push_back(p);
                continue;
            }
        }
        addNode(child);
    }
}

// Gives a run's properties the fonts of a converted segment. The child
// elements of w:rPr have a fixed order: w:rFonts follows w:rStyle; w:cs and
// w:lang come late, before the few elements listed here.
void StoryConverter::setFonts(XmlNode& rPr, const std::string& font, bool unicode) const {
    auto positionBefore = [&](const auto& later) {
        for (std::size_t i = 0; i < rPr.children.size(); ++i) {
            const XmlNode& n = rPr.children[i];
            if (n.kind != XmlNodeKind::Element) continue;
            for (const std::string& l : later)
                if (n.name == l) return i;
        }
        return rPr.children.size();
    };
    XmlNode* rFonts = rPr.child(names_.rFonts);
    if (rFonts == nullptr) {
        XmlNode f;
        f.name = names_.rFonts;
        std::size_t at = 0;
        if (!rPr.children.empty() && rPr.children[0].kind == XmlNodeKind::Element &&
            rPr.children[0].name == names_.rStyle)
            at = 1;
        rPr.children.insert(rPr.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(f));
        rFonts = &rPr.children[at];
    }
    for (const std::string& theme : names_.themes) rFonts->removeAttribute(theme);
    rFonts->removeAttribute(names_.hint);
    for (const std::string* a : {&names_.ascii, &names_.hAnsi, &names_.eastAsia, &names_.cs})
        rFonts->setAttribute(*a, font);
    if (unicode) {
        if (rPr.child(names_.cs) == nullptr) {
            XmlNode cs;
            cs.name = names_.cs;
            const std::size_t at = positionBefore(names_.afterCs);
            rPr.children.insert(rPr.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(cs));
        }
        XmlNode* lang = rPr.child(names_.lang);
        if (lang == nullptr) {
            XmlNode l;
            l.name = names_.lang;
            const std::size_t at = positionBefore(names_.afterLang);
            rPr.children.insert(rPr.children.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
            lang = &rPr.children[at];
        }
        lang->setAttribute(names_.bidi, "bo-CN");
    } else {
        // Glyphs of a legacy font are not complex-script text.
        for (auto it = rPr.children.begin(); it != rPr.children.end(); ++it) {
            if (it->kind == XmlNodeKind::Element && it->name == names_.cs) {
                rPr.children.erase(it);
                break;
            }
        }
    }
}

const StoryConverter::WrittenProperties& StoryConverter::writtenProperties(const XmlNode* sourceRPr,
                                                                         const std::string& sourceText, int font) {
    for (const WrittenProperties& w : written_)
        if (w.font == font && w.sourceText == sourceText) return w;
    if (written_.size() < kWrittenKept) {
        written_.emplace_back();
        nextWritten_ = written_.size() - 1;
    }
    WrittenProperties& w = written_[nextWritten_];
    nextWritten_ = (nextWritten_ + 1) % kWrittenKept;
    const bool unicode = font == kUnicodeSegment;
    const std::string name = unicode ? kUnicodeTibetanFont : RunConverter::packageFontName(c_.targetEncoding, font);
    w.sourceText = sourceText;
    w.font = font;
    if (sourceRPr != nullptr) {
        w.rPr = *sourceRPr;
    } else {
        w.rPr = XmlNode{};
        w.rPr.name = names_.rPr;
    }
    setFonts(w.rPr, name, unicode);
    usedFonts_.insert(name);
    w.text.clear();
    appendNode(w.text, w.rPr);
    return w;
}

void StoryConverter::writeRun(std::string& out, const GroupItem& item, const std::vector<RunSegment>& segments) {
    const XmlNode& run = item.node;
    const XmlNode* sourceRPr = item.properties != nullptr ? &item.properties->node : nullptr;
    const XmlNode* sourceRPrAsWritten = nullptr;
    for (const XmlNode& child : run.children)
        if (child.name == names_.rPr) sourceRPrAsWritten = &child;
    // The properties as written key the written properties made of them.
    static const std::string kNone;
    const std::string& sourceText = item.properties != nullptr ? item.properties->raw : kNone;
    for (const RunSegment& segment : segments) {
        XmlNode r;
        r.name = run.name;
        r.attributes = run.attributes;
        const WrittenProperties* properties = nullptr;
        if (segment.font != kOriginalSegment) {
            properties = &writtenProperties(sourceRPr, sourceText, segment.font);
        } else if (sourceRPrAsWritten != nullptr) {
            r.children.push_back(*sourceRPrAsWritten);
        }
        for (const SegmentItem& item : segment.items) {
            if (!item.isText) {
                r.children.push_back(item.node);
                continue;
            }
            XmlNode t;
            t.name = item.textSlot == kDeletedTextSlot ? names_.delText : names_.t;
            t.attributes.emplace_back("xml:space", "preserve");
            XmlNode chars;
            chars.kind = XmlNodeKind::Text;
            chars.text = item.text;
            t.children.push_back(std::move(chars));
            r.children.push_back(std::move(t));
        }
        emitRun(out, std::move(r), properties);
    }
}

void StoryConverter::flushWritten(std::string& out) {
    if (!haveLastRun_) return;
    haveLastRun_ = false;
    if (lastRunProperties_.empty()) {
        appendNode(out, lastRun_);
        return;
    }
    // Its properties were written out already for the comparison.
    appendStartTag(out, lastRun_, false);
    out += lastRunProperties_;
    for (std::size_t i = 1; i < lastRun_.children.size(); ++i) appendNode(out, lastRun_.children[i]);
    appendEndTag(out, lastRun_.name);
}

void StoryConverter::emitRun(std::string& out, XmlNode run, const WrittenProperties* properties) {
    if (properties != nullptr && haveLastRun_ && properties->text == lastRunProperties_) {
        for (XmlNode& child : run.children) {
            XmlNode& last = lastRun_.children.back();
            const bool text = child.name == names_.t || child.name == names_.delText;
            if (text && last.kind == XmlNodeKind::Element && last.name == child.name && last.children.size() == 1 &&
                child.children.size() == 1 && last.children[0].kind == XmlNodeKind::Text &&
                child.children[0].kind == XmlNodeKind::Text) {
                last.children[0].text += child.children[0].text;
            } else {
                lastRun_.children.push_back(std::move(child));
            }
        }
        return;
    }
    flushWritten(out);
    if (properties == nullptr) {
        appendNode(out, run);
        return;
    }
    run.children.insert(run.children.begin(), properties->rPr);
    lastRun_ = std::move(run);
    lastRunProperties_ = properties->text;
    haveLastRun_ = true;
}

bool StoryConverter::flushGroup(std::string& out) {
    if (group_.empty()) return true;
    std::vector<std::vector<RunPiece>> pieces(group_.size());
    std::vector<std::vector<RunPiece>*> runs;
    for (std::size_t i = 0; i < group_.size(); ++i) {
        if (!isRun(group_[i].node.name)) continue;
        piecesOf(group_[i], pieces[i]);
        runs.push_back(&pieces[i]);
    }
    std::vector<std::size_t> sizes;
    for (const auto* r : runs) sizes.push_back(r->size());
    if (c_.direction == Direction::UnicodeToLegacy) keepSyllablesWhole(runs);
    spellBlanks(runs, runs_);
    std::vector<bool> touched(group_.size(), false);
    for (std::size_t i = 0, k = 0; i < group_.size(); ++i)
        if (isRun(group_[i].node.name)) touched[i] = pieces[i].size() != sizes[k++];
    bool ok = true;
    for (std::size_t i = 0; i < group_.size(); ++i) {
        const GroupItem& item = group_[i];
        if (!isRun(item.node.name) || (!hasUnits(pieces[i]) && !touched[i])) {
            flushWritten(out);
            out += item.raw;
            continue;
        }
        // A run that gave its whole text to the syllable before it goes.
        if (pieces[i].empty()) {
            changed_ = true;
            continue;
        }
        std::vector<RunSegment> segments;
        ok = convertRunPieces(runs_, c_.direction, pieces[i], segments) && ok;
        writeRun(out, item, segments);
        changed_ = true;
    }
    flushWritten(out);
    group_.clear();
    return ok;
}

bool StoryConverter::convert(ZipPackage& package, int entry, PartOutput& output, bool& changed, std::string& problem) {
    std::string& out = output.buffer();
    XmlScanner x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    out.clear();
    bool ok = true;
    while (x.next()) {
        if (x.kind() == XmlStream::Kind::Start) {
            if (x.depth() == 0) {
                const std::string p = namespacePrefix(x.attributes(), kWordprocessingNamespace);
                if (!p.empty()) setPrefix(p);
            }
            if (isRun(x.name())) {
                GroupItem run;
                const XmlScanner::Subtree read = x.readSubtree(run.node, &run.raw, "txbxContent", names_.rPr);
                if (read == XmlScanner::Subtree::Failed) break;
                if (read == XmlScanner::Subtree::Done) {
                    for (const XmlNode& child : run.node.children)
                        if (child.name == names_.rPr) run.properties = propertiesOf(child.text);
                    group_.push_back(std::move(run));
                    continue;
                }
                // A run holding a text box: copied as it is up to the box,
                // whose paragraphs come next through this loop.
                ok = flushGroup(out) && ok;
                out += run.raw;
            } else if (!group_.empty() && isTransparent(x)) {
                GroupItem mark;
                mark.node.name = x.name();
                mark.node.attributes = x.attributes();
                mark.raw.assign(x.raw());
                group_.push_back(std::move(mark));
                continue;
            }
            if (x.name() == names_.p && !x.isEmptyElement()) {
                outerParagraphStyles_.push_back(paragraphStyle_);
                paragraphStyle_.clear();
            }
            if (x.name() == names_.pStyle)
                if (const std::string* v = x.attribute(names_.val)) paragraphStyle_ = *v;
        }
        ok = flushGroup(out) && ok;
        if (x.kind() == XmlStream::Kind::End && x.name() == names_.p && !outerParagraphStyles_.empty()) {
            paragraphStyle_ = std::move(outerParagraphStyles_.back());
            outerParagraphStyles_.pop_back();
        }
        x.appendCurrent(out);
        if (!output.spillIfLarge()) {
            problem = output.problem();
            return false;
        }
    }
    // The last group is flushed only when the part was read whole.
    if (x.problem().empty()) ok = flushGroup(out) && ok;
    if (!finishConvertedPart(x, ok, package, entry, output, problem)) return false;
    changed = changed_;
    return true;
}

// fontTable.xml copied with a w:font entry added for each font the converted
// runs use that it does not declare yet.
bool addFonts(ZipPackage& package, int entry, const std::set<std::string>& used, const std::string& w,
              std::string& out, std::string& problem) {
    XmlStream x;
    if (!x.open(package, entry)) {
        problem = x.problem();
        return false;
    }
    std::set<std::string> missing = used;
    out.clear();
    bool first = true;
    auto appendMissing = [&]() {
        for (const std::string& name : missing) {
            out += "<" + w + ":font " + w + ":name=\"";
            appendEscapedAttribute(out, name);
            out += "\"><" + w + ":charset " + w + ":val=\"00\"/><" + w + ":family " + w + ":val=\"auto\"/><" + w +
                   ":pitch " + w + ":val=\"variable\"/></" + w + ":font>";
        }
        missing.clear();
    };
    // The names declared already are known only at the end: the part is
    // small, so it is read once for them first.
    {
        XmlStream scan;
        if (!scan.open(package, entry)) {
            problem = scan.problem();
            return false;
        }
        while (scan.next())
            if (scan.kind() == XmlStream::Kind::Start && scan.name() == w + ":font")
                if (const std::string* n = scan.attribute(w + ":name")) missing.erase(*n);
        if (!scan.problem().empty()) {
            problem = scan.problem();
            return false;
        }
    }
    while (x.next()) {
        if (first) {
            out += x.declaration();
            first = false;
        }
        if (x.depth() == 0 && x.kind() == XmlStream::Kind::Start && x.isEmptyElement()) {
            XmlNode root;
            root.name = x.name();
            root.attributes = x.attributes();
            appendStartTag(out, root, false);
            appendMissing();
            appendEndTag(out, root.name);
            continue;
        }
        if (x.depth() == 0 && x.kind() == XmlStream::Kind::End) appendMissing();
        x.appendCurrent(out);
    }
    if (!x.problem().empty()) {
        problem = x.problem();
        return false;
    }
    return true;
}

}  // namespace

bool convertWordPackage(Conversion& c, RunConverter& runs, ZipPackage& package, PackageWriter& writer,
                        std::string& problem) {
    WordParts parts;
    if (!readContentTypes(package, parts, problem)) return false;
    for (const std::string& part : parts.stories) {
        if (package.find(part) < 0) {
            problem = "the package lacks its part " + part;
            return false;
        }
    }
    WordStyles styles;
    if (!parts.styles.empty()) {
        const int entry = package.find(parts.styles);
        if (entry >= 0 && !styles.read(package, entry, problem)) return false;
    }
    // The Latin fonts, which hold the text of a transliteration source.
    if (!parts.fontTable.empty() && isTransliteration(c.sourceEncoding) && c.direction == Direction::LegacyToUnicode) {
        const int entry = package.find(parts.fontTable);
        if (entry >= 0 && !styles.readFontTable(package, entry, problem)) return false;
    }
    std::set<std::string> usedFonts;
    for (const std::string& part : parts.stories) {
        const int entry = package.find(part);
        StoryConverter story(c, runs, styles, usedFonts);
        PartOutput xml;
        bool changed = false;
        if (!story.convert(package, entry, xml, changed, problem)) return false;
        if (changed) writer.replace(entry, std::move(xml));
    }
    if (!usedFonts.empty() && !parts.fontTable.empty()) {
        const int entry = package.find(parts.fontTable);
        if (entry >= 0) {
            std::string xml;
            if (!addFonts(package, entry, usedFonts, styles.prefix(), xml, problem)) return false;
            writer.replace(entry, std::move(xml));
        }
    }
    return true;
}

}  // namespace brellin
