// SPDX-License-Identifier: Apache-2.0
// The fonts of Word runs: w:rFonts of the run, else of its character style,
// else of its paragraph style (each style through its w:basedOn chain), else
// of the document defaults (w:docDefaults), attribute by attribute.
#pragma once

#include <map>
#include <string>

#include "engine/package/XmlStream.h"

namespace brellin {

struct RunFonts {
    std::string ascii, hAnsi, cs, eastAsia, hint;
    // Fills the attributes this one lacks from `from`.
    void inherit(const RunFonts& from);
    // Reads the w:rFonts element (with the package's prefix for the
    // WordprocessingML namespace, "w:" in practice).
    static RunFonts of(const XmlNode* rFonts, const std::string& prefix);
    // The qualified attribute names, made once for the prefix (read for
    // every run).
    struct Names {
        std::string ascii, hAnsi, cs, eastAsia, hint;
    };
    static RunFonts of(const XmlNode* rFonts, const Names& names);
    // The font a character is drawn in: w:ascii below U+0080, w:eastAsia
    // when the hint says so, else w:hAnsi (each falling back to w:ascii).
    const std::string& fontOf(char32_t ch) const;
};

class WordStyles {
public:
    // Reads word/styles.xml; false with `problem` set when it is not XML.
    bool read(ZipPackage& package, int entry, std::string& problem);
    // The fonts a run inherits from its character and paragraph styles and
    // the defaults ("" for none).
    RunFonts inherited(const std::string& characterStyle, const std::string& paragraphStyle) const;
    const std::string& prefix() const { return prefix_; }
    // The document's default fonts (w:docDefaults).
    const RunFonts& defaults() const { return defaults_; }
    // Reads the fonts word/fontTable.xml declares with a Latin family
    // (w:family roman, swiss, modern, script, decorative), as an RTF font
    // table marks them with \froman ... \fscript; false with `problem` set
    // when it is not XML.
    bool readFontTable(ZipPackage& package, int entry, std::string& problem);
    const std::vector<std::string>& latinFonts() const { return latinFonts_; }

private:
    RunFonts resolve(const std::string& styleId) const;
    struct Style {
        std::string basedOn;
        RunFonts fonts;
    };
    std::map<std::string, Style> styles_;
    RunFonts defaults_;
    std::string defaultParagraphStyle_;
    std::string prefix_ = "w";
    std::vector<std::string> latinFonts_;
};

inline constexpr const char* kWordprocessingNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The prefix an element's attributes declare for a namespace, or "".
std::string namespacePrefix(const std::vector<std::pair<std::string, std::string>>& attributes, const char* uri);

}  // namespace brellin
