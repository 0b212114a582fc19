// SPDX-License-Identifier: Apache-2.0
// Unicode Tibetan to the glyphs and fonts of a glyph-font target (RTF or web
// page): greedy longest stacks through the from-Unicode trie, one font per
// glyph within the target family, vowel and TCRC adjustments, and for
// LTibetan a first pass that numbers the shape variant of every code point.
#include "engine/clusters/Emitters.h"
#include "engine/clusters/StackMatch.h"
#include "engine/output/Writers.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

constexpr int kMaxStackMembers = 9;
constexpr uint8_t kUnsetGlyph = ' ';
constexpr int kJamyangNya = 0xA0;
constexpr int kJamyangShortNya = 0xA4;

bool startsStack(int e) { return (e >= 0x0F40 && e <= 0x0F6A) || e == 0x0F85 || (e >= 0x0F88 && e <= 0x0F8A); }
bool isStackMember(int e) { return (e >= 0x0F90 && e <= 0x0FBC) || e == 0x0F71; }

// Number of trie segments a stack falls into when walked greedily from the root.
int segmentCount(const UniToLegacyTable& t, const int* stack, int size) {
    int count = 0;
    int node = 0;
    int k = 0;
    for (; k < size; ++k) {
        const int next = t.child(node, stack[k]);
        if (next >= 0) {
            node = next;
            continue;
        }
        if (k == 0) return 0;
        ++count;
        node = t.child(0, stack[k]);
        if (node < 0) return count;
    }
    return count + 1;
}

// LTibetan draws letters in several shapes by their place in the stack: gives
// every code point of the run its variant number (0..4).
void numberVariants(const UniToLegacyTable& t, const int* codes, int n, int* variant) {
    int stack[kMaxStackMembers];
    int size = 0;   // members of the open stack
    int start = 0;  // position of its first member
    int recentFirst = -1;  // first member of the most recent stack
    for (int j = 0; j < n; ++j) variant[j] = 0;

    auto close = [&](bool raRule) {
        const int i = segmentCount(t, stack, size);
        for (int k = 0; k < size; ++k) variant[start + k] = i;
        if (raRule && size == 3 && stack[0] == 0x0F62 &&
            (stack[1] == 0x0F90 || stack[1] == 0x0F92 || stack[1] == 0x0FA1 || stack[1] == 0x0F9E) &&
            stack[2] == 0x0FB1) {
            variant[start] = 1;
            variant[start + 1] = 1;
            variant[start + 2] = 3;
        }
        return i;
    };
    auto tallStack = [&](int i) {
        if (i < 3) return;
        for (int k = 0; k < 2 && k < size; ++k) variant[start + k] = 2;
    };

    for (int j = 0; j < n; ++j) {
        const int e = codes[j] == 0x0F0C ? 0x0F0B : codes[j];
        if (isStackMember(e)) {
            if (size == 0) start = j;
            if (size < kMaxStackMembers) stack[size++] = e;
            continue;
        }
        if (startsStack(e)) {
            if (size > 0) tallStack(close(true));
            stack[0] = e;
            size = 1;
            start = j;
            recentFirst = e;
            continue;
        }
        const int members = size;
        const int i = close(false);
        bool tallRule = true;
        if (e == 0x0F74) {
            static constexpr int kShortLetters[] = {0x0F40, 0x0F42, 0x0F49, 0x0F4F, 0x0F50, 0x0F51,
                                                    0x0F53, 0x0F5D, 0x0F5E, 0x0F64, 0x0F67};
            bool shortLetter = false;
            if (members == 1)
                for (int letter : kShortLetters) shortLetter = shortLetter || stack[0] == letter;
            if (shortLetter) {
                variant[j] = i + 1;
            } else if (members == 2 && i == 1) {
                variant[j] = 2;
                tallRule = false;
            } else {
                variant[j] = i;
            }
        } else if ((e == 0x0F72 || e == 0x0F7A || e == 0x0F7C) &&
                   (recentFirst == 0x0F59 || recentFirst == 0x0F5A || recentFirst == 0x0F5B)) {
            variant[j] = 1;
        }
        if (tallRule) tallStack(i);
        size = 0;
    }
    // A stack still open at the end of the run keeps variant numbers 0.
    for (int k = 0; k < size; ++k) variant[start + k] = 0;
}

