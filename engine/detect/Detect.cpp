// SPDX-License-Identifier: Apache-2.0
#include "engine/detect/Detect.h"

#include <algorithm>
#include <fstream>

#include "engine/detect/DetectScan.h"
#include "engine/io/Utf8.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace detect {


namespace {

// The Unicode, glyph-font or Chinese-system family of a font name (the
// transliteration families hold Latin fonts, which say nothing).
EncodingId familyOfFont(const std::string& name) {
    // Encodings are tried in enum order and the first non-transliteration family that recognises
    // the name wins, so a name that matches two families is always given the one with the lower
    // index.
    for (int e = 0; e < kEncodingCount; ++e) {
        const EncodingId id = static_cast<EncodingId>(e);
        if (!isTransliteration(id) && matchFamilyFont(id, name.c_str()) >= 0) return id;
    }
    return EncodingId::None;
}

// The transliteration test reads at most this much Latin text.
constexpr std::size_t kLatinSampleBytes = 1 << 20;

// Blanks end a word in the Latin sample: ASCII controls and space, the no-break and ideographic
// spaces, the byte order mark, and U+2000 to U+200B.
bool isBlank(char32_t cp) {
    return cp <= 0x20 || cp == 0xA0 || cp == 0x3000 || cp == 0xFEFF || (cp >= 0x2000 && cp <= 0x200B);
}

bool isTibetanCodePoint(char32_t cp) { return cp >= 0x0F00 && cp <= 0x0FFF; }

}  // namespace

// Fonts are keyed by the name as shown (the UTF-8 name when given), so a second declaration under
// that name returns the existing index instead of adding an entry. The family is looked up on the
// raw name first and on the UTF-8 name only if that fails. An empty raw name gives -1, which the
// other members treat as "no font".
int FontTally::font(const std::string& name, FontOrigin origin, const std::string& utf8Name) {
    if (name.empty()) return -1;
    const std::string shown = utf8Name.empty() ? name : utf8Name;
    if (auto it = index_.find(shown); it != index_.end()) return it->second;
    InspectedFont f;
    f.name = shown;
    f.origin = origin;
    f.family = familyOfFont(name);
    if (f.family == EncodingId::None && !utf8Name.empty()) f.family = familyOfFont(utf8Name);
    out_.fonts.push_back(f);
    index_.emplace(shown, static_cast<int>(out_.fonts.size() - 1));
    return static_cast<int>(out_.fonts.size() - 1);
}

// A glyph-font or Chinese-system family counts as Tibetan here; fonts of no family, Unicode fonts
// and index -1 do not.
bool FontTally::isTibetanFont(int fontIndex) const {
    return fontIndex >= 0 && out_.fonts[static_cast<std::size_t>(fontIndex)].family != EncodingId::None &&
           out_.fonts[static_cast<std::size_t>(fontIndex)].family != EncodingId::Unicode;
}

// Each non-blank character is counted against its font first. After that, exactly one of three
// things happens: it is dropped (Tibetan font), it is tallied as Unicode Tibetan, or it is added
// to the Latin sample. For example, "ka" in a Latin font followed by a space leaves the sample as
// "ka ".
void FontTally::character(int fontIndex, char32_t cp) {
    if (isBlank(cp)) {
        wordBreak();
        return;
    }
    if (fontIndex >= 0) ++out_.fonts[static_cast<std::size_t>(fontIndex)].characters;
    if (isTibetanFont(fontIndex)) {
        wordBreak();
        return;
    }
    if (isTibetanCodePoint(cp)) {
        ++out_.unicodeTibetan;
        wordBreak();
        return;
    }
    if (sample_.size() < kLatinSampleBytes) appendUtf8(sample_, cp);
}

// Adds at most one space, never at the start and never after another space, so words in the sample
// are separated by single blanks.
void FontTally::wordBreak() {
    if (!sample_.empty() && sample_.back() != ' ' && sample_.size() < kLatinSampleBytes) sample_ += ' ';
}

}  // namespace detect

