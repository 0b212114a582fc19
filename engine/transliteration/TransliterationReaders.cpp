// Readers of transliterated 8-bit text and Unicode text. Each does a whole
// path's work: loads the scheme's letter table and syllable list, writes the
// target's frame, sorts the source into the pending buffers (transliteration
// letters to the cluster buffer, whose flush classifies and converts the
// words), flushes, frees the tables and returns 18.
#include "engine/transliteration/TransliterationReaders.h"

#include "engine/clusters/Flush.h"
#include "engine/core/PathDrivers.h"
#include "engine/output/Writers.h"

namespace brellin {

namespace {

// The web-page and RTF readers start a new line in the target once every
// this many source characters, to keep the lines of the target short.
constexpr int kLineBreakInterval = 51;

// The single-byte diacritics and marks of ALA-LC (and the bytes the letter
// index knows besides printable ASCII).
bool isDiacriticByte(int b) {
    switch (b) {
        case 0xA7: case 0xE2: case 0xE4: case 0xE5: case 0xE7: case 0xEF: case 0xF2: case 0xF4: case 0xF6: return true;
        default: return false;
    }
}

// The characters isTransliterationBreak can answer 1 for; asking only for
// these keeps the call off the path of every letter.
struct BreakCharacters {
    bool is[128] = {};
    constexpr BreakCharacters() {
        for (char ch : {',', ';', '?', '!', ':', ')', ']', '}', '/', ' '}) is[static_cast<unsigned char>(ch)] = true;
    }
};
constexpr BreakCharacters kBreakCharacters;

inline bool mayBreakRun(int ch) { return ch >= 0 && ch < 128 && kBreakCharacters.is[ch]; }

bool isLetterOrApostrophe(int b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '\''; }

void appendToCluster(Conversion& c, int code) {
    if (c.clusterLength >= kBufferCapacity) flushClusterAtBoundary(c, flushCluster);
    c.clusterBuffer[c.clusterLength].code = code;
    c.clusterBuffer[c.clusterLength].fontKey = 0;
    ++c.clusterLength;
}

StatusCode loadTables(Conversion& c) {
    const StatusCode s = loadAwToUnicodeTables(c);
    return s;
}

// ---- 8-bit text

StatusCode readTransliterationText(Conversion& c) {
    const FileFormat target = c.targetFormat;
    const bool breakLines = target == FileFormat::WebPage || target == FileFormat::Rtf;
    // ALA-LC writes its diacritics as single bytes before their letter; in an
    // ALA-LC source they are letters, not the lead bytes of Chinese characters.
    const bool diacriticLetters = c.sourceEncoding == EncodingId::LCWylie;
    ByteWriter& out = c.targetFile;
    auto writeDirect = [&](int b) {
        out.put(b);
        if (target == FileFormat::UnicodeText) out.put(0);
    };

    c.emptyBuffers();
    int previous = -1;
    int lead = -1;  // pending first byte of a two-byte character
    long count = 0;
    for (int b = c.sourceFile.get(); b != ByteReader::kEndOfFile; b = c.sourceFile.get()) {
        ++count;
        if (breakLines && count % kLineBreakInterval == 0) out.put('\n');

        if (lead >= 0) {
            const int first = lead;
            lead = -1;
            if (b > 0x40) {
                if (c.wideLength >= kBufferCapacity) flushWide(c);
                c.wideBuffer[c.wideLength++] = first * 256 + b;
                previous = b;
                continue;
            }
            // The lead byte is dropped; this byte is written as it stands.
            flushLatinIfAny(c);
            flushClusterIfAny(c);
            flushWideIfAny(c);
            writeDirect(b);
            previous = b;
            continue;
        }

        if ((b >= 32 && b <= 126) || (diacriticLetters && isDiacriticByte(b))) {
            flushWideIfAny(c);
            flushLatinIfAny(c);
            appendToCluster(c, b);
            if (mayBreakRun(b) && isTransliterationBreak(c, b)) flushCluster(c);
            if (b == ' ' && previous == ' ') flushCluster(c);
        } else if (b < 32) {
            flushWideIfAny(c);
            // A line break closes the syllable that ends the line.
            if (b == '\n' && previous >= 0 && isLetterOrApostrophe(previous)) appendToCluster(c, ' ');
            flushClusterIfAny(c);
            if (c.latinLength >= kBufferCapacity) flushLatin(c);
            c.latinBuffer[c.latinLength++] = b;
        } else if (b >= 129) {
            flushLatinIfAny(c);
            flushClusterIfAny(c);
            lead = b;
        } else {
            flushLatinIfAny(c);
            flushClusterIfAny(c);
            flushWideIfAny(c);
            writeDirect(b);
        }
        previous = b;
    }
    flushClusterIfAny(c);
    flushLatinIfAny(c);
    flushWideIfAny(c);
    return kEndOfFile;
}

StatusCode runTextReader(Conversion& c) {
    const StatusCode s = loadTables(c);
    if (s != kAwToUnicodeTableLoaded) return s;
    switch (c.targetFormat) {
        case FileFormat::UnicodeText:
            c.targetFile.put(0xFF);
            c.targetFile.put(0xFE);
            break;
        case FileFormat::WebPage: writeWebPageOpening(c); break;
        case FileFormat::Rtf: writeUnicodeRtfOpening(c); break;
        default: break;
    }
    readTransliterationText(c);
    if (c.targetFormat == FileFormat::WebPage) writeWebPageClosing(c);
    if (c.targetFormat == FileFormat::Rtf) c.targetFile.put('}');
    freeAwToUnicodeTables(c);
    return kConversionDone;
}

// ---- Unicode text

bool isTransliterationUnit(uint32_t u) { return (u >= 32 && u <= 126) || isDiacriticByte(static_cast<int>(u)); }

// Unicode-text target: transliteration goes to the cluster buffer, every
// other unit is written unchanged.
void readUnicodeTextToUnicodeText(Conversion& c) {
    ByteWriter& out = c.targetFile;
    for (uint32_t u = c.sourceFile.getUnit16(); u != 0xFFFF; u = c.sourceFile.getUnit16()) {
        if (isTransliterationUnit(u)) {
            appendToCluster(c, static_cast<int>(u));
            if (mayBreakRun(static_cast<int>(u)) && isTransliterationBreak(c, static_cast<int>(u))) flushCluster(c);
            continue;
        }
        flushClusterIfAny(c);
        out.put(u & 0xFF);
        out.put(u >> 8);
    }
    flushClusterIfAny(c);
}

// Web-page and RTF targets: Unicode Tibetan already in the source goes to the
// Unicode-run buffer, other wide characters to the wide buffer, line breaks
// become "<br>" or "\par".
void readUnicodeTextToMarkup(Conversion& c) {
    ByteWriter& out = c.targetFile;
    const bool webPage = c.targetFormat == FileFormat::WebPage;
    long count = 0;
    uint32_t previous = 0;
    for (uint32_t u = c.sourceFile.getUnit16(); u != 0xFFFF; previous = u, u = c.sourceFile.getUnit16()) {
        ++count;
        if (count % kLineBreakInterval == 0) out.put('\n');
        if (u >= 0x0F00 && u <= 0x0FFF) {
            flushClusterIfAny(c);
            flushWideIfAny(c);
            if (c.unicodeRunLength >= kBufferCapacity) flushUnicodeRun(c);
            c.unicodeRunBuffer[c.unicodeRunLength++] = static_cast<int>(u);
            continue;
        }
        if (u >= 256) {
            flushClusterIfAny(c);
            flushUnicodeRunIfAny(c);
            if (c.wideLength >= kBufferCapacity) flushWide(c);
            c.wideBuffer[c.wideLength++] = static_cast<int>(u);
            continue;
        }
        // Pending wide characters and Unicode Tibetan go out before any unit below 256.
        flushWideIfAny(c);
        flushUnicodeRunIfAny(c);
        if (isTransliterationUnit(u)) {
            appendToCluster(c, static_cast<int>(u));
            if (mayBreakRun(static_cast<int>(u)) && isTransliterationBreak(c, static_cast<int>(u))) flushCluster(c);
            continue;
        }
        flushClusterIfAny(c);
        if (u == '\r' || u == '\n') {
            // One line break per CR LF pair, and one for every other CR or LF,
            // so that blank lines between paragraphs stay.
            const bool secondOfPair = u == '\n' && previous == '\r';
            if (!secondOfPair) out.write(webPage ? "<br>" : "\\par ");
            if (webPage) out.put(static_cast<int>(u));
            continue;
        }
        out.put(static_cast<int>(u));
    }
    flushClusterIfAny(c);
    flushWideIfAny(c);
    flushUnicodeRunIfAny(c);
}

StatusCode runUnicodeTextReader(Conversion& c) {
    // The web-page head is written before the tables are loaded.
    if (c.targetFormat == FileFormat::WebPage) writeWebPageOpening(c);
    const StatusCode s = loadTables(c);
    if (s != kAwToUnicodeTableLoaded) return s;

    const int lo = c.sourceFile.get();
    const int hi = c.sourceFile.get();
    if (c.targetFormat == FileFormat::Rtf && hi < 0) {
        // Fewer than two bytes: no byte order mark, nothing to convert.
        freeAwToUnicodeTables(c);
        return kEndOfFile;
    }
    c.emptyBuffers();
    if (c.targetFormat == FileFormat::UnicodeText) {
        if (lo >= 0) c.targetFile.put(lo);
        if (hi >= 0) c.targetFile.put(hi);
        readUnicodeTextToUnicodeText(c);
    } else {
        if (c.targetFormat == FileFormat::Rtf) writeUnicodeRtfOpening(c);
        readUnicodeTextToMarkup(c);
        if (c.targetFormat == FileFormat::WebPage) writeWebPageClosing(c);
        if (c.targetFormat == FileFormat::Rtf) c.targetFile.put('}');
    }
    freeAwToUnicodeTables(c);
    return kConversionDone;
}

}  // namespace

StatusCode transliterationTextToUnicodeText(Conversion& c) { return runTextReader(c); }
StatusCode transliterationTextToWebPage(Conversion& c) { return runTextReader(c); }
StatusCode transliterationTextToRtf(Conversion& c) { return runTextReader(c); }
StatusCode transliterationUnicodeTextToUnicodeText(Conversion& c) { return runUnicodeTextReader(c); }
StatusCode transliterationUnicodeTextToWebPage(Conversion& c) { return runUnicodeTextReader(c); }
StatusCode transliterationUnicodeTextToRtf(Conversion& c) { return runUnicodeTextReader(c); }

}  // namespace brellin
