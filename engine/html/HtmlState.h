// Web-page style state: written by the web-page reader and read by the output
// writers, which re-write the tag that switched into a converting style with
// the target font.
#pragma once

namespace brellin {

inline constexpr int kSelectorBytes = 50;        // 49 characters and NUL
inline constexpr int kSizeTextBytes = 30;        // 29 characters and NUL
inline constexpr int kFaceNameBytes = 52;        // 51 characters and NUL
inline constexpr int kTagNameBytes = 52;         // 51 characters and NUL
inline constexpr int kAttributeNameBytes = 50;   // 49 characters and NUL
inline constexpr int kAttributeValueBytes = 199; // 198 characters and NUL
inline constexpr int kSavedAttributeSlots = 10;

struct StyleRecord {
    char selector[kSelectorBytes] = {};  // name of the tag that set the style
    char sizeText[kSizeTextBytes] = {};  // font size as written in the page, never parsed
    char faceName[kFaceNameBytes] = {};  // font face name
    int convertRun = 0;                  // 1: text in this style is source text to convert
};

struct SavedAttribute {
    char name[kAttributeNameBytes] = {};
    char value[kAttributeValueBytes] = {};
    int quote = 0;  // '\'', '"' or 0 for an unquoted value
};

struct SavedStyledTag {
    char name[kTagNameBytes] = {};
    SavedAttribute attributes[kSavedAttributeSlots];
    int attributeCount = 0;
};

struct HtmlState {
    StyleRecord currentStyle;
    // 0 none; 1 the style came from a font tag's attributes; 2 from a style
    // attribute or a style rule. The writer of the saved tag sets it back to 0.
    int styleKind = 0;
    SavedStyledTag savedStyledTag;
};

}  // namespace brellin