namespace {

using detect::FontTally;

// The format as the converters sniff it from the first bytes.
FileFormat sniffFormat(std::string_view b) {
    // Reading past the end gives -1, which matches no byte, so a short input such as "{\\r" falls
    // back to Text instead of reading out of range.
    auto at = [&](std::size_t i) -> int { return i < b.size() ? static_cast<unsigned char>(b[i]) : -1; };
    switch (at(0)) {
        case '{':
            return at(1) == '\\' && (at(2) == 'r' || at(2) == 'R') && (at(3) == 't' || at(3) == 'T') ? FileFormat::Rtf
                                                                                                     : FileFormat::Text;
        case 0xFF:
            return at(1) == 0xFE ? FileFormat::UnicodeText : FileFormat::Text;
        case 0xEF:
            return at(1) == 0xBB && at(2) == 0xBF ? FileFormat::Utf8Text : FileFormat::Text;
        case '<':
            return at(1) == '!' || at(1) == 'h' || at(1) == 'H' || b.substr(0, 5) == "<?xml" ? FileFormat::WebPage
                                                                                               : FileFormat::Text;
        default:
            break;
    }
    // UTF-8 text: the converters' test over their first block.
    const std::string_view block = b.substr(0, 1 << 16);
    bool multiByte = false;
    // Only the first 64 KiB are tested, and at least one multi-byte sequence is required, so pure
    // ASCII stays 8-bit text.
    if (!block.empty() && looksLikeUtf8(reinterpret_cast<const unsigned char*>(block.data()), block.size(), multiByte) &&
        multiByte)
        return FileFormat::Utf8Text;
    return FileFormat::Text;
}

// Scores of the encodings that could be the source, highest first.
struct Score {
    EncodingId encoding;
    // Always positive: families with no characters are not scored.
    long long characters;
};

// Candidates are built in three tiers: families with characters, most first; families declared but
// never used; then transliteration schemes that read enough words.
void choose(Inspection& out) {
    std::vector<Score> scores;
    for (int e = 0; e < kEncodingCount; ++e) {
        const EncodingId id = static_cast<EncodingId>(e);
        if (isTransliteration(id)) continue;
        const long long n = familyCharacters(out, id);
        if (n > 0) scores.push_back({id, n});
    }
    // A stable sort keeps enum order for equal counts, which matters only for the listing: a tie
    // at the top leaves chosen unset.
    std::stable_sort(scores.begin(), scores.end(),
                     [](const Score& a, const Score& b) { return a.characters > b.characters; });
    for (const Score& s : scores) out.candidates.push_back(s.encoding);
    // Families declared but not used, then the schemes that accept some words.
    for (const InspectedFont& f : out.fonts)
        if (f.family != EncodingId::None && f.family != EncodingId::Unicode &&
            std::find(out.candidates.begin(), out.candidates.end(), f.family) == out.candidates.end())
            out.candidates.push_back(f.family);
    // Only the declared-but-unused families: candidates held just the scores before this tier was
    // added.
    const std::size_t declaredOnly = out.candidates.size() - scores.size();
    // Schemes that read at least a quarter of the words as syllables (English
    // text stays below a fifth).
    for (const SchemeScore& s : out.schemes)
        if (s.acceptedWords > 0 && 4 * s.acceptedWords >= out.latinWords &&
            std::find(out.candidates.begin(), out.candidates.end(), s.scheme) == out.candidates.end())
            out.candidates.push_back(s.scheme);

    // Once any family has characters, the choice is made among families only, so a scheme guess is
    // never used even when the top families tie.
    if (!scores.empty()) {
        // A tie between two families is for the user to settle.
        if (scores.size() == 1 || scores[0].characters > scores[1].characters) out.chosen = scores[0].encoding;
        return;
    }
    if (out.scheme != EncodingId::None) {
        out.chosen = out.scheme;
        return;
    }
    // One family declared and nothing set in it: that family (its conversion
    // then says there was nothing to convert).
    if (declaredOnly == 1) out.chosen = out.candidates[0];
}

}  // namespace

long long familyCharacters(const Inspection& in, EncodingId family) {
    // Unicode is measured by code points in U+0F00 to U+0FFF, wherever they were set; every other
    // family by the characters set in its fonts.
    if (family == EncodingId::Unicode) return in.unicodeTibetan;
    long long n = 0;
    for (const InspectedFont& f : in.fonts)
        if (f.family == family) n += f.characters;
    return n;
}

// A hint other than None skips sniffing. Anything that is neither RTF nor a web page, UTF-16 and
// UTF-8 text included, goes to the text scanner. The scheme guess needs the finished Latin sample,
// and choose needs both the fonts and the schemes, hence the order.
Inspection inspectBytes(std::string_view bytes, FileFormat formatHint) {
    Inspection out;
    out.bytesRead = static_cast<long long>(bytes.size());
    out.format = formatHint != FileFormat::None ? formatHint : sniffFormat(bytes);
    FontTally tally(out);
    switch (out.format) {
        case FileFormat::Rtf:
            detect::scanRtf(bytes, tally, out);
            break;
        case FileFormat::WebPage:
            detect::scanPage(bytes, tally, out);
            break;
        default:
            detect::scanText(bytes, tally, out);
            break;
    }
    detect::guessScheme(tally.latinSample(), out);
    choose(out);
    return out;
}

Inspection inspectFile(const std::string& path, FileFormat formatHint) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    // Read in blocks up to one byte past the limit (a pipe or FIFO has no size to ask).
    char block[1 << 16];
    // Reading goes on while the size is at most the limit, so stopping above it is what reveals a
    // longer source. For a source of exactly kInspectedBytes, the last read gets 0 bytes at end of
    // file and the result is complete.
    while (in && bytes.size() <= static_cast<std::size_t>(kInspectedBytes)) {
        in.read(block, sizeof block);
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    // A clean end sets eof along with fail, so fail without eof means the read, or the open
    // itself, failed. No scan is made in that case.
    if (!in && !in.eof()) {
        Inspection out;
        out.path = path;
        out.readable = false;
        return out;
    }
    const bool longer = bytes.size() > static_cast<std::size_t>(kInspectedBytes);
    // Bytes beyond the limit, up to one block, are dropped so every inspection sees the same
    // amount; complete then reports the cut.
    if (longer) bytes.resize(static_cast<std::size_t>(kInspectedBytes));
    Inspection out = inspectBytes(bytes, formatHint);
    out.path = path;
    out.complete = !longer;
    return out;
}

