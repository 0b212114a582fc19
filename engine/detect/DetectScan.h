// SPDX-License-Identifier: Apache-2.0
// The readers of inspection: each walks a document of one format and reports
// the fonts it names and the characters it sets in them to a FontTally.
#pragma once

#include <string>
#include <unordered_map>
#include <string_view>

#include "engine/io/Utf8.h"
#include "engine/detect/Detect.h"

namespace brellin::detect {

// Collects fonts and counts characters for an Inspection.
class FontTally {
public:
    explicit FontTally(Inspection& out) : out_(out) {}

    // The index of a font in the inspection's list, added on first sight;
    // -1 for an empty name. `name` is UTF-8, or code page 936 bytes that
    // `utf8Name` gives in UTF-8.
    int font(const std::string& name, FontOrigin origin, const std::string& utf8Name = {});
    // One character of the text, set in font `fontIndex` (-1: none known).
    void character(int fontIndex, char32_t codePoint);
    // A break between words of the text (a tag, a paragraph, a line end).
    void wordBreak();
    bool isTibetanFont(int fontIndex) const;

    // Latin text outside Tibetan fonts, kept for the transliteration test.
    const std::string& latinSample() const { return sample_; }

private:
    Inspection& out_;
    std::unordered_map<std::string, int> index_;  // shown name -> position in out_.fonts
    std::string sample_;
};

// Readers; `bytes` is the document (or its first kInspectedBytes).
void scanRtf(std::string_view bytes, FontTally& tally, Inspection& out);
void scanPage(std::string_view bytes, FontTally& tally, Inspection& out);
// 8-bit, UTF-8 or UTF-16LE text (format Text, Utf8Text or UnicodeText).
void scanText(std::string_view bytes, FontTally& tally, Inspection& out);

// The transliteration test: fills out.schemes, out.latinWords and out.scheme.
void guessScheme(const std::string& latinSample, Inspection& out);

}  // namespace brellin::detect
