// SPDX-License-Identifier: Apache-2.0
#include "engine/office/RunPieces.h"

#include "engine/tables/Cp936.h"
#include "engine/tables/FontFamilies.h"
#include "engine/transliteration/AlaLcLetters.h"

namespace brellin {

namespace {

// Space, no-break space and tab count as blanks: a blank keeps the font of the segment before it,
// so the blanks between syllables do not split a run.
bool isBlank(int code) { return code == ' ' || code == 0xA0 || code == '\t'; }

// Empty text adds nothing, so no empty segment is opened. Text joins the last segment when its
// font matches, and the last item when that item is text of the same slot. For example, "ka" and
// then "kha" in font 2, slot 0, give one item "kakha"; a later piece of slot 1 starts a second
// item in the same segment.
void appendText(std::vector<RunSegment>& segments, int font, int slot, const std::string& text) {
    if (text.empty()) return;
    if (segments.empty() || segments.back().font != font) segments.push_back({font, {}});
    std::vector<SegmentItem>& items = segments.back().items;
    if (!items.empty() && items.back().isText && items.back().textSlot == slot) {
        items.back().text += text;
        return;
    }
    SegmentItem item;
    item.textSlot = slot;
    item.text = text;
    items.push_back(std::move(item));
}

}  // namespace

// An empty name gives -1 without a lookup. The first 16 names are cached, misses (-1) included;
// later names are matched again on every call.
int SourceUnits::familyFont(const std::string& name) const {
    if (name.empty()) return -1;
    for (const auto& [known, index] : known_)
        if (known == name) return index;
    const int index = matchFamilyFont(c_.sourceEncoding, name.c_str());
    if (known_.size() < 16) known_.emplace_back(name, index);
    return index;
}

// Text in no font of its own, or in the default font, counts as Latin. A font of any
// non-transliteration family counts as Tibetan and is never Latin, even when the package declares
// it with a Latin family; the search stops at the first such family.
bool SourceUnits::isLatinFont(const std::string& name) const {
    if (name.empty() || name == defaultFont_) return true;
    for (const auto& [known, latin] : latinKnown_)
        if (known == name) return latin;
    bool latin = false;
    bool tibetan = false;
    for (int e = 0; e < kEncodingCount && !tibetan; ++e) {
        const EncodingId id = static_cast<EncodingId>(e);
        tibetan = !isTransliteration(id) && matchFamilyFont(id, name.c_str()) >= 0;
    }
    if (!tibetan) {
        latin = name == "Arial" || name == "Times New Roman" || name == "MS Arial Unicode";
        if (latinFonts_ != nullptr)
            for (const std::string& l : *latinFonts_) latin = latin || l == name;
    }
    if (latinKnown_.size() < 16) latinKnown_.emplace_back(name, latin);
    return latin;
}

namespace {

// Covers the CJK radicals through the unified ideographs, Hangul syllables, compatibility
// ideographs, CJK compatibility forms and half-width/full-width forms.
bool isEastAsian(char32_t ch) {
    return (ch >= 0x2E80 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFFEF);
}

RunPiece unitPiece(int code, int font, int slot) {
    RunPiece p;
    p.kind = RunPiece::Kind::Unit;
    p.code = code;
    p.font = font;
    p.textSlot = slot;
    return p;
}

}  // namespace

// The piece starts as a Char carrying `ch` unchanged, and each case may replace it with a Unit.
// Converting from Unicode always takes the Unicode case, whatever the source encoding, and there
// every Tibetan-block code point becomes a Unit with font 0.
void SourceUnits::add(std::vector<RunPiece>& pieces, char32_t ch, int slot, const std::string& font,
                      const std::string* eastAsia) const {
    RunPiece p;
    p.textSlot = slot;
    p.code = static_cast<int>(ch);
    const EncodingId source = c_.sourceEncoding;
    switch (c_.direction == Direction::UnicodeToLegacy ? EncodingClass::Unicode : encodingClass(source)) {
        case EncodingClass::Unicode:
            if (ch >= 0x0F00 && ch <= 0x0FFF) p.kind = RunPiece::Kind::Unit;
            break;
        case EncodingClass::GlyphFont: {
            const int index = familyFont(font);
            const int byte = RunConverter::glyphByteOfCharacter(ch);
            // Glyph bytes run from 0x21 to 32 plus the glyphs per font: with 94 glyphs, bytes 0x21
            // to 126 are units and anything else is carried.
            const int lastCode = 32 + encodingInfo(source).glyphSlots.glyphsPerFont;
            if (index >= 0 && byte >= 0x21 && byte <= lastCode) p = unitPiece(byte, index, slot);
            break;
        }
        case EncodingClass::CodeNumber: {
            int index = familyFont(font);
            // The east Asian font is tried only when the character's own font is not in the
            // family.
            if (index < 0 && eastAsia != nullptr && isEastAsian(ch)) index = familyFont(*eastAsia);
            if (index < 0 || ch < 0x21) break;
            // Characters below 0x21 stay carried. ASCII, and every character of the National
            // Standard source, is its own code; other characters need a nonzero entry in the code
            // page 936 table, so characters beyond the BMP or without an entry are carried.
            if (source == EncodingId::NS || ch < 0x80) {
                p = unitPiece(static_cast<int>(ch), index, slot);
            } else if (c_.cp936 != nullptr && ch <= 0xFFFF && c_.cp936->unicodeToCp936[ch] != 0) {
                p = unitPiece(c_.cp936->unicodeToCp936[ch], index, slot);
            }
            break;
        }
        case EncodingClass::Transliteration: {
            // Text in a non-Latin font is carried as is. Printable ASCII is a unit of font 0, and
            // only the LCWylie source maps further letters.
            if (!isLatinFont(font)) break;
            if (ch >= 0x20 && ch <= 0x7E) {
                p = unitPiece(static_cast<int>(ch), 0, slot);
                break;
            }
            if (source != EncodingId::LCWylie) break;
            int diacritic = 0, base = 0;
            // A split letter gives two units, the diacritic first, then the base.
            if (splitAlaLcLetter(static_cast<uint32_t>(ch), diacritic, base)) {
                pieces.push_back(unitPiece(diacritic, 0, slot));
                p = unitPiece(base, 0, slot);
            } else if (const int letter = alaLcLetterOfModifier(static_cast<uint32_t>(ch)); letter != 0) {
                p = unitPiece(letter, 0, slot);
            } else if ((diacritic = alaLcDiacriticOfMark(static_cast<uint32_t>(ch))) != 0 && !pieces.empty() &&
                       pieces.back().kind == RunPiece::Kind::Unit) {
                // The vocalic ring follows its letter; any other mark goes
                // in front of the letter it follows.
                if (diacritic == 0xF4) p = unitPiece(diacritic, 0, slot);
                else {
                    // The mark adds no piece of its own: it is inserted before the unit it
                    // follows, and the function returns before the push below.
                    pieces.insert(pieces.end() - 1, unitPiece(diacritic, 0, slot));
                    return;
                }
            }
            break;
        }
        // This class takes no units, so every character is carried.
        case EncodingClass::FounderHuaguang: break;
    }
    pieces.push_back(p);
}

bool hasUnits(const std::vector<RunPiece>& pieces) {
    for (const RunPiece& p : pieces)
        if (p.kind == RunPiece::Kind::Unit) return true;
    return false;
}

// Units collect in the converter until a Char, a Node or a change of text slot, and then convert
// together. Each converted piece lands in its own font under the slot of those units. A failure
// clears `ok` but the rest of the run is still written.
bool convertRunPieces(RunConverter& converter, Direction direction, const std::vector<RunPiece>& pieces,
                      std::vector<RunSegment>& segments) {
    bool ok = true;
    int pendingSlot = 0;
    auto flush = [&]() {
        if (!converter.pending()) return;
        std::vector<ConvertedPiece> converted;
        ok = converter.convert(converted) && ok;
        for (const ConvertedPiece& piece : converted)
            appendText(segments, piece.fontIndex, pendingSlot, piece.text);
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const RunPiece& p = pieces[i];
        switch (p.kind) {
            case RunPiece::Kind::Unit:
                // Units from w:t and w:delText must not convert together, since each converted
                // piece goes back into an element of its slot's name.
                if (converter.pending() && p.textSlot != pendingSlot) flush();
                pendingSlot = p.textSlot;
                if (direction == Direction::LegacyToUnicode) converter.addGlyph(p.code, p.font);
                else converter.addCodePoint(p.code);
                break;
            case RunPiece::Kind::Char: {
                flush();
                std::string text;
                appendUtf8(text, static_cast<char32_t>(p.code));
                // A blank with no segment before it, and every other carried character, goes in
                // the run's own font.
                int font = isBlank(p.code) && !segments.empty() ? segments.back().font : kOriginalSegment;
                // A spelled blank at the very start of the run falls back to font 0.
                if (p.font == kSpelledBlank) font = segments.empty() ? 0 : segments.back().font;
                // Unicode Tibetan in a legacy source goes through unchanged,
                // in the Unicode font, as in an RTF source.
                if (direction == Direction::LegacyToUnicode && p.code >= 0x0F00 && p.code <= 0x0FFF)
                    font = kUnicodeSegment;
                appendText(segments, font, p.textSlot, text);
                break;
            }
            case RunPiece::Kind::Node: {
                flush();
                // An element takes the font of the last segment, and opens a segment in the run's
                // own font when none exists yet.
                if (segments.empty()) segments.push_back({kOriginalSegment, {}});
                SegmentItem item;
                item.isText = false;
                item.node = *p.node;
                segments.back().items.push_back(std::move(item));
                break;
            }
        }
    }
    // Units left at the end of the run are converted here.
    flush();
    return ok;
}

// `before` carries across run boundaries. Only a single space right after a unit is held, and it
// becomes "_" only when the next piece is a unit of the same kind: U+0F40, space, U+0F41 spells
// "_", while U+0F0D, space, U+0F40 keeps the blank. With two spaces, the second clears the wait.
void spellBlanks(std::vector<std::vector<RunPiece>*>& runs, const RunConverter& converter) {
    if (converter.direction() != Direction::UnicodeToLegacy || converter.targetEncoding() != EncodingId::THDLWylie)
        return;
    auto isShad = [](int u) { return u == 0x0F0D || u == 0x0F0E; };
    auto isLetter = [](int u) { return u >= 0x0F40 && u <= 0x0FBC; };
    const RunPiece* before = nullptr;  // the piece before the one looked at, in any run
    RunPiece* blank = nullptr;         // a blank after a unit, waiting for the piece after it
    for (std::vector<RunPiece>* run : runs) {
        for (RunPiece& p : *run) {
            if (blank != nullptr) {
                if (p.kind == RunPiece::Kind::Unit && ((isShad(before->code) && isShad(p.code)) ||
                                                       (isLetter(before->code) && isLetter(p.code)))) {
                    blank->code = '_';
                    blank->font = kSpelledBlank;
                }
                // Any piece after the held blank ends the wait, whether or not it matched.
                blank = nullptr;
            } else if (before != nullptr && before->kind == RunPiece::Kind::Unit && p.kind == RunPiece::Kind::Char &&
                       p.code == ' ') {
                blank = &p;
                continue;  // `before` stays the unit
            }
            before = &p;
        }
    }
}

// Units take the slot of the run they join. If runs hold [U+0F40] and [U+0F72, U+0F0B], the first
// becomes [U+0F40, U+0F72] and the second [U+0F0B].
void keepSyllablesWhole(std::vector<std::vector<RunPiece>*>& runs) {
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        std::vector<RunPiece>& here = *runs[i];
        if (here.empty() || here.back().kind != RunPiece::Kind::Unit || endsUnicodeSyllable(here.back().code)) continue;
        // The next run that holds anything continues the syllable when it
        // starts with letters or signs; they come over until a boundary.
        for (std::size_t j = i + 1; j < runs.size(); ++j) {
            std::vector<RunPiece>& next = *runs[j];
            std::size_t moved = 0;
            while (moved < next.size() && next[moved].kind == RunPiece::Kind::Unit &&
                   !endsUnicodeSyllable(next[moved].code))
                ++moved;
            for (std::size_t k = 0; k < moved; ++k) {
                RunPiece p = next[k];
                p.textSlot = here.back().textSlot;
                here.push_back(p);
            }
            next.erase(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(moved));
            // A run emptied entirely lets the syllable take units from the run after it as well;
            // the first run left holding anything ends the search.
            if (!next.empty()) break;
        }
    }
}

}  // namespace brellin