const char* inspectedFormatLabel(FileFormat format) {
    switch (format) {
        case FileFormat::Rtf:
            return "rtf";
        case FileFormat::WebPage:
            return "webpage";
        case FileFormat::UnicodeText:
            // FF FE text is UTF-16, so this label is for UTF-16 text.
            return "UTF-16 text";
        case FileFormat::Utf8Text:
            return "UTF-8 text";
        default:
            return "8-bit text";
    }
}

namespace {

// The fonts to name in a message: those that carry characters, most first;
// else the Tibetan fonts declared; else every font. At most four, then "and N more".
std::string fontsInUse(const Inspection& in) {
    std::vector<const InspectedFont*> shown;
    for (const InspectedFont& f : in.fonts)
        if (f.characters > 0 && f.family != EncodingId::None) shown.push_back(&f);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const InspectedFont* a, const InspectedFont* b) { return a->characters > b->characters; });
    if (shown.empty())
        for (const InspectedFont& f : in.fonts)
            if (f.family != EncodingId::None) shown.push_back(&f);
    if (shown.empty())
        for (const InspectedFont& f : in.fonts) shown.push_back(&f);
    std::string out;
    // With six fonts to show, this gives "A, B, C, D and 2 more".
    for (std::size_t i = 0; i < shown.size() && i < 4; ++i) out += (i ? ", " : "") + shown[i]->name;
    if (shown.size() > 4) out += " and " + std::to_string(shown.size() - 4) + " more";
    return out;
}

}  // namespace

std::string nothingFoundHint(const Inspection& in, EncodingId source) {
    const bool unicode = source == EncodingId::Unicode;
    std::string hint = source == EncodingId::None ? std::string("nothing found")
                                                  : std::string("no ") + encodingInfo(source).displayName[0] +
                                                        (unicode ? " Tibetan found" : " text found");
    // The hint grows as "no … found", then "; the document uses …", then "try --from …".
    const std::string fonts = fontsInUse(in);
    if (!fonts.empty()) hint += "; the document uses " + fonts;
    std::vector<EncodingId> others;
    // The source already tried is never suggested again, and at most three others follow in
    // candidate order.
    for (EncodingId e : in.candidates)
        if (e != source) others.push_back(e);
    if (!others.empty()) {
        hint += ": try --from " + std::string(encodingInfo(others[0]).shortName);
        for (std::size_t i = 1; i < others.size() && i < 3; ++i)
            hint += std::string(" or --from ") + encodingInfo(others[i]).shortName;
    }
    return hint;
}

std::string undecidedHint(const Inspection& in) {
    // Several candidates are all listed twice, once as the choice and once as the options, e.g.
    // "cannot choose between A and B: give --from A or --from B".
    if (in.candidates.size() > 1) {
        std::string out = "cannot choose between ";
        for (std::size_t i = 0; i < in.candidates.size(); ++i)
            out += std::string(i ? " and " : "") + encodingInfo(in.candidates[i]).shortName;
        out += ": give --from";
        for (std::size_t i = 0; i < in.candidates.size(); ++i)
            out += std::string(i ? " or --from " : " ") + encodingInfo(in.candidates[i]).shortName;
        return out;
    }
    // A single transliteration candidate is explained by its own count of accepted words out of
    // all Latin words.
    if (in.candidates.size() == 1 && isTransliteration(in.candidates[0])) {
        const char* name = encodingInfo(in.candidates[0]).shortName;
        long long accepted = 0;
        for (const SchemeScore& s : in.schemes)
            if (s.scheme == in.candidates[0]) accepted = s.acceptedWords;
        return "only " + std::to_string(accepted) + " of its " + std::to_string(in.latinWords) + " words read as " +
               name + " syllables: give --from " + name + " if the text is " + name;
    }
    // Reached with no candidates, or with one that is not a transliteration; the count reported is
    // that of the first scheme in the list.
    const long long accepted = in.schemes.empty() ? 0 : in.schemes.front().acceptedWords;
    const std::string words = accepted == 0 ? std::string("no transliterated words")
                                            : "too few transliterated words (" + std::to_string(accepted) + " of " +
                                                  std::to_string(in.latinWords) + ")";
    return "no Tibetan font, no Unicode Tibetan and " + words + " found in this " + inspectedFormatLabel(in.format) +
           ": give --from, for a transliteration Wylie, THDLWylie, ACIP or LCWylie";
}

}  // namespace brellin
