// SPDX-License-Identifier: Apache-2.0
// Web-page reader state: the tag just read, the style table of the page's
// style rules, the style stack, and the style state that the output writers
// read to re-write the tag that switched into a converting style with the
// target font.
#pragma once

#include <string>
#include <vector>

namespace brellin {

inline constexpr int kSelectorBytes = 50;        // 49 characters and NUL
inline constexpr int kSizeTextBytes = 30;        // 29 characters and NUL
inline constexpr int kFaceNameBytes = 52;        // 51 characters and NUL
inline constexpr int kTagNameBytes = 52;         // 51 characters and NUL

// Attributes of one tag. Names and values of a tag share one text pool, so a
// long value (a link, an inline style, an inline image) is kept whole; the
// pool and the attribute list grow with the tag, keeping their room from tag
// to tag. Only a tag name longer than kTagNameBytes - 1 is carried over to
// the target as it stands while it is read.
inline constexpr int kHeldClosingTagBytes = 56;  // 55 characters and NUL

struct StyleRecord {
    char selector[kSelectorBytes] = {};  // name of the tag that set the style
    char sizeText[kSizeTextBytes] = {};  // font size as written in the page, never parsed
    char faceName[kFaceNameBytes] = {};  // font face name
    int convertRun = 0;                  // 1: text in this style is source text to convert
};

// One attribute of the saved styled tag; name and value point into the
// saved tag's own text pool (or at literal texts).
struct SavedAttribute {
    const char* name = "";
    const char* value = "";
    int quote = 0;  // '\'', '"' or 0 for an unquoted value
    int bare = 0;   // 1: written without "=" and value (<td nowrap>)
};

struct SavedStyledTag {
    char name[kTagNameBytes] = {};
    std::vector<SavedAttribute> attributes;
    int attributeCount = 0;
    std::string text;  // the names and values the attributes point at
};

// One attribute of the tag just read: offsets of its name and value in the
// tag's text pool.
struct TagAttribute {
    int name = 0;
    int value = 0;
    int quote = 0;  // '\'', '"' or 0 for an unquoted value
    int bare = 0;   // 1: the attribute had no "=" and no value
};

struct TagReaderState {
    char tagName[kTagNameBytes] = {};  // a closing tag's name begins with "/"
    std::vector<TagAttribute> tagAttributes;  // attributeCount of them are the tag's
    int attributeCount = 0;
    std::string tagText;  // NUL-terminated names and values
    int tagTextLength = 0;
    int selfClosing = 0;  // the tag ended with "/>"
    // 1: the tag was too large to hold and went to the target while it was
    // read; writing it again would double it.
    int tagWrittenWhileRead = 0;
    // The line feeds read inside the tag, written back before its ">".
    std::string lineBreaks;
    // 1: the next tag written ends a long line: a line feed goes before its ">".
    int breakLine = 0;
    // A closing sub or sup tag postponed until the held syllable is written.
    char heldClosingTag[kHeldClosingTagBytes] = {};
    // The last two bytes the comment copier consumed.
    int commentBefore[2] = {0, 0};
};

// Font families named by the page's style rules, by selector tag (lower
// case; empty for rules without a tag part) and class (empty for rules
// without a class part). Grows with the page's rules.
struct StyleRule {
    std::string tag;
    std::string className;
    std::string family;
    std::string id;  // an id rule (#name, tag#name); className is then empty
};

struct StyleTable {
    std::vector<StyleRule> rules;
};

inline constexpr int kStyleStackSlots = 99;
inline constexpr int kPendingFaceBytes = 100;    // 99 characters and NUL
inline constexpr int kPendingSizeBytes = 36;     // 35 characters and NUL
inline constexpr int kClassNameBytes = 56;       // 55 characters and NUL

// A styled tag read but not yet written: it waits for the first content of
// its run, which decides whether it is written with the target's font (the
// run holds text to convert) or as it stood.
struct HeldStyledTag {
    std::string name;
    std::string text;
    std::vector<TagAttribute> attributes;
    int selfClosing = 0;
    int styleKind = 0;  // as HtmlState::styleKind
    std::string sizeText;  // the font size of the style the tag set
};

// A face a font tag or style named and what applyPendingStyle made of it:
// the face kept for the run and whether its text converts. Both depend only
// on the face as written and the source encoding, and a page names the same
// few faces in tag after tag.
struct ResolvedFace {
    int sourceEncoding = -1;  // -1: the entry is empty
    char written[kPendingFaceBytes] = {};
    char faceName[kFaceNameBytes] = {};
    int convertRun = 0;
};
inline constexpr int kResolvedFaces = 4;

struct HtmlState {
    StyleRecord currentStyle;
    ResolvedFace resolvedFaces[kResolvedFaces];
    int nextResolvedFace = 0;  // the entry the next new face replaces
    // 0 none; 1 the style came from a font tag's attributes; 2 from a style
    // attribute or a style rule. The writer of the saved tag sets it back to 0.
    int styleKind = 0;
    SavedStyledTag savedStyledTag;

    TagReaderState tagReader;
    StyleTable styleTable;

    StyleRecord styleStack[kStyleStackSlots];
    int styleDepth = 0;  // entries in use: the slot the next push writes
    // Face and size named by the tag being handled, not yet applied ("" = none).
    char pendingFace[kPendingFaceBytes] = {};
    char pendingSize[kPendingSizeBytes] = {};
    char currentClassName[kClassNameBytes] = {};
    // Styled tags read since the last content, outermost first: the first
    // heldTagCount entries (the others keep their room for later tags).
    std::vector<HeldStyledTag> heldStyledTags;
    int heldTagCount = 0;
    // The status of a tag the head reader read that begins the body (a page
    // without a body tag); 0 when none waits for the body loop.
    int pendingBodyTag = 0;
    // Sub and sup tags dropped inside Tibetan runs whose closing tag is still to come.
    int droppedSubSup = 0;
};

}  // namespace brellin