bool glyphNodeHasValue(const StackNode& node) {
    if (node.glyph != kUnsetGlyph) return true;
    for (const GlyphChoice& v : node.variants)
        if (v.glyph != kUnsetGlyph) return true;
    return false;
}

// The LTibetan variant of a stack for variant number v; an unset variant
// falls back to the nearest set one (below first, as a shorter shape fits).
GlyphChoice lTibetanVariant(const StackNode& node, int v) {
    if (v > kLTibetanVariants - 1) v = kLTibetanVariants - 1;
    if (v < 0) v = 0;
    if (node.variants[v].glyph != kUnsetGlyph) return node.variants[v];
    for (int d = 1; d < kLTibetanVariants; ++d) {
        if (v - d >= 0 && node.variants[v - d].glyph != kUnsetGlyph) return node.variants[v - d];
        if (v + d < kLTibetanVariants && node.variants[v + d].glyph != kUnsetGlyph) return node.variants[v + d];
    }
    return node.variants[v];
}

struct GlyphRunState {
    int familySize = 0;  // fonts of the target family
    int currentFont = -1;
    int held = 0;  // glyph of the last stack, written once the next output is decided; 0 = none
    int previousLength = 0;
    int last = -1;
    int before = -1;
    int base = -1;
    int lastIndex = 0;  // index of the last code point of the stack consumeStack took
};

void consume(GlyphRunState& s, int e) {
    s.before = s.last;
    s.last = e;
    if (e >= 0x0F40 && e <= 0x0F6A) s.base = e;
}

// consume() of every code point of the stack codes[first..end) the trie
// walked (those outside U+0F00..U+0FCF passed over; codes[first] is in the
// trie); also keeps the index of the last one in s.lastIndex.
void consumeStack(GlyphRunState& s, const int* codes, int first, int end) {
    int k = end - 1;
    while (k > first && !isMappableTibetan(codes[k])) --k;
    s.lastIndex = k;
    int j = k - 1;
    while (j >= first && !isMappableTibetan(codes[j])) --j;
    s.before = j >= first ? codes[j] : s.last;
    s.last = codes[k];
    for (int b = k; b >= first; --b) {
        const int e = codes[b];
        if (e >= 0x0F40 && e <= 0x0F6A) {  // a base letter, and so mappable
            s.base = e;
            break;
        }
    }
}

void writeHeld(Conversion& c, GlyphRunState& s) {
    if (s.held != 0) writeGlyphByte(c, s.held);
    s.held = 0;
}

// A font index outside the target family (an unset record) keeps the font in force.
int usableFont(const GlyphRunState& s, int font) {
    if (font >= 0 && font < s.familySize) return font;
    return s.currentFont >= 0 ? s.currentFont : 0;
}

