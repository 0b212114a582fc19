// SPDX-License-Identifier: Apache-2.0
// Output writers for text carried over unconverted: queued RTF control text,
// the saved web-page tag, wide characters and Unicode Tibetan runs.
#include "engine/output/Writers.h"

#include "engine/output/CanonicalTibetan.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "engine/clusters/Flush.h"
#include "engine/output/CarriedText.h"
#include "engine/tables/FontFamilies.h"

namespace brellin {

namespace {

// A queued chunk ends with the "}" that closes an RTF group.
constexpr int kPendingChunkCapacity = 199;

void writeChars(ByteWriter& out, const int* chars, int count) {
    for (int i = 0; i < count; ++i) out.put(chars[i] & 0xFF);
}

// A queued chunk that opens and closes one group ("{\\lang1033 }"), as opposed
// to the end of a group opened before the queue began.
bool isWholeGroup(const int* chunk, int length) {
    int depth = 0;
    for (int i = 0; i < length; ++i) {
        const int ch = chunk[i] & 0xFF;
        if (ch == '{') ++depth;
        else if (ch == '}') --depth;
    }
    return length > 0 && (chunk[0] & 0xFF) == '{' && depth == 0;
}

}  // namespace

StatusCode flushPendingRtfText(Conversion& c) {
    if (c.sourceFormat != c.targetFormat) return kTranslationDone;
    ByteWriter& out = c.targetFile;
    int kept[kPendingChunkCapacity];
    int keptLength = 0;
    int chunk[kPendingChunkCapacity];
    int chunkLength = 0;
    const int count = c.pendingRtfLength < kPendingRtfCapacity ? c.pendingRtfLength : kPendingRtfCapacity;
    for (int i = 0; i < count; ++i) {
        const int ch = c.pendingRtfText[i];
        chunk[chunkLength++] = ch;
        const bool groupEnd = (ch & 0xFF) == '}';
        if (!groupEnd && chunkLength < kPendingChunkCapacity) continue;
        if (!groupEnd) {
            // A chunk longer than any group we dedupe: written as it stands.
            writeChars(out, kept, keptLength);
            keptLength = 0;
            writeChars(out, chunk, chunkLength);
        } else if (chunkLength == keptLength && isWholeGroup(chunk, chunkLength) &&
                   std::memcmp(chunk, kept, sizeof(int) * chunkLength) == 0) {
            // The same group queued twice in a row reaches the target once.
            // Only a whole group is dropped: a repeated bare "}" (or "\b0}")
            // closes a second group of the document, and dropping it would
            // leave the target's braces unbalanced.
        } else {
            writeChars(out, kept, keptLength);
            std::memcpy(kept, chunk, sizeof(int) * chunkLength);
            keptLength = chunkLength;
        }
        chunkLength = 0;
    }
    writeChars(out, kept, keptLength);
    writeChars(out, chunk, chunkLength);
    c.pendingRtfLength = 0;
    return kTranslationDone;
}

const char* targetFontName(const Conversion& c, int k) {
    if (c.targetEncoding == EncodingId::Unicode && k == 0) return c.unicodeFont.c_str();
    return familyFontName(c.targetEncoding, k);
}

void writeUnicodeRunFontTag(Conversion& c) {
    ByteWriter& out = c.targetFile;
    out.write("<font face=\"");
    out.write(c.unicodeFont.c_str());
    out.write("\" size=5 lang=\"bo\">");
}

int writeSavedStyledTag(Conversion& c) {
    if (c.targetFormat != FileFormat::WebPage || c.styleKind == 0) return 0;
    ByteWriter& out = c.targetFile;
    const char* face = targetFontName(c);
    // Converted runs of a Unicode target are Tibetan: the tag says so (a
    // lang attribute of the source's tag gives way to it).
    const bool tibetan = c.targetEncoding == EncodingId::Unicode;
    auto writeStyleAttribute = [&]() {
        out.write("style='font-size:");
        out.write(c.currentStyle.sizeText);
        out.write(";font-family:\"");
        writePageFontName(c, face);
        out.write(tibetan ? "\"' lang=\"bo\"" : "\"'");
    };
    const SavedStyledTag& tag = c.savedStyledTag;
    out.put('<');
    out.write(tag.name);
    if (c.styleKind == 1) {
        out.write(" face=\"");
        writePageFontName(c, face);
        out.write(tibetan ? "\" size=5 lang=\"bo\">" : "\" size=5>");
    } else if (c.styleKind == 2) {
        const int count = tag.attributeCount;
        // The class and style attributes (in any case) give way to one
        // style attribute naming the target's font.
        bool styleWritten = false;
        for (int i = 0; i < count; ++i) {
            const SavedAttribute& a = tag.attributes[i];
            if (a.bare) {  // an attribute written without a value (<td nowrap>)
                out.put(' ');
                out.write(a.name);
                continue;
            }
            if (strcasecmp(a.name, "class") == 0 || strcasecmp(a.name, "style") == 0) {
                if (!styleWritten) {
                    out.put(' ');
                    writeStyleAttribute();
                }
                styleWritten = true;
                continue;
            }
            if (tibetan && strcasecmp(a.name, "lang") == 0) continue;
            out.put(' ');
            out.write(a.name);
            out.put('=');
            const bool quoted = a.quote == '\'' || a.quote == '"';
            if (quoted) out.put(a.quote);
            out.write(a.value);
            if (quoted) out.put(a.quote);
        }
        if (!styleWritten) {
            out.put(' ');
            writeStyleAttribute();
        }
        out.put('>');
    } else {
        out.put('>');
    }
    c.styleKind = 0;
    return 1;
}

StatusCode flushWide(Conversion& c) {
    if (c.holdCluster == 1) {
        c.holdCluster = 0;
        flushClusterIfAny(c);
    }
    if (c.pendingRtfLength > 0) flushPendingRtfText(c);
    if (c.wideLength < 1) return kTextBufferEmpty;
    c.lastTibetanWritten = 0;

    ByteWriter& out = c.targetFile;
    const FileFormat target = c.targetFormat;
    const bool pageFromOtherSource = target == FileFormat::WebPage && c.sourceFormat != FileFormat::WebPage;
    // In a frame Brellin writes, the run goes under the code page 936 font.
    const bool underChineseFont = target == FileFormat::Rtf && c.sourceFormat != FileFormat::Rtf;
    if (underChineseFont) out.write("\\f31");
    if (pageFromOtherSource) {
        out.write("<font face=\"");
        writeCarriedCharacter(c, 0x5B8B);  // the face name of the code page 936 font
        writeCarriedCharacter(c, 0x4F53);
        out.write("\" size=5>");
    }
    // The buffer holds code points: readers decoded them from the source's
    // own code page, so nothing is translated here.
    const int count = c.wideLength < kBufferCapacity ? c.wideLength : kBufferCapacity;
    for (int i = 0; i < count; ++i) writeCarriedCharacter(c, static_cast<uint32_t>(c.wideBuffer[i]), underChineseFont);
    if (pageFromOtherSource) out.write("</font>");
    c.wideLength = 0;
    return kTranslationDone;
}

StatusCode flushUnicodeRun(Conversion& c) {
    if (c.unicodeRunLength < 1) return kTextBufferEmpty;
    c.lastTibetanWritten = 0;
    ByteWriter& out = c.targetFile;
    const FileFormat target = c.targetFormat;
    const bool pageFromOtherSource = target == FileFormat::WebPage && c.sourceFormat != FileFormat::WebPage;
    if (target == FileFormat::Rtf && c.sourceFormat != FileFormat::Rtf) out.write("\\f30\\fs16");
    if (pageFromOtherSource) writeUnicodeRunFontTag(c);
    // Unicode Tibetan met in a transliteration source is written in
    // canonical form, as the converted syllables around it are.
    int canonical[kCanonicalExpansion * kBufferCapacity];
    const int count = toCanonicalForm(c.unicodeRunBuffer,
                                      c.unicodeRunLength < kBufferCapacity ? c.unicodeRunLength : kBufferCapacity,
                                      canonical, kCanonicalExpansion * kBufferCapacity);
    for (int i = 0; i < count; ++i) {
        const int ch = canonical[i];
        if (ch < 0x0F00 || ch > 0x0FFF) continue;
        switch (target) {
            case FileFormat::Utf8Text:  // set-up makes it UnicodeText
            case FileFormat::UnicodeText: writeUnicodeTextChar(c, static_cast<uint32_t>(ch)); break;
            case FileFormat::Text:
            case FileFormat::Docx:  // packages carry their text themselves
            case FileFormat::Odt:
            case FileFormat::Doc:
            case FileFormat::None: writeCarriedCharacter(c, static_cast<uint32_t>(ch)); break;
            case FileFormat::Rtf: writeRtfUnicodeEscape(out, static_cast<uint32_t>(ch)); break;
            case FileFormat::WebPage: writeCharacterReference(out, static_cast<uint32_t>(ch)); break;
        }
    }
    if (pageFromOtherSource) out.write("</font>");
    c.unicodeRunLength = 0;
    return kTranslationDone;
}

namespace {

// For each glyph-font encoding and each font of its family, the web-page
// text that changes to that font: "</font><font face=\"NAME\">" (the first
// change of a run leaves out the "</font>"). Made once, on first use.
const std::array<std::vector<std::string>, kEncodingCount>& pageFontChanges() {
    static const auto pieces = [] {
        std::array<std::vector<std::string>, kEncodingCount> all;
        for (int e = 0; e < kEncodingCount; ++e) {
            const EncodingId id = static_cast<EncodingId>(e);
            if (encodingClass(id) != EncodingClass::GlyphFont) continue;
            for (int k = 0; k < familySize(id); ++k)
                all[e].push_back(std::string("</font><font face=\"") + familyFontName(id, k) + "\">");
        }
        return all;
    }();
    return pieces;
}

}  // namespace

void switchOutputFontOutOfLine(Conversion& c, int previousFont, int newFont) {
    if (newFont == previousFont) return;
    ByteWriter& out = c.targetFile;
    const int size = familySize(c.targetEncoding);
    if (newFont < 0 || newFont >= size) return;  // not a font of the target family
    if (c.targetFormat == FileFormat::Rtf) {
        int number = newFont + 33;
        if (c.sourceFormat == FileFormat::Rtf) {
            if (newFont >= kFontNumberSlots) return;
            number = c.targetFontNumbers[newFont];
        }
        // Font numbers are mostly below 100: "\\fNN " in one piece.
        if (number >= 0 && number < 100) {
            char text[5];
            std::size_t n = 0;
            text[n++] = '\\';
            text[n++] = 'f';
            if (number >= 10) text[n++] = static_cast<char>('0' + number / 10);
            text[n++] = static_cast<char>('0' + number % 10);
            text[n++] = ' ';
            out.write(text, n);
            return;
        }
        out.write("\\f");
        out.writeDecimal(number);
        out.put(' ');
    } else if (c.targetFormat == FileFormat::WebPage) {
        // A glyph font's face name is written as it stands: the whole change
        // of font is one prepared piece of text.
        if (encodingClass(c.targetEncoding) == EncodingClass::GlyphFont) {
            const std::string& piece = pageFontChanges()[static_cast<int>(c.targetEncoding)][newFont];
            constexpr std::size_t kClose = sizeof("</font>") - 1;
            if (previousFont != -1) out.write(piece.data(), piece.size());
            else out.write(piece.data() + kClose, piece.size() - kClose);
            return;
        }
        if (previousFont != -1) out.write("</font>");
        out.write("<font face=\"");
        writePageFontName(c, targetFontName(c, newFont));
        out.write("\">");
    }
}

void writeEscapedGlyphByte(Conversion& c, int glyph) {
    ByteWriter& out = c.targetFile;
    glyph &= 0xFF;
    if (c.targetFormat == FileFormat::Rtf) {
        if (glyph == '\\' || glyph == '{' || glyph == '}') out.put('\\');
        out.put(glyph);
    } else if (c.targetFormat == FileFormat::WebPage) {
        if (glyph == '"' || glyph == '&' || glyph == '\'' || glyph == '<' || glyph == '>' || glyph > 127) {
            writeCharacterReference(out, glyph);
        } else {
            out.put(glyph);
        }
    }
}

}  // namespace brellin
