// Web-page reader state: the tag just read, the style table of the page's
// style rules, the style stack, and the style state that the output writers
// read to re-write the tag that switched into a converting style with the
// target font.
#pragma once

namespace brellin {

inline constexpr int kSelectorBytes = 50;        // 49 characters and NUL
inline constexpr int kSizeTextBytes = 30;        // 29 characters and NUL
inline constexpr int kFaceNameBytes = 52;        // 51 characters and NUL
inline constexpr int kTagNameBytes = 52;         // 51 characters and NUL

// Attributes of one tag. Names and values of a tag share one text pool, so a
// long value (a link, an inline style) is kept whole. A tag with more
// attributes than slots, or more text than the pool holds, is not cut: the
// tag reader carries its remaining text over to the target as it stands.
inline constexpr int kTagAttributeSlots = 64;
inline constexpr int kTagTextBytes = 16384;
inline constexpr int kSavedAttributeSlots = kTagAttributeSlots;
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
    SavedAttribute attributes[kSavedAttributeSlots];
    int attributeCount = 0;
    char text[kTagTextBytes];  // the names and values the attributes point at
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
    TagAttribute tagAttributes[kTagAttributeSlots];
    int attributeCount = 0;
    char tagText[kTagTextBytes];  // NUL-terminated names and values
    int tagTextLength = 0;
    int selfClosing = 0;  // the tag ended with "/>"
    // 1: the tag was too large to hold and went to the target while it was
    // read; writing it again would double it.
    int tagWrittenWhileRead = 0;
    // A closing sub or sup tag postponed until the held syllable is written.
    char heldClosingTag[kHeldClosingTagBytes] = {};
    // The last two bytes the comment copier consumed.
    int commentBefore[2] = {0, 0};
};

// Font families named by the page's style rules, by selector tag and class.
inline constexpr int kStyleNameSlots = 50;      // slot 0 is never used
inline constexpr int kStyleNameBytes = 50;      // 49 characters and NUL
inline constexpr int kCountedStyleNames = 48;   // further new names share slot 49
inline constexpr int kStyleCellBytes = 30;      // 29 characters and NUL

struct StyleTable {
    char selectorTags[kStyleNameSlots][kStyleNameBytes] = {};
    int selectorTagCount = 0;
    char classNames[kStyleNameSlots][kStyleNameBytes] = {};
    int classNameCount = 0;
    // Row: selector-tag slot (0: rules without a tag part); column: class
    // slot (0: rules without a class part). Empty cell: no rule.
    char cells[kStyleNameSlots][kStyleNameSlots][kStyleCellBytes] = {};
};

inline constexpr int kStyleStackSlots = 99;
inline constexpr int kPendingFaceBytes = 100;    // 99 characters and NUL
inline constexpr int kPendingSizeBytes = 36;     // 35 characters and NUL
inline constexpr int kClassNameBytes = 56;       // 55 characters and NUL

struct HtmlState {
    StyleRecord currentStyle;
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
};

}  // namespace brellin