// Emits one matched stack: its glyph becomes the held glyph (the held glyph
// before it is written first).
void emitStack(Conversion& c, GlyphRunState& s, const StackNode& node, int matchLength, int lastVariant) {
    const EncodingId target = c.targetEncoding;
    int f = node.fontIndex;
    int g = node.glyph;
    if (target == EncodingId::LTibetan) {
        const GlyphChoice v = lTibetanVariant(node, lastVariant);
        f = v.fontIndex;
        g = v.glyph;
    }
    if (vowelGlyphMayChange(s.last))
        adjustVowelGlyph(c, s.last, s.before, s.base, s.currentFont, s.held, f, g, s.previousLength);
    // Jamyang has a second nya with a short tail (0xA4) that leaves room for a
    // u hook under it: the held nya (0xA0) becomes that one.
    if (target == EncodingId::Jamyang && s.last == 0x0F74 && s.previousLength == 1 && s.held == kJamyangNya)
        s.held = kJamyangShortNya;
    if (f < 0 || g == 0) {
        f = node.fontIndex;
        g = node.glyph;
    }
    f = usableFont(s, f);
    if (target == EncodingId::TCRCBodYig) {
        if (g == kUnsetGlyph && matchLength == 2) {
            switchOutputFont(c, s.currentFont, f);
            s.currentFont = f;
            writeHeld(c, s);
        }
        adjustByTcrcChart(c, s.before, s.last, s.held, g);
    }
    writeHeld(c, s);
    if (f != s.currentFont) switchOutputFont(c, s.currentFont, f);
    s.held = g & 0xFF;
    s.currentFont = f;
    s.previousLength = matchLength;
}

}  // namespace

StatusCode emitGlyphRuns(Conversion& c) {
    if (c.clusterLength <= 0) return kTextBufferEmpty;
    int codes[kCanonicalRunRoom];
    const int n = loadCanonicalRunCodes(c, codes);
    const UniToLegacyTable& t = c.uniToLegacy;
    ByteWriter& out = c.targetFile;
    const bool tibetanEdition = c.edition == Edition::Tibetan;

    if (c.targetFormat == FileFormat::WebPage) {
        // The page's tag that switched into the converting style was held
        // back by the reader; it is written here with the target's font, so
        // that its attributes survive and its closing tag has its opening.
        if (c.sourceFormat == FileFormat::WebPage) writeSavedStyledTag(c);
        out.write(tibetanEdition ? "<font size=5>" : "<font size=4>");
    }
    else if (c.targetFormat == FileFormat::Rtf && c.sourceFormat != FileFormat::Rtf)
        out.write(tibetanEdition ? "\\fs40 " : "\\fs28 ");

    if (!t.loaded()) {
        if (c.targetFormat == FileFormat::WebPage) out.write("</font>");
        c.clusterLength = 0;
        return kTranslationDone;
    }

    int variant[kCanonicalRunRoom];
    const bool lTibetan = c.targetEncoding == EncodingId::LTibetan;
    if (lTibetan) numberVariants(t, codes, n, variant);

    GlyphRunState s;
    s.familySize = familySize(c.targetEncoding);
    for (int pos = 0; pos < n;) {
        const int e = codes[pos];
        if (!isMappableTibetan(e)) {
            ++pos;
            continue;
        }
        if (isTrieCode(e)) {
            const StackMatch m =
                longestStack(t, codes, pos, n, [](const StackNode& node) { return glyphNodeHasValue(node); });
            if (m.node < 0) {  // starts no stack: dropped
                ++pos;
                continue;
            }
            consumeStack(s, codes, pos, m.end);
            const int lastIndex = s.lastIndex;
            emitStack(c, s, t.nodes[m.node], m.length, lTibetan ? variant[lastIndex] : 0);
            pos = m.end;
            continue;
        }
        // Marks, digits, tsheg, shad: one glyph each, never held.
        const SingleGlyphRecord& r = *t.single(e);
        writeHeld(c, s);
        const int f = usableFont(s, r.fontIndex);
        if (f != s.currentFont) switchOutputFont(c, s.currentFont, f);
        writeGlyphByte(c, r.glyph);
        s.currentFont = f;
        s.previousLength = 1;
        consume(s, e);
        ++pos;
    }
    writeHeld(c, s);

    if (c.targetFormat == FileFormat::WebPage) {
        // Closes the face tag of the last font switch, then the size tag.
        if (s.currentFont != -1) out.write("</font>");
        out.write("</font>");
    }
    c.clusterLength = 0;
    return kTranslationDone;
}

}  // namespace brellin
